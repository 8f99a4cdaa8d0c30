/*
 * Draws measures of music on a canvas in two passes. LayoutMeasure first turns the notes into a
 * flat list of views, with silences split into rests, short notes gathered into beam groups and
 * some long notes cut into tied pieces. DrawMotive then walks that list from left to right, adding
 * up durations to find each position, so the order and lengths of the views decide where
 * everything lands. The staff head with clefs, key and time signature is drawn separately. A
 * canvas must be bound before drawing, and its pen, brush and font are shared by all steps, so
 * each step sets what it needs.
 */
#include "views/notepainter.h"

#include <algorithm>
#include <string>

#include "model/motives.h"
#include "views/glyphdrawing.h"

namespace {

// The rows of the two staves, upper staff first.
constexpr int STAFF_ROWS[] = {30, 40, 50, 60, 70, 90, 100, 110, 120, 130};

// Steps of the key-signature signs in writing order, upper staff then lower:
// sharps F5 C5 G5 D5 A4 E5 B4 and flats B4 E5 A4 D5 G4 C5 F4 in the treble,
// two octaves lower in the bass (step 21 is D4).
constexpr int SHARP_STEPS[2][7] = {{30, 27, 31, 28, 25, 29, 26}, {16, 13, 17, 14, 11, 15, 12}};
constexpr int FLAT_STEPS[2][7] = {{26, 29, 25, 28, 24, 27, 23}, {12, 15, 11, 14, 10, 13, 9}};

// Rest lengths for splitting a silence, longest first.
constexpr DURATION REST_LENGTHS[] = {480, 240, 180, 120, 90, 60, 30};

// Length of each row in the step tables; DrawAccidentalRow stops here so that it can't read past a
// row.
constexpr int MAX_SIGNS = 7;

// Answers the glyph and sets the row of its top edge, within the upper staff. Dotted lengths share
// the glyph of the plain length, as DrawRest adds the dot. 240 and 480 share one glyph too and
// differ only in height, 47 against 41.
const TGlyphRect& RestGlyph(DURATION duration, int& top)
{
    switch (duration) {
    case 30:
        top = 42;
        return GLYPH_RESTS[3];
    case 60:
    case 90:
        top = 42;
        return GLYPH_RESTS[2];
    case 120:
    case 180:
        top = 36;
        return GLYPH_RESTS[1];
    case 240:
        top = 47;
        return GLYPH_RESTS[0];
    default:
        top = 41;
        return GLYPH_RESTS[0];
    }
}

// Keeps DrawRest from drawing a length that RestGlyph would answer with its default glyph.
bool HasRestGlyph(DURATION duration)
{
    return std::find(std::begin(REST_LENGTHS), std::end(REST_LENGTHS), duration) != std::end(REST_LENGTHS);
}

bool IsBeamable(DURATION duration)
{
    return duration == 30 || duration == 60 || duration == 90;
}

} // namespace

TNoteView::TNoteView(int pitch, std::uint8_t accidental, DURATION duration, std::uint8_t colour, int kind, int index)
    : pitch(pitch),
      accidental(accidental),
      duration(duration),
      kind(kind),
      index(index),
      colour(colour)
{}

// The canvas stays null and the size 0 until Bind is called.
TBasePainter::TBasePainter() : glyphs(GetGlyphsBitmap()) {}

TBasePainter::TBasePainter(TCanvas* canvas, int width, int height)
    : canvas(canvas),
      glyphs(GetGlyphsBitmap()),
      width(width),
      height(height)
{}

void TBasePainter::Bind(TCanvas* newCanvas, int newWidth, int newHeight)
{
    canvas = newCanvas;
    width = newWidth;
    height = newHeight;
}

// One step is half the distance between two lines. At height 151, step 30 gives 150 - 24 x 5 = 30,
// the top row of STAFF_ROWS. Those rows are fixed, so another height would move the notes off the
// lines.
int TBasePainter::StepToY(int step) const
{
    return PitchToY(step, height - 1);
}

