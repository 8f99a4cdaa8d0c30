#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <string>
#include <vector>

#include "engine/scheme.h"

namespace {

// A minor, two beats of 120 ticks. The tonic triad's tones in the melody
// range are 13, 15, 18, 20, 22, 25, 27, 29, 32 and 34; the raised seventh,
// G sharp, lies on 17, 24 and 31.
const TKey A_MINOR(0, true);
const TMeasure TWO_FOUR(2, 120);
const std::vector<int> TONIC_TONES{13, 15, 18, 20, 22, 25, 27, 29, 32, 34};
const std::vector<int> RAISED{17, 24, 31};

struct Expected
{
    int pitch;
    bool chordTone;
    int turnIndex;
    bool raised;
    bool operator==(const Expected&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Expected& e)
{
    return out << "{" << e.pitch << (e.chordTone ? " chord" : " non-chord") << " turn " << e.turnIndex
               << (e.raised ? " raised" : "") << "}";
}

bool IsRaised(int pitch)
{
    return std::count(RAISED.begin(), RAISED.end(), pitch) > 0;
}

// A candidate flagged as the tonic triad flags it, with no turn entry.
Expected ByTonic(int pitch, int turnIndex = -1)
{
    const bool tone = std::count(TONIC_TONES.begin(), TONIC_TONES.end(), pitch) > 0;
    return {pitch, tone, turnIndex, IsRaised(pitch)};
}

std::vector<Expected> RangeByTonic(int low, int high)
{
    std::vector<Expected> expected;
    for (int pitch = low; pitch <= high; ++pitch)
        expected.push_back(ByTonic(pitch));
    return expected;
}

std::vector<Expected> TonicTones()
{
    std::vector<Expected> expected;
    for (int pitch : TONIC_TONES)
        expected.push_back(ByTonic(pitch));
    return expected;
}

std::vector<Expected> AllAsChordTones()
{
    std::vector<Expected> expected;
    for (int pitch = 13; pitch <= 34; ++pitch)
        expected.push_back({pitch, true, -1, IsRaised(pitch)});
    return expected;
}

const dur_vector DEFAULT_RHYTHM{30, 60, 90, 120, 150, 180, 210, 240};
const std::vector<TURN_ROUND> DEFAULT_TURNS{TURN_CHORD_REPEAT, TURN_CHORD_LEAP_1,  TURN_CHORD_LEAP_2,
                                            TURN_CHORD_LEAP_3, TURN_NEIGHBOUR,     TURN_STEP_RUN,
                                            TURN_TWO_NONCHORD, TURN_LEAP_NONCHORD, TURN_STEP_LEAP};

struct Melody
{
    int pitch;
    int time;
    bool chordNote;
};

// The C on 20, then the D on 21 a step above: the position 120 follows a
// non-chord tone reached by step from a chord tone.
const std::vector<Melody> STEP_FROM_C{{20, 0, true}, {21, 60, false}};

struct NoteCase
{
    const char* name;
    int mode;
    std::vector<TURN_ROUND> turns;
    bool turnsInOrder;
    dur_vector rhythm;
    bool rhythmInOrder;
    int rhythmPosition;
    std::vector<Melody> melody;
    bool useNextTurn;
    bool useNextRhythm;
    int position;
    int limit;
    std::vector<Expected> expected;
    dur_vector durations;
    int rhythmIndex;
};

class NoteCandidatesTest : public ::testing::TestWithParam<NoteCase>
{
protected:
    NoteCandidatesTest() : chord(MakeTonicThreeChord()) { chord.SetVoices({25, 20, 15, 4}); }

    static std::list<TNote> Notes(const std::vector<Melody>& melody)
    {
        std::list<TNote> notes;
        for (const Melody& m : melody) {
            notes.emplace_back(m.time, m.pitch, 60);
            notes.back().isChordNote = m.chordNote;
        }
        return notes;
    }

