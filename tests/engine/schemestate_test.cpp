/*
 * Checks the state a TScheme keeps between calls: its rhythm and turn schemes, the position in
 * each, the mode, the chord vocabulary and a stored motive. The tests set schemes and write the
 * position fields directly, then call the methods that peek, advance, seek, snap or reset and
 * compare the fields afterwards. Whether a scheme is used in order decides most outcomes, since a
 * position has a meaning only then. In a rhythm, a negative entry is a rest that takes up its
 * absolute length.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scheme.h"

namespace {

TEST(SchemeState, StartsWithTheDefaults)
{
    const TScheme scheme;
    EXPECT_EQ(scheme.rhythmScheme, (dur_vector{30, 60, 90, 120, 150, 180, 210, 240}));
    EXPECT_FALSE(scheme.rhythmInOrder);
    EXPECT_EQ(scheme.turnScheme, (std::vector<TURN_ROUND>{TURN_CHORD_REPEAT, TURN_CHORD_LEAP_1, TURN_CHORD_LEAP_2,
                                                          TURN_CHORD_LEAP_3, TURN_NEIGHBOUR, TURN_STEP_RUN,
                                                          TURN_TWO_NONCHORD, TURN_LEAP_NONCHORD, TURN_STEP_LEAP}));
    EXPECT_FALSE(scheme.turnInOrder);
    EXPECT_EQ(scheme.turnPosition, 0);
    EXPECT_EQ(scheme.rhythmPosition, 0);
    EXPECT_EQ(scheme.mode, 0);
    EXPECT_TRUE(scheme.storedMotive.notes.empty());
    EXPECT_TRUE(scheme.storedMotive.chords.empty());

    // Walking the collectors must give the same kinds in the same order as the default turn
    // scheme, so a kind added to one and not the other fails here.
    std::vector<TURN_ROUND> collected;
    for (const auto& [kind, collector] : scheme.turnCollectors)
        collected.push_back(kind);
    EXPECT_EQ(collected, scheme.turnScheme);
}

TEST(SchemeState, VocabularyHoldsTheTwentyOneChordsInTheirOrder)
{
    // The row order is itself checked, and it does not follow the level: the chord of level 13
    // stands fifth, among those that may follow any chord. Levels are not unique either, as 15 and
    // 17 each occur twice, so a level cannot serve as an index. There is no column for major
    // because all the chords are expected in it.
    const struct
    {
        const char* type;
        int level;
        bool followsAny;
        bool inMinor;
    } table[] = {
        {TONIC_THREE_CHORD, 1, true, true},
        {TONIC_SIXTH_CHORD, 2, true, true},
        {TONIC_FOUR_CHORD, 3, true, true},
        {TOPM_THREE_CHORD, 4, true, true},
        {LOWM_THREE_CHORD, 13, true, false},
        {TOPM_FOUR_CHORD, 5, false, true},
        {SUBDOMINANT_THREE_CHORD, 6, false, true},
        {SUBDOMINANT_SIXTH_CHORD, 7, false, true},
        {SUBDOMINANT_FOUR_CHORD, 8, false, true},
        {LOWINTRO_THREE_CHORD, 9, false, false},
        {LOWINTRO_SIXTH_CHORD, 10, false, true},
        {LOWINTRO_FOUR_CHORD, 11, false, true},
        {K_SIXTH_FOURTH_CHORD, 12, false, true},
        {LOWM_FOUR_CHORD, 14, false, true},
        {DOMINANT_THREE_CHORD, 15, false, true},
        {LOWM_SIXTH_CHORD, 15, false, true},
        {DOMINANT_SIXTH_CHORD, 16, false, true},
        {DOMINANT_FOUR_CHORD, 17, false, true},
        {DOMINANT_SIXTH_FIFTH_CHORD, 17, false, true},
        {TOPINTRO_SIXTH_CHORD, 18, false, true},
        {TOPINTRO_FOUR_CHORD, 19, false, true},
    };
    const TScheme scheme;
    // Stops the test on a size mismatch, since the loop below would otherwise index past the end
    // of a shorter vocabulary.
    ASSERT_EQ(scheme.vocabulary.size(), std::size(table));
    for (std::size_t i = 0; i < std::size(table); ++i) {
        const TChord& chord = scheme.vocabulary[i];
        EXPECT_EQ(chord.typeName, table[i].type) << i;
        EXPECT_EQ(chord.level, table[i].level) << table[i].type;
        EXPECT_EQ(chord.followsAny, table[i].followsAny) << table[i].type;
        EXPECT_TRUE(chord.inMajor) << table[i].type;
        EXPECT_EQ(chord.inMinor, table[i].inMinor) << table[i].type;
    }
}

TEST(SchemeState, RhythmSchemeIsSortedOnlyWhenNotInOrder)
{
    TScheme scheme;
    // The sort is by signed value, so the rest of -30 comes before the notes.
    scheme.SetRhythmScheme({120, 60, -30}, false);
    EXPECT_EQ(scheme.rhythmScheme, (dur_vector{-30, 60, 120}));
    EXPECT_FALSE(scheme.rhythmInOrder);

    scheme.SetRhythmScheme({120, 60, -30}, true, true);
    EXPECT_EQ(scheme.rhythmScheme, (dur_vector{120, 60, -30}));
    EXPECT_TRUE(scheme.rhythmInOrder);

    // Turns keep the order given even when not used in order, because an earlier entry claims a
    // pitch before a later one.
    scheme.SetTurnScheme({TURN_STEP_LEAP, TURN_CHORD_REPEAT}, false, true);
    EXPECT_EQ(scheme.turnScheme, (std::vector<TURN_ROUND>{TURN_STEP_LEAP, TURN_CHORD_REPEAT}));
}

TEST(SchemeState, PositionsWrapAtTheEndAndStayAtZeroOutOfOrder)
{
    TScheme scheme;
    scheme.SetRhythmScheme({60, -60, 120}, true);
    scheme.rhythmPosition = 1;
    // Peeking leaves the position alone; only the advance that follows moves it from 1 to 2, and
    // the next one wraps it to 0.
    EXPECT_EQ(scheme.PeekNextRhythmPosition(), 2);
    scheme.AdvanceRhythmPosition();
    EXPECT_EQ(scheme.rhythmPosition, 2);
    EXPECT_EQ(scheme.PeekNextRhythmPosition(), 0);
    scheme.AdvanceRhythmPosition();
    EXPECT_EQ(scheme.rhythmPosition, 0);

    scheme.SetRhythmScheme({60, -60, 120}, false);
    // Out of order there is no next entry, so advancing drops a leftover 2 to 0 instead of keeping
    // it.
    scheme.rhythmPosition = 2;
    EXPECT_EQ(scheme.PeekNextRhythmPosition(), 0);
    scheme.AdvanceRhythmPosition();
    EXPECT_EQ(scheme.rhythmPosition, 0);

    scheme.SetTurnScheme({TURN_STEP_RUN, TURN_NEIGHBOUR}, true);
    EXPECT_EQ(scheme.PeekNextTurnPosition(), 1);
    scheme.AdvanceTurnPosition();
    EXPECT_EQ(scheme.turnPosition, 1);
    scheme.AdvanceTurnPosition();
    EXPECT_EQ(scheme.turnPosition, 0);
    scheme.SetTurnScheme({TURN_STEP_RUN, TURN_NEIGHBOUR}, false);
    scheme.turnPosition = 1;
    scheme.AdvanceTurnPosition();
    EXPECT_EQ(scheme.turnPosition, 0);

    scheme.turnPosition = 1;
    scheme.rhythmPosition = 2;
    scheme.ResetPositions();
    EXPECT_EQ(scheme.turnPosition, 0);
    EXPECT_EQ(scheme.rhythmPosition, 0);
}

// A position beyond a newly set scheme's end would read past it.
TEST(SchemeState, PositionPastANewSchemesEndBecomesZero)
{
    TScheme scheme;
    scheme.SetRhythmScheme({60, 60, 60, 60}, true);
    scheme.rhythmPosition = 3;
    scheme.SetRhythmScheme({120, 120}, true);
    EXPECT_EQ(scheme.rhythmPosition, 0);
    // A position that still fits survives the change of scheme: 1 is valid among two entries,
    // while the 3 above was not.
    scheme.rhythmPosition = 1;
    scheme.SetRhythmScheme({240, 240}, true);
    EXPECT_EQ(scheme.rhythmPosition, 1);

    scheme.SetTurnScheme({TURN_STEP_RUN, TURN_NEIGHBOUR, TURN_STEP_LEAP}, true);
    scheme.turnPosition = 2;
    scheme.SetTurnScheme({TURN_STEP_RUN}, true);
    EXPECT_EQ(scheme.turnPosition, 0);

    // An empty scheme has no entry to wrap to, so peeking and advancing must settle on 0 without
    // dividing by its size.
    scheme.SetRhythmScheme({}, true);
    EXPECT_EQ(scheme.rhythmPosition, 0);
    EXPECT_EQ(scheme.PeekNextRhythmPosition(), 0);
    scheme.AdvanceRhythmPosition();
    EXPECT_EQ(scheme.rhythmPosition, 0);
}

TEST(SchemeState, SeekFindsTheEntryThatBeginsAtTheTime)
{
    const struct
    {
        int time;
        int start;
        int position;
    } cases[] = {
        {60, 0, 1}, {90, 0, 0}, {240, 0, 0}, {0, 0, 0}, {120, 0, 2}, {300, 180, 2}, {60, 180, 0},
    };
    for (const auto& c : cases) {
        TScheme scheme;
        scheme.SetRhythmScheme({60, -60, 120}, true);
        scheme.rhythmPosition = 1;
        scheme.SeekRhythmPosition(c.time, c.start);
        EXPECT_EQ(scheme.rhythmPosition, c.position) << c.time << " from " << c.start;
    }

    // Unlike advancing, seeking leaves the position of an unordered scheme as it was.
    TScheme unordered;
    unordered.rhythmPosition = 3;
    unordered.SeekRhythmPosition(60, 0);
    EXPECT_EQ(unordered.rhythmPosition, 3);
}

TEST(SchemeState, SnapMovesToTheBeginOfTheEntryHoldingTheTime)
{
    const struct
    {
        int time;
        int start;
        int position;
        int snapped;
    } cases[] = {
        {90, 0, 1, 60}, {240, 0, 0, 240}, {0, 0, 0, 0}, {119, 0, 1, 60}, {239, 0, 2, 120}, {200, 180, 0, 180},
    };
    for (const auto& c : cases) {
        TScheme scheme;
        scheme.SetRhythmScheme({60, -60, 120}, true);
        scheme.rhythmPosition = 2;
        EXPECT_EQ(scheme.SnapToRhythmSlot(c.time, c.start), c.snapped) << c.time;
        EXPECT_EQ(scheme.rhythmPosition, c.position) << c.time;
    }

    // Without an order there are no slots to snap to, so the time comes back unchanged.
    TScheme unordered;
    unordered.SetRhythmScheme({60, -60, 120}, false);
    unordered.rhythmPosition = 2;
    EXPECT_EQ(unordered.SnapToRhythmSlot(90, 0), 90);
    EXPECT_EQ(unordered.rhythmPosition, 2);
}

class SchemeMotiveTest : public ::testing::Test
{
protected:
    // Two beats of 120 ticks with an upbeat of 60: the motive spans 180 to
    // 420, notes at 180 and 300 of 60 ticks each.
    SchemeMotiveTest() : motive(TKey(0, true), TMeasure(2, 120), 60)
    {
        // The gaps from 240 to 300 and from 360 to 420 hold no note; they become the rests of the
        // rhythm taken from this motive.
        motive.notes = {TNote(180, 20, 60), TNote(300, 22, 60)};
    }

    TMotive motive;
};

TEST_F(SchemeMotiveTest, TakesTheMotivesRhythmOnlyWhenInOrder)
{
    TScheme scheme;
    scheme.rhythmPosition = 1;
    scheme.TakeRhythmSchemeFromMotive(motive, 300, 180);
    EXPECT_EQ(scheme.rhythmScheme, (dur_vector{30, 60, 90, 120, 150, 180, 210, 240}));
    EXPECT_FALSE(scheme.rhythmInOrder);
    EXPECT_EQ(scheme.rhythmPosition, 1);

    // The single entry also sets the position back from 1 to 0, so the 2 expected below comes from
    // the call: 300 lies 120 after the start at 180, where the third entry begins.
    scheme.SetRhythmScheme({240}, true);
    scheme.TakeRhythmSchemeFromMotive(motive, 300, 180);
    EXPECT_EQ(scheme.rhythmScheme, (dur_vector{60, -60, 60, -60}));
    EXPECT_TRUE(scheme.rhythmInOrder);
    EXPECT_EQ(scheme.rhythmPosition, 2);
}

// Restoring the schemes and restarting them are separate steps: positions that still fit the
// default schemes survive here, so starting again at the first entries also needs ResetPositions.
TEST_F(SchemeMotiveTest, ResetRestoresTheSchemesAndKeepsPositionsAndMode)
{
    TScheme scheme;
    scheme.StoreEditedMotive(motive);
    EXPECT_EQ(scheme.storedMotive.notes, motive.notes);
    EXPECT_EQ(scheme.storedMotive.upbeat, 60);

    scheme.SetRhythmScheme({60, 60, 120}, true);
    scheme.SetTurnScheme({TURN_STEP_RUN, TURN_NEIGHBOUR}, true);
    scheme.rhythmPosition = 2;
    scheme.turnPosition = 1;
    scheme.mode = 1;
    scheme.ResetSchemes();

    EXPECT_TRUE(scheme.storedMotive.notes.empty());
    EXPECT_EQ(scheme.rhythmScheme, (dur_vector{30, 60, 90, 120, 150, 180, 210, 240}));
    EXPECT_FALSE(scheme.rhythmInOrder);
    EXPECT_EQ(scheme.turnScheme.size(), 9u);
    EXPECT_FALSE(scheme.turnInOrder);
    EXPECT_EQ(scheme.rhythmPosition, 2);
    EXPECT_EQ(scheme.turnPosition, 1);
    EXPECT_EQ(scheme.mode, 1);
}

} // namespace
