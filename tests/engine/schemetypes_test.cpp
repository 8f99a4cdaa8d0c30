/*
 * Pins down the starting values and comparison rules of the small types behind candidates and turn
 * figures. The set tests insert candidates and read them back in iteration order, since both the
 * order and the refusal of duplicates matter to callers. The remaining tests construct a value,
 * sometimes change it, and compare its fields. Each test builds its own objects, so they can run
 * in any order.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/schemetypes.h"

namespace {

std::vector<int> Pitches(const variant_set& candidates)
{
    std::vector<int> pitches;
    for (const TScVariant& candidate : candidates)
        pitches.push_back(candidate.pitch);
    return pitches;
}

TEST(VariantSet, FirstCandidateOfAPitchWins)
{
    variant_set candidates;
    EXPECT_TRUE(candidates.insert(TScVariant(20, true, 3)));
    // Only the pitch matches the stored candidate; the chord-tone flag and turn index differ. The
    // insertion is still refused, so whichever candidate arrives first for a pitch keeps its data.
    EXPECT_FALSE(candidates.insert(TScVariant(20, false, 5)));
    ASSERT_EQ(candidates.size(), 1u);
    EXPECT_EQ(candidates.begin()->turnIndex, 3);
    EXPECT_TRUE(candidates.begin()->chordTone);
}

TEST(VariantSet, WalksInAscendingPitchWhateverTheInsertionOrder)
{
    variant_set candidates;
    for (int pitch : {30, 14, 22})
        candidates.insert(TScVariant(pitch, false, -1));
    EXPECT_EQ(Pitches(candidates), (std::vector<int>{14, 22, 30}));

    candidates.clear();
    EXPECT_TRUE(candidates.empty());
    EXPECT_EQ(candidates.begin(), candidates.end());
}

TEST(ScVariant, StartsWithEveryFieldDefined)
{
    const TScVariant rest;
    EXPECT_EQ(rest.pitch, NO_PITCH);
    EXPECT_FALSE(rest.raised);
    EXPECT_FALSE(rest.chordTone);
    EXPECT_TRUE(rest.durations.empty());
    EXPECT_EQ(rest.turnIndex, -1);
    EXPECT_EQ(rest.rhythmIndex, -1);

    const TScVariant candidate(17, true, 2);
    EXPECT_EQ(candidate.pitch, 17);
    EXPECT_TRUE(candidate.chordTone);
    EXPECT_EQ(candidate.turnIndex, 2);
    EXPECT_FALSE(candidate.raised);
    EXPECT_TRUE(candidate.durations.empty());
    EXPECT_EQ(candidate.rhythmIndex, -1);
}

TEST(TurnRoundWithDir, KindAloneGivesTheKindsDefaultCount)
{
    const struct
    {
        TURN_ROUND kind;
        int count;
    } cases[] = {
        {TURN_SINGLE, 0},       {TURN_CHORD_MOVE, 0},    {TURN_NEIGHBOUR, 0}, {TURN_STEP_RUN, 0},
        {TURN_TWO_NONCHORD, 1}, {TURN_LEAP_NONCHORD, 2}, {TURN_STEP_LEAP, 2}, {TURN_NONCHORD_CHORD, 0},
    };
    for (const auto& c : cases) {
        const TTurnRoundWithDir turn(c.kind);
        EXPECT_EQ(turn.kind, c.kind);
        EXPECT_EQ(turn.count, c.count) << static_cast<int>(c.kind);
        EXPECT_TRUE(turn.dir1 && turn.dir2 && turn.dir3);
    }

    // Giving the direction as well leaves the count at 0, where the kind alone gives 2. Only the
    // first direction takes the argument.
    const TTurnRoundWithDir down(TURN_LEAP_NONCHORD, false);
    EXPECT_FALSE(down.dir1);
    EXPECT_TRUE(down.dir2 && down.dir3);
    EXPECT_EQ(down.count, 0);
}

TEST(TurnRoundWithDir, InvertNegatesTheDirectionsOnly)
{
    TTurnRoundWithDir turn(TURN_TWO_NONCHORD);
    turn.dir2 = false;
    // A count of 3 differs from this kind's default of 1, and one direction is already false, so
    // an inversion that reset the count or simply cleared the directions would fail.
    turn.count = 3;
    const TTurnRoundWithDir original = turn;

    turn.Invert();
    EXPECT_FALSE(turn.dir1);
    EXPECT_TRUE(turn.dir2);
    EXPECT_FALSE(turn.dir3);
    EXPECT_EQ(turn.kind, TURN_TWO_NONCHORD);
    EXPECT_EQ(turn.count, 3);

    turn.Invert();
    EXPECT_EQ(turn, original);
}

TEST(Light, BothFormsHoldTheAnchorPitch)
{
    EXPECT_EQ(TLight(20).pitch, 20);
    EXPECT_EQ(TLight(0, 27).pitch, 27);
}

} // namespace
