/*
 * Checks the melodic analysis of motives on small hand-made examples in A minor and 2/4: the
 * figures in each measure, the rhythm, one anchor pitch per measure and the fit of notes to a
 * chord. Pitches are scale steps, so neighbouring numbers are a step apart, and the tonic triad
 * falls on 18, 20, 22, 25 and 27. A full measure lasts 240 ticks. The whole-motive calls yield one
 * entry per measure, even for an empty one, while the measure-level call takes a plain note
 * vector, rewrites its chord flags and adds to the caller's groups.
 */
#include <gtest/gtest.h>

#include "engine/analysis.h"
#include "engine_support.h"
#include "model/notelist.h"

using namespace engine_test;

namespace {

// Builds an expected figure. A direction is true for a rising or repeated interval, and the tables
// also expect true where the figure has no such interval. The exception is a leap to a non-chord
// tone at the end of a measure, which expects dir2 false although no resolution follows.
TTurnRoundWithDir Turn(TURN_ROUND kind, bool dir1, bool dir2, bool dir3, int count)
{
    TTurnRoundWithDir turn(kind);
    turn.dir1 = dir1;
    turn.dir2 = dir2;
    turn.dir3 = dir3;
    turn.count = count;
    return turn;
}

// A one-measure motive in A minor, 2/4, its notes 30 ticks apart with the
// stored flags given, under the tonic triad or without a chord.
TMotive OneMeasure(std::initializer_list<std::pair<int, bool>> pitchesAndFlags, bool withChord)
{
    // No upbeat is given, so the measure starts at 0 and has room for eight notes of 30 ticks.
    TMotive motive(A_MINOR, TWO_FOUR);
    int time = 0;
    for (const auto& [pitch, flag] : pitchesAndFlags) {
        motive.notes.push_back(MakeNote({time, pitch, 30, flag}));
        time += 30;
    }
    if (withChord)
        motive.chords.push_back(ChordAt(MakeTonicThreeChord(), 0));
    return motive;
}

// The short names keep the table rows narrow. Inside a note they mean chord tone or not; inside
// Turn they mean up or down.
constexpr bool T = true;
constexpr bool F = false;

} // namespace

