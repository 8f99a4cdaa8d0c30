/*
 * Checks the steps that turn one source motive into developed results: shifting by scale steps,
 * drawing again after a duplicate or a faulty motive, the plain methods that drop the chords and
 * the relative methods that write under the source's harmony. The plain functions return a list of
 * results. The relative ones need a fixed order of calls: choose chords for the source, analyse it
 * into THarmSchemes, empty the holders of notes, then let a Regenerate function write through
 * three pointers. Both fixtures seed the shared random stream before each test, so the draws
 * repeat from run to run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engine/scheme.h"
#include "model/motives.h"
#include "model/notelist.h"
#include "platform/random.h"
#include "support/motivebuilders.h"
#include "views/chordchoice.h"
#include "views/developmentsteps.h"

namespace {

const TKey C_MAJOR(0, false);
const TKey G_MINOR(-2, true);
// The arguments are the beats and the ticks per beat, so a 2/4 measure is 240 ticks long and a 3/4
// measure 360. The note times in the sources below are laid out on these lengths.
const TMeasure TWO_FOUR(2, 120);
const TMeasure THREE_FOUR(3, 120);

// Staff steps in C major: D is step 0, so C is 27 and G is 24 in the
// middle of the melody range.
struct TSource
{
    // Goes into SCOPED_TRACE, so that a failure inside a loop over the sources tells which one it
    // was.
    std::string name;
    TMotive motive;
};

// Sources of the development tests: both meters, with and without upbeat,
// major and minor.
std::vector<TSource> Sources()
{
    // A note is {time, pitch, duration}. Time counts from the bar line before the upbeat, so a
    // motive with an upbeat starts at the measure's length less the upbeat: 240 - 60 = 180 in the
    // third row, 360 - 120 = 240 in the fourth. The notes follow each other without rests and end
    // at 240, 360, 420 and 600. Some tests below pick rows by index, so the order of the rows
    // matters.
    return {
        {"two-four", MakeMotive(C_MAJOR, TWO_FOUR, 0, {{0, 20, 60}, {60, 22, 60}, {120, 24, 60}, {180, 23, 60}})},
        {"three-four",
         MakeMotive(C_MAJOR, THREE_FOUR, 0, {{0, 27, 120}, {120, 25, 60}, {180, 24, 60}, {240, 22, 120}})},
        {"minor with upbeat",
         MakeMotive(G_MINOR, TWO_FOUR, 60, {{180, 21, 60}, {240, 24, 60}, {300, 23, 60}, {360, 22, 60}})},
        {"three-four with upbeat",
         MakeMotive(C_MAJOR, THREE_FOUR, 120, {{240, 20, 120}, {360, 24, 120}, {480, 27, 60}, {540, 26, 60}})},
    };
}

// Like AllInRange, this is true for a motive without notes, so it does not show that a result has
// any.
bool AllChordNotes(const TMotive& motive)
{
    return std::all_of(motive.notes.begin(), motive.notes.end(), [](const TNote& note) { return note.isChordNote; });
}

bool AllInRange(const TMotive& motive)
{
    return std::all_of(motive.notes.begin(), motive.notes.end(),
                       [](const TNote& note) { return IsPitchInRange(note.pitch); });
}

// Compares each result with the source and with the results before it, so each pair is compared
// once: three results take six comparisons. It accepts a list of any length, even an empty one, so
// callers check the size themselves.
void ExpectPairwiseDistinct(const TMotive& source, const std::vector<TMotive>& results)
{
    for (std::size_t i = 0; i < results.size(); ++i) {
        EXPECT_FALSE(results[i] == source) << "result " << i << " equals the source";
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE(results[i] == results[j]) << "results " << j << " and " << i;
    }
}

TEST(ShiftMotive, MovesEachNoteAwayFromTheEdgeOfTheRange)
{
    struct TCase
    {
        int pitch;
        int shift;
        int expected;
    };
    // The range these cases describe is 13 to 34. The shift is tried as asked, then in the
    // opposite direction, and if both leave the range the pitch stays. 30 + 7 = 37 is too high, so
    // 30 - 7 = 23 is taken; from 5 both 12 and -2 lie outside, so 5 is kept.
    const TCase cases[] = {
        {34, 1, 33},  {34, 2, 32},  {34, 3, 31},  // sequence up at the top goes down
        {13, -1, 14}, {13, -2, 15}, {13, -3, 16}, // sequence down at the bottom goes up
        {20, 3, 23},  {20, -3, 17}, {30, 7, 23},
        {16, -7, 23}, {20, 0, 20},  {5, 7, 5}, // outside the range both ways: stays
    };
    for (const TCase& c : cases) {
        const TMotive source = MakeMotive(C_MAJOR, TWO_FOUR, 0, {{0, c.pitch, 120}});
        const TMotive result = ShiftMotive(source, c.shift);
        // Stops the test here if the note is missing, since front() on an empty vector is
        // undefined.
        ASSERT_EQ(result.notes.size(), 1u);
        EXPECT_EQ(result.notes.front().pitch, c.expected) << c.pitch << " shifted by " << c.shift;
    }
}

TEST(ShiftMotive, KeepsMeterKeyAndUpbeatDropsChordsAndMarksNotes)
{
    TMotive source = MakeMotive(G_MINOR, THREE_FOUR, 60, {{300, 20, 60}, {360, 21, 120}});
    // The flag is cleared and a chord added so that the shift has something to reset. With a shift
    // of 0 the pitches cannot change, which leaves only the resetting to be seen.
    source.notes.front().isChordNote = false;
    source.chords.push_back(MakeTonicThreeChord());
    const TMotive result = ShiftMotive(source, 0);
    EXPECT_EQ(result.upbeat, 60);
    EXPECT_EQ(result.measure.GetLength(), THREE_FOUR.GetLength());
    EXPECT_TRUE(result.key == G_MINOR);
    EXPECT_TRUE(result.chords.empty());
    EXPECT_TRUE(AllChordNotes(result));
    EXPECT_EQ(Pitches(result), Pitches(source));
    // The repeat at the same height is the source's melody without chords.
    TMotive melodyOnly = source;
    melodyOnly.chords.clear();
    // The first note of melodyOnly is still unmarked while the result's is marked, and yet they
    // must be equal: the comparison of motives does not look at isChordNote.
    EXPECT_TRUE(result == melodyOnly);
}

TEST(ShiftMotive, MarksTheRaisedSeventhOfAMinorKey)
{
    // In G minor the seventh degree, F sharp, is step 23 (steps count from D).
    const TMotive source = MakeMotive(G_MINOR, TWO_FOUR, 0, {{0, 22, 120}});
    // The accidental follows from the new pitch, not from the source note: 22 + 1 = 23 is the
    // raised seventh and gets the sharp, 22 + 2 = 24 lies past it and gets none.
    const TMotive result = ShiftMotive(source, 1);
    ASSERT_EQ(result.notes.front().pitch, 23);
    EXPECT_TRUE(G_MINOR.IsRaisedSeventh(23));
    EXPECT_TRUE(result.notes.front().isSharp);
    EXPECT_FALSE(ShiftMotive(source, 2).notes.front().isSharp);
}

TEST(RetryRule, TakesTheFirstDrawThatIsNoDuplicate)
{
    const TMotive source = MakeMotive(C_MAJOR, TWO_FOUR, 0, {{0, 20, 120}});
    const TMotive earlier = MakeMotive(C_MAJOR, TWO_FOUR, 0, {{0, 21, 120}});
    // Draws the source, then the earlier result, then something new.
    const std::vector<int> pitches = {20, 21, 22, 23};
    // Counts the calls and is also the index of the next pitch. 20 equals the source and 21 the
    // earlier result, so the third draw, 22, is taken and 23 is never asked for.
    int draws = 0;
    TMotive result = source;
    DrawDistinctResult(result, source, {earlier},
                       [&](TMotive& draw) { draw.notes.front().pitch = pitches[static_cast<std::size_t>(draws++)]; });
    EXPECT_EQ(draws, 3);
    EXPECT_EQ(result.notes.front().pitch, 22);
}

TEST(RetryRule, KeepsTheTenthDrawWhenAllAreDuplicates)
{
    const TMotive source = MakeMotive(C_MAJOR, TWO_FOUR, 0, {{0, 20, 120}});
    int draws = 0;
    TMotive result = source;
    DrawDistinctResult(result, source, {}, [&](TMotive& draw) {
        ++draws;
        draw = source;
        // The id tells which draw was kept. It differs in each draw while the draws still count as
        // duplicates, so the comparison must leave the id out.
        draw.id = draws;
    });
    EXPECT_EQ(draws, 10);
    EXPECT_EQ(result.id, 10);
}

// A draw whose notes overlap is drawn again like a duplicate, and counted;
// when no draw is a motive a document may hold, the result stays as it was
// given, and when the draws that are end as duplicates, the last of those
// stays.
TEST(RetryRule, DrawsAgainAResultADocumentMayNotHold)
{
    const TMotive source = MakeMotive(C_MAJOR, TWO_FOUR, 0, {{0, 20, 120}, {120, 22, 120}});
    // The first note sounds from 0 to 180 and the second begins at 120, so they overlap by 60
    // ticks. In the next motive the first note ends at 60, just where the second begins.
    const TMotive overlapping = MakeMotive(C_MAJOR, TWO_FOUR, 0, {{0, 20, 180}, {120, 22, 120}});
    const TMotive fresh = MakeMotive(C_MAJOR, TWO_FOUR, 0, {{0, 20, 60}, {60, 22, 180}});
    // Differs from the source and from all the draws, so a result left untouched can be told from
    // one that was written.
    const TMotive given = MakeMotive(C_MAJOR, TWO_FOUR, 0, {{0, 24, 240}});
    ASSERT_NE(FindMotiveFault(overlapping), nullptr);
    struct TCase
    {
        const char* what;
        std::vector<TMotive> draws;
        TMotive expected;
        int drawn;
        int rejected;
    };
    // A duplicate is a legal motive, so it is remembered as a fallback and not counted as
    // rejected. In the last row the first draw is such a duplicate and the other nine of the ten
    // overlap: nine rejections, and the duplicate stays. In the middle row no draw is legal, so
    // all ten are rejected and the given motive stays.
    const TCase cases[] = {
        {"an overlap, then a new result", {overlapping, overlapping, fresh}, fresh, 3, 2},
        {"only overlaps", {overlapping}, given, RESULT_ATTEMPTS, RESULT_ATTEMPTS},
        {"a duplicate, then overlaps", {source, overlapping}, source, RESULT_ATTEMPTS, RESULT_ATTEMPTS - 1},
    };
    for (const TCase& c : cases) {
        // The count runs on from case to case and from test to test, so only its growth during
        // this case means anything.
        const int rejectedBefore = RejectedResultCount();
        int drawn = 0;
        TMotive result = given;
        DrawDistinctResult(result, source, {}, [&](TMotive& draw) {
            // Counts the draw and picks its motive in one step. Once the list is used up the index
            // stops at the last entry, so {overlapping} alone serves all ten draws.
            draw = c.draws[std::min(static_cast<std::size_t>(drawn++), c.draws.size() - 1)];
        });
        EXPECT_EQ(drawn, c.drawn) << c.what;
        EXPECT_EQ(RejectedResultCount() - rejectedBefore, c.rejected) << c.what;
        EXPECT_TRUE(result == c.expected) << c.what;
        EXPECT_EQ(FindMotiveFault(result), nullptr) << c.what;
    }
}

TEST(RetryRule, DuplicatesIgnoreKeyMeterAndUpbeat)
{
    const TMotive source = MakeMotive(C_MAJOR, TWO_FOUR, 0, {{0, 20, 120}});
    const TMotive other = MakeMotive(G_MINOR, THREE_FOUR, 60, {{0, 20, 120}});
    EXPECT_TRUE(IsDuplicateResult(other, source, {}));
    TMotive withChord = other;
    withChord.chords.push_back(MakeTonicThreeChord());
    // The chord alone makes the motive different from the source. In the next check it is a
    // duplicate again, this time of the second earlier result, so the whole list of earlier
    // results has to be searched.
    EXPECT_FALSE(IsDuplicateResult(withChord, source, {}));
    EXPECT_TRUE(IsDuplicateResult(withChord, source, {other, withChord}));
}

// Tests of the methods that return their results without chords. Seeding in SetUp gives each test
// the same draws whichever tests ran before it.
class PlainResults : public ::testing::Test
{
protected:
    void SetUp() override { SeedRandom(7); }
    TScheme scheme;
};

TEST_F(PlainResults, VariationGivesThreeDistinctResultsOrNoneForAnEmptySource)
{
    EXPECT_TRUE(VaryResults(TMotive(C_MAJOR, TWO_FOUR), scheme.vocabulary).empty());
    for (const TSource& source : Sources()) {
        SCOPED_TRACE(source.name);
        const std::vector<TMotive> results = VaryResults(source.motive, scheme.vocabulary);
        // Comes before the pairwise comparison, which would pass on too short a list.
        ASSERT_EQ(results.size(), 3u);
        ExpectPairwiseDistinct(source.motive, results);
        for (const TMotive& result : results) {
            EXPECT_TRUE(AllInRange(result));
            EXPECT_TRUE(AllChordNotes(result));
            EXPECT_TRUE(result.chords.empty());
        }
    }
}

TEST_F(PlainResults, PieceThinsTheMelodyOrLeavesAOneNoteSourceAlone)
{
    // Taking a note away from a single note would leave nothing, so the method offers no results
    // at all instead of empty ones.
    EXPECT_TRUE(PieceResults(MakeMotive(C_MAJOR, TWO_FOUR, 0, {{0, 20, 120}})).empty());
    for (const TSource& source : Sources()) {
        SCOPED_TRACE(source.name);
        const std::vector<TMotive> results = PieceResults(source.motive);
        ASSERT_EQ(results.size(), 3u);
        ExpectPairwiseDistinct(source.motive, results);
        for (const TMotive& result : results) {
            // Each source has four notes, so a result keeps one to three of them.
            EXPECT_GE(result.notes.size(), 1u);
            EXPECT_LT(result.notes.size(), source.motive.notes.size());
            // Every note left is a note of the source, where it was.
            for (const TNote& note : result.notes)
                EXPECT_NE(std::find(source.motive.notes.begin(), source.motive.notes.end(), note),
                          source.motive.notes.end());
            EXPECT_TRUE(AllChordNotes(result));
        }
    }
}

TEST_F(PlainResults, NewRhythmKeepsThePitchesInOrder)
{
    for (const TSource& source : Sources()) {
        SCOPED_TRACE(source.name);
        const std::vector<TMotive> results = NewRhythmResults(source.motive);
        ASSERT_EQ(results.size(), 3u);
        ExpectPairwiseDistinct(source.motive, results);
        for (const TMotive& result : results) {
            // With the pitches fixed in number and order, a result can differ from the source only
            // in when its notes start and how long they last.
            EXPECT_EQ(Pitches(result), Pitches(source.motive));
            EXPECT_TRUE(AllChordNotes(result));
        }
    }
}

TEST_F(PlainResults, OtherEffectsDropTheChords)
{
    for (const TSource& source : Sources()) {
        SCOPED_TRACE(source.name);
        TMotive withChords = source.motive;
        withChords.chords.push_back(MakeTonicThreeChord());
        for (std::uint8_t type : OTHER_TYPES) {
            const TMotive result = OtherResult(withChords, type);
            EXPECT_TRUE(result.chords.empty());
            EXPECT_EQ(result.notes.size(), source.motive.notes.size());
            EXPECT_TRUE(AllInRange(result));
            EXPECT_TRUE(AllChordNotes(result));
        }
        // The inversion mirrors the first interval of a measure.
        if (source.motive.upbeat != 0)
            continue;
        // The first note stays and the second is reflected about it: 20, 22 becomes 20, 18, and
        // 27, 25 becomes 27, 29. In the sources with an upbeat the first two notes lie on either
        // side of the bar line, so they are not an interval within one measure and are passed over
        // above.
        const std::vector<int> pitches = Pitches(OtherResult(withChords, OTHER_TYPES[0]));
        const std::vector<int> original = Pitches(source.motive);
        EXPECT_EQ(pitches[0], original[0]);
        EXPECT_EQ(pitches[1] - pitches[0], original[0] - original[1]);
    }
}

// A source with one chord per measure, chosen as for the first motive of a
// period.
TMotive Harmonised(TMotive motive, TScheme& scheme)
{
    // The motive came in by value, so the caller's copy keeps its state. The context must say
    // whether there is an upbeat, because the chord choice treats the two cases as different
    // kinds.
    TMotiveAndListenerPair context;
    context.kind = motive.upbeat != 0 ? CONTEXT_FIRST_WITH_UPBEAT : CONTEXT_FIRST_WITHOUT_UPBEAT;
    ChooseChordsForMotive(motive, scheme, context);
    // Has to follow the chord choice, since it works on the chords just written.
    UpdateChordingFlags(motive);
    return motive;
}

// Tests of the methods that write into existing motives and keep their chords. The three holders
// stand in for the panel's results and live in the fixture, so the pointers handed out by Results
// stay valid for the whole test.
class RelativeResults : public ::testing::Test
{
protected:
    void SetUp() override { SeedRandom(11); }

    // The holders as the panel leaves them before writing: the source's
    // chords, no notes.
    void PrepareHolders(const TMotive& source)
    {
        // The whole source is copied first, which brings its key, meter, upbeat and chords along;
        // then only the notes go.
        for (TMotive& holder : holders) {
            holder = source;
            holder.notes.clear();
        }
    }
    TResultMotives Results() { return {&holders[0], &holders[1], &holders[2]}; }

    void ExpectHarmonyKept(const TMotive& source)
    {
        for (const TMotive& holder : holders) {
            // std::equal with three iterators trusts the second list to be long enough, so the
            // sizes must agree before it runs.
            ASSERT_EQ(holder.chords.size(), source.chords.size());
            EXPECT_TRUE(std::equal(holder.chords.begin(), holder.chords.end(), source.chords.begin()));
            EXPECT_TRUE(AllInRange(holder));
        }
    }

    TScheme scheme;
    std::array<TMotive, 3> holders;
};

TEST_F(RelativeResults, CanRegenerateNeedsSchemesForTheMeasuresAndOneChordEach)
{
    THarmSchemes schemes;
    // This source has an upbeat and so touches two measures. It gets two chords, and the analysis
    // gives two entries in each scheme.
    const TMotive source = Harmonised(Sources()[2].motive, scheme);
    EXPECT_FALSE(schemes.CanRegenerate(source));
    schemes.Analyse(source, scheme.vocabulary);
    EXPECT_EQ(schemes.turnScheme.size(), 2u);
    EXPECT_EQ(schemes.lightScheme.size(), 2u);
    EXPECT_TRUE(schemes.CanRegenerate(source));
    TMotive oneChord = source;
    oneChord.chords.pop_back();
    EXPECT_FALSE(schemes.CanRegenerate(oneChord));
    // A motive of one measure does not fit schemes of two.
    EXPECT_FALSE(schemes.CanRegenerate(Harmonised(Sources()[0].motive, scheme)));
    schemes.Clear();
    EXPECT_FALSE(schemes.CanRegenerate(source));
}

TEST_F(RelativeResults, AnalysisWithoutChordsDoesNotTouchTheSource)
{
    THarmSchemes schemes;
    // No chords are chosen here, and the analysis still yields an entry for the single measure.
    const TMotive source = Sources()[1].motive;
    schemes.Analyse(source, scheme.vocabulary);
    EXPECT_EQ(schemes.turnScheme.size(), 1u);
    EXPECT_EQ(schemes.lightScheme.size(), 1u);
    EXPECT_TRUE(source.chords.empty());
    EXPECT_TRUE(AllChordNotes(source));
}

TEST_F(RelativeResults, SequenceUpTakesTheNearestChordToneThatStaysInRange)
{
    // Tonic of C major: C, E and G; from step 30 (F) the chord tones above
    // are 31 (G), 34 (C) and 36 (E).
    TMotive motive(C_MAJOR, TWO_FOUR);
    motive.chords.push_back(MakeTonicThreeChord());
    struct TCase
    {
        int light;
        int shift;
        int expected;
    };
    // The shift counts chord tones, not scale steps, and falls back to the farthest one reached
    // within the range. Down from 20 (C) they are 17 (G), 15 (E) and 13 (C), so -3 gives 13. From
    // 15 the first is 13 and the next would be 10, below the range, so -3 gives 13 again.
    const TCase cases[] = {
        {30, 1, 31},  {30, 2, 34},  {30, 3, 34}, // the third lies above 34: the second
        {33, 3, 34},                             // only the first stays in range
        {34, 1, 34},                             // none does: the light stays
        {20, -1, 17}, {20, -3, 13}, {15, -3, 13}, {13, -1, 13},
    };
    for (const TCase& c : cases) {
        const std::vector<TLight> shifted = ShiftLightsByChordTones({TLight(c.light)}, motive, c.shift);
        EXPECT_EQ(shifted[0].pitch, c.expected) << c.light << " by " << c.shift;
    }
    // A light without a chord keeps its pitch.
    EXPECT_EQ(ShiftLightsByChordTones({TLight(30), TLight(30)}, motive, 1)[1].pitch, 30);
}

TEST_F(RelativeResults, EachMethodWritesThreeResultsUnderTheSourceHarmony)
{
    struct TMethod
    {
        std::string name;
        // One signature lets the loop call all methods alike. Lambdas without captures convert to
        // this pointer type, and they fix the direction or drop the source where a method does not
        // take it.
        void (*regenerate)(const THarmSchemes&, const TResultMotives&, const TMotive&);
        // Set only for methods whose results must differ from the source and from each other.
        bool distinct;
    };
    const TMethod methods[] = {
        {"sequence up",
         [](const THarmSchemes& s, const TResultMotives& r, const TMotive&) { RegenerateSequence(s, r, true); }, false},
        {"sequence down",
         [](const THarmSchemes& s, const TResultMotives& r, const TMotive&) { RegenerateSequence(s, r, false); },
         false},
        {"piece", RegeneratePiece, true},
        {"rhythm", RegenerateRhythm, true},
        {"other", [](const THarmSchemes& s, const TResultMotives& r, const TMotive&) { RegenerateOther(s, r); }, false},
    };
    for (const TSource& plain : Sources()) {
        const TMotive source = Harmonised(plain.motive, scheme);
        THarmSchemes schemes;
        schemes.Analyse(source, scheme.vocabulary);
        for (const TMethod& method : methods) {
            SCOPED_TRACE(plain.name + ", " + method.name);
            // Needed before each method: notes left by the one before would otherwise satisfy the
            // checks below.
            PrepareHolders(source);
            method.regenerate(schemes, Results(), source);
            ExpectHarmonyKept(source);
            for (const TMotive& holder : holders) {
                EXPECT_FALSE(holder.notes.empty());
                EXPECT_GE(holder.notes.front().time, source.GetStartTime());
                EXPECT_LT(holder.notes.back().time, source.GetEndTime());
            }
            if (method.distinct)
                ExpectPairwiseDistinct(source, {holders.begin(), holders.end()});
        }
    }
}

TEST_F(RelativeResults, RepeatLeavesAResultEmptyWhenItsLightsLeaveTheRange)
{
    // The light of the measure is its first note, a chord tone: G on 31.
    TMotive source = MakeMotive(C_MAJOR, TWO_FOUR, 0, {{0, 31, 120}, {120, 29, 120}});
    source.chords.push_back(MakeTonicThreeChord());
    source.chords.front().time = 0;
    UpdateChordingFlags(source);
    THarmSchemes schemes;
    schemes.Analyse(source, scheme.vocabulary);
    // The expectations below are worked out from 31, so the test ends here if the analysis picked
    // another light.
    ASSERT_EQ(schemes.lightScheme[0].pitch, 31);
    PrepareHolders(source);
    RegenerateRepeat(schemes, Results());
    EXPECT_FALSE(holders[0].notes.empty());
    EXPECT_TRUE(holders[1].notes.empty()); // 31 + 7 leaves the range
    // The octave down, 31 - 7 = 24, is inside the range, so one result failing does not stop the
    // others from being written.
    EXPECT_FALSE(holders[2].notes.empty());
    ExpectHarmonyKept(source);
}

} // namespace
