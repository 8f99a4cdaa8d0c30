/*
 * Draws short motives into a bitmap and compares single pixels with the glyph sheet and with
 * computed rows and columns. Draw turns a motive into a canvas, Y turns a staff step into a row,
 * and the helpers look for black lines or for glyphs at the expected place. Times map to columns
 * at 23 pixels for 30 ticks, starting from x 19 at time 0. The glyph sheet must be installed
 * before anything is drawn, which the fixture does for its tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "notation_support.h"
#include "support/glyphsheet.h"
#include "views/notepainter.h"
#include "views/resources.h"

namespace {

// Rows 0 to 150, so that the second ledger line below the lower staff, on row 150, still fits.
constexpr int HEIGHT = 151;

// The five lines of the upper staff are steps 30 down to 22, those of the lower one steps 18 down
// to 10. Checks for empty pixels have to avoid these rows, which are black anyway.
bool IsStaffRow(int y)
{
    return (y >= 30 && y <= 70 && y % 10 == 0) || (y >= 90 && y <= 130 && y % 10 == 0);
}

// Draws measures of motives into a bitmap as wide as the canvas's shared
// notation bitmap (or wider for long meters).
class NotePainter : public testing::Test
{
protected:
    void SetUp() override { InstallGlyphSheet(); }
    void TearDown() override { TResourceFactory::ClearCache(); }

    // The motive's first measure from time 0, trailing rests to its end.
    const TCanvas& Draw(const TMotive& motive)
    {
        const int length = motive.measure.GetLength();
        // The returned canvas lives in this bitmap, so the next Draw makes an earlier reference
        // invalid. The painter holds a pointer to the canvas and is therefore renewed right after
        // it.
        bitmap = std::make_unique<TBitmap>(motive.measure.GetPixelWidth(), HEIGHT);
        painter = std::make_unique<TNotePainter>(&bitmap->Canvas(), bitmap->Width(), HEIGHT);
        painter->DrawMotive(motive.notes.begin(), motive.notes.end(), motive.measure, 0, 0, length, motive);
        return bitmap->Canvas();
    }

    // Rows grow downwards and a step is half a line distance: step 26, the middle line of the
    // upper staff, is row 50, and step 14, that of the lower staff, is row 110.
    static int Y(int step) { return 180 - 5 * step; }

    std::unique_ptr<TBitmap> bitmap;
    std::unique_ptr<TNotePainter> painter;
};

// Both ends belong to the range, and an empty range counts as black.
bool ColumnIsBlack(const TCanvas& canvas, int x, int top, int bottom)
{
    for (int y = top; y <= bottom; ++y)
        if (canvas.GetPixel(x, y) != clBlack)
            return false;
    return true;
}

bool RowIsBlack(const TCanvas& canvas, int y, int left, int right)
{
    for (int x = left; x <= right; ++x)
        if (canvas.GetPixel(x, y) != clBlack)
            return false;
    return true;
}

// Both ends count here too, but an empty range gives false.
bool AnyBlack(const TCanvas& canvas, int x, int top, int bottom)
{
    for (int y = top; y <= bottom; ++y)
        if (canvas.GetPixel(x, y) == clBlack)
            return true;
    return false;
}

} // namespace

TEST_F(NotePainter, HeadsAndStemsSitWhereTheStepAndDurationSay)
{
    // A note at time 0 has its head centred on x 19 and y 180 - 5 x step.
    struct TCase
    {
        int step;
        short duration;
        bool stemUp;
        TGlyphRect head;
    };
    // The pairs sit on both sides of each change of direction: 13 and 14 at the middle line of the
    // lower staff, 19 and 20 where the staves meet, 25 and 26 at the middle line of the upper
    // staff. Durations of 240 take the long head but keep a stem.
    const TCase cases[] = {
        {13, 120, true, GLYPH_HEAD_STEM_UP[0]},    {14, 120, false, GLYPH_HEAD_STEM_DOWN[0]},
        {19, 120, false, GLYPH_HEAD_STEM_DOWN[0]}, {20, 120, true, GLYPH_HEAD_STEM_UP[0]},
        {25, 180, true, GLYPH_HEAD_STEM_UP[0]},    {26, 120, false, GLYPH_HEAD_STEM_DOWN[0]},
        {34, 120, false, GLYPH_HEAD_STEM_DOWN[0]}, {22, 240, true, GLYPH_HEAD_LONG[0]},
        {29, 240, false, GLYPH_HEAD_LONG[0]},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.step) + " for " + std::to_string(c.duration));
        const TCanvas& canvas = Draw(MakeMotive(0, false, 2, 120, 0, {{0, c.step, c.duration}}));
        const int y = Y(c.step);
        EXPECT_TRUE(ShowsHead(canvas, 15, y - 4, c.head));
        // The stem: 27 pixels from the head's side to 30 above or below it.
        if (c.stemUp) {
            EXPECT_TRUE(ColumnIsBlack(canvas, 23, y - 30, y - 4));
            // No stem may stand on the left as well. For step 13 the rows 85 to 89 are free of
            // staff lines. For step 20 the range would begin on the staff line at row 50, so the
            // check is waived.
            EXPECT_FALSE(AnyBlack(canvas, 15, y - 30, y - 31 + 5) && !IsStaffRow(y - 30));
        } else {
            EXPECT_TRUE(ColumnIsBlack(canvas, 15, y + 4, y + 30));
        }
    }
}

TEST_F(NotePainter, AWholeNoteHasNoStem)
{
    const TCanvas& canvas = Draw(MakeMotive(0, false, 4, 120, 0, {{0, 27, 480}}));
    EXPECT_TRUE(ShowsGlyph(canvas, 15, Y(27) - 4, GLYPH_HEAD_LONG[0]));
    // Step 27 is row 45, so this looks at rows 51 to 59 and the next line at rows 31 to 39. Both
    // ranges lie between staff lines, where only a stem could be black.
    EXPECT_FALSE(AnyBlack(canvas, 15, Y(27) + 6, Y(27) + 14));
    EXPECT_FALSE(AnyBlack(canvas, 23, Y(27) - 14, Y(27) - 6));
}

TEST_F(NotePainter, LedgerLinesAboveBelowAndBetweenTheStaves)
{
    struct TCase
    {
        int step;
        std::vector<int> rows;
    };
    // Only lines up to the note are drawn: step 33 is row 15 and needs row 20 alone, while step 34
    // is row 10 and needs both. Steps 9, 19, 21 and 31 touch a staff from outside and need none.
    const TCase cases[] = {
        {8, {140}}, {6, {140, 150}}, {33, {20}}, {34, {20, 10}}, {20, {80}}, {9, {}}, {19, {}}, {21, {}}, {31, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.step);
        const TCanvas& canvas = Draw(MakeMotive(0, false, 2, 120, 0, {{0, c.step, 120}}));
        for (int y : c.rows) {
            // Columns 8 and 29 lie outside the head, so black there can only come from the ledger
            // line.
            EXPECT_EQ(canvas.GetPixel(19 - 11, y), clBlack) << y;
            EXPECT_EQ(canvas.GetPixel(19 + 10, y), clBlack) << y;
        }
        // The other possible ledger rows must stay empty; none of them is a staff line.
        for (int y : {0, 10, 20, 80, 140, 150})
            if (std::find(c.rows.begin(), c.rows.end(), y) == c.rows.end()) {
                EXPECT_NE(canvas.GetPixel(19 - 11, y), clBlack) << y;
            }
    }
}

TEST_F(NotePainter, ShortNotesAloneInTheirBeatKeepTheirFlags)
{
    // Each eighth stands alone: different beats, different staff halves, a
    // rest between them, or a quarter beside it.
    struct TCase
    {
        const char* name;
        TMotive motive;
        std::vector<int> flaggedTimes;
    };
    // The beat is 120 ticks, so the eighths at 60 and 120 fall into different beats although they
    // follow each other directly.
    const TCase cases[] = {
        {"different beats", MakeMotive(0, false, 2, 120, 0, {{60, 24, 60}, {120, 24, 60}}), {60, 120}},
        {"upper and lower half", MakeMotive(0, false, 2, 120, 0, {{0, 24, 60}, {60, 13, 60}}), {0, 60}},
        {"a rest between", MakeMotive(0, false, 2, 120, 0, {{0, 24, 30}, {60, 24, 60}}), {0, 60}},
        {"after a quarter", MakeMotive(0, false, 2, 120, 0, {{0, 24, 120}, {120, 24, 60}}), {120}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TCanvas& canvas = Draw(c.motive);
        for (int time : c.flaggedTimes) {
            // The listed times must occur in the motive, because the result is used without a
            // check for the end.
            const auto note = std::find_if(c.motive.notes.begin(), c.motive.notes.end(),
                                           [&](const TNote& n) { return n.time == time; });
            const int x = TicksToWidth(time);
            const int y = Y(note->pitch);
            const bool up = IsStemUp(note->pitch);
            // The flags are ordered eighth up, sixteenth up, sixteenth down, eighth down. A
            // sixteenth with its stem up therefore takes index 1.
            const TGlyphRect flag = GLYPH_STEM_FLAGS[note->duration == 30 ? (up ? 1 : 2) : (up ? 0 : 3)];
            // The flag hangs at the far end of an upward stem, 30 rows above the head. Only its
            // ink is compared, since staff lines may run through it.
            EXPECT_TRUE(ShowsInkOf(canvas, up ? x + 4 : x - 4, up ? y - 30 : y + 4, flag)) << time;
        }
    }
}

TEST_F(NotePainter, FourSixteenthsInABeatShareTwoFullBeamsBelowTheLowestNote)
{
    // Steps 24 to 27 around the middle line 26: 26 - 1 - 24 is not greater
    // than 27 - 26, so the stems point down, the beam 31 below step 24.
    const TCanvas& canvas =
        Draw(MakeMotive(0, false, 2, 120, 0, {{0, 24, 30}, {30, 25, 30}, {60, 26, 30}, {90, 27, 30}}));
    // Step 24 is row 60, so the outer beam ends on row 91. It covers rows 89 to 91 and the inner
    // one rows 84 to 86, with rows 87 and 88 free between them.
    const int beam = Y(24) + 28 + 3;
    // Stems down stand 4 left of the head's centre: 19 - 4 = 15, then 23 more for each sixteenth.
    const int stems[] = {15, 38, 61, 84};
    for (int i = 0; i < 4; ++i) {
        const int y = Y(24 + i);
        EXPECT_TRUE(ShowsGlyph(canvas, stems[i], y - 4, GLYPH_HEAD_STEM_DOWN[0])) << i;
        // The stems differ in length, because all of them reach the common beam: the one of step
        // 27 starts at row 49, that of step 24 at row 64.
        EXPECT_TRUE(ColumnIsBlack(canvas, stems[i], y + 4, beam)) << i;
    }
    for (int y = beam - 2; y <= beam; ++y)
        EXPECT_TRUE(RowIsBlack(canvas, y, 15, 84)) << y;
    for (int y = beam - 7; y <= beam - 5; ++y)
        EXPECT_TRUE(RowIsBlack(canvas, y, 15, 84)) << y;
    EXPECT_NE(canvas.GetPixel(14, beam), clBlack);
    EXPECT_NE(canvas.GetPixel(85, beam), clBlack);
    // Column 50 lies between the stems at 38 and 61, so it shows the gap between the two beams.
    EXPECT_NE(canvas.GetPixel(50, beam - 4), clBlack);
    // No flags on beamed notes.
    EXPECT_FALSE(ShowsInkOf(canvas, 15, Y(24) + 4, GLYPH_STEM_FLAGS[2]));
}

TEST_F(NotePainter, TheSecondBeamJoinsSixteenthsAndStubsTheLoneOnes)
{
    // Notes on step 24 beam with stems up: beam row 31 above the head, the
    // second beam 5 rows lower. Stems at x + 4.
    struct TCase
    {
        const char* name;
        std::vector<short> durations;
        std::vector<std::pair<int, int>> secondBeam; // inclusive column ranges
    };
    // Neighbouring sixteenths are joined from stem to stem. A lone one gets a stub of 11 columns
    // towards the inside of the group: to the right from the first stem, 23 to 33, and to the left
    // from the last, 82 to 92.
    const TCase cases[] = {
        {"eighth, sixteenth, sixteenth", {60, 30, 30}, {{69, 92}}},
        {"sixteenth, eighth, sixteenth", {30, 60, 30}, {{23, 33}, {82, 92}}},
        {"dotted eighth, sixteenth", {90, 30}, {{82, 92}}},
        {"sixteenth, dotted eighth", {30, 90}, {{23, 33}}},
        {"two eighths", {60, 60}, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TMotive motive = MakeMotive(0, false, 2, 120, 0, {});
        int time = 0;
        for (short duration : c.durations) {
            // The notes are added one by one because MakeMotive takes an initializer list, which
            // cannot be filled from a vector.
            motive.notes.emplace_back(time, 24, duration);
            time += duration;
        }
        const TCanvas& canvas = Draw(motive);
        const int beam = Y(24) - 28 - 3;
        const int firstStem = 23;
        // The last note starts at the total time less its own duration. For 30 and 90 that is tick
        // 30, column 42, so the stem is at 46.
        const int lastStem = TicksToWidth(time - c.durations.back()) + 4;
        EXPECT_TRUE(RowIsBlack(canvas, beam, firstStem, lastStem));
        EXPECT_NE(canvas.GetPixel(lastStem + 1, beam), clBlack);
        EXPECT_NE(canvas.GetPixel(firstStem - 1, beam), clBlack);
        const int row = beam + 6;
        for (int x = firstStem - 2; x <= lastStem + 2; ++x) {
            bool inBeam = false;
            for (const auto& [left, right] : c.secondBeam)
                inBeam = inBeam || (x >= left && x <= right);
            // The stems cross this row whether or not there is a second beam, so their columns are
            // left out. The third term is the second note, which is the middle one in groups of
            // three.
            const bool stem = x == firstStem || x == lastStem || x == TicksToWidth(c.durations[0]) + 4;
            if (!stem) {
                EXPECT_EQ(canvas.GetPixel(x, row) == clBlack, inBeam) << x;
            }
        }
    }
}

TEST_F(NotePainter, DotsFollowDottedNotesAndTiesJoinThePiecesOfLongOnes)
{
    // Must be checked before the next Draw, which replaces the bitmap behind this reference.
    const TCanvas& dotted = Draw(MakeMotive(0, false, 2, 120, 0, {{0, 27, 180}}));
    EXPECT_TRUE(ShowsGlyph(dotted, 19 + 7, Y(27) - 1, GLYPH_DOT));

    // 150 ticks: a quarter and a flagged sixteenth, the tie below the heads
    // of a stem-up step.
    const TCanvas& tied = Draw(MakeMotive(0, false, 2, 120, 0, {{0, 20, 150}}));
    const int y = Y(20);
    EXPECT_TRUE(ShowsGlyph(tied, 15, y - 4, GLYPH_HEAD_STEM_UP[0]));
    EXPECT_TRUE(ColumnIsBlack(tied, 23, y - 30, y - 4));
    EXPECT_TRUE(ShowsGlyph(tied, 111 - 4, y - 4, GLYPH_HEAD_STEM_UP[0]));
    EXPECT_TRUE(ShowsInkOf(tied, 111 + 4, y - 30, GLYPH_STEM_FLAGS[1]));
    EXPECT_TRUE(AnyBlack(tied, 65, y + 14, y + 18)) << "the tie's lowest part";
    EXPECT_FALSE(AnyBlack(tied, 65, y + 1, y + 9)) << "nothing above it";

    // 210 ticks: a quarter and a dotted eighth, the tie above the heads of
    // a stem-down step.
    const TCanvas& longer = Draw(MakeMotive(0, false, 2, 120, 0, {{0, 31, 210}}));
    // Step 31 is row 25, so the tie is expected in rows 7 to 11, above the staff, and rows 16 to
    // 24 must be free.
    const int high = Y(31);
    EXPECT_TRUE(ShowsGlyph(longer, 111 - 4, high - 4, GLYPH_HEAD_STEM_DOWN[0]));
    EXPECT_TRUE(ShowsGlyph(longer, 111 + 7, high - 1, GLYPH_DOT));
    EXPECT_TRUE(ShowsInkOf(longer, 111 - 4, high + 4, GLYPH_STEM_FLAGS[3]));
    EXPECT_TRUE(AnyBlack(longer, 65, high - 18, high - 14));
    EXPECT_FALSE(AnyBlack(longer, 65, high - 9, high - 1));
}

TEST_F(NotePainter, RestsFillTheGapsCentredInTheirRoom)
{
    struct TCase
    {
        const char* name;
        TMotive motive;
        TGlyphRect rest;
        int left, top;
    };
    // A gap runs from the column of the last note or rest before it to the column where it ends.
    // The empty 2/4 measure spans -4 to 203, which gives centre 99 and a left edge of 95; the
    // empty 4/4 measure spans -4 to 387, with centre 191 and left edge 187.
    const TCase cases[] = {
        // From x -4 (the cell before time 0) to 111: centre 53.
        {"a quarter before the note", MakeMotive(0, false, 2, 120, 0, {{120, 24, 120}}), GLYPH_RESTS[1], 49, 36},
        // 150 ticks: a quarter, then a sixteenth centred from 53 to 134.
        {"a sixteenth after it", MakeMotive(0, false, 2, 120, 0, {{150, 24, 30}}), GLYPH_RESTS[3], 89, 42},
        // After an eighth: from 19 to 203, centre 111, moved left for its dot.
        {"a dotted quarter at the end", MakeMotive(0, false, 2, 120, 0, {{0, 24, 60}}), GLYPH_RESTS[1], 104, 36},
        {"a half rest on the middle line", MakeMotive(0, false, 2, 120, 0, {}), GLYPH_RESTS[0], 95, 47},
        {"a whole rest under the fourth line", MakeMotive(0, false, 4, 120, 0, {}), GLYPH_RESTS[0], 187, 41},
        // After a quarter: from 19 to 157, centre 88.
        {"an eighth in three-eight", MakeMotive(0, false, 3, 60, 0, {{0, 24, 120}}), GLYPH_RESTS[2], 85, 42},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TCanvas& canvas = Draw(c.motive);
        EXPECT_TRUE(ShowsInkOf(canvas, c.left, c.top, c.rest));
    }
    const TCanvas& dotted = Draw(MakeMotive(0, false, 2, 120, 0, {{0, 24, 60}}));
    // The dot comes out at x 115 and y 43, to the right of the rest that was moved to 104 to make
    // room for it.
    EXPECT_TRUE(ShowsGlyph(dotted, 104 + 9 + 2, 36 + (20 - 4 - 2) / 2, GLYPH_DOT));
}

TEST(RestSplitting, SilencesSplitLongestFirstAndStopBelowTheShortestRest)
{
    struct TCase
    {
        int length;
        std::vector<DURATION> pieces;
    };
    // The largest piece that fits is taken first: 330 gives 240 and leaves 90, a dotted eighth.
    // What remains below 30 is dropped, so 45 gives 30 and 29 gives nothing. Zero and negative
    // lengths give no pieces either.
    const TCase cases[] = {
        {150, {120, 30}}, {330, {240, 90}}, {480, {480}}, {510, {480, 30}}, {210, {180, 30}},
        {0, {}},          {-60, {}},        {45, {30}},   {29, {}},         {100, {90}},
    };
    for (const TCase& c : cases) {
        // A new vector for each case, so pieces of an earlier split cannot be mistaken for this
        // one's.
        std::vector<DURATION> pieces;
        TNotePainter::SplitRest(pieces, c.length);
        EXPECT_EQ(pieces, c.pieces) << c.length;
    }
}

TEST_F(NotePainter, ANoteOffTheGridFromAFileStillDraws)
{
    // The second note starts at 100, before the first ends at 105, and its 45 ticks are neither a
    // plain nor a dotted value. The test asks only that the first head still stands at its own
    // column.
    const TCanvas& canvas = Draw(MakeMotive(0, false, 2, 120, 0, {{45, 24, 60}, {100, 26, 45}}));
    EXPECT_TRUE(ShowsGlyph(canvas, TicksToWidth(45) - 4, Y(24) - 4, GLYPH_HEAD_STEM_UP[0]));
}

TEST_F(NotePainter, TheRaisedSeventhOfEachKindOfKeyCarriesItsSign)
{
    struct TCase
    {
        const char* name;
        int sign;
        int step;
        TGlyphRect glyph;
        int lift;
    };
    // The sign follows from what the signature does to the note. C minor already flattens B, so
    // raising it takes a natural; G sharp minor already sharpens F, so it takes a double sharp.
    // The lift is the distance from the glyph's top to the note's row.
    const TCase cases[] = {
        {"A minor, G sharp", 0, 24, GLYPH_SHARP, 8},
        {"E minor, D sharp", 1, 28, GLYPH_SHARP, 8},
        {"D minor, C sharp", -1, 27, GLYPH_SHARP, 8},
        {"G sharp minor, F double sharp", 5, 23, GLYPH_DOUBLE_SHARP, 5},
        {"C minor, B natural", -3, 26, GLYPH_NATURAL, 7},
        {"F minor, E natural", -4, 22, GLYPH_NATURAL, 7},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Guards the table: a step that is not the raised seventh of its key would make the
        // drawing check meaningless.
        ASSERT_TRUE(TKey(c.sign, true).IsRaisedSeventh(c.step));
        const TCanvas& canvas = Draw(MakeMotive(c.sign, true, 2, 120, 0, {{0, c.step, 120, true}}));
        // The sign ends where the head begins, at column 15, so its left edge depends on the
        // glyph's width.
        EXPECT_TRUE(ShowsInkOf(canvas, 19 - 4 - GetRectWidth(c.glyph), Y(c.step) - c.lift, c.glyph));
    }
}

TEST_F(NotePainter, OnlyTheFirstSharpedNoteOfAMeasureShowsItsSign)
{
    const TCanvas& canvas =
        Draw(MakeMotive(0, true, 3, 120, 0, {{0, 24, 120, true}, {120, 24, 120, true}, {240, 31, 120, true}}));
    // The last note, step 31, is the same G an octave higher and goes without a sign as well. The
    // 8 is the width of the sharp.
    EXPECT_TRUE(ShowsInkOf(canvas, 19 - 4 - 8, Y(24) - 8, GLYPH_SHARP));
    EXPECT_FALSE(ShowsInkOf(canvas, 111 - 4 - 8, Y(24) - 8, GLYPH_SHARP));
    EXPECT_FALSE(ShowsInkOf(canvas, 203 - 4 - 8, Y(31) - 8, GLYPH_SHARP));
}

TEST_F(NotePainter, HeadsShowWhetherTheNoteIsInTheChordOrSounding)
{
    TMotive motive = MakeMotive(0, false, 2, 120, 0, {{0, 24, 120}, {120, 24, 60, false, true}, {180, 24, 60}});
    std::next(motive.notes.begin(), 2)->isHighlighted = true;
    // The last note is outside the chord and highlighted at once, which shows that highlighting
    // wins: it gets head 2 and not head 1.
    std::next(motive.notes.begin(), 2)->isChordNote = false;
    const TCanvas& canvas = Draw(motive);
    EXPECT_TRUE(ShowsHead(canvas, 15, Y(24) - 4, GLYPH_HEAD_STEM_UP[0]));
    EXPECT_TRUE(ShowsHead(canvas, 111 - 4, Y(24) - 4, GLYPH_HEAD_STEM_UP[1]));
    EXPECT_TRUE(ShowsHead(canvas, 157 - 4, Y(24) - 4, GLYPH_HEAD_STEM_UP[2]));
}

// Every sign of every signature, in writing order, on the line or space
// where engravers write it in the treble and in the bass clef: the flats of
// G and F below the C of the signature, not an octave above.
TEST_F(NotePainter, KeySignatureSignsStandWhereEngraversWriteThem)
{
    // The staff step of a note name: step 21 is D4, the D above middle C.
    const auto step = [](const char* note) {
        // Counts seven steps to the octave from the letter's place in CDEFGAB. D4 gives 28 + 1 - 8
        // = 21 and F5 gives 35 + 3 - 8 = 30, the top line of the upper staff.
        return 7 * (note[1] - '0') + static_cast<int>(std::string("CDEFGAB").find(note[0])) - 8;
    };
    // The first row is the treble clef, the second the bass clef with the same notes two octaves
    // lower. The staves are 60 rows apart but two octaves are 70, so the bass signs sit one line
    // lower on their staff.
    const char* const sharps[2][7] = {{"F5", "C5", "G5", "D5", "A4", "E5", "B4"},
                                      {"F3", "C3", "G3", "D3", "A2", "E3", "B2"}};
    const char* const flats[2][7] = {{"B4", "E5", "A4", "D5", "G4", "C5", "F4"},
                                     {"B2", "E3", "A2", "D3", "G2", "C3", "F2"}};
    for (int sign = -7; sign <= 7; ++sign) {
        if (sign == 0)
            continue;
        SCOPED_TRACE(sign);
        TBitmap head(200, HEIGHT);
        TBasePainter(&head.Canvas(), 200, HEIGHT).DrawStaffHead(sign, TMeasure(2, 120));
        const TGlyphRect& glyph = sign > 0 ? GLYPH_SHARP : GLYPH_FLAT;
        for (int staff = 0; staff < 2; ++staff)
            for (int i = 0; i < std::abs(sign); ++i) {
                const char* note = sign > 0 ? sharps[staff][i] : flats[staff][i];
                // The signs start at column 50 with two pixels between them. With sharps 8 wide,
                // the third one begins at 50 + 2 x 10 = 70.
                EXPECT_TRUE(ShowsInkOf(head.Canvas(), 50 + i * (GetRectWidth(glyph) + 2), Y(step(note)) - 8, glyph))
                    << note;
            }
    }
}

TEST_F(NotePainter, StaffHeadsShowClefsKeyAndTimeSignature)
{
    struct TCase
    {
        int sign;
        TMeasure measure;
        int signatureWidth;
    };
    // With n signs the width is 43 + n x glyph width + 2n + 11, so two sharps give 43 + 16 + 4 +
    // 11 = 74 and three flats of width 6 give 78. Without signs it is 48, which the formula does
    // not cover.
    const TCase cases[] = {
        {0, TMeasure(2, 120), 48},
        {2, TMeasure(3, 120), 74},
        {-3, TMeasure(3, 60), 78},
        {7, TMeasure(2, 120), 43 + 7 * 8 + 14 + 11},
        {-7, TMeasure(3, 120), 43 + 7 * 6 + 14 + 11},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.sign);
        TBitmap head(200, HEIGHT);
        TBasePainter basePainter(&head.Canvas(), 200, HEIGHT);
        basePainter.DrawStaffHead(c.sign, c.measure);
        const TCanvas& canvas = head.Canvas();
        EXPECT_TRUE(ShowsGlyph(canvas, 0, 19, GLYPH_STAFF_HEAD));
        EXPECT_EQ(TBasePainter::GetKeySignatureWidth(c.sign), c.signatureWidth);
        // The numbers stand right of the signature, the same on both staves.
        const int x = c.signatureWidth;
        bool inked = false;
        for (int y = 30; y < 70; ++y)
            for (int dx = 0; dx < 12; ++dx) {
                // Staff lines are black in any case and would make the area look inked even
                // without numbers.
                if (IsStaffRow(y))
                    continue;
                inked = inked || canvas.GetPixel(x + dx, y) == clBlack;
                // The staves are 60 rows apart, so equal pixels at y and y + 60 mean the same
                // numbers on both.
                EXPECT_EQ(canvas.GetPixel(x + dx, y), canvas.GetPixel(x + dx, y + 60)) << dx << "," << y;
            }
        EXPECT_TRUE(inked);
        // The column just before the numbers must be empty, which catches a signature that runs
        // into them.
        EXPECT_NE(canvas.GetPixel(x - 1, 35), clBlack);
        EXPECT_EQ(canvas.GetPixel(199, 30), clBlack) << "staff lines run on to the edge";
        EXPECT_GT(basePainter.GetStaffHeadWidth(c.sign, c.measure), x + 5);
    }
}
