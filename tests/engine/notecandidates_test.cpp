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

// Every pitch of the melody range as the tonic triad flags it.
const std::vector<Expected> WHOLE_RANGE = RangeByTonic(13, 34);

std::vector<Expected> TonicTones()
{
    std::vector<Expected> expected;
    for (int pitch : TONIC_TONES)
        expected.push_back(ByTonic(pitch));
    return expected;
}

// The chord tone that the turn of the index offers; a non-chord tone
// offered without a turn; the rest, offered on 24 as neither.
Expected Turn(int pitch, int turnIndex)
{
    return {pitch, true, turnIndex, false};
}

Expected NonChord(int pitch)
{
    return {pitch, false, -1, false};
}

Expected Rest()
{
    return {24, false, -1, false};
}

std::vector<Expected> AllAsChordTones()
{
    std::vector<Expected> expected;
    for (int pitch = 13; pitch <= 34; ++pitch)
        expected.push_back({pitch, true, -1, IsRaised(pitch)});
    return expected;
}

// The note-selection modes.
constexpr int TURNS = 0;
constexpr int WINDOW = 1;
constexpr int EVERY_PITCH = 2;

const dur_vector DEFAULT_RHYTHM{30, 60, 90, 120, 150, 180, 210, 240};
// The durations of the default rhythm that end by the bar line at 240, from 120.
const dur_vector UP_TO_240{30, 60, 90, 120};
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
// The A on 18, then the D on 21 a leap above.
const std::vector<Melody> LEAP_FROM_A{{18, 0, true}, {21, 60, false}};

// What a case sets of the scheme; by default the default turn and rhythm
// schemes, used in any order, the rhythm at its first entry.
struct Scheme
{
    std::vector<TURN_ROUND> turns = DEFAULT_TURNS;
    bool turnsInOrder = false;
    dur_vector rhythm = DEFAULT_RHYTHM;
    bool rhythmInOrder = false;
    int rhythmPosition = 0;
};

// The default turns and the rhythm given, used in order from the entry given.
Scheme InOrder(const dur_vector& rhythm, int position)
{
    return {.rhythm = rhythm, .rhythmInOrder = true, .rhythmPosition = position};
}

// The turns run, then neighbour, and the rhythm 60, 60, 120, both used in
// order, the rhythm at its last entry.
const Scheme SEQUENCE{.turns = {TURN_STEP_RUN, TURN_NEIGHBOUR},
                      .turnsInOrder = true,
                      .rhythm = {60, 60, 120},
                      .rhythmInOrder = true,
                      .rhythmPosition = 2};
// A note of 120, then a rest of 120, in order from the note.
const Scheme NOTE_AND_REST = InOrder({120, -120}, 0);
// The run alone, and a rhythm with a rest among its entries, in any order.
const Scheme RUN_WITH_A_REST{.turns = {TURN_STEP_RUN}, .rhythm = {120, 60, -60}};

// Where the candidates are asked for; by default after the step from C, at
// 120 in a room up to the bar line at 240, from the current entries of the
// schemes.
struct Situation
{
    Scheme scheme = {};
    std::vector<Melody> melody = STEP_FROM_C;
    bool nextTurn = false;
    bool nextRhythm = false;
    int at = 120;
    int limit = 240;
};

// A chord note on 30 alone at the start, asked at 60 with the rhythm 60,
// 60, 120 at its second entry: the window reaches past the top of the range.
const Situation NEAR_THE_TOP{.scheme = InOrder({60, 60, 120}, 1), .melody = {{30, 0, true}}, .at = 60};

// What every candidate of the position gets: the pitches with their flags,
// the durations and the rhythm index.
struct Offer
{
    std::vector<Expected> pitches;
    dur_vector durations;
    int rhythmIndex = 0;
};

struct NoteCase
{
    const char* name;
    int mode;
    Situation given;
    Offer offer;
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
    const Situation& given = c.given;
    scheme.mode = c.mode;
    scheme.SetTurnScheme(given.scheme.turns, given.scheme.turnsInOrder);
    scheme.SetRhythmScheme(given.scheme.rhythm, given.scheme.rhythmInOrder);
    scheme.rhythmPosition = given.scheme.rhythmPosition;

