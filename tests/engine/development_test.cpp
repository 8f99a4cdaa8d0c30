#include <gtest/gtest.h>

#include <string>

#include "engine/development.h"
#include "engine_support.h"

using namespace engine_test;

namespace {

constexpr bool T = true;
constexpr bool F = false;

// The first values after SeedRandom(1): 41, 18467, 6334, 26500, 19169, 15724,
// 11478; after SeedRandom(3): 48, 7196, 9294, 9091; after SeedRandom(7): 61,
// 17422.

TMotive MotiveWith(std::list<TNote> notes, short upbeat = 0)
{
    TMotive motive(A_MINOR, TWO_FOUR, upbeat);
    motive.notes = std::move(notes);
    return motive;
}

} // namespace

TEST(RemoveRandomNotes, SeededRemovals)
{
    // Two notes: 41 % 1 + 1 = 1 removal, of note 18467 % 2 = 1.
    std::list<TNote> notes = NoteList({{0, 20, 60}, {60, 22, 60}});
    SeedRandom(1);
    RemoveRandomNotes(notes);
    EXPECT_EQ(Shapes(notes), (std::vector<Shape>{{0, 20, 60, T}}));

    // Five notes: 41 % 4 + 1 = 2 removals, of note 18467 % 5 = 2 and then of
    // note 6334 % 4 = 2 of the four left; the others keep their times.
    notes = NoteList({{0, 20, 30}, {30, 21, 30}, {60, 22, 30}, {90, 23, 30}, {120, 24, 30}});
    SeedRandom(1);
    RemoveRandomNotes(notes);
    EXPECT_EQ(Pitches(notes), (std::vector<int>{20, 21, 24}));
    EXPECT_EQ(notes.back().time, 120);
    EXPECT_EQ(DrawsMadeSince(1), 3);

    notes = NoteList({{0, 20, 60}});
    SeedRandom(1);
    RemoveRandomNotes(notes);
    EXPECT_EQ(notes.size(), 1u);
    EXPECT_EQ(DrawsMadeSince(1), 0);
}

TEST(NewRhythm, PermutationPlacesTheNoteOnEveryRestSlot)
{
    // One note of 120 at 60 in a 240 measure: the list rest 60, note 120,
    // rest 60 permuted by two draws (i = 1: % 2, i = 2: % 3).
    struct Case
    {
        unsigned seed;
        int time;
    };
    const Case cases[] = {
        {3, 0},   // 48 % 2 = 0: note first; 7196 % 3 = 2 keeps it
        {1, 60},  // 41 % 2 = 1 and 18467 % 3 = 2 change nothing
        {7, 120}, // 61 % 2 = 1; 17422 % 3 = 1 swaps the note and the last rest
    };
    for (const Case& c : cases) {
        TMotive motive = MotiveWith(NoteList({{60, 22, 120, F}}));
        ChangeCounter listener;
        motive.listener = &listener;
        SeedRandom(c.seed);
        MakeNewRhythm(0, motive);
        EXPECT_EQ(Shapes(motive.notes), (std::vector<Shape>{{c.time, 22, 120, F}})) << c.seed;
        EXPECT_EQ(listener.changed, 1);
        EXPECT_EQ(DrawsMadeSince(c.seed), 2);
    }
}

TEST(NewRhythm, EachMeasureOfAnUpbeatMotiveOnItsOwn)
{
    // The upbeat measure's list runs from 180 to 240 (one entry, no draw);
    // the main measure's from 240 to 420: 60, -30, 90, whose first two
    // entries 48 % 2 = 0 swaps; 7196 % 3 = 2 keeps the last.
    TMotive motive = MotiveWith(NoteList({{180, 20, 60}, {240, 22, 60}, {330, 24, 90}}), 60);
    SeedRandom(3);
    MakeNewRhythm(0, motive);
    EXPECT_EQ(Shapes(motive.notes), (std::vector<Shape>{{180, 20, 60, T}, {270, 22, 60, T}, {330, 24, 90, T}}));
    EXPECT_EQ(DrawsMadeSince(3), 2);
}

