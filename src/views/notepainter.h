#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "model/commonconsts.h"
#include "model/measure.h"
#include "model/notes.h"
#include "platform/gui/bitmap.h"

class TMotive;

// One drawable item of a laid-out measure: a note, a rest, or a piece of a
// beamed group or of a tied note.
struct TNoteView
{
    TNoteView(int pitch, std::uint8_t accidental, DURATION duration, std::uint8_t colour, int kind, int index);

    // Staff step; -1 for a rest.
    std::int32_t pitch;
    // 0 none, 1 sharp, 2 double sharp, 5 natural.
    std::uint8_t accidental;
    DURATION duration;
    // 0 a single note or rest, 1 a member of a beamed group, 2 a piece of a
    // tied note.
    std::int32_t kind;
    // Beamed: the place in the group, but the first member holds the number
    // of members less one. Tied: 1 for the first piece, 0 for the second.
    std::int32_t index;
    // 0 a chord note, 1 a note outside the chord, 2 a sounding note.
    std::uint8_t colour;

    bool IsRest() const { return pitch == -1; }
};

// Music notation on a canvas with glyphs of the glyph sheet: a treble and a
// bass staff 10 pixels between lines, notes, rests, ledger lines and the
// staff head with clefs, key and time signature. The rows suit a drawing
// area 151 pixels high: staff step s sits at y = height - 1 - (s - 6) x 5.
class TBasePainter
{
public:
    // The canvas, width and height are bound afterwards.
    TBasePainter();
    TBasePainter(TCanvas* canvas, int width, int height);
    virtual ~TBasePainter() = default;

    void Bind(TCanvas* newCanvas, int newWidth, int newHeight);

    void Clear();
    void SetTextFont();
    void DrawGlyphOpaque(int x, int y, const TGlyphRect& glyph);
    void DrawGlyphMasked(int x, int y, const TGlyphRect& glyph);

    // Black lines from x0 to the width at the ten staff rows.
    void DrawStaffLines(int x0);
    void DrawLedgerLines(int x, int step);
    // A note with its head centred on x.
    void DrawNote(int step, std::uint8_t accidental, DURATION duration, int x, std::uint8_t colour);
    void DrawHead(DURATION duration, int x, int y, bool stemUp, std::uint8_t colour);
    static TGlyphRect GetNoteHeadGlyph(DURATION duration, bool stemUp, std::uint8_t colour);
    void DrawStemAndFlag(DURATION duration, int x, int y, bool stemUp);
    void DrawAccidental(int x, int y, std::uint8_t accidental);
    void DrawDot(int x, int y);
    // A rest at measure time t, centred between where the previous item
    // ended (its centre p, or -1 and its length g) and the rest's end;
    // answers the centre, drawn or not.
    int DrawRest(DURATION duration, int time, int previousLength, int previousCentre, bool draw);

    static int GetKeySignatureWidth(int signature);
    int GetStaffHeadWidth(int signature, TMeasure measure);
    // Clefs, key signature and time signature.
    void DrawStaffHead(int signature, TMeasure measure);
    void DrawTimeSignature(const TMeasure& measure, int x);
    void DrawAccidentalRow(const int* steps, const TGlyphRect& glyph, int count, int lift);
    void DrawSharps(int count);
    void DrawFlats(int count);

    int Width() const { return width; }
    int Height() const { return height; }

protected:
    int StepToY(int step) const;

    TCanvas* canvas = nullptr;
    TBitmap* glyphs;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// Lays out and draws one measure of a motive, beaming short notes within a
// beat and tying notes that no single symbol shows.
class TNotePainter : public TBasePainter
{
public:
    using TNoteIterator = std::list<TNote>::const_iterator;

    using TBasePainter::TBasePainter;

    // Draws the notes [first, end) of the motive as the measure whose bar
    // line is at time start. Rests before hiddenLead are laid out but not
    // drawn (0: none hidden); trailing rests stop at endTime (at most one
    // measure after start). The motive gives the key.
    void DrawMotive(TNoteIterator first, TNoteIterator end, const TMeasure& measure, int start, int hiddenLead,
                    int endTime, const TMotive& motive);

    void LayoutMeasure(TNoteIterator first, TNoteIterator end, std::vector<TNoteView>& views, int start, int endTime,
                       int beatLength, int hiddenLead, const TMotive& motive);
    static void AppendRests(std::vector<TNoteView>& views, int length);
    // Splits a silence into rests, longest first; a remainder shorter than
    // the shortest rest is left out.
    static void SplitRest(std::vector<DURATION>& lengths, int length);
    static void CloseBeamGroup(std::vector<TNoteView>& views, int& memberCount);
    void DrawBeamGroup(const std::vector<TNoteView>& views, std::size_t& position, int start, int& time);
    void DrawTies(const TNoteView& lastPiece, std::vector<int>& positions);
};
