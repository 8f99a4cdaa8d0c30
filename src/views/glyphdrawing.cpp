/*
 * Cuts symbols out of one sheet bitmap and paints them, and supplies the boxes, colours and
 * measurements used around them. Lookups turn a duration or degree into a rectangle on the sheet,
 * and the paint functions copy that rectangle to a canvas, either opaque or masked. The box and
 * fill functions set the pen and brush and leave them changed, so callers must set their own
 * before drawing on.
 */
#include "views/glyphdrawing.h"

#include "model/chords.h"

#include "platform/gui/application.h"
#include "platform/programdir.h"
#include "views/resources.h"

namespace {

// Stands for "no glyph"; GetDurationGlyphInnerRect recognises it by its left edge of 0.
constexpr TGlyphRect EMPTY_RECT{0, 0, 0, 0};

// Durations in the order of the note symbols of GLYPH_DURATION; the rests
// follow in the same order.
constexpr DURATION SYMBOL_ORDER[] = {240, 120, 60, 30, 180, 90, 150, 210};

constexpr TColor DEGREE_COLORS[] = {0xFFFF00, 0x91BB42, 0xFEE881, 0x43FE68, 0xFED71D, 0x9DDBAD, 0xC28FFA};

TRect DestinationOf(const TGlyphRect& glyph, int x, int y)
{
    // The right and bottom edges are the last pixels inside: a glyph 10 wide at x = 5 ends at 14.
    return {x, y, x + GetRectWidth(glyph) - 1, y + GetRectHeight(glyph) - 1};
}

TRect SourceOf(const TGlyphRect& glyph)
{
    return {glyph.left, glyph.top, glyph.right, glyph.bottom};
}

} // namespace

TBitmap* GetGlyphsBitmap()
{
    return TResourceFactory::GetBitmap(GetProgramDir() + "glyphs.bmp", GLYPH_SHEET_WIDTH, GLYPH_SHEET_HEIGHT);
}

// Turns a failed load into a message and false, so the caller can decide how to go on. Only
// TBitmapLoadError is caught; other exceptions pass through.
bool LoadGlyphSheet(const std::string& path)
{
    try {
        TResourceFactory::GetBitmap(path, GLYPH_SHEET_WIDTH, GLYPH_SHEET_HEIGHT);
        return true;
    } catch (const TBitmapLoadError& error) {
        TApplication::ShowException(error);
        return false;
    }
}

void PaintGlyph(TCanvas& destination, const TBitmap& bitmap, const TGlyphRect& glyph, int x, int y)
{
    destination.CopyRect(DestinationOf(glyph, x, y), bitmap.Canvas(), SourceOf(glyph));
}

void PaintGlyphAt(TCanvas& destination, int x, int y, const TGlyphRect& glyph, const TBitmap& bitmap)
{
    PaintGlyph(destination, bitmap, glyph, x, y);
}

void PaintGlyphMasked(TCanvas& destination, const TBitmap& bitmap, const TGlyphRect& glyph, int x, int y)
{
    // SRCAND combines source and destination bit by bit: white in the glyph leaves the background
    // as it is and black stays black. The mode is set back to SRCCOPY afterwards, whatever it was
    // before, so later copies are opaque.
    destination.copyMode = SRCAND;
    PaintGlyph(destination, bitmap, glyph, x, y);
    destination.copyMode = SRCCOPY;
}

void PaintGlyphMaskedAt(TCanvas& destination, int x, int y, const TGlyphRect& glyph, const TBitmap& bitmap)
{
    PaintGlyphMasked(destination, bitmap, glyph, x, y);
}

void DrawGlyphPairCentered(TCanvas& canvas, const TBitmap& bitmap, const TGlyphRect& first, const TGlyphRect& second,
                           int centreX, int y)
{
    const int firstWidth = GetRectWidth(first);
    // Centres both glyphs and the gap of 3 as one block: widths 10 and 7 around 100 start at 90,
    // with the second at 103.
    const int left = centreX - (firstWidth + GetRectWidth(second) + 3) / 2;
    PaintGlyphMasked(canvas, bitmap, first, left, y);
    // Lines up the bottom edges: with heights 12 and 8 the second glyph starts 4 lower.
    PaintGlyphMasked(canvas, bitmap, second, left + firstWidth + 3, y + GetRectHeight(first) - GetRectHeight(second));
}

// A negative duration is a rest: 120 finds entry 1 and -120 entry 1 + 8 = 9. A value not in the
// table, 0 included, gives the empty rectangle.
TGlyphRect GetDurationGlyphRect(DURATION duration)
{
    for (std::size_t i = 0; i < std::size(SYMBOL_ORDER); ++i) {
        if (duration == SYMBOL_ORDER[i])
            return GLYPH_DURATION[i];
        if (duration == -SYMBOL_ORDER[i])
            return GLYPH_DURATION[i + std::size(SYMBOL_ORDER)];
    }
    return EMPTY_RECT;
}