// A 2/4 motive with an upbeat of a sixteenth whose note at 210 is held for a
// quarter, to 330, across the bar line at 240: the main measure's list runs
// from where the held note ends, 330, to 450. Its 30, 90 are swapped by 48 %
// 2 = 0; the upbeat's one entry takes no draw.
TEST(NewRhythm, AMeasureStartsWhereANoteHeldIntoItEnds)
{
    TMotive motive = MotiveWith(NoteList({{210, 20, 120}, {330, 22, 30}, {360, 24, 90}}), 30);
    SeedRandom(3);
    MakeNewRhythm(0, motive);
    EXPECT_EQ(Shapes(motive.notes), (std::vector<Shape>{{210, 20, 120, T}, {330, 22, 90, T}, {420, 24, 30, T}}));
    EXPECT_EQ(DrawsMadeSince(3), 1);
}

// Every draw of both modes on motives whose note is held across the bar line
// gives notes a document may hold, with the pitches in their order.
TEST(NewRhythm, NotesHeldAcrossTheBarLineLeaveNoOverlap)
{
    struct Case
    {
        const char* what;
        short upbeat;
        std::list<TNote> notes;
    };
    const Case cases[] = {
        {"a sixteenth upbeat held for a quarter", 30, NoteList({{210, 20, 120}, {330, 22, 30}, {360, 24, 90}})},
        {"a held note after a rest, then a rest", 90,
         NoteList({{150, 20, 30}, {210, 22, 90}, {330, 24, 30}, {360, 25, 30}})},
        {"the upbeat's last note held to the motive's end", 60, NoteList({{180, 20, 30}, {210, 22, 210}})},
        {"two notes in the upbeat, a long one held", 120,
         NoteList({{120, 20, 30}, {150, 21, 150}, {300, 22, 30}, {330, 23, 30}})},
    };
    for (const Case& c : cases) {
        const TMotive source = MotiveWith(c.notes, c.upbeat);
        ASSERT_EQ(FindMotiveFault(source), nullptr) << c.what;
        for (std::uint8_t mode = 0; mode < 2; ++mode)
            for (unsigned seed = 1; seed <= 40; ++seed) {
                TMotive motive = source;
                SeedRandom(seed);
                MakeNewRhythm(mode, motive);
                const char* fault = FindMotiveFault(motive);
                EXPECT_EQ(std::string(fault ? fault : ""), "") << c.what << ", mode " << int{mode} << ", seed " << seed;
                EXPECT_EQ(Pitches(motive.notes), Pitches(source.notes)) << c.what;
            }
    }
}

TEST(NewRhythm, RedistributionKeepsTheTotal)
{
    // 41 % 5 + 1 = 2 passes. Each: i = index 18467 % 2 = 1 (then 19169 % 2 =
    // 1), j the one left (a draw % 1), 8 steps together, f = 26500 % 7 + 1 =
    // 6 (then 11478 % 7 + 1 = 6): entry i 180, entry j 60.
    TMotive motive = MotiveWith(NoteList({{0, 20, 120}, {120, 22, 120}}));
    SeedRandom(1);
    MakeNewRhythm(1, motive);
    EXPECT_EQ(Shapes(motive.notes), (std::vector<Shape>{{0, 20, 60, T}, {60, 22, 180, T}}));
    EXPECT_EQ(DrawsMadeSince(1), 7);

    // Other modes keep the rhythm and draw nothing.
    SeedRandom(1);
    MakeNewRhythm(2, motive);
    EXPECT_EQ(Shapes(motive.notes), (std::vector<Shape>{{0, 20, 60, T}, {60, 22, 180, T}}));
    EXPECT_EQ(DrawsMadeSince(1), 0);
}

TEST(NewRhythm, RedistributeDurationsCases)
{
    struct Case
    {
        const char* what;
        dur_vector list;
        dur_vector result;
        int draws;
    };
    const Case cases[] = {
        {"a rest stays a rest", {-120, 120}, {-60, 180}, 7},
        {"a pass of less than two steps changes nothing but draws the two entries", {20, 25}, {20, 25}, 5},
        {"one entry", {120}, {120}, 0},
        {"no entries", {}, {}, 0},
    };
    for (const Case& c : cases) {
        dur_vector list = c.list;
        SeedRandom(1);
        RedistributeDurations(list);
        EXPECT_EQ(list, c.result) << c.what;
        EXPECT_EQ(DrawsMadeSince(1), c.draws) << c.what;
    }
}

TEST(NewRhythm, RedistributionAlwaysLeavesTwoGridEntries)
{
    for (unsigned seed = 1; seed <= 50; ++seed) {
        dur_vector list{120, 120};
        SeedRandom(seed);
        RedistributeDurations(list);
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(list[0] + list[1], 240) << seed;
        EXPECT_TRUE(list[0] >= 30 && list[0] <= 210 && list[0] % 30 == 0) << seed;
    }
}