void TBasePainter::Clear()
{
    FillWhite(*canvas, width, height);
}

void TBasePainter::SetTextFont()
{
    canvas->font.size = 10;
    canvas->font.bold = true;
}

void TBasePainter::DrawGlyphOpaque(int x, int y, const TGlyphRect& glyph)
{
    PaintGlyphAt(*canvas, x, y, glyph, *glyphs);
}

void TBasePainter::DrawGlyphMasked(int x, int y, const TGlyphRect& glyph)
{
    PaintGlyphMaskedAt(*canvas, x, y, glyph, *glyphs);
}

void TBasePainter::DrawStaffLines(int x0)
{
    canvas->pen.color = clBlack;
    for (int y : STAFF_ROWS) {
        canvas->MoveTo(x0, y);
        canvas->LineTo(width, y);
    }
}

// Steps 9 to 31 need no extra lines except step 20, which lies midway between the staves. Below
// and above, the halved distance rounds down, so a note in a space gets only the lines between it
// and the staff: steps 8 and 7 get row 140, step 6 gets 140 and 150.
void TBasePainter::DrawLedgerLines(int x, int step)
{
    std::vector<int> rows;
    if (step < 9) {
        for (int i = 0; i < (10 - step) / 2; ++i)
            rows.push_back(140 + 10 * i);
    } else if (step == 20) {
        rows.push_back(80);
    } else if (step > 31) {
        for (int i = 0; i < (step - 30) / 2; ++i)
            rows.push_back(20 - 10 * i);
    }
    canvas->pen.color = clBlack;
    for (int y : rows) {
        canvas->MoveTo(x - 11, y);
        canvas->LineTo(x + 11, y);
    }
}

void TBasePainter::DrawNote(int step, std::uint8_t accidental, DURATION duration, int x, std::uint8_t colour)
{
    const int y = StepToY(step);
    const bool stemUp = IsStemUp(step);
    DrawHead(duration, x, y, stemUp, colour);
    DrawStemAndFlag(duration, x, y, stemUp);
    DrawAccidental(x, y, accidental);
}

void TBasePainter::DrawHead(DURATION duration, int x, int y, bool stemUp, std::uint8_t colour)
{
    DrawGlyphOpaque(x - 4, y - 4, GetNoteHeadGlyph(duration, stemUp, colour));
    if (IsDottedDuration(duration))
        DrawDot(x + 7, y - 1);
}

// Colours above 2 share the look of 2. From 240 up the stem's direction makes no difference to the
// head.
TGlyphRect TBasePainter::GetNoteHeadGlyph(DURATION duration, bool stemUp, std::uint8_t colour)
{
    const std::size_t look = std::min<std::size_t>(colour, 2);
    if (duration >= 240)
        return GLYPH_HEAD_LONG[look];
    return stemUp ? GLYPH_HEAD_STEM_UP[look] : GLYPH_HEAD_STEM_DOWN[look];
}

// An upward stem starts 30 rows above the head's centre, a downward one 4 rows below it. Lengths
// without a case, such as 480, get no stem. The flag glyphs are not in parallel order: up is 0 for
// 60 and 90 and 1 for 30, down is 3 and 2.
void TBasePainter::DrawStemAndFlag(DURATION duration, int x, int y, bool stemUp)
{
    const int left = stemUp ? x + 4 : x - 4;
    const int top = stemUp ? y - 30 : y + 4;
    switch (duration) {
    case 120:
    case 180:
    case 240:
        DrawGlyphOpaque(left, top, GLYPH_STEM);
        break;
    case 60:
    case 90:
        DrawGlyphMasked(left, top, GLYPH_STEM_FLAGS[stemUp ? 0 : 3]);
        break;
    case 30:
        DrawGlyphMasked(left, top, GLYPH_STEM_FLAGS[stemUp ? 1 : 2]);
        break;
    default:
        break;
    }
}