TEST(TurnAnalysis, GroupsAndFiguresOfOneMeasure)
{
    struct Case
    {
        const char* what;
        TMotive motive;
        TTurnWithDirVector turns;
    };
    // Neighbouring groups share a note: 20 21 22 21 20 gives [20, 21, 22] and [22, 21, 20]. With a
    // chord, a leap counts the tones it passes, including its target: 27 down to 18 meets 25, 22,
    // 20 and 18, so 4, while 18 up to the non-chord tone 21 meets 19 and 21, so 2. Without a chord
    // the count comes from the interval class. In the two rows without a recogniser, 25 carries F
    // although the triad contains it, so these rows rest on the stored flag.
    const Case cases[] = {
        {"neighbour; the trailing chord tone is dropped",
         OneMeasure({{20, T}, {21, F}, {20, T}}, true),
         {Turn(TURN_NEIGHBOUR, T, T, T, 0)}},
        {"lower neighbour", OneMeasure({{20, T}, {19, F}, {20, T}}, true), {Turn(TURN_NEIGHBOUR, F, T, T, 0)}},
        {"a rising run, then a falling run",
         OneMeasure({{20, T}, {21, F}, {22, T}, {21, F}, {20, T}}, true),
         {Turn(TURN_STEP_RUN, T, T, T, 0), Turn(TURN_STEP_RUN, F, T, T, 0)}},
        {"chord moves counted in chord tones",
         OneMeasure({{18, T}, {20, T}, {22, T}}, true),
         {Turn(TURN_CHORD_MOVE, T, T, T, 1), Turn(TURN_CHORD_MOVE, T, T, T, 1)}},
        {"chord moves without a chord: class A of 2",
         OneMeasure({{18, T}, {20, T}, {22, T}}, false),
         {Turn(TURN_CHORD_MOVE, T, T, T, 1), Turn(TURN_CHORD_MOVE, T, T, T, 1)}},
        {"a chord move down to the same pitch and down a leap",
         OneMeasure({{27, T}, {27, T}, {18, T}}, true),
         {Turn(TURN_CHORD_MOVE, T, T, T, 0), Turn(TURN_CHORD_MOVE, F, T, T, 4)}},
        {"a repeated chord tone without a chord: class A of 0",
         OneMeasure({{20, T}, {20, T}}, false),
         {Turn(TURN_CHORD_MOVE, T, T, T, 0)}},
        {"a chord move of 9 steps without a chord: class A 3",
         OneMeasure({{18, T}, {27, T}}, false),
         {Turn(TURN_CHORD_MOVE, T, T, T, 3)}},
        {"leap to a non-chord tone resolved by step",
         OneMeasure({{18, T}, {21, F}, {20, T}}, true),
         {Turn(TURN_LEAP_NONCHORD, T, F, T, 2)}},
        {"leap to a non-chord tone at the end of the measure",
         OneMeasure({{18, T}, {21, F}}, true),
         {Turn(TURN_LEAP_NONCHORD, T, F, T, 2)}},
        {"leap without a chord: class B of 3",
         OneMeasure({{18, T}, {21, F}}, false),
         {Turn(TURN_LEAP_NONCHORD, T, F, T, 2)}},
        {"non-chord tone resolved to a chord tone",
         OneMeasure({{21, F}, {20, T}}, true),
         {Turn(TURN_NONCHORD_CHORD, F, T, T, 0)}},
        {"two non-chord tones closed by step",
         OneMeasure({{20, T}, {21, F}, {24, F}, {25, T}}, true),
         {Turn(TURN_TWO_NONCHORD, T, T, T, 2)}},
        {"two non-chord tones without a chord: class A of 3",
         OneMeasure({{20, T}, {21, F}, {24, F}, {25, T}}, false),
         {Turn(TURN_TWO_NONCHORD, T, T, T, 1)}},
        {"two non-chord tones at the end",
         OneMeasure({{20, T}, {19, F}, {17, F}}, true),
         {Turn(TURN_TWO_NONCHORD, F, F, T, 1)}},
        {"step then leap", OneMeasure({{20, T}, {21, F}, {27, T}}, true), {Turn(TURN_STEP_LEAP, T, T, T, 3)}},
        {"a trailing chord tone and a non-chord step form a run",
         OneMeasure({{22, T}, {21, F}}, true),
         {Turn(TURN_STEP_RUN, F, T, T, 0)}},
        {"one note", OneMeasure({{20, T}}, true), {Turn(TURN_SINGLE, T, T, T, 0)}},
        {"no recogniser: one chord move per pair, counts by class F",
         OneMeasure({{18, T}, {25, F}, {30, F}, {33, F}}, true),
         {Turn(TURN_CHORD_MOVE, T, T, T, 3), Turn(TURN_CHORD_MOVE, T, T, T, 2), Turn(TURN_CHORD_MOVE, T, T, T, 2)}},
        {"no recogniser, a repeated non-chord tone: class F of 0",
         OneMeasure({{18, T}, {25, F}, {25, F}}, true),
         {Turn(TURN_CHORD_MOVE, T, T, T, 3), Turn(TURN_CHORD_MOVE, T, T, T, 0)}},
        {"no notes", OneMeasure({}, true), {}},
    };
    for (const Case& c : cases) {
        const std::vector<TTurnWithDirVector> scheme = AnalyseTurnScheme(c.motive);
        // A motive without notes still has its one measure, so the size is 1 in every row. The
        // assertion must stop the test before scheme[0] is read.
        ASSERT_EQ(scheme.size(), 1u) << c.what;
        EXPECT_EQ(scheme[0], c.turns) << c.what;
    }
}

TEST(TurnAnalysis, BarLineClosesTheGroupAndEachMeasureTakesItsChord)
{
    // 2/4 with an upbeat of 60: the motive spans 180 to 420.
    TMotive motive(A_MINOR, TWO_FOUR, 60);
    // The bar line lies at 240, so the upbeat measure holds only 20 and 21, and 18 opens the
    // second measure.
    motive.notes = NoteList({{180, 20, 30, T}, {210, 21, 30, F}, {240, 18, 60, T}, {300, 27, 120, T}});
    motive.chords = {ChordAt(MakeTonicThreeChord(), 0), ChordAt(MakeTonicThreeChord(), 240)};
    std::vector<TTurnWithDirVector> scheme;
    // This form fills a vector passed by the caller; the later call returns the scheme instead.
    // Both are expected to give one entry per measure.
    AnalyseTurnScheme(scheme, motive);
    ASSERT_EQ(scheme.size(), 2u);
    // [20, 21] is a run that ends at the bar line; 21 does not reach 18.
    EXPECT_EQ(scheme[0], TTurnWithDirVector{Turn(TURN_STEP_RUN, T, T, T, 0)});
    // 18 to 27 passes the chord tones 20, 22, 25 and 27.
    EXPECT_EQ(scheme[1], TTurnWithDirVector{Turn(TURN_CHORD_MOVE, T, T, T, 4)});

    // With one chord the second measure is measured without a chord.
    motive.chords.pop_back();
    // The move from 18 to 27 spans 9 steps, which is 3 in class A, against 4 when chord tones are
    // counted.
    scheme = AnalyseTurnScheme(motive);
    ASSERT_EQ(scheme.size(), 2u);
    EXPECT_EQ(scheme[1], TTurnWithDirVector{Turn(TURN_CHORD_MOVE, T, T, T, 3)});
}

