#include <gtest/gtest.h>

#include "engine/scheme.h"
#include "engine/variation.h"
#include "engine_support.h"

using namespace engine_test;

namespace {

constexpr bool T = true;
constexpr bool F = false;

// The first values after SeedRandom(1): 41, 18467, 6334, 26500, 19169, 15724,
// 11478, 29358, 26962, 24464, 5705, 28145, 23281, 16827, 9961, 491.
// After SeedRandom(3): 48, 7196, 9294, 9091.

} // namespace

TEST(VariationRewrites, RhythmReversalKeepsTheGroupSpan)
{
    // The list 60, -60, 120 reversed: 120, a rest of 60, then 60 ending at 240.
    TTurnVector group = Notes({{0, 20, 60, T}, {120, 22, 120, F}});
    ReverseRhythm(group);
    EXPECT_EQ(Shapes(group), (std::vector<Shape>{{0, 20, 120, T}, {180, 22, 60, F}}));
}

TEST(VariationRewrites, PitchRewritesLeaveTimesAndFlagsInPlace)
{
    TTurnVector group = Notes({{0, 20, 60, T}, {60, 21, 30, F}, {90, 22, 30, T}});
    ReversePitches(group);
    EXPECT_EQ(Shapes(group), (std::vector<Shape>{{0, 22, 60, T}, {60, 21, 30, F}, {90, 20, 30, T}}));
}

TEST(VariationRewrites, MirrorsStayInTheMelodyRange)
{
    // A group of one note every 60 ticks at the pitches.
    const auto group = [](const std::vector<int>& pitches) {
        TTurnVector notes;
        for (int pitch : pitches)
            notes.push_back(MakeNote({static_cast<int>(notes.size()) * 60, pitch, 60}));
        return notes;
    };
    // The note after the one at `around`, or the one before it, mirrored
    // around it.
    struct Mirror
    {
        const char* what;
        std::vector<int> in;
        bool previous = false;
        int around;
        std::vector<int> out;
    };
    const Mirror mirrors[] = {
        {.what = "next mirrored around the first", .in = {20, 21}, .around = 0, .out = {20, 19}},
        {.what = "a mirror below 13 changes nothing", .in = {14, 16}, .around = 0, .out = {14, 16}},
        {.what = "no next note", .in = {20}, .around = 0, .out = {20}},
        {.what = "previous mirrored", .in = {18, 21, 20}, .previous = T, .around = 2, .out = {18, 19, 20}},
        {.what = "no previous note", .in = {18, 21}, .previous = T, .around = 0, .out = {18, 21}},
    };
    for (const Mirror& c : mirrors) {
        TTurnVector notes = group(c.in);
        if (c.previous)
            MirrorPreviousAround(notes, c.around);
        else
            MirrorNextAround(notes, c.around);
        EXPECT_EQ(Pitches(notes), c.out) << c.what;
    }

    // A turn figure of the kind varied.
    struct Figure
    {
        const char* what;
        std::vector<int> in;
        TURN_ROUND kind;
        std::vector<int> out;
    };
    const Figure figures[] = {
        {.what = "neighbour figure", .in = {20, 21, 20}, .kind = TURN_NEIGHBOUR, .out = {20, 19, 20}},
        {.what = "step-leap figure", .in = {20, 21, 27}, .kind = TURN_STEP_LEAP, .out = {20, 19, 27}},
        {.what = "both ends mirrored", .in = {20, 21, 24, 25}, .kind = TURN_TWO_NONCHORD, .out = {20, 19, 26, 25}},
        {.what = "the leap mirrored around 20", .in = {18, 21, 20}, .kind = TURN_LEAP_NONCHORD, .out = {18, 19, 20}},
        {.what = "other figures stay", .in = {20, 22}, .kind = TURN_CHORD_MOVE, .out = {20, 22}},
    };
    for (const Figure& c : figures) {
        TTurnVector notes = group(c.in);
        VaryTurnFigure(notes, c.kind);
        EXPECT_EQ(Pitches(notes), c.out) << c.what;
    }
}