// The sign ends 4 pixels left of the head's centre, whatever its width. The lift is how far its
// top lies above the note's row. Codes without a case draw nothing.
void TBasePainter::DrawAccidental(int x, int y, std::uint8_t accidental)
{
    const TGlyphRect* glyph = nullptr;
    int lift = 0;
    switch (accidental) {
    case 1:
        glyph = &GLYPH_SHARP;
        lift = 8;
        break;
    case 2:
        glyph = &GLYPH_DOUBLE_SHARP;
        lift = 5;
        break;
    case 5:
        glyph = &GLYPH_NATURAL;
        lift = 7;
        break;
    default:
        return;
    }
    DrawGlyphMasked(x - 4 - GetRectWidth(*glyph), y - lift, *glyph);
}

void TBasePainter::DrawDot(int x, int y)
{
    DrawGlyphOpaque(x, y, GLYPH_DOT);
}

// After a note the span starts at that note's own position, after a rest at that rest's centre. A
// rest of 120 at time 120 after a note of 120 is thus centred between the positions of ticks 0 and
// 240. The centre is answered even when nothing is drawn, because the next rest may build on it.
int TBasePainter::DrawRest(DURATION duration, int time, int previousLength, int previousCentre, bool draw)
{
    int top = 0;
    const TGlyphRect& glyph = RestGlyph(duration, top);
    const int startX = previousCentre != -1 ? previousCentre : TicksToWidth(time - previousLength);
    const int endX = TicksToWidth(time + duration);
    const int centre = startX + (endX - startX) / 2;
    if (!draw || !HasRestGlyph(duration))
        return centre;
    int left = centre - (GetRectWidth(glyph) - 1) / 2;
    const bool dotted = IsDottedDuration(duration);
    // Moves the glyph left by half of the dot and its gap, so that the two are centred together.
    if (dotted)
        left -= (GetRectWidth(GLYPH_DOT) + 3) / 2;
    DrawGlyphMasked(left, top, glyph);
    if (dotted)
        DrawDot(left + GetRectWidth(glyph) + 2, top + (GetRectHeight(glyph) - GetRectHeight(GLYPH_DOT) - 2) / 2);
    return centre;
}

// Must agree with DrawAccidentalRow, which also advances by the sign's width plus 2, since the
// time signature is placed at this x. Positive signatures count sharps, negative ones flats.
int TBasePainter::GetKeySignatureWidth(int signature)
{
    const int clefWidth = GetRectWidth(GLYPH_STAFF_HEAD);
    if (signature == 0)
        return clefWidth + 5;
    const int signWidth = GetRectWidth(signature > 0 ? GLYPH_SHARP : GLYPH_FLAT);
    const int count = std::abs(signature);
    return clefWidth + count * signWidth + 2 * count + 11;
}

int TBasePainter::GetStaffHeadWidth(int signature, TMeasure measure)
{
    // The font has to be set before measuring, or the width would not match what DrawTimeSignature
    // draws.
    SetTextFont();
    const std::string upper = std::to_string(measure.beats);
    // The beat length in ticks becomes the lower number: 120 gives 4, 60 gives 8. A beat length of
    // 0 shows 0 instead of dividing by it.
    const std::string lower = std::to_string(measure.beatValue > 0 ? 480 / measure.beatValue : 0);
    return GetKeySignatureWidth(signature) + std::max(canvas->TextWidth(upper), canvas->TextWidth(lower)) + 5;
}

void TBasePainter::DrawStaffHead(int signature, TMeasure measure)
{
    Clear();
    DrawGlyphOpaque(0, 19, GLYPH_STAFF_HEAD);
    if (signature > 0)
        DrawSharps(signature);
    else if (signature < 0)
        DrawFlats(-signature);
    // Drawn after the key signs, which are painted opaquely, so that the lines run through them.
    DrawStaffLines(GetRectWidth(GLYPH_STAFF_HEAD) - 1);
    DrawTimeSignature(measure, GetKeySignatureWidth(signature));
}