    variant_set candidates;
    candidates.insert(TScVariant(5, true, 7));
    scheme.CollectNoteVariants(Notes(given.melody), chord, given.nextTurn, given.nextRhythm,
                               TWO_FOUR.IsWholeMeasures(given.at), candidates, TWO_FOUR, A_MINOR, given.at,
                               given.limit);

    std::vector<Expected> actual;
    for (const TScVariant& candidate : candidates) {
        actual.push_back({candidate.pitch, candidate.chordTone, candidate.turnIndex, candidate.raised});
        EXPECT_EQ(candidate.durations, c.offer.durations) << candidate.pitch;
        EXPECT_EQ(candidate.rhythmIndex, c.offer.rhythmIndex) << candidate.pitch;
    }
    EXPECT_EQ(actual, c.offer.pitches);
    EXPECT_EQ(scheme.rhythmPosition, given.scheme.rhythmPosition);
    EXPECT_EQ(scheme.turnPosition, 0);
}

// Each row: its name, the mode, what it sets of the situation, and what
// every candidate is offered.
const std::vector<NoteCase> NOTE_CASES = {
    // Every entry of the default turn scheme serves the position; the
    // earlier entry claims a pitch first.
    {"TurnSetAfterAStep", TURNS, {}, {{Turn(18, 8), NonChord(19), Turn(20, 4), Turn(22, 5), Turn(25, 8)}, UP_TO_240}},
    {"TurnSequenceCurrentEntry", TURNS, {.scheme = SEQUENCE}, {{Turn(22, 0)}, {120}, 2}},
    {"TurnSequenceNextEntry", TURNS, {.scheme = SEQUENCE, .nextTurn = true, .nextRhythm = true}, {{Turn(20, 1)}, {60}}},
    {"TurnsOnTheBarLine", TURNS, {.at = 240, .limit = 480}, {TonicTones(), DEFAULT_RHYTHM}},
    {"TurnsFallBackToChordTones", TURNS, {.scheme = {.turns = {TURN_CHORD_REPEAT}}}, {TonicTones(), UP_TO_240}},
    {"WindowAroundTheNote", WINDOW, {}, {RangeByTonic(14, 28), UP_TO_240}},
    {"WindowResolvesALeapedNonChordTone", WINDOW, {.melody = LEAP_FROM_A}, {{Turn(20, 0), Turn(22, 0)}, UP_TO_240}},
    {"WindowClippedAtTheTop", WINDOW, NEAR_THE_TOP, {RangeByTonic(23, 34), {60}, 1}},
    {"WindowOnTheBarLine", WINDOW, {.at = 240, .limit = 480}, {WHOLE_RANGE, DEFAULT_RHYTHM}},
    {"WindowAfterAnEarlierMeasure", WINDOW, {.at = 270, .limit = 480}, {WHOLE_RANGE, {30, 60, 90, 120, 150, 180, 210}}},
    {"EveryPitch", EVERY_PITCH, {}, {WHOLE_RANGE, UP_TO_240}},
    {"EveryPitchOnTheBarLine", EVERY_PITCH, {.scheme = NOTE_AND_REST, .at = 240, .limit = 480}, {WHOLE_RANGE, {120}}},
    {"UnknownModeOffersNothing", 5, {}, {}},
    // A rest due in an in-order rhythm scheme is the only offer.
    {"RestDue", TURNS, {.scheme = InOrder({120, -60, 60}, 1)}, {{Rest()}, {-60}, 1}},
    {"RestDueNext", EVERY_PITCH, {.scheme = InOrder({120, -60, 60}, 0), .nextRhythm = true}, {{Rest()}, {-60}, 1}},
    {"RestShortenedToTheRoom", WINDOW, {.scheme = InOrder({120, -60, 60}, 1), .at = 210}, {{Rest()}, {-30}, -1}},
    {"RestAmongAllowedDurations", TURNS, {.scheme = RUN_WITH_A_REST, .limit = 210}, {{Turn(22, 0)}, {-60, 60}}},
};

INSTANTIATE_TEST_SUITE_P(Modes, NoteCandidatesTest, ::testing::ValuesIn(NOTE_CASES),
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