TEST(VariationRewrites, SeededSplitOfOneOfTwoNotes)
{
    // 41 odd: B; 18467 % 3 + 1 = 3 steps first; 6334 even: from A's 20;
    // 26500 even: one step up. B is split 90 + 30, the part beside A a step
    // above A.
    const TTurnVector longB = Notes({{0, 20, 30, F}, {30, 22, 120, F}});
    const std::vector<Shape> longBSplit{{0, 20, 30, F}, {30, 21, 90, T}, {120, 22, 30, T}};
    // 48 even: A, which lasts 30, so B; 7196 % 3 + 1 = 3; 9294 even:
    // from 20; 9091 odd: a step down.
    const TTurnVector shortA = Notes({{0, 20, 30}, {30, 22, 120}});
    const std::vector<Shape> shortAKept{{0, 20, 30, T}, {30, 19, 90, T}, {120, 22, 30, T}};
    // A is split 90 + 30, the part beside B a step below A.
    const TTurnVector longA = Notes({{0, 20, 120}, {120, 22, 60}});
    const std::vector<Shape> longASplit{{0, 20, 90, T}, {90, 19, 30, T}, {120, 22, 60, T}};
    // B of 60: 1 step first; from 34 a step up would leave the range.
    const TTurnVector high = Notes({{0, 34, 30}, {30, 33, 60}});
    const std::vector<Shape> highSplit{{0, 34, 30, T}, {30, 33, 30, T}, {60, 33, 30, T}};
    const TTurnVector shortNotes = Notes({{0, 20, 45, F}, {45, 22, 45, F}});
    const std::vector<Shape> shortKept{{0, 20, 45, F}, {45, 22, 45, F}};
    const TTurnVector threeNotes = Notes({{0, 20, 60}, {60, 22, 60}, {120, 24, 60}});
    const std::vector<Shape> threeKept{{0, 20, 60, T}, {60, 22, 60, T}, {120, 24, 60, T}};
    struct Case
    {
        const char* what;
        unsigned seed;
        const TTurnVector& in;
        const std::vector<Shape>& out;
        int draws;
    };
    const Case cases[] = {
        {.what = "B split 90 + 30, a step above A", .seed = 1, .in = longB, .out = longBSplit, .draws = 4},
        {.what = "A of 30 ticks is never split", .seed = 3, .in = shortA, .out = shortAKept, .draws = 4},
        {.what = "A split 90 + 30, a step below A", .seed = 3, .in = longA, .out = longASplit, .draws = 4},
        {.what = "a step out of the range goes the other way", .seed = 1, .in = high, .out = highSplit, .draws = 4},
        {.what = "notes shorter than two steps stay whole", .seed = 1, .in = shortNotes, .out = shortKept, .draws = 1},
        {.what = "three notes are left alone", .seed = 1, .in = threeNotes, .out = threeKept, .draws = 0},
    };
    for (const Case& c : cases) {
        SeedRandom(c.seed);
        TTurnVector group = c.in;
        SplitOneOfTwoNotes(group);
        EXPECT_EQ(Shapes(group), c.out) << c.what;
        EXPECT_EQ(DrawsMadeSince(c.seed), c.draws) << c.what;
    }
}

TEST(VariationRewrites, SeededMergeAndShuffles)
{
    // 41 odd: the merged note takes the second pitch and spans the rest.
    SeedRandom(1);
    TTurnVector group = Notes({{0, 20, 60, F}, {120, 22, 60, F}, {180, 24, 60, F}});
    MergeTwoNotes(group);
    EXPECT_EQ(Shapes(group), (std::vector<Shape>{{0, 22, 180, T}}));

    // The list 60, 30, -30, 120: 41 % 2 and 18467 % 3 keep entries 1 and 2;
    // 6334 % 4 = 2 swaps the rest and the last note, which now ends at 210.
    SeedRandom(1);
    group = Notes({{0, 20, 60}, {60, 21, 30}, {120, 22, 120}});
    ShuffleRhythm(group);
    EXPECT_EQ(Shapes(group), (std::vector<Shape>{{0, 20, 60, T}, {60, 21, 30, T}, {90, 22, 120, T}}));
    EXPECT_EQ(DrawsMadeSince(1), 3);

    // 48 % 2 = 0 swaps the first two pitches, 7196 % 3 = 2 keeps the third.
    SeedRandom(3);
    group = Notes({{0, 20, 60}, {60, 21, 30}, {90, 22, 30}});
    ShufflePitches(group);
    EXPECT_EQ(Pitches(group), (std::vector<int>{21, 20, 22}));
    EXPECT_EQ(DrawsMadeSince(3), 2);
}

TEST(VariationRewrites, UnequalDurations)
{
    EXPECT_FALSE(HasUnequalDurations(Notes({{0, 20, 60}})));
    EXPECT_FALSE(HasUnequalDurations(Notes({{0, 20, 60}, {60, 22, 60}})));
    EXPECT_TRUE(HasUnequalDurations(Notes({{0, 20, 60}, {60, 22, 60}, {120, 24, 30}})));
}