void TBasePainter::DrawTimeSignature(const TMeasure& measure, int x)
{
    SetTextFont();
    const std::string upper = std::to_string(measure.beats);
    const std::string lower = std::to_string(measure.beatValue > 0 ? 480 / measure.beatValue : 0);
    // DrawBeamGroup leaves the brush black, so it is set again before any text.
    canvas->brush.color = clWhite;
    canvas->brush.style = bsSolid;
    // Centres each number in half a staff, 20 rows: a text 14 high gets offset 3 and stands at
    // rows 33 and 53 in the upper staff.
    const int offset = (20 - canvas->TextHeight(upper)) / 2;
    for (int staffTop : {30, 90}) {
        canvas->TextOut(x, staffTop + offset, upper);
        canvas->TextOut(x, staffTop + 20 + offset, lower);
    }
}

void TBasePainter::DrawAccidentalRow(const int* steps, const TGlyphRect& glyph, int count, int lift)
{
    int x = GLYPH_STAFF_HEAD.right + 8;
    for (int i = 0; i < std::min(count, MAX_SIGNS); ++i) {
        DrawGlyphOpaque(x, StepToY(steps[i]) - lift, glyph);
        x += GetRectWidth(glyph) + 2;
    }
}

void TBasePainter::DrawSharps(int count)
{
    for (const auto& steps : SHARP_STEPS)
        DrawAccidentalRow(steps, GLYPH_SHARP, count, 8);
}

void TBasePainter::DrawFlats(int count)
{
    for (const auto& steps : FLAT_STEPS)
        DrawAccidentalRow(steps, GLYPH_FLAT, count, 8);
}

void TNotePainter::DrawMotive(TNoteIterator first, TNoteIterator end, const TMeasure& measure, int start,
                              int hiddenLead, int endTime, const TMotive& motive)
{
    Clear();
    canvas->pen.color = clBlack;
    std::vector<TNoteView> views;
    LayoutMeasure(first, end, views, start, std::min(endTime, start + measure.GetLength()), measure.beatValue,
                  hiddenLead, motive);
    // The staff comes before the notes, whose heads are painted over it.
    DrawStaffLines(0);
    canvas->MoveTo(0, 30);
    canvas->LineTo(0, 130);

    // Time is absolute, like start and hiddenLead; positions on the canvas and DrawRest take it
    // relative to start.
    int time = start;
    int previousLength = 30;
    int previousCentre = -1;
    std::vector<int> tiePositions;
    for (std::size_t i = 0; i < views.size();) {
        if (i > 0) {
            // Tells DrawRest what the item before was. After a rest its centre is still in
            // previousCentre and the length goes unused. Where the hidden lead ends, the chain is
            // cut, so that the first visible rest isn't centred from an undrawn one.
            const TNoteView& before = views[i - 1];
            if (!before.IsRest()) {
                previousCentre = -1;
                previousLength = before.duration;
            } else if (time == hiddenLead) {
                previousCentre = -1;
                previousLength = 30;
            } else {
                previousLength = -1;
            }
        }
        const TNoteView& view = views[i];
        if (view.kind == 1 && !view.IsRest()) {
            // Draws the whole group and moves both i and time past it, hence no advance here.
            DrawBeamGroup(views, i, start, time);
            continue;
        }
        const int x = TicksToWidth(time - start);
        if (view.IsRest()) {
            const bool draw = hiddenLead == 0 || time >= hiddenLead;
            previousCentre = DrawRest(view.duration, time - start, previousLength, previousCentre, draw);
        } else {
            DrawLedgerLines(x, view.pitch);
            DrawNote(view.pitch, view.accidental, view.duration, x, view.colour);
        }
        if (view.kind == 2) {
            tiePositions.push_back(x);
            if (view.index == 0)
                DrawTies(view, tiePositions);
        }
        time += view.duration;
        ++i;
    }
}

