/*
 * Tests how a key turns diatonic steps into pitches, degrees and accidentals, and how notes are
 * copied, compared and sent as MIDI through such a key. A note stores a step, not a MIDI pitch;
 * the key's table supplies the pitch when the note is sent. The key tests compare tables and flags
 * directly, while the last test reads the bytes that reached a recording port.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "midiport/player.h"
#include "model/key.h"
#include "model/notes.h"
#include "platform/midi/recording.h"
#include "support/recordingport.h"

namespace {

// sign counts sharps when positive and flats when negative. Step 0 is a D of some kind, so
// baseDegree is the degree of D in the key: 2 in C major, 3 in B flat major. Step 7 lies an octave
// above step 0, and top is step 6 plus five octaves, as in 36 + 60 = 96.
struct KeyRow
{
    int sign;
    bool minor;
    int baseDegree;
    std::array<int, 8> firstOctave;
    int top;
};

// Steps 0 to 7 and step 41 of the keys the pitch table is known for.
const KeyRow KEY_ROWS[] = {
    {0, false, 2, {26, 28, 29, 31, 33, 35, 36, 38}, 96},  {0, true, 4, {26, 28, 29, 32, 33, 35, 36, 38}, 96},
    {1, true, 7, {27, 28, 30, 31, 33, 35, 36, 39}, 96},   {-1, true, 1, {26, 28, 29, 31, 33, 34, 37, 38}, 97},
    {-2, false, 3, {26, 27, 29, 31, 33, 34, 36, 38}, 96}, {4, false, 7, {27, 28, 30, 32, 33, 35, 37, 39}, 97},
    {-4, true, 6, {25, 28, 29, 31, 32, 34, 36, 37}, 96},  {-6, true, 7, {26, 27, 29, 30, 32, 34, 35, 38}, 95},
    {6, true, 1, {27, 29, 30, 32, 34, 35, 38, 39}, 98},   {-7, false, 2, {25, 27, 28, 30, 32, 34, 35, 37}, 95},
    {7, false, 2, {27, 29, 30, 32, 34, 36, 37, 39}, 97},
};

using RecordingPort = RecordingPortTest;

} // namespace

TEST(Key, PitchTablesAndBaseDegreesFollowSignAndMode)
{
    for (const KeyRow& row : KEY_ROWS) {
        TKey key(row.sign, row.minor);
        SCOPED_TRACE(::testing::Message() << "sign " << row.sign << (row.minor ? " minor" : " major"));
        EXPECT_EQ(key.GetBaseDegree(), row.baseDegree);
        for (int step = 0; step < 8; ++step)
            EXPECT_EQ(key.GetPitchTable()[step], row.firstOctave[step]) << "step " << step;
        EXPECT_EQ(key.GetPitchTable()[41], row.top);
        // Degrees repeat after seven steps, so steps 0 and 7 share one.
        EXPECT_EQ(key.GetDegree(0), row.baseDegree);
        EXPECT_EQ(key.GetDegree(7), row.baseDegree);
    }
}

TEST(Key, OnlyTheSeventhDegreeOfAMinorKeyIsRaised)
{
    // Step 0 has degree 4 in A minor, so step 3 has degree 7, and so has each step seven further
    // on.
    TKey aMinor(0, true);
    for (int step = 0; step < PITCH_COUNT; ++step)
        EXPECT_EQ(aMinor.IsRaisedSeventh(step), step % 7 == 3) << step; // the G's
    TKey cMajor(0, false);
    for (int step = 0; step < PITCH_COUNT; ++step)
        EXPECT_FALSE(cMajor.IsRaisedSeventh(step));
}

TEST(Key, AccidentalsAgainstTheSignature)
{
    // The expected sign is relative to the signature: raising a note the signature already
    // flattens needs a natural, raising one it already sharpens needs a double sharp. Alteration 1
    // raises, 3 lowers, and 0 and 2 ask for no sign.
    struct Case
    {
        int sign;
        bool minor;
        int step;
        int alteration;
        int expected;
    };
    const Case cases[] = {
        {-4, true, 1, 1, ACCIDENTAL_NATURAL},      // F minor: the raised seventh E
        {-1, true, 6, 1, ACCIDENTAL_SHARP},        // D minor: the raised seventh C
        {6, true, 6, 1, ACCIDENTAL_DOUBLE_SHARP},  // D sharp minor: the raised seventh C
        {0, false, 3, 0, ACCIDENTAL_NONE},         // unaltered
        {0, false, 3, 3, ACCIDENTAL_FLAT},         // G lowered without signature
        {-2, false, 5, 3, ACCIDENTAL_DOUBLE_FLAT}, // B flat lowered again
        {2, false, 2, 3, ACCIDENTAL_NATURAL},      // F sharp lowered
        {2, false, 2, 2, ACCIDENTAL_NONE},         // any other alteration
    };
    for (const Case& c : cases)
        EXPECT_EQ(TKey(c.sign, c.minor).GetAccidental(c.step, c.alteration), c.expected)
            << "sign " << c.sign << " step " << c.step << " alteration " << c.alteration;
}

TEST(Key, CopiesRebuildTheirTableAndCompareOnSignAndMode)
{
    TKey source(4, false);
    TKey copy(source);
    TKey assigned(0, true);
    assigned = source;
    // Changing the source afterwards shows that neither copy reads its table: step 0 must stay 27,
    // the D sharp of four sharps.
    source = TKey(-3, true);
    EXPECT_EQ(copy.GetPitchTable()[0], 27);
    EXPECT_EQ(assigned.GetPitchTable()[0], 27);
    EXPECT_TRUE(copy == assigned);
    EXPECT_FALSE(TKey(2, false) == TKey(2, true));
    std::ostringstream text;
    TKey(-3, true).PrintDebug(text);
    EXPECT_EQ(text.str(), "Tonalnost: Minor -3\n");
}

TEST(Note, CopiesDropTheHighlightAndEqualityIgnoresChordAndHighlightFlags)
{
    TNote note(60, 20, 90);
    note.isHighlighted = true;
    note.isChordNote = false;
    note.isSharp = true;
    TNote copy(note);
    TNote assigned;
    assigned = note;
    EXPECT_FALSE(copy.isHighlighted);
    EXPECT_FALSE(assigned.isHighlighted);
    EXPECT_TRUE(note.isHighlighted);
    EXPECT_FALSE(copy.isChordNote);
    EXPECT_TRUE(copy.isSharp);

    // This note differs from the first in its chord and highlight flags and is still equal to it;
    // only the sharp makes a difference.
    TNote other(60, 20, 90);
    other.isSharp = true;
    EXPECT_TRUE(other == note);
    other.isSharp = false;
    EXPECT_TRUE(other != note);

    // A negative duration alone makes a rest; zero does not.
    EXPECT_FALSE(TNote(0, 0, 0).IsRest());
    EXPECT_FALSE(TNote(0, 0, 30).IsRest());
    EXPECT_TRUE(TNote(0, 0, -30).IsRest());
    // Notes at the same time must compare false both ways, whatever their pitch, because the
    // standard sorts need a strict ordering.
    EXPECT_FALSE(CompareNotesByTime(TNote(30, 1, 30), TNote(30, 2, 60)));
    EXPECT_FALSE(CompareNotesByTime(TNote(30, 2, 60), TNote(30, 1, 30)));
    EXPECT_TRUE(CompareNotesByTime(TNote(-30, 2, 60), TNote(30, 1, 30)));

    // The default pitch -1 lies below the first step, so such a note can be sent without making a
    // sound.
    TNote defaults;
    EXPECT_EQ(defaults.time, 0);
    EXPECT_EQ(defaults.pitch, -1);
    EXPECT_EQ(defaults.duration, 30);
    EXPECT_TRUE(defaults.isChordNote);
    std::ostringstream text;
    TNote(120, 15, 60).PrintDebug(text);
    EXPECT_EQ(text.str(), "Note: time:120 pitch:15 duration:60\n");
}

TEST_F(RecordingPort, NoteAuditionSendsOnTheEditChannelThroughTheKey)
{
    // 0x93 and 0x83 are note on and note off on the fourth MIDI channel. Step 0 becomes 0x1B,
    // which is 27, through the key's table, and 0x50 is the velocity in both messages.
    TKey fourSharps(4, false);
    TNote(0, 0, 30).SendNoteOn(&port, fourSharps);
    TNote(0, 0, 30).SendNoteOff(&port, fourSharps);
    EXPECT_EQ(recorder.Bytes(), (std::vector<std::uint8_t>{0x93, 0x1B, 0x50, 0x83, 0x1B, 0x50}));

    // Emptied so that the check below sees only the next three calls. Their steps -1, 42 and -5
    // fall outside the table's 0 to 41, and nothing may be sent.
    recorder.Clear();
    TNote().SendNoteOn(&port, fourSharps);
    TNote(0, 42, 30).SendNoteOn(&port, fourSharps);
    TNote(0, -5, 30).SendNoteOff(&port, fourSharps);
    EXPECT_TRUE(recorder.Bytes().empty());
}