TEST(OtherEffect, TypesPerMeasure)
{
    struct Case
    {
        const char* what;
        std::uint8_t type;
        std::vector<Shape> result;
    };
    // Pitches 20, 22, 24 with durations 60, 30, 30 from 0.
    const Case cases[] = {
        {"inversion", 0, {{0, 20, 60, T}, {60, 18, 30, F}, {90, 16, 30, T}}},
        {"reversed rhythm", 1, {{0, 20, 30, T}, {30, 22, 30, F}, {60, 24, 60, T}}},
        {"reversed pitches", 2, {{0, 24, 60, T}, {60, 22, 30, F}, {90, 20, 30, T}}},
        {"both reversals", 3, {{0, 24, 30, T}, {30, 22, 30, F}, {60, 20, 60, T}}},
        {"an unknown type keeps the notes", 9, {{0, 20, 60, T}, {60, 22, 30, F}, {90, 24, 30, T}}},
    };
    for (const Case& c : cases) {
        TMotive motive = MotiveWith(NoteList({{0, 20, 60, T}, {60, 22, 30, F}, {90, 24, 30, T}}));
        ChangeCounter listener;
        motive.listener = &listener;
        ApplyOtherEffect(c.type, motive);
        EXPECT_EQ(Shapes(motive.notes), c.result) << c.what;
        EXPECT_EQ(listener.changed, 1) << c.what;
    }
}

TEST(OtherEffect, SeededShuffleOfRhythmAndPitches)
{
    // Rhythm 60, 30, 30: 48 % 2 = 0 swaps the first two lengths, 7196 % 3 =
    // 2 keeps the third. Pitches 20, 22, 24: 9294 % 2 = 0 swaps the first
    // two, 9091 % 3 = 1 swaps the last two.
    TMotive motive = MotiveWith(NoteList({{0, 20, 60}, {60, 22, 30}, {90, 24, 30}}));
    SeedRandom(3);
    ApplyOtherEffect(5, motive);
    EXPECT_EQ(Shapes(motive.notes), (std::vector<Shape>{{0, 22, 30, T}, {30, 24, 60, T}, {90, 20, 30, T}}));
    EXPECT_EQ(DrawsMadeSince(3), 4);
}

TEST(OtherEffect, MeasuresOfAnUpbeatMotiveStayApart)
{
    // Reversed rhythm per measure: the upbeat's 30, -30 collapses to its one
    // note; the main measure's 60, 120 turns into 120, 60 from 240.
    TMotive motive = MotiveWith(NoteList({{180, 20, 30}, {240, 22, 60}, {300, 24, 120}}), 60);
    ApplyOtherEffect(1, motive);
    EXPECT_EQ(Shapes(motive.notes), (std::vector<Shape>{{180, 20, 30, T}, {240, 22, 120, T}, {360, 24, 60, T}}));
}

TEST(Inversion, IntervalsMirroredInsideTheRange)
{
    struct Case
    {
        std::vector<int> pitches;
        std::vector<int> result;
    };
    const Case cases[] = {
        {{20, 22, 19}, {20, 18, 21}},
        {{14, 17, 15}, {14, 17, 19}}, // 11 would leave the range: 17 stays, 15 mirrored from it
        {{20}, {20}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        TTurnVector notes;
        for (int pitch : c.pitches)
            notes.push_back(MakeNote({static_cast<int>(notes.size()) * 60, pitch, 60}));
        InvertPitches(notes);
        EXPECT_EQ(Pitches(notes), c.result);
    }
}

TEST(Inversion, TurnSchemeFlipsEveryDirection)
{
    TTurnRoundWithDir turn(TURN_TWO_NONCHORD, T);
    turn.dir2 = F;
    turn.count = 3;
    const std::vector<TTurnWithDirVector> original{{}, {turn, TTurnRoundWithDir(TURN_NEIGHBOUR, F)}};
    std::vector<TTurnWithDirVector> scheme = original;
    InvertTurnScheme(scheme);
    ASSERT_EQ(scheme[1].size(), 2u);
    EXPECT_EQ(scheme[1][0].kind, TURN_TWO_NONCHORD);
    EXPECT_EQ(scheme[1][0].count, 3);
    EXPECT_EQ((std::array{scheme[1][0].dir1, scheme[1][0].dir2, scheme[1][0].dir3}), (std::array{F, T, F}));
    EXPECT_TRUE(scheme[1][1].dir1);
    InvertTurnScheme(scheme);
    EXPECT_EQ(scheme, original);
}