TEST(TurnAnalysis, EmptyUpbeatMeasureGivesAnEmptyFirstEntry)
{
    TMotive motive(A_MINOR, TWO_FOUR, 60);
    // The motive begins at 180 but its first note at 240, so the upbeat measure is silent. Its
    // empty entry keeps the index in the scheme equal to the measure number.
    motive.notes = NoteList({{240, 20, 60, T}, {300, 21, 60, F}, {360, 20, 60, T}});
    motive.chords = {ChordAt(MakeTonicThreeChord(), 0)};
    const std::vector<TTurnWithDirVector> scheme = AnalyseTurnScheme(motive);
    ASSERT_EQ(scheme.size(), 2u);
    EXPECT_TRUE(scheme[0].empty());
    EXPECT_EQ(scheme[1], TTurnWithDirVector{Turn(TURN_NEIGHBOUR, T, T, T, 0)});
}

TEST(TurnAnalysis, MeasureAnalysisCorrectsTheFlagsAndAppendsItsGroups)
{
    // Stored flags that contradict the tonic triad.
    TTurnVector notes = Notes({{0, 20, 60, F}, {60, 21, 60, T}, {120, 20, 60, F}, {180, 24, 60, T}});
    // One empty group and one stale turn are put in beforehand to show the difference between the
    // outputs: groups are appended after existing ones, whereas turns are replaced.
    std::vector<TTurnVector> groups(1);
    TTurnWithDirVector turns{Turn(TURN_SINGLE, T, T, T, 0)};
    AnalyseMeasureTurns(notes, MakeTonicThreeChord(), A_MINOR, groups, turns);
    // All four flags are reversed, in the caller's own notes; pitches, times and lengths stay as
    // they were.
    EXPECT_EQ(Shapes(notes), (std::vector<Shape>{{0, 20, 60, T}, {60, 21, 60, F}, {120, 20, 60, T}, {180, 24, 60, F}}));
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_TRUE(groups[0].empty());
    EXPECT_EQ(Pitches(groups[1]), (std::vector<int>{20, 21, 20}));
    EXPECT_EQ(Pitches(groups[2]), (std::vector<int>{20, 24}));
    // [20, 24]: a leap of 4 to a non-chord tone, over the non-chord tones 21,
    // 23 and 24.
    EXPECT_EQ(turns, (TTurnWithDirVector{Turn(TURN_NEIGHBOUR, T, T, T, 0), Turn(TURN_LEAP_NONCHORD, T, F, T, 3)}));
}

TEST(TurnAnalysis, MeasureAnalysisKeepsALoneNoteOnlyAsTheFirstGroup)
{
    // The groups are [20, 22] and [22, 22]. The last 22 would then stand alone and is not kept as
    // a third group.
    TTurnVector notes = Notes({{0, 20, 60}, {60, 22, 60}, {120, 22, 60}});
    std::vector<TTurnVector> groups;
    TTurnWithDirVector turns;
    AnalyseMeasureTurns(notes, MakeTonicThreeChord(), A_MINOR, groups, turns);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(turns, (TTurnWithDirVector{Turn(TURN_CHORD_MOVE, T, T, T, 1), Turn(TURN_CHORD_MOVE, T, T, T, 0)}));

    TTurnVector single = Notes({{0, 21, 60, T}});
    // The groups of the previous call are still present, so the size grows from 2 to 3. Being
    // first refers to this call, not to the vector: the lone 21 is kept as a single because
    // nothing precedes it in its measure.
    AnalyseMeasureTurns(single, MakeTonicThreeChord(), A_MINOR, groups, turns);
    EXPECT_EQ(groups.size(), 3u);
    EXPECT_EQ(turns, TTurnWithDirVector{Turn(TURN_SINGLE, T, T, T, 0)});
    EXPECT_FALSE(single[0].isChordNote);
}