    TChord chord;
};

TEST_P(NoteCandidatesTest, OffersThePitchesAndDurationsOfThePosition)
{
    const NoteCase& c = GetParam();
    TScheme scheme;
    scheme.mode = c.mode;
    scheme.SetTurnScheme(c.turns, c.turnsInOrder);
    scheme.SetRhythmScheme(c.rhythm, c.rhythmInOrder);
    scheme.rhythmPosition = c.rhythmPosition;

    variant_set candidates;
    candidates.insert(TScVariant(5, true, 7));
    scheme.CollectNoteVariants(Notes(c.melody), chord, c.useNextTurn, c.useNextRhythm,
                               TWO_FOUR.IsWholeMeasures(c.position), candidates, TWO_FOUR, A_MINOR, c.position,
                               c.limit);

    std::vector<Expected> actual;
    for (const TScVariant& candidate : candidates) {
        actual.push_back({candidate.pitch, candidate.chordTone, candidate.turnIndex, candidate.raised});
        EXPECT_EQ(candidate.durations, c.durations) << candidate.pitch;
        EXPECT_EQ(candidate.rhythmIndex, c.rhythmIndex) << candidate.pitch;
    }
    EXPECT_EQ(actual, c.expected);
    EXPECT_EQ(scheme.rhythmPosition, c.rhythmPosition);
    EXPECT_EQ(scheme.turnPosition, 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, NoteCandidatesTest,
                         ::testing::Values(
                             // Every entry of the default turn scheme serves the position; the
                             // earlier entry claims a pitch first.
                             NoteCase{"TurnSetAfterAStep",
                                      0,
                                      DEFAULT_TURNS,
                                      false,
                                      DEFAULT_RHYTHM,
                                      false,
                                      0,
                                      STEP_FROM_C,
                                      false,
                                      false,
                                      120,
                                      240,
                                      {{18, true, 8, false},
                                       {19, false, -1, false},
                                       {20, true, 4, false},
                                       {22, true, 5, false},
                                       {25, true, 8, false}},
                                      {30, 60, 90, 120},
                                      0},
                             NoteCase{"TurnSequenceCurrentEntry",
                                      0,
                                      {TURN_STEP_RUN, TURN_NEIGHBOUR},
                                      true,
                                      {60, 60, 120},
                                      true,
                                      2,
                                      STEP_FROM_C,
                                      false,
                                      false,
                                      120,
                                      240,
                                      {{22, true, 0, false}},
                                      {120},
                                      2},
                             NoteCase{"TurnSequenceNextEntry",
                                      0,
                                      {TURN_STEP_RUN, TURN_NEIGHBOUR},
                                      true,
                                      {60, 60, 120},
                                      true,
                                      2,
                                      STEP_FROM_C,
                                      true,
                                      true,
                                      120,
                                      240,
                                      {{20, true, 1, false}},
                                      {60},
                                      0},
                             NoteCase{"TurnsOnTheBarLine", 0, DEFAULT_TURNS, false, DEFAULT_RHYTHM, false, 0,
                                      STEP_FROM_C, false, false, 240, 480, TonicTones(), DEFAULT_RHYTHM, 0},
                             NoteCase{"TurnsFallBackToChordTones",
                                      0,
                                      {TURN_CHORD_REPEAT},
                                      false,
                                      DEFAULT_RHYTHM,
                                      false,
                                      0,
                                      STEP_FROM_C,
                                      false,
                                      false,
                                      120,
                                      240,
                                      TonicTones(),
                                      {30, 60, 90, 120},
                                      0},
                             NoteCase{"WindowAroundTheNote",
                                      1,
                                      DEFAULT_TURNS,
                                      false,
                                      DEFAULT_RHYTHM,
                                      false,
                                      0,
                                      STEP_FROM_C,
                                      false,
                                      false,
                                      120,
                                      240,
                                      RangeByTonic(14, 28),
                                      {30, 60, 90, 120},
                                      0},
                             NoteCase{"WindowResolvesALeapedNonChordTone",
                                      1,
                                      DEFAULT_TURNS,
                                      false,
                                      DEFAULT_RHYTHM,
                                      false,
                                      0,
                                      {{18, 0, true}, {21, 60, false}},
                                      false,
                                      false,
                                      120,
                                      240,
                                      {{20, true, 0, false}, {22, true, 0, false}},
                                      {30, 60, 90, 120},
                                      0},
                             NoteCase{"WindowClippedAtTheTop",
                                      1,
                                      DEFAULT_TURNS,
                                      false,
                                      {60, 60, 120},
                                      true,
                                      1,
                                      {{30, 0, true}},
                                      false,
                                      false,
                                      60,
                                      240,
                                      RangeByTonic(23, 34),
                                      {60},
                                      1},
                             NoteCase{"WindowOnTheBarLine", 1, DEFAULT_TURNS, false, DEFAULT_RHYTHM, false, 0,
                                      STEP_FROM_C, false, false, 240, 480, RangeByTonic(13, 34), DEFAULT_RHYTHM, 0},
                             NoteCase{"WindowAfterAnEarlierMeasure",
                                      1,
                                      DEFAULT_TURNS,
                                      false,
                                      DEFAULT_RHYTHM,
                                      false,
                                      0,
                                      STEP_FROM_C,
                                      false,
                                      false,
                                      270,
                                      480,
                                      RangeByTonic(13, 34),
                                      {30, 60, 90, 120, 150, 180, 210},
                                      0},
                             NoteCase{"EveryPitch",
                                      2,
                                      DEFAULT_TURNS,
                                      false,
                                      DEFAULT_RHYTHM,
                                      false,
                                      0,
                                      STEP_FROM_C,
                                      false,
                                      false,
                                      120,
                                      240,
                                      RangeByTonic(13, 34),
                                      {30, 60, 90, 120},
                                      0},
                             NoteCase{"EveryPitchOnTheBarLine",
                                      2,
                                      DEFAULT_TURNS,
                                      false,
                                      {120, -120},
                                      true,
                                      0,
                                      STEP_FROM_C,
                                      false,
                                      false,
                                      240,
                                      480,
                                      RangeByTonic(13, 34),
                                      {120},
                                      0},
                             NoteCase{"UnknownModeOffersNothing",
                                      5,
                                      DEFAULT_TURNS,
                                      false,
                                      DEFAULT_RHYTHM,
                                      false,
                                      0,
                                      STEP_FROM_C,
                                      false,
                                      false,
                                      120,
                                      240,
                                      {},
                                      {},
                                      0},
                             // A rest due in an in-order rhythm scheme is the only offer.
                             NoteCase{"RestDue",
                                      0,
                                      DEFAULT_TURNS,
                                      false,
                                      {120, -60, 60},
                                      true,
                                      1,
                                      STEP_FROM_C,
                                      false,
                                      false,
                                      120,
                                      240,
                                      {{24, false, -1, false}},
                                      {-60},
                                      1},
                             NoteCase{"RestDueNext",
                                      2,
                                      DEFAULT_TURNS,
                                      false,
                                      {120, -60, 60},
                                      true,
                                      0,
                                      STEP_FROM_C,
                                      false,
                                      true,
                                      120,
                                      240,
                                      {{24, false, -1, false}},
                                      {-60},
                                      1},
                             NoteCase{"RestShortenedToTheRoom",
                                      1,
                                      DEFAULT_TURNS,
                                      false,
                                      {120, -60, 60},
                                      true,
                                      1,
                                      STEP_FROM_C,
                                      false,
                                      false,
                                      210,
                                      240,
                                      {{24, false, -1, false}},
                                      {-30},
                                      -1},
                             NoteCase{"RestAmongAllowedDurations",
                                      0,
                                      {TURN_STEP_RUN},
                                      false,
                                      {120, 60, -60},
                                      false,
                                      0,
                                      STEP_FROM_C,
                                      false,
                                      false,
                                      120,
                                      210,
                                      {{22, true, 0, false}},
                                      {-60, 60},
                                      0}),
                         [](const ::testing::TestParamInfo<NoteCase>& info) { return std::string(info.param.name); });

class NoteDurationsTest : public NoteCandidatesTest
{
protected:
    // The durations and rhythm index that every candidate of a position
    // after the step from C gets.
    void Collect(TScheme& scheme, bool useNextRhythm, int position, int limit)
    {
        candidates.clear();
        scheme.CollectNoteVariants(Notes(STEP_FROM_C), chord, false, useNextRhythm, false, candidates, TWO_FOUR,
                                   A_MINOR, position, limit);
        ASSERT_FALSE(candidates.empty());
        durations = candidates.begin()->durations;
        rhythmIndex = candidates.begin()->rhythmIndex;
        for (const TScVariant& candidate : candidates) {
            EXPECT_EQ(candidate.durations, durations);
            EXPECT_EQ(candidate.rhythmIndex, rhythmIndex);
        }
    }

    variant_set candidates;
    dur_vector durations;
    int rhythmIndex = 0;
};

TEST_F(NoteDurationsTest, EntryLongerThanTheRoomGivesWayToTheRoom)
{
    TScheme scheme;
    scheme.SetRhythmScheme({60, 120}, true);
    scheme.rhythmPosition = 1;
    Collect(scheme, false, 150, 240);
    EXPECT_EQ(durations, (dur_vector{90}));
    EXPECT_EQ(rhythmIndex, -1);
}

TEST_F(NoteDurationsTest, AllowedDurationsUpToTheRoomCarryTheCurrentPosition)
{
    TScheme scheme;
    scheme.rhythmPosition = 3;
    Collect(scheme, false, 120, 220);
    EXPECT_EQ(durations, (dur_vector{30, 60, 90}));
    EXPECT_EQ(rhythmIndex, 3);
    Collect(scheme, true, 120, 220);
    EXPECT_EQ(rhythmIndex, 0);
}

TEST_F(NoteDurationsTest, EmptyRhythmSchemeOffersSixteenthStepsOrTheRoom)
{
    TScheme scheme;
    scheme.SetRhythmScheme({}, false);
    Collect(scheme, false, 120, 220);
    EXPECT_EQ(durations, (dur_vector{30, 60, 90}));
    EXPECT_EQ(rhythmIndex, -1);
    Collect(scheme, false, 120, 140);
    EXPECT_EQ(durations, (dur_vector{20}));
    EXPECT_EQ(rhythmIndex, -1);

    scheme.SetRhythmScheme({}, true);
    Collect(scheme, true, 120, 240);
    EXPECT_EQ(durations, (dur_vector{30, 60, 90, 120}));
    EXPECT_EQ(rhythmIndex, -1);
}

// A caller may set the position directly; one outside the scheme reads its
// first entry instead of memory past its end.
TEST_F(NoteDurationsTest, PositionOutsideTheSchemeReadsTheFirstEntry)
{
    TScheme scheme;
    scheme.SetRhythmScheme({60, -60, 120}, true);
    for (int position : {3, 7, -2}) {
        scheme.rhythmPosition = position;
        Collect(scheme, false, 120, 240);
        EXPECT_EQ(durations, (dur_vector{60})) << position;
        EXPECT_EQ(rhythmIndex, 0) << position;
    }
    scheme.SetTurnScheme({TURN_STEP_RUN}, true);
    scheme.turnPosition = 4;
    scheme.rhythmPosition = 0;
    Collect(scheme, false, 120, 240);
    ASSERT_EQ(candidates.size(), 1u);
    EXPECT_EQ(candidates.begin()->pitch, 22);
    EXPECT_EQ(candidates.begin()->turnIndex, 0);
}

TEST_F(NoteDurationsTest, EmptyInOrderTurnSchemeFallsBackToChordTones)
{
    TScheme scheme;
    scheme.SetTurnScheme({}, true);
    Collect(scheme, true, 120, 240);
    EXPECT_EQ(candidates.size(), TONIC_TONES.size());
}

TEST_F(NoteCandidatesTest, NoChordOffersEveryPitchAsChordToneInEveryMode)
{
    const TChord unvoiced = MakeTonicThreeChord();
    for (int mode : {0, 1, 2}) {
        TScheme scheme;
        scheme.mode = mode;
        for (int position : {120, 240}) {
            variant_set candidates;
            scheme.CollectNoteVariants(Notes(STEP_FROM_C), unvoiced, false, false, position == 240, candidates,
                                       TWO_FOUR, A_MINOR, position, 480);
            std::vector<Expected> actual;
            for (const TScVariant& candidate : candidates)
                actual.push_back({candidate.pitch, candidate.chordTone, candidate.turnIndex, candidate.raised});
            EXPECT_EQ(actual, AllAsChordTones()) << "mode " << mode << " at " << position;
        }
    }
}

// The caller never asks at the end of the room; doing so offers nothing
// rather than a note without length.
TEST_F(NoteCandidatesTest, PositionWithoutRoomOffersNothing)
{
    TScheme scheme;
    variant_set candidates;
    for (int limit : {120, 90}) {
        scheme.CollectNoteVariants(Notes(STEP_FROM_C), chord, false, false, false, candidates, TWO_FOUR, A_MINOR, 120,
                                   limit);
        EXPECT_TRUE(candidates.empty()) << limit;
    }
    scheme.SetRhythmScheme({120, -60}, true);
    scheme.rhythmPosition = 1;
    scheme.CollectNoteVariants(Notes(STEP_FROM_C), chord, false, false, false, candidates, TWO_FOUR, A_MINOR, 240, 240);
    EXPECT_TRUE(candidates.empty());
}

} // namespace
