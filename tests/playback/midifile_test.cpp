/*
 * Checks the MIDI export byte by byte: the two number encoders alone, then whole files built in
 * memory, then files written to disk. Small helpers assemble the expected bytes independently,
 * wrapping event data into chunks and joining these behind a fixed header, so a mismatch points at
 * the builder. Because chunk sizes are known, some tests reach a field by adding up offsets, and
 * these sums hold only while the conductor track keeps its 33 bytes. The saving tests share a
 * fixture that gives each case its own folder and records message boxes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "model/composition.h"
#include "platform/messagebox.h"
#include "playback/midifile.h"
#include "playback_fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends the parts in the order given, so an expected file reads as header, conductor, melody,
// chord, bass.
Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Four tracks at 0x78 = 120 ticks per quarter note, so a 2/4 measure is 240 ticks.
const Bytes HEADER{'M', 'T', 'h', 'd', 0x00, 0x00, 0x00, 0x06, 0x00, 0x01, 0x00, 0x04, 0x00, 0x78};
const Bytes END_OF_TRACK{0x00, 0xFF, 0x2F, 0x00};

// Takes the data by value, since the end marker is appended to this copy before the chunk is put
// together.
Bytes Track(Bytes data)
{
    data.insert(data.end(), END_OF_TRACK.begin(), END_OF_TRACK.end());
    // Counted after the end marker is added, because the length field includes it: three bytes of
    // program change give 7. The shifts below write it highest byte first.
    const auto length = static_cast<std::uint32_t>(data.size());
    return Join({{'M', 'T', 'r', 'k'},
                 {static_cast<std::uint8_t>(length >> 24), static_cast<std::uint8_t>(length >> 16),
                  static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)},
                 data});
}

// Sets just what the conductor track is tested on; the other fields keep their defaults.
TPeriodData Period(TKey key, TMeasure measure, int tempo)
{
    TPeriodData period;
    period.key = key;
    period.measure = measure;
    period.tempo = tempo;
    return period;
}

// The conductor track: the time signature (beats, the beat as a power of
// two), the key signature's sharps or flats (major) and the tempo's
// microseconds per quarter note, in three bytes.
Bytes Conductor(std::uint8_t beats, std::uint8_t beatPower, std::uint8_t sign, const Bytes& tempo)
{
    return Track({0x00, 0xFF, 0x58, 0x04, beats, beatPower, 0x18, 0x08,     0x00,     0xFF,    0x59,
                  0x02, sign, 0x00, 0x00, 0xFF,  0x51,      0x03, tempo[0], tempo[1], tempo[2]});
}

// The conductor track's data from byte 8 of the chunk on (after the tag and
// the length).
Bytes ConductorOf(const Bytes& file)
{
    // Skips the 14-byte header and takes 33 bytes: 8 of tag and length, then events of 8, 6 and 7
    // bytes and the 4-byte end marker. Conductor() returns the same span, so the two compare
    // directly.
    return Bytes(file.begin() + 14, file.begin() + 14 + 8 + 25);
}

} // namespace

TEST(MidiFileEncoders, VariableLengthQuantities)
{
    struct Case
    {
        int value;
        Bytes bytes;
    };
    // Seven bits go in each byte, highest group first, with the top bit set on all but the last:
    // 240 = 1 * 128 + 112 gives 0x81, 0x70.
    for (const Case& c :
         {Case{0, {0x00}}, Case{127, {0x7F}}, Case{128, {0x81, 0x00}}, Case{240, {0x81, 0x70}},
          Case{16384, {0x81, 0x80, 0x00}}, Case{0x0FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}},
          // Taken within 0..0x0FFFFFFF.
          Case{-1, {0x00}}, Case{0x10000000, {0xFF, 0xFF, 0xFF, 0x7F}}, Case{0x7FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}}})
        EXPECT_EQ(EncodeVariableLength(c.value), c.bytes) << c.value;
}

TEST(MidiFileEncoders, BigEndian32)
{
    struct Case
    {
        int value;
        Bytes bytes;
    };
    // Unlike the variable-length form, small values keep their leading zero bytes: 25 still takes
    // four.
    for (const Case& c : {Case{800000, {0x00, 0x0C, 0x35, 0x00}}, Case{25, {0x00, 0x00, 0x00, 0x19}},
                          Case{0x12345678, {0x12, 0x34, 0x56, 0x78}}})
        EXPECT_EQ(EncodeBigEndian32(c.value), c.bytes) << c.value;
}

TEST(MidiFile, APeriodWithoutCellsHoldsOnlyTheConductorAndThreeProgramChanges)
{
    const TPeriodData period = Period(TKey(-2, true), TMeasure(2, 120), 100);
    const TInstrumentConf set;
    // The empty motive list still gives all four tracks, as the header's count requires. The
    // programs are the defaults of the instrument set, on channels 0, 1 and 2.
    EXPECT_EQ(BuildMidiFile(period, {}, set),
              Join({HEADER, Conductor(0x02, 0x02, 0xFE, {0x0C, 0x35, 0x00}), Track({0x00, 0xC0, 0x01}),
                    Track({0x00, 0xC1, 0x59}), Track({0x00, 0xC2, 0x20})}));
}

TEST(MidiFile, TheConductorTrackFollowsMeterKeyAndTempo)
{
    struct Case
    {
        TKey key;
        TMeasure measure;
        int tempo;
        Bytes events;
    };
    const TInstrumentConf set;
    // The expected tempo bytes equal (200 - tempo) * 8000 microseconds: 150 gives 400000, or
    // 0x061A80, and 0 is first raised to 1, giving 1592000, or 0x184AC0. Flats are negative
    // numbers in one byte, so -2 is 0xFE. A beat of 60 ticks is an eighth note, hence the power 3.
    for (const Case& c : {
             // Two flats, 2/4, tempo 100; the minor key writes its relative
             // major's signature.
             Case{TKey(-2, true), TMeasure(2, 120), 100, {0x02, 0x02, 0xFE, 0x0C, 0x35, 0x00}},
             Case{TKey(-2, false), TMeasure(2, 120), 100, {0x02, 0x02, 0xFE, 0x0C, 0x35, 0x00}},
             Case{TKey(3, true), TMeasure(3, 120), 150, {0x03, 0x02, 0x03, 0x06, 0x1A, 0x80}},
             Case{TKey(0, false), TMeasure(3, 60), 50, {0x03, 0x03, 0x00, 0x12, 0x4F, 0x80}},
             // Tempo taken within 1..199 and the signature within -7..7.
             Case{TKey(9, false), TMeasure(2, 120), 0, {0x02, 0x02, 0x07, 0x18, 0x4A, 0xC0}},
             Case{TKey(-12, false), TMeasure(2, 120), 250, {0x02, 0x02, 0xF9, 0x00, 0x1F, 0x40}},
         }) {
        const Bytes e = c.events;
        EXPECT_EQ(ConductorOf(BuildMidiFile(Period(c.key, c.measure, c.tempo), {}, set)),
                  Conductor(e[0], e[1], e[2], {e[3], e[4], e[5]}))
            << "tempo " << c.tempo << ", sign " << c.key.GetSign();
    }
}

TEST(MidiFile, OneMotiveByteForByte)
{
    const TPeriodData period = Period(C_MAJOR, TWO_FOUR, 100);
    const TMotive motive = TwoQuarters();
    TInstrumentConf set;
    // Times are differences from the preceding event in the same track, so the second melody note
    // starts at 0 after the first one's note-off, while the chord's first note-off waits 240
    // ticks, written 0x81, 0x70.
    const Bytes file = BuildMidiFile(period, {&motive}, set);
    EXPECT_EQ(file, Join({HEADER, Conductor(0x02, 0x02, 0x00, {0x0C, 0x35, 0x00}),
                          // Melody: program 1, notes 62 and 64 of a quarter each.
                          Track({0x00, 0xC0, 0x01, 0x00, 0x90, 0x3E, 0x6E, 0x78, 0x80, 0x3E, 0x6E, 0x00, 0x90, 0x40,
                                 0x69, 0x78, 0x80, 0x40, 0x69}),
                          // Chord: three note-ons under one status, the note-offs
                          // 240 ticks later under another.
                          Track({0x00, 0xC1, 0x59, 0x00, 0x91, 0x48, 0x5A, 0x00, 0x43, 0x5A, 0x00, 0x40,
                                 0x5A, 0x81, 0x70, 0x81, 0x48, 0x5A, 0x00, 0x43, 0x5A, 0x00, 0x40, 0x5A}),
                          Track({0x00, 0xC2, 0x20, 0x00, 0x92, 0x30, 0x6E, 0x81, 0x70, 0x82, 0x30, 0x6E})}));
    // The melody track's length field: 23 bytes.
    EXPECT_EQ(Bytes(file.begin() + 14 + 33 + 4, file.begin() + 14 + 33 + 8), (Bytes{0x00, 0x00, 0x00, 0x17}));

    // Mute flags change nothing, and no metronome is written.
    set.SetMuteMelody(true);
    set.SetMuteChord(true);
    set.SetMuteBass(true);
    set.SetMuteDrum(false);
    EXPECT_EQ(BuildMidiFile(period, {&motive}, set), file);

    // Programs are data bytes: kept within 0..127.
    set.SetMelodyProgram(200);
    set.SetChordProgram(-3);
    const Bytes clamped = BuildMidiFile(period, {&motive}, set);
    // Header 14, conductor chunk 33, melody tag and length 8, then the time and status bytes:
    // index 57 is the melody's program.
    EXPECT_EQ(clamped[14 + 33 + 8 + 2], 0x7F);
    // From the melody's data, 23 bytes of it and the chord track's 8 bytes of tag and length lead
    // to index 88, the chord's program.
    EXPECT_EQ(clamped[14 + 33 + 8 + 23 + 8 + 2], 0x00);
}

class MidiFileSaveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // CTest runs the cases in parallel processes: one folder each.
        folder = (std::filesystem::temp_directory_path()
                  / ("morvane_midifile_" + std::to_string(::getpid()) + "_"
                     + std::string(testing::UnitTest::GetInstance()->current_test_info()->name())))
                     .string();
        std::filesystem::create_directories(folder);
        // The handler captures this fixture, so it must not stay installed after the test; the one
        // it replaces is kept for TearDown.
        previous = SetMessageBoxHandler(
            [this](const std::string& text, const std::string& caption) { shown.push_back(caption + ": " + text); });
    }
    void TearDown() override
    {
        SetMessageBoxHandler(previous);
        std::filesystem::remove_all(folder);
    }

    std::string folder;
    TMessageBoxHandler previous;
    // Each box shown during the test, as caption and text; empty means the writer stayed silent.
    std::vector<std::string> shown;
    const TPeriodData period = Period(C_MAJOR, TWO_FOUR, 100);
    const TInstrumentConf set{};
    const TMotive motive = TwoQuarters();
};

TEST_F(MidiFileSaveTest, WritesTheFileInBinary)
{
    const std::string path = folder + "/piece.mid";
    // Asserted, not just expected: without a written file the comparison below would have nothing
    // to read.
    ASSERT_TRUE(WriteMidiFile(path, period, {&motive}, set));
    std::ifstream in(path, std::ios::binary);
    // Stream buffer iterators take the bytes raw, where formatted reading would skip those that
    // look like white space.
    const Bytes written{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(written, BuildMidiFile(period, {&motive}, set));
    EXPECT_TRUE(shown.empty());
}

// The writer gives the failure and shows nothing: the export command tells
// the user (tests/shell/commands_test.cpp).
TEST_F(MidiFileSaveTest, AFailedSaveGivesFalseAndShowsNothing)
{
    // Two ways to fail: a parent folder that does not exist, and a path that is itself a folder.
    for (const std::string& path : {folder + "/missing/piece.mid", folder}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(WriteMidiFile(path, period, {&motive}, set));
        EXPECT_TRUE(shown.empty());
    }
    // The failed write onto the folder's own path must leave the folder in place.
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}