TEST(RhythmScheme, IsTheMotiveRhythmInPlaceOfTheOldList)
{
    TMotive motive(A_MINOR, TWO_FOUR, 60);
    motive.notes = NoteList({{180, 20, 30}, {240, 22, 60}, {360, 20, 60}});
    dur_vector rhythm{99, 98};
    MakeRhythmScheme(motive, rhythm);
    // Notes are positive and rests negative. The first note ends at 210 and the next starts at
    // 240, hence -30; the gap from 300 to 360 gives -60. The absolute values add up to the 240
    // ticks of the motive, and the old 99 and 98 are gone.
    EXPECT_EQ(rhythm, (dur_vector{30, -30, 60, -60, 60}));
}

TEST(LightScheme, AnchorOfEachMeasure)
{
    struct Case
    {
        const char* what;
        std::list<TNote> notes;
        int light;
    };
    // The motives carry no chord, so the stored flags decide what counts as a chord tone. The
    // second note becomes the anchor only if it is a chord tone one step away: 23 is flagged as
    // one but lies two steps from 21, and 22 is a step away but not flagged. The lone 19 starts at
    // 60, so the first note need not fall on the bar line.
    const Case cases[] = {
        {"a non-chord tone resolved by step: the resolution", NoteList({{0, 21, 60, F}, {60, 20, 60, T}}), 20},
        {"a non-chord tone not resolved by step: the first note", NoteList({{0, 21, 60, F}, {60, 23, 60, T}}), 21},
        {"a non-chord tone followed by another: the first note", NoteList({{0, 21, 60, F}, {60, 22, 60, F}}), 21},
        {"a chord tone first", NoteList({{0, 25, 60, T}, {60, 24, 60, F}}), 25},
        {"a lone non-chord tone", NoteList({{60, 19, 60, F}}), 19},
        {"an empty measure", {}, 20},
    };
    for (const Case& c : cases) {
        TMotive motive(A_MINOR, TWO_FOUR);
        motive.notes = c.notes;
        // Two old lights for a one-measure motive show that the list is replaced, not extended.
        std::vector<TLight> lights{TLight(5), TLight(6)};
        MakeLightScheme(motive, lights);
        EXPECT_EQ(lights, std::vector<TLight>{TLight(c.light)}) << c.what;
    }
}

TEST(LightScheme, OneLightPerMeasureOfAnUpbeatMotive)
{
    TMotive motive(A_MINOR, TWO_FOUR, 60);
    motive.notes = NoteList({{240, 23, 60, F}, {300, 22, 60, T}});
    std::vector<TLight> lights;
    MakeLightScheme(motive, lights);
    // The silent upbeat measure gets 20, as an empty measure does in the table above; in the
    // second, 23 resolves by step to 22.
    EXPECT_EQ(lights, (std::vector<TLight>{TLight(20), TLight(22)}));
}

TEST(ChordFit, NonChordTonesMustBePreparedOrResolvedByStep)
{
    struct Case
    {
        std::vector<int> pitches;
        bool fits;
    };
    // One neighbour is enough: a non-chord tone passes if a chord tone lies a step before or after
    // it. An empty list passes because there is nothing to check, and a lone non-chord tone passes
    // as the last note.
    const Case cases[] = {
        {{19, 20}, true},      // resolved by step
        {{19, 22}, false},     // neither resolved nor prepared
        {{18, 19, 22}, true},  // prepared by step from 18
        {{18, 19}, true},      // the last note
        {{21, 19, 18}, false}, // 21 leads to a non-chord tone
        {{}, true},
        {{19}, true},
    };
    for (const Case& c : cases) {
        TTurnVector notes;
        int time = 0;
        // Stored flags claim every note a chord tone; the check ignores them.
        for (int pitch : c.pitches) {
            notes.push_back(MakeNote({time, pitch, 60, T}));
            time += 60;
        }
        EXPECT_EQ(ValidateNotesAgainstChord(notes, MakeTonicThreeChord(), A_MINOR), c.fits)
            << ::testing::PrintToString(c.pitches);
    }
}