TGlyphRect GetDurationGlyphInnerRect(DURATION duration)
{
    const TGlyphRect rect = GetDurationGlyphRect(duration);
    // Keeps the empty rectangle from being shrunk to negative edges. This relies on no duration
    // glyph starting at the sheet's left edge.
    if (rect.left == 0)
        return rect;
    return {rect.left + 2, rect.top + 2, rect.right - 2, rect.bottom - 2};
}

TGlyphRect GetDegreeGlyphRect(std::int8_t degree)
{
    // Degree 1 and everything out of range share entry 0; degree 5 takes entry 4.
    if (degree < 2 || degree > 7)
        return GLYPH_DEGREE_LABEL[0];
    return GLYPH_DEGREE_LABEL[degree - 1];
}

void DrawBevelBox(TCanvas& canvas, TColor fill, TColor edge, TColor outline, int x, int y, int width, int height)
{
    canvas.pen.color = outline;
    canvas.brush.color = fill;
    canvas.brush.style = bsSolid;
    canvas.Rectangle(x, y, x + width, y + height);
    // The edge colour is drawn over the outline on the left and top only, so the right and bottom
    // sides keep the outline colour. The two colours together make the box look raised or sunken.
    canvas.pen.color = edge;
    canvas.MoveTo(x, y + height - 2);
    canvas.LineTo(x, y);
    canvas.LineTo(x + width - 1, y);
}

void DrawBevelBoxOnBitmap(TBitmap& bitmap, TColor fill, TColor edge, TColor outline, int x, int y, int width,
                          int height)
{
    DrawBevelBox(bitmap.Canvas(), fill, edge, outline, x, y, width, height);
}

void DrawRaisedBox(TBitmap& bitmap, TColor fill, int width, int height)
{
    // Light on the left and top, grey on the right and bottom; DrawSunkenBox swaps the two.
    DrawBevelBoxOnBitmap(bitmap, fill, clWhite, clGray, 0, 0, width, height);
}

void DrawSunkenBox(TBitmap& bitmap, TColor fill, int width, int height)
{
    DrawBevelBoxOnBitmap(bitmap, fill, clGray, clWhite, 0, 0, width, height);
}

void FillFramedBackground(TCanvas& canvas, int width, int height, TColor color)
{
    canvas.pen.color = clGray;
    canvas.brush.color = color;
    canvas.brush.style = bsSolid;
    canvas.Rectangle(0, 0, width, height);
}

void FillWhite(TCanvas& canvas, int width, int height)
{
    // The pen is white too, or the rectangle would get a visible frame as in FillFramedBackground.
    canvas.pen.color = clWhite;
    canvas.brush.color = clWhite;
    canvas.brush.style = bsSolid;
    canvas.Rectangle(0, 0, width, height);
}

TColor GetDegreeColor(int step, const TKey& key)
{
    const int degree = key.GetDegree(step);
    // Guards the table index below; a step without a degree from 1 to 7 in this key is shown
    // white.
    if (degree < 1 || degree > 7)
        return clWhite;
    return DEGREE_COLORS[degree - 1];
}

// Masks bits in each colour channel instead of subtracting: amount 64 gives the mask 191, which
// turns 255 into 191 but leaves 128 at 128.
TColor DarkenColor(TColor color, int amount)
{
    const TColor mask = static_cast<TColor>(255 - amount) & 0xFF;
    return (color & mask) | (color & mask << 8) | (color & mask << 16);
}

// Expects a level from 0 to 255; a larger one would spill into the next channel. Level 200 gives
// 200 in all three.
TColor MakeGrey(int level)
{
    const TColor value = static_cast<TColor>(level);
    return value | value << 8 | value << 16;
}

int GetChordLabelWidth(const TChord& chord)
{
    return GetRectWidth(chord.degreeGlyph) + 3 + GetRectWidth(chord.figureGlyph);
}

int TicksToWidth(int ticks)
{
    // The division comes first and drops the remainder: 120 ticks give 4 * 23 + 19 = 111, and 45
    // ticks are as wide as 30, at 42.
    return ticks / 30 * 23 + 19;
}

int PitchToY(int step, int baseY)
{
    // Step 6 lies on baseY and each step up is 5 pixels higher: step 8 with baseY 100 gives 90.
    return baseY - (step - 6) * 5;
}

bool IsStemUp(int step)
{
    // Steps 14 to 19, those above 25 and negative ones get false.
    return (step >= 0 && step <= 13) || (step >= 20 && step <= 25);
}

bool IsDottedDuration(DURATION duration)
{
    // Each is one and a half times a plain value, 60 + 30 and 120 + 60. Rests are negative and so
    // never count as dotted here.
    return duration == 90 || duration == 180;
}