TEST(FittingChord, DrawsWithoutPuttingBack)
{
    const TTurnVector notes = Notes({{0, 20, 120}, {120, 22, 120}});
    const std::vector<TChord> vocabulary{MakeDominantThreeChord(), MakeTonicThreeChord()};
    TChord chord;
    // 48 % 2 = 0: the dominant, which does not hold 20; then the tonic.
    SeedRandom(3);
    ASSERT_TRUE(FindFittingChord(notes, A_MINOR, chord, vocabulary));
    EXPECT_EQ(chord.typeName, TONIC_THREE_CHORD);
    EXPECT_EQ(DrawsMadeSince(3), 2);
    // 41 % 2 = 1: the tonic at once.
    SeedRandom(1);
    ASSERT_TRUE(FindFittingChord(notes, A_MINOR, chord, vocabulary));
    EXPECT_EQ(DrawsMadeSince(1), 1);
}

TEST(FittingChord, NoVocabularyChordHoldsFourNeighbouringLetters)
{
    // A, B, C and D a leap apart each must all be chord tones; 13 is last.
    const TTurnVector notes = Notes({{0, 18, 60}, {60, 26, 60}, {120, 20, 60}, {180, 28, 30}, {210, 13, 30}});
    const TScheme scheme;
    TChord chord = MakeSubdominantThreeChord();
    SeedRandom(1);
    EXPECT_FALSE(FindFittingChord(notes, A_MINOR, chord, scheme.vocabulary));
    EXPECT_EQ(DrawsMadeSince(1), 21);
    EXPECT_EQ(chord.typeName, SUBDOMINANT_THREE_CHORD);

    // The measure is given back unchanged after the draw of the passes.
    TTurnVector measure = notes;
    SeedRandom(1);
    VaryMeasure(measure, A_MINOR, scheme.vocabulary);
    EXPECT_EQ(Shapes(measure), Shapes(notes));
    EXPECT_EQ(DrawsMadeSince(1), 22);
}

TEST(Variation, SeededPassesOverOneMeasure)
{
    // Only the tonic in the vocabulary, so every chord draw takes it.
    //  41 % 3 + 1: three passes.
    //  Pass 1: chord (18467); [20, 22] is a chord move of 1 with equal
    //   lengths: reverse pitches, split, merge; group 0 (6334); 26500 % 3 = 1:
    //   the split: 19169 odd: B; 15724 % 3 + 1 = 2 steps; 11478 even: from
    //   20; 29358 even: up: 20, 21, 22 of 120, 60, 60.
    //  Pass 2: chord (26962); [20, 21, 22] is a rising run with unequal
    //   lengths: reverse rhythm, reverse pitches, shuffle rhythm, shuffle
    //   pitches; group 0 (24464); 5705 % 4 = 1: reverse pitches.
    //  Pass 3: chord (28145); group 0 (23281); 16827 % 4 = 3: shuffle
    //   pitches, 9961 % 2 = 1 and 491 % 3 = 2 keep them.
    const std::vector<TChord> vocabulary{MakeTonicThreeChord()};
    TTurnVector notes = Notes({{0, 20, 120}, {120, 22, 120}});
    SeedRandom(1);
    VaryMeasure(notes, A_MINOR, vocabulary);
    EXPECT_EQ(Shapes(notes), (std::vector<Shape>{{0, 22, 120, T}, {120, 21, 60, F}, {180, 20, 60, T}}));
    EXPECT_EQ(DrawsMadeSince(1), 16);
}

TEST(Variation, MeasureThatFitsNoChordStops)
{
    // 19 is neither resolved nor prepared by step under the tonic.
    const std::vector<TChord> vocabulary{MakeTonicThreeChord()};
    TTurnVector notes = Notes({{0, 19, 120}, {120, 22, 120}});
    SeedRandom(1);
    VaryMeasure(notes, A_MINOR, vocabulary);
    EXPECT_EQ(Shapes(notes), (std::vector<Shape>{{0, 19, 120, T}, {120, 22, 120, T}}));
    EXPECT_EQ(DrawsMadeSince(1), 2);
}

TEST(Variation, MotiveOfAnEmptyMeasureAndASingleNote)
{
    // The empty upbeat measure takes no pass; the single note is a lone
    // turn that admits nothing: 41 % 3 + 1 = 3 passes of a chord and a
    // group draw each.
    TMotive motive(A_MINOR, TWO_FOUR, 60);
    motive.notes = NoteList({{240, 23, 90, F}});
    const std::vector<TChord> vocabulary{MakeTonicThreeChord(), MakeDominantThreeChord()};
    SeedRandom(1);
    const std::list<TNote> varied = VaryMotive(motive, vocabulary);
    EXPECT_EQ(Shapes(varied), (std::vector<Shape>{{240, 23, 90, F}}));
    EXPECT_EQ(DrawsMadeSince(1), 7);
    EXPECT_EQ(Shapes(motive.notes), Shapes(varied));
}