void TNotePainter::LayoutMeasure(TNoteIterator first, TNoteIterator end, std::vector<TNoteView>& views, int start,
                                 int endTime, int beatLength, int hiddenLead, const TMotive& motive)
{
    // The cursor is the end of what has been laid out. Notes are expected in time order. An
    // overlap makes the gap negative, which adds no rest but still ends a beam group.
    int cursor = start;
    if (hiddenLead != 0) {
        AppendRests(views, hiddenLead - start);
        cursor = hiddenLead;
    }
    bool sharpShown = false;
    int members = 0;
    int previousBeat = -1;
    bool previousUpper = false;
    // Avoids a division by zero when the measure has no beat length.
    const int beat = std::max(beatLength, 1);
    for (auto note = first; note != end; ++note) {
        std::uint8_t accidental = 0;
        if (!sharpShown)
            accidental = static_cast<std::uint8_t>(motive.key.GetAccidental(note->pitch, note->isSharp ? 1 : 0));
        if (note->isSharp)
            sharpShown = true;
        const int gap = note->time - cursor;
        cursor = note->time + note->duration;
        const int noteBeat = (note->time - start) / beat;
        const bool upper = note->pitch > 19;
        // A group goes on only within one beat and one staff, without a gap. With a beat of 120,
        // eighths at 0, 60 and 120 give a pair and a new group. Closing must come before
        // AppendRests, because CloseBeamGroup finds the members by counting back from the end of
        // the list.
        if (!(noteBeat == previousBeat && upper == previousUpper && gap == 0 && IsBeamable(note->duration)))
            CloseBeamGroup(views, members);
        previousBeat = noteBeat;
        previousUpper = upper;
        AppendRests(views, gap);
        const std::uint8_t colour = note->isHighlighted ? 2 : note->isChordNote ? 0 : 1;
        if (IsBeamable(note->duration)) {
            views.emplace_back(note->pitch, accidental, note->duration, colour, 1, members);
            ++members;
        } else if (note->duration == 150 || note->duration == 210) {
            // No single symbol shows these lengths: 150 becomes 120 + 30, 210 becomes 120 + 90.
            // Only the first piece carries the accidental.
            views.emplace_back(note->pitch, accidental, 120, colour, 2, 1);
            views.emplace_back(note->pitch, 0, static_cast<DURATION>(note->duration - 120), colour, 2, 0);
        } else {
            views.emplace_back(note->pitch, accidental, note->duration, colour, 0, 0);
        }
    }
    CloseBeamGroup(views, members);
    if (cursor < endTime)
        AppendRests(views, endTime - cursor);
}

void TNotePainter::AppendRests(std::vector<TNoteView>& views, int length)
{
    std::vector<DURATION> lengths;
    SplitRest(lengths, length);
    for (DURATION piece : lengths)
        views.emplace_back(-1, 0, piece, 0, 0, 0);
}

// Takes the longest piece that fits, again and again: 330 becomes 240 + 90. Zero or negative
// lengths give nothing.
void TNotePainter::SplitRest(std::vector<DURATION>& lengths, int length)
{
    for (DURATION piece : REST_LENGTHS) {
        while (length >= piece) {
            lengths.push_back(piece);
            length -= piece;
        }
    }
}

// A lone member becomes a single note and so gets its own flag. Otherwise the first member's index
// is replaced: a group of three goes from 0, 1, 2 to 2, 1, 2. With no open group nothing changes.
void TNotePainter::CloseBeamGroup(std::vector<TNoteView>& views, int& memberCount)
{
    if (memberCount == 1) {
        views.back().kind = 0;
        views.back().index = 0;
    } else if (memberCount > 1) {
        views[views.size() - memberCount].index = memberCount - 1;
    }
    memberCount = 0;
}

