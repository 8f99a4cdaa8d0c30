/*
 * Runs the scheme's turn collectors on short, hand-built note histories and compares the
 * continuations they offer. A test lists up to three notes, latest first; the fixture gives them
 * times and chord flags, looks up the collector for a figure kind and flattens the resulting set
 * into plain records. Most figures are rows of one parameter table, while separate tests cover bar
 * lines, missing notes and pitches off the staff. The expected lists rely on the tonic triad of A
 * minor unless a test replaces the fixture's chord.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scheme.h"

namespace {

// The tonic triad of A minor: its root lies on step 18, its tones in the
// melody range are 13, 15, 18, 20, 22, 25, 27, 29, 32 and 34.
const TKey A_MINOR(0, true);
const TMeasure TWO_FOUR(2, 120);
// Passed to the collector as the turn index. In the expected results it comes back on offered
// chord tones, while non-chord tones carry -1.
constexpr int ENTRY = 4;

struct Offer
{
    int pitch;
    bool chordTone;
    int turnIndex;
    bool operator==(const Offer&) const = default;
};

// GoogleTest prints values through this operator, so a failed comparison shows readable offers
// instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Offer& offer)
{
    return out << "{" << offer.pitch << ", " << (offer.chordTone ? "chord" : "non-chord") << ", " << offer.turnIndex
               << "}";
}

// Keeps the set's ascending pitch order, so expected lists must be written from low to high.
std::vector<Offer> Offers(const variant_set& candidates)
{
    std::vector<Offer> offers;
    for (const TScVariant& candidate : candidates)
        offers.push_back({candidate.pitch, candidate.chordTone, candidate.turnIndex});
    return offers;
}

class TurnCollectorTest : public ::testing::Test
{
protected:
    TurnCollectorTest() : chord(MakeTonicThreeChord())
    {
        // The scheme stores addresses, so the key and meter must outlive it; the constants at the
        // top of the file do.
        scheme.key = &A_MINOR;
        scheme.meter = &TWO_FOUR;
    }

    // A note flagged as its pitch is; p0 is the latest note.
    TNote Note(int pitch, int time) const
    {
        TNote note(time, pitch, 60);
        note.isChordNote = chord.IsChordTone(pitch, A_MINOR);
        return note;
    }

    // Notes before a position at 180, latest first: p0 at 120 (ending at
    // 180, inside the measure), p1 at 60, p2 at 0; 0 pitches are missing.
    TTurnVector Before(int p0, int p1 = -1, int p2 = -1) const
    {
        TTurnVector before;
        int time = 120;
        for (int pitch : {p0, p1, p2}) {
            // A pitch of -1 gives a default note and still uses up its time slot. Before(21, 20)
            // yields 21 at 120, 20 at 60 and a missing third note.
            before.push_back(pitch == -1 ? TNote() : Note(pitch, time));
            time -= 60;
        }
        return before;
    }

    std::vector<Offer> Collect(TURN_ROUND kind, const TTurnVector& before)
    {
        // A fresh set for each call keeps offers of an earlier collector from blocking equal
        // pitches in a later one.
        variant_set candidates;
        (scheme.*scheme.turnCollectors.at(kind))(before, chord, candidates, ENTRY);
        return Offers(candidates);
    }

    TScheme scheme;
    TChord chord;
};

TEST_F(TurnCollectorTest, ChordOfTheExamplesHasTheExpectedTones)
{
    // Guards the case table below: if the chord or key produced other tones, this test would show
    // the cause behind many failing rows.
    std::vector<int> inRange;
    for (int step : chord.GetChordTones(A_MINOR))
        if (step >= 13 && step <= 34)
            inRange.push_back(step);
    EXPECT_EQ(inRange, (std::vector<int>{13, 15, 18, 20, 22, 25, 27, 29, 32, 34}));
}

struct CollectorCase
{
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    TURN_ROUND kind;
    // Latest note first, with -1 for a missing one, as Before expects.
    int p0, p1, p2;
    std::vector<Offer> expected;
};

class TurnCollectorCaseTest : public TurnCollectorTest, public ::testing::WithParamInterface<CollectorCase>
{
};

TEST_P(TurnCollectorCaseTest, OffersTheFiguresContinuation)
{
    const CollectorCase& c = GetParam();
    EXPECT_EQ(Collect(c.kind, Before(c.p0, c.p1, c.p2)), c.expected);
}

// Chord leaps count chord tones, not steps: from 20, two tones away are 15 and 25. From 29, three
// tones up is 36, above the limit of 34, so only 22 remains. A leap to a non-chord tone goes past
// the next chord tone: from 18 upward that is 20, then 21. A step-leap at 21 skips the chord tones
// 20 and 22, which are only a step away, and offers 18 and 25.
INSTANTIATE_TEST_SUITE_P(
    Figures, TurnCollectorCaseTest,
    ::testing::Values(
        CollectorCase{"RepeatChordTone", TURN_CHORD_REPEAT, 20, -1, -1, {{20, true, ENTRY}}},
        CollectorCase{"RepeatNonChordTone", TURN_CHORD_REPEAT, 21, 20, -1, {}},
        CollectorCase{"RepeatBelowTheMelodyRange", TURN_CHORD_REPEAT, 11, -1, -1, {}},
        CollectorCase{"RepeatAboveTheMelodyRange", TURN_CHORD_REPEAT, 36, -1, -1, {}},
        CollectorCase{"ChordLeap1", TURN_CHORD_LEAP_1, 20, -1, -1, {{18, true, ENTRY}, {22, true, ENTRY}}},
        CollectorCase{"ChordLeap2", TURN_CHORD_LEAP_2, 20, -1, -1, {{15, true, ENTRY}, {25, true, ENTRY}}},
        CollectorCase{"ChordLeap3", TURN_CHORD_LEAP_3, 20, -1, -1, {{13, true, ENTRY}, {27, true, ENTRY}}},
        CollectorCase{"ChordLeap3ClippedAtTheTop", TURN_CHORD_LEAP_3, 29, -1, -1, {{22, true, ENTRY}}},
        CollectorCase{"ChordLeapNeedsAFlaggedNote", TURN_CHORD_LEAP_1, 21, 20, -1, {}},
        CollectorCase{"NeighbourOpening", TURN_NEIGHBOUR, 20, -1, -1, {{19, false, -1}, {21, false, -1}}},
        CollectorCase{"NeighbourBack", TURN_NEIGHBOUR, 21, 20, -1, {{20, true, ENTRY}}},
        CollectorCase{"NeighbourBackFromBelow", TURN_NEIGHBOUR, 19, 20, -1, {{20, true, ENTRY}}},
        CollectorCase{"NeighbourAfterALeap", TURN_NEIGHBOUR, 21, 18, -1, {}},
        CollectorCase{"NeighbourOpeningAtTheTop", TURN_NEIGHBOUR, 34, -1, -1, {{33, false, -1}}},
        CollectorCase{"StepRunOpening", TURN_STEP_RUN, 22, -1, -1, {{21, false, -1}, {23, false, -1}}},
        CollectorCase{"StepRunReachesChordTone", TURN_STEP_RUN, 21, 20, -1, {{22, true, ENTRY}}},
        CollectorCase{"StepRunPassesNonChordTone", TURN_STEP_RUN, 23, 22, -1, {{24, false, -1}}},
        CollectorCase{"StepRunTwoSameSteps", TURN_STEP_RUN, 24, 23, 22, {{25, true, ENTRY}}},
        CollectorCase{"StepRunFalling", TURN_STEP_RUN, 23, 24, 25, {{22, true, ENTRY}}},
        CollectorCase{"StepRunTurnsBack", TURN_STEP_RUN, 24, 23, 24, {}},
        CollectorCase{"TwoNonChordOpening", TURN_TWO_NONCHORD, 20, -1, -1, {{19, false, -1}, {21, false, -1}}},
        CollectorCase{"TwoNonChordOtherSide", TURN_TWO_NONCHORD, 21, 20, -1, {{19, false, -1}}},
        CollectorCase{"TwoNonChordOtherSideFalling", TURN_TWO_NONCHORD, 19, 20, -1, {{21, false, -1}}},
        CollectorCase{"TwoNonChordResolves", TURN_TWO_NONCHORD, 19, 21, 20, {{20, true, ENTRY}}},
        CollectorCase{"LeapNonChordOpening", TURN_LEAP_NONCHORD, 18, -1, -1, {{14, false, -1}, {21, false, -1}}},
        CollectorCase{"LeapNonChordOutOfRangeUpward", TURN_LEAP_NONCHORD, 32, -1, -1, {{28, false, -1}}},
        CollectorCase{"LeapNonChordResolves", TURN_LEAP_NONCHORD, 23, 20, -1, {{22, true, ENTRY}}},
        CollectorCase{"LeapNonChordAfterAStep", TURN_LEAP_NONCHORD, 21, 20, -1, {}},
        CollectorCase{"StepLeapOpening", TURN_STEP_LEAP, 25, -1, -1, {{24, false, -1}, {26, false, -1}}},
        CollectorCase{"StepLeapLeaps", TURN_STEP_LEAP, 21, 20, -1, {{18, true, ENTRY}, {25, true, ENTRY}}},
        CollectorCase{"StepLeapAfterALeap", TURN_STEP_LEAP, 21, 18, -1, {}}),
    [](const ::testing::TestParamInfo<CollectorCase>& info) { return std::string(info.param.name); });

TEST_F(TurnCollectorTest, LeapToNonChordToneOffersTheFirstWhenNoChordToneLiesBeyondIt)
{
    // The dominant of A minor, E G# B: from its B on 33 the first non-chord
    // tone upward is 34, and the next chord tone, 36, lies out of range, so
    // 34 is offered; downward 32, the chord tone 31 and then 30.
    chord = MakeDominantThreeChord();
    EXPECT_TRUE(chord.IsChordTone(33, A_MINOR));
    EXPECT_FALSE(chord.IsChordTone(34, A_MINOR));
    EXPECT_EQ(chord.GetChordToneAbove(34, A_MINOR, 1), 36);
    // Compare the table's leap from 32 under the tonic: there the next chord tone, 34, is in range
    // and 35 beyond it is not, so nothing is offered upward. Here no chord tone in range lies
    // above 34, and 34 itself is offered.
    EXPECT_EQ(Collect(TURN_LEAP_NONCHORD, Before(33)), (std::vector<Offer>{{30, false, -1}, {34, false, -1}}));
}

TEST_F(TurnCollectorTest, ChordToneEndingOnTheBarLineDoesNotOpenAFigure)
{
    TTurnVector before = Before(20);
    // Starting at 180 and lasting 60, the note ends at 240, the length of a 2/4 measure of two
    // beats of 120.
    before[0].time = 180;
    EXPECT_TRUE(scheme.EndsAtBarLine(before));
    EXPECT_EQ(Collect(TURN_NEIGHBOUR, before), std::vector<Offer>{});
    EXPECT_EQ(Collect(TURN_STEP_LEAP, before), std::vector<Offer>{});
    // Chord leaps are still offered here, because they continue with a chord tone.
    EXPECT_EQ(Collect(TURN_CHORD_LEAP_1, before), (std::vector<Offer>{{18, true, ENTRY}, {22, true, ENTRY}}));

    // A run that reaches a non-chord tone at the bar line stops there.
    before = Before(23, 22);
    // With 23 at its usual time of 120, the same run offers 24.
    before[0].time = 180;
    EXPECT_EQ(Collect(TURN_STEP_RUN, before), std::vector<Offer>{});
    // Two non-chord tones: the second is not offered at the bar line.
    before = Before(21, 20);
    // Away from the bar line this history offers 19, the non-chord tone on the other side of 20.
    before[0].time = 180;
    EXPECT_EQ(Collect(TURN_TWO_NONCHORD, before), std::vector<Offer>{});
}

TEST_F(TurnCollectorTest, NothingFollowsAMissingNote)
{
    // Walks the scheme's own table, so a newly registered collector is held to this rule as well.
    for (const auto& [kind, collector] : scheme.turnCollectors)
        EXPECT_EQ(Collect(kind, Before(-1)), std::vector<Offer>{}) << static_cast<int>(kind);
}

TEST_F(TurnCollectorTest, NonChordNoteOpeningTheMeasureIsResolvedOnlyByTheLeapCollector)
{
    const TTurnVector before = Before(19);
    // Both neighbours of 19 are chord tones, so both resolutions are offered. The kinds below
    // offer nothing, since no earlier note shows how 19 was reached.
    EXPECT_EQ(Collect(TURN_LEAP_NONCHORD, before), (std::vector<Offer>{{18, true, ENTRY}, {20, true, ENTRY}}));
    for (TURN_ROUND kind : {TURN_NEIGHBOUR, TURN_STEP_RUN, TURN_TWO_NONCHORD, TURN_STEP_LEAP})
        EXPECT_EQ(Collect(kind, before), std::vector<Offer>{}) << static_cast<int>(kind);
}

// Pitches read from a damaged document may lie off the staff.
TEST_F(TurnCollectorTest, NoteOffTheStaffOffersNothing)
{
    for (int pitch : {-7, 42, 45, 1000}) {
        // Both flag values are forced by hand, so a wrongly flagged pitch must be turned down just
        // like an unflagged one. The note before it is a valid chord tone, which leaves the latest
        // pitch as the reason for the empty result.
        for (bool flagged : {true, false}) {
            TTurnVector before = Before(-1, 20);
            before[0] = TNote(120, pitch, 60);
            before[0].isChordNote = flagged;
            for (const auto& [kind, collector] : scheme.turnCollectors)
                EXPECT_EQ(Collect(kind, before), std::vector<Offer>{}) << pitch << " kind " << static_cast<int>(kind);
        }
    }
}

TEST_F(TurnCollectorTest, PredicatesReadTheStoredFlagsAndPitches)
{
    TTurnVector before = Before(21, 20);
    EXPECT_TRUE(scheme.IsRisingInto(before));
    EXPECT_TRUE(scheme.IsStepFromChordTone(before));
    EXPECT_FALSE(scheme.EndsAtBarLine(before));
    // The pitch stays 20, a chord tone of the tonic, and only the stored flag changes. The
    // predicate therefore depends on flags being up to date when a chord changes.
    before[1].isChordNote = false;
    EXPECT_FALSE(scheme.IsStepFromChordTone(before));

    // A missing p1 counts as lower; a missing p0 ends on the bar line.
    EXPECT_TRUE(scheme.IsRisingInto(Before(15)));
    // The missing note counts as ending on the bar line even though its measure position was never
    // set by the helper.
    EXPECT_TRUE(scheme.EndsAtBarLine(Before(-1)));
    EXPECT_FALSE(scheme.IsRisingInto(Before(19, 20)));
}

} // namespace
