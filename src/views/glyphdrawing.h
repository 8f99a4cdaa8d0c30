#pragma once

#include <cstdint>

#include "model/commonconsts.h"
#include "model/key.h"
#include "model/notes.h"
#include "platform/gui/bitmap.h"
#include "platform/programdir.h"

class TChord;

// Drawing with the glyph sheet, boxes, colours and the small geometry rules
// of the notation. Glyph rectangles are inclusive; a glyph copy moves one
// pixel less each way, so a glyph's last row and column stay behind.

// The glyph sheet "glyphs.bmp" of the program folder, loaded once through the
// bitmap cache, which owns it.
TBitmap* GetGlyphsBitmap();
// Loads the glyph sheet (by default the program folder's) at start-up; when
// it cannot be loaded, or is damaged (cut short, or smaller than the glyph
// rectangles need), shows why once and answers false, and the program ends
// instead of failing or painting blank glyphs on every paint.
bool LoadGlyphSheet(const std::string& path = GetProgramDir() + "glyphs.bmp");

inline int GetRectWidth(const TGlyphRect& rect)
{
    return rect.right - rect.left + 1;
}
inline int GetRectHeight(const TGlyphRect& rect)
{
    return rect.bottom - rect.top + 1;
}

// Copies the glyph to (x, y) in the destination's current copy mode.
void PaintGlyph(TCanvas& destination, const TBitmap& bitmap, const TGlyphRect& glyph, int x, int y);
void PaintGlyphAt(TCanvas& destination, int x, int y, const TGlyphRect& glyph, const TBitmap& bitmap);
// The same copies with SRCAND; the destination is left in SRCCOPY.
void PaintGlyphMasked(TCanvas& destination, const TBitmap& bitmap, const TGlyphRect& glyph, int x, int y);
void PaintGlyphMaskedAt(TCanvas& destination, int x, int y, const TGlyphRect& glyph, const TBitmap& bitmap);
// Two glyphs masked side by side, 3 pixels apart, centred on centreX, their
// bottom rows level.
void DrawGlyphPairCentered(TCanvas& canvas, const TBitmap& bitmap, const TGlyphRect& first, const TGlyphRect& second,
                           int centreX, int y);

// Width of a chord's label: its degree glyph, 3 pixels, its figure glyph.
int GetChordLabelWidth(const TChord& chord);

// The symbol of a note (positive) or rest (negative) duration; the empty
// rectangle for any other value.
TGlyphRect GetDurationGlyphRect(DURATION duration);
// The same shrunk by 2 pixels on every side; the empty rectangle stays empty.
TGlyphRect GetDurationGlyphInnerRect(DURATION duration);
// The label of a scale degree 2 to 7; the degree-1 label for any other value.
TGlyphRect GetDegreeGlyphRect(std::int8_t degree);

// A width x height box at (x, y): outline colour around the fill colour, then
// the left and top edges in the edge colour.
void DrawBevelBox(TCanvas& canvas, TColor fill, TColor edge, TColor outline, int x, int y, int width, int height);
void DrawBevelBoxOnBitmap(TBitmap& bitmap, TColor fill, TColor edge, TColor outline, int x, int y, int width,
                          int height);
// White top and left edges, grey outline.
void DrawRaisedBox(TBitmap& bitmap, TColor fill, int width, int height);
// Grey top and left edges, white outline.
void DrawSunkenBox(TBitmap& bitmap, TColor fill, int width, int height);
void FillFramedBackground(TCanvas& canvas, int width, int height, TColor color);
void FillWhite(TCanvas& canvas, int width, int height);

// The colour of the step's scale degree.
TColor GetDegreeColor(int step, const TKey& key);
// Each of red, green and blue ANDed with 255 - amount.
TColor DarkenColor(TColor color, int amount);
TColor MakeGrey(int level);

// Pixels of a tick span on a motive canvas: ticks / 30 x 23 + 19.
int TicksToWidth(int ticks);
// The y of a staff step: step 6 on the base y, 5 pixels a step.
int PitchToY(int step, int baseY);
bool IsStemUp(int step);
bool IsDottedDuration(DURATION duration);