// Position must stand on the group's first member, whose index gives the size.
void TNotePainter::DrawBeamGroup(const std::vector<TNoteView>& views, std::size_t& position, int start, int& time)
{
    const std::size_t first = position;
    const std::size_t count = std::min<std::size_t>(views[first].index + 1, views.size() - first);
    // The middle line of the staff, step 26 or 14. The stems point up when the lowest note lies
    // farther from it than the highest: 22 and 27 give 3 > 1, so up. A balanced group such as 24
    // and 27 points down.
    const int middle = views[first].pitch > 19 ? 26 : 14;
    int lowest = views[first].pitch;
    int highest = views[first].pitch;
    for (std::size_t i = first; i < first + count; ++i) {
        lowest = std::min(lowest, views[i].pitch);
        highest = std::max(highest, views[i].pitch);
    }
    const bool stemUp = (middle - 1 - lowest) > (highest - middle);
    const int stemHeight = GetRectHeight(GLYPH_STEM);
    // Measured from the note nearest the beam, so that even the shortest stem has the full height
    // plus 3.
    const int beamRow = stemUp ? StepToY(highest) - stemHeight - 3 : StepToY(lowest) + stemHeight + 3;

    std::vector<int> stems;
    canvas->pen.color = clBlack;
    for (std::size_t i = first; i < first + count; ++i) {
        const TNoteView& member = views[i];
        const int x = TicksToWidth(time - start);
        const int y = StepToY(member.pitch);
        DrawLedgerLines(x, member.pitch);
        DrawGlyphOpaque(x - 4, y - 4, GetNoteHeadGlyph(member.duration, stemUp, member.colour));
        if (member.duration == 90)
            DrawDot(x + 7, y - 1);
        DrawAccidental(x, y, member.accidental);
        const int stemX = stemUp ? x + 4 : x - 4;
        canvas->pen.color = clBlack;
        canvas->MoveTo(stemX, stemUp ? y - 4 : y + 4);
        canvas->LineTo(stemX, beamRow);
        stems.push_back(stemX);
        time += member.duration;
    }

    canvas->brush.color = clBlack;
    canvas->brush.style = bsSolid;
    // Both beams grow from the stem ends towards the heads, three pixels thick, the second one 5
    // rows further in.
    const int firstTop = stemUp ? beamRow : beamRow - 2;
    canvas->FillRect({stems.front(), firstTop, stems.back() + 1, firstTop + 3});

    const int secondTop = stemUp ? beamRow + 5 : beamRow - 7;
    auto isSixteenth = [&](std::size_t i) { return views[first + i].duration == 30; };
    for (std::size_t a = 0; a + 1 < count; ++a) {
        const std::size_t b = a + 1;
        const int sa = stems[a];
        const int sb = stems[b];
        // Neighbouring sixteenths are joined by the second beam. A sixteenth without such a
        // neighbour gets a short stub towards the longer note: in 90 + 30 it runs 10 pixels left
        // from the last stem.
        if (isSixteenth(a) && isSixteenth(b))
            canvas->FillRect({sa, secondTop, sb, secondTop + 3});
        else if (!isSixteenth(a) && isSixteenth(b) && (b + 1 == count || !isSixteenth(b + 1)))
            canvas->FillRect({sb - 10, secondTop, sb, secondTop + 3});
        else if (isSixteenth(a) && !isSixteenth(b) && (a == 0 || !isSixteenth(a - 1)))
            canvas->FillRect({sa, secondTop, sa + 11, secondTop + 3});
    }
    position = first + count;
}

void TNotePainter::DrawTies(const TNoteView& lastPiece, std::vector<int>& positions)
{
    const int y = StepToY(lastPiece.pitch);
    canvas->pen.color = clBlack;
    for (std::size_t i = 0; i + 1 < positions.size(); ++i) {
        const int x1 = positions[i];
        const int x2 = positions[i + 1];
        // The tie lies opposite the stem, and swapping the end points picks the other half of the
        // ellipse. With the head at row 50 and an upward stem, the box spans 44 to 68 and the
        // lower half is drawn.
        if (IsStemUp(lastPiece.pitch))
            canvas->Arc(x1, y + 6 - 12, x2, y + 6 + 12, x1, y + 6, x2, y + 6);
        else
            canvas->Arc(x1, y - 6 - 12, x2, y - 6 + 12, x2, y - 6, x1, y - 6);
    }
    // Emptied so that the next tied note doesn't connect to this one.
    positions.clear();
}
