#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "playback/junction.h"
#include "playback_fixture.h"

namespace {

// In 2/4 a measure is 240 ticks; an upbeat motive touches two measures.
struct JunctionCase
{
    std::string name;
    std::optional<TMotive> previous;
    TMotive motive;
    int endTime;
    TJunction expected;
};

const TMotive PLAIN_TONIC = Motive(0, {TNote(0, 21, 240)}, {Chord(TONIC_VOICES)});
const TMotive PLAIN_WITHOUT_CHORD = Motive(0, {TNote(0, 21, 240)}, {});
// Upbeat 60, from the dominant to the tonic or the other way round.
const TMotive UPBEAT_DOMINANT_TONIC = Motive(60, {TNote(180, 22, 60)}, {Chord(DOMINANT_VOICES), Chord(TONIC_VOICES)});
const TMotive UPBEAT_TONIC_DOMINANT = Motive(60, {TNote(180, 22, 60)}, {Chord(TONIC_VOICES), Chord(DOMINANT_VOICES)});
// One chord for two measures: nothing sounds at its end.
const TMotive UPBEAT_ONE_CHORD = Motive(60, {TNote(180, 22, 60)}, {Chord(TONIC_VOICES)});
const TMotive UPBEAT_WITHOUT_CHORD = Motive(60, {TNote(180, 22, 60)}, {});

// No time: the chord does not stop or start at the junction.
constexpr std::nullopt_t NONE = std::nullopt;

// Each row: the previous motive, if any, the motive, the previous motive's
// end, and the frame start, the previous chord's end and the first chord's
// start expected.
const std::vector<JunctionCase> CASES = {
    {"first motive of a piece", std::nullopt, PLAIN_TONIC, 0, {0, NONE, 0}},
    {"first motive with an upbeat, chord from 0", std::nullopt, UPBEAT_TONIC_DOMINANT, 0, {0, NONE, 0}},
    // Without an upbeat a repeated chord is struck again.
    {"plain after plain", PLAIN_TONIC, PLAIN_TONIC, 240, {240, 240, 240}},
    {"plain without chord after plain", PLAIN_TONIC, PLAIN_WITHOUT_CHORD, 240, {240, 240, NONE}},
    {"plain after plain without chord", PLAIN_WITHOUT_CHORD, PLAIN_TONIC, 240, {240, NONE, 240}},
    // Same upbeat: the frame starts a measure before the previous end's
    // bar line; the same voices hold on.
    {"same upbeat, same voices: held", UPBEAT_DOMINANT_TONIC, UPBEAT_TONIC_DOMINANT, 420, {240, NONE, NONE}},
    {"same upbeat, other voices", UPBEAT_DOMINANT_TONIC, UPBEAT_DOMINANT_TONIC, 420, {240, 420, 420}},
    {"same upbeat, no chord at the previous end", UPBEAT_ONE_CHORD, UPBEAT_TONIC_DOMINANT, 420, {240, NONE, 420}},
    {"same upbeat, the new motive without chord", UPBEAT_DOMINANT_TONIC, UPBEAT_WITHOUT_CHORD, 420, {240, 420, NONE}},
    // A change of upbeat: the frame starts on the next bar line.
    {"upbeat after plain, on the bar line", PLAIN_TONIC, UPBEAT_TONIC_DOMINANT, 240, {240, 240, 240}},
    {"plain after upbeat, at the next bar line", UPBEAT_DOMINANT_TONIC, PLAIN_TONIC, 420, {480, 480, 480}},
    {"plain after an upbeat motive whose chord ended", UPBEAT_ONE_CHORD, PLAIN_TONIC, 420, {480, NONE, 480}},
};

} // namespace

TEST(MotiveJunction, PlacesTheFrameAndTheChordAcrossTheJunction)
{
    for (const JunctionCase& test : CASES) {
        SCOPED_TRACE(test.name);
        const TJunction junction = JoinMotive(test.previous ? &*test.previous : nullptr, test.motive, test.endTime);
        EXPECT_EQ(junction.frameStart, test.expected.frameStart);
        EXPECT_EQ(junction.previousChordOff, test.expected.previousChordOff);
        EXPECT_EQ(junction.firstChordOn, test.expected.firstChordOn);
    }
}

TEST(MotiveJunction, AMotiveSoundsOneChordPerMeasureItTouches)
{
    const TMotive plain = Motive(0, {}, {Chord(TONIC_VOICES), Chord(DOMINANT_VOICES)});
    EXPECT_EQ(SoundingChord(plain, 0), &plain.chords.front());
    EXPECT_EQ(SoundingChord(plain, 1), nullptr);
    EXPECT_EQ(ChordAtEnd(plain), &plain.chords.front());
    EXPECT_EQ(ChordAtEnd(UPBEAT_TONIC_DOMINANT), &UPBEAT_TONIC_DOMINANT.chords.back());
    EXPECT_EQ(ChordAtEnd(UPBEAT_ONE_CHORD), nullptr);
    EXPECT_EQ(SoundingChord(PLAIN_WITHOUT_CHORD, 0), nullptr);
}
