#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/midi/fluidsynth.h"
#include "platform/midi/output.h"
#include "platform/midi/recording.h"
#include "support/soundoutputs.h"

namespace {

// Mean square of a stereo rendering of the given length.
double RenderEnergy(TFluidSynthDevice& synth, int frames)
{
    std::vector<float> left(frames), right(frames);
    synth.Render(left.data(), right.data(), frames);
    double sum = 0;
    for (int i = 0; i < frames; ++i)
        sum += left[i] * left[i] + right[i] * right[i];
    return sum / frames;
}

// The environment's entries (the strings themselves, not copies).
std::vector<const char*> EnvironmentEntries()
{
    std::vector<const char*> entries;
    for (char** entry = environ; *entry != nullptr; ++entry)
        entries.push_back(*entry);
    return entries;
}

// The entries that are not among the earlier ones: added or replaced since.
std::vector<std::string> NewEntries(const std::vector<const char*>& earlier)
{
    std::vector<std::string> added;
    for (const char* entry : EnvironmentEntries())
        if (std::find(earlier.begin(), earlier.end(), entry) == earlier.end())
            added.emplace_back(entry);
    return added;
}

double PlayMiddleC(int volume)
{
    TFluidSynthDevice synth(false);
    if (!synth.IsOpen())
        return -1;
    synth.SendShortMessage(0xB0 | 7 << 8 | volume << 16);
    synth.SendShortMessage(0x90 | 60 << 8 | 100 << 16);
    double energy = RenderEnergy(synth, 22050);
    synth.SendShortMessage(0x80 | 60 << 8 | 100 << 16);
    return energy;
}

} // namespace

TEST(BuiltInSynthesizer, RendersSoundForANoteAndNoneWhenMutedByVolume)
{
    ASSERT_TRUE(std::filesystem::exists(TFluidSynthDevice::SOUND_FONT)) << "the General MIDI SoundFont is missing";
    const double loud = PlayMiddleC(100);
    const double muted = PlayMiddleC(0);
    ASSERT_GE(loud, 0) << "the synthesizer did not open";
    EXPECT_GT(loud, 1e-4);
    EXPECT_LT(muted, 1e-8);
}

// The output renders only while something sounds: a note's sound and its
// dying away come out whole (the output is quiet before it turns to plain
// silence), and a note sent after a long silence is heard at full strength
// in the very first block after it, as a note into a fresh synthesizer is.
TEST(BuiltInSynthesizer, RendersANoteToItsLastSoundAndTheNextNoteAtOnce)
{
    constexpr int BLOCK = 1024;
    TFluidSynthDevice synth(false);
    ASSERT_TRUE(synth.IsOpen()) << synth.GetProblem();
    std::vector<float> left(BLOCK), right(BLOCK);
    const auto peak = [&] {
        float loudest = 0;
        for (int i = 0; i < BLOCK; ++i)
            loudest = std::max({loudest, std::abs(left[i]), std::abs(right[i])});
        return loudest;
    };
    // The most reverberation there is: its tail outlasts the voice.
    synth.SendShortMessage(0xB0 | 91 << 8 | 127 << 16);
    std::vector<float> firstPeaks;
    for (int round = 0; round < 2; ++round) {
        synth.SendShortMessage(0x90 | 60 << 8 | 110 << 16);
        synth.Render(left.data(), right.data(), BLOCK);
        firstPeaks.push_back(peak());
        for (int block = 1; block < 20; ++block)
            synth.Render(left.data(), right.data(), BLOCK);
        synth.SendShortMessage(0x80 | 60 << 8);
        // Up to six seconds after the release: the last block before plain
        // silence is below anything a 16-bit output can play.
        float before = peak();
        int silentAt = -1;
        for (int block = 0; block < 6 * 44100 / BLOCK && silentAt < 0; ++block) {
            synth.Render(left.data(), right.data(), BLOCK);
            if (peak() == 0)
                silentAt = block;
            else
                before = peak();
        }
        ASSERT_GE(silentAt, 0) << "round " << round << ": the output never fell silent";
        EXPECT_LT(before, 1.0f / 65536) << "round " << round << ": the sound was cut at block " << silentAt;
        for (int block = 0; block < 2 * 44100 / BLOCK; ++block)
            synth.Render(left.data(), right.data(), BLOCK);
        EXPECT_EQ(peak(), 0) << "round " << round;
    }
    EXPECT_GT(firstPeaks[0], 0.01f);
    EXPECT_NEAR(firstPeaks[1], firstPeaks[0], firstPeaks[0] * 0.1f);
}

// Samples are read when an instrument is chosen: every instrument sounds on
// its first note, the drum kit on channel 10 as well, without a note before.
TEST(BuiltInSynthesizer, AnInstrumentChosenLaterSoundsOnItsFirstNote)
{
    struct TCase
    {
        int channel;
        int program;
        int note;
    };
    const TCase cases[] = {{0, 40, 67}, {3, 73, 72}, {5, 32, 40}, {9, 0, 38}, {1, 0, 60}};
    TFluidSynthDevice synth(false);
    ASSERT_TRUE(synth.IsOpen()) << synth.GetProblem();
    for (const TCase& c : cases) {
        synth.SendShortMessage(0xC0 | c.channel | c.program << 8);
        synth.SendShortMessage(0x90 | c.channel | c.note << 8 | 100 << 16);
        const double energy = RenderEnergy(synth, 11025);
        synth.SendShortMessage(0x80 | c.channel | c.note << 8);
        RenderEnergy(synth, 44100);
        EXPECT_GT(energy, 1e-5) << "channel " << c.channel << ", program " << c.program;
    }
}

// The library is loaded when the synthesizer starts: a machine without it
// gets a synthesizer that stays closed and says why, like any device that
// does not open, and the messages sent to it are dropped.
TEST(BuiltInSynthesizer, WithoutItsLibraryItStaysClosedAndSaysWhy)
{
    TFluidSynthDevice synth(true, TFluidSynthDevice::SOUND_FONT, "libmorvane-missing-synthesizer.so.3");
    EXPECT_FALSE(synth.IsOpen());
    EXPECT_EQ(synth.GetProblem(), "The synthesizer's library libmorvane-missing-synthesizer.so.3 could not be loaded.");
    synth.SendShortMessage(0xC0 | 40 << 8);
    synth.SendShortMessage(0x90 | 60 << 8 | 100 << 16);
    synth.SendLongMessage({0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7});
    EXPECT_EQ(RenderEnergy(synth, 512), 0);
    // The library that is there opens after the missing one was tried.
    TFluidSynthDevice present(false);
    EXPECT_TRUE(present.IsOpen()) << present.GetProblem();
}

TEST(BuiltInSynthesizer, OpeningTheSoundOutputWritesNothingToTheTerminal)
{
    // Whatever this machine has in the way of sound (often nothing at all),
    // trying the outputs in turn leaves no library's error lines behind.
    const std::filesystem::path capture =
        std::filesystem::temp_directory_path() / ("morvane_stderr_" + std::to_string(::getpid()));
    std::fflush(stderr);
    const int savedError = ::dup(2);
    FILE* file = std::fopen(capture.c_str(), "w");
    ASSERT_NE(file, nullptr);
    ::dup2(::fileno(file), 2);
    {
        TFluidSynthDevice synth(true);
        synth.SendShortMessage(0x90 | 60 << 8 | 100 << 16);
        synth.SendShortMessage(0x80 | 60 << 8 | 100 << 16);
    }
    std::fflush(stderr);
    ::dup2(savedError, 2);
    ::close(savedError);
    std::fclose(file);
    std::ifstream in(capture);
    std::ostringstream written;
    written << in.rdbuf();
    std::filesystem::remove(capture);
    EXPECT_EQ(written.str(), "");
}

// The synthesizer opens on a thread of its own while the user-interface
// thread builds the window, and Qt and its libraries read the environment
// meanwhile. Whichever outputs are tried and whether one opens, the opening
// leaves the environment as it was: a variable added there may move the
// environment's array and free the one that the other thread is reading.
TEST(BuiltInSynthesizer, OpeningItLeavesTheEnvironmentAsItWas)
{
    // As at a start where the user named no role for the stream.
    unsetenv("PULSE_PROP_media.role");
    // An SDL2 output that opens after the sound server and ALSA failed, and
    // one that does not.
    for (const char* driver : {"dummy", "no such driver"}) {
        SCOPED_TRACE(driver);
        const TOnlySdlAudio sdlOnly(driver);
        char** const array = environ;
        const std::vector<const char*> entries = EnvironmentEntries();
        {
            TFluidSynthDevice synth(true);
            EXPECT_EQ(synth.IsOpen(), std::string(driver) == "dummy") << synth.GetProblem();
            synth.SendShortMessage(0x90 | 60 << 8 | 100 << 16);
        }
        EXPECT_EQ(NewEntries(entries), std::vector<std::string>());
        EXPECT_EQ(EnvironmentEntries().size(), entries.size());
        EXPECT_EQ(environ, array);
    }
}

// The role the sound server is told the stream plays, named before the
// program's threads start: music, as FluidSynth names it, unless the user
// named another.
TEST(BuiltInSynthesizer, ItsStreamIsMusicUnlessTheUserNamedAnotherRole)
{
    unsetenv("PULSE_PROP_media.role");
    NameSynthesizerStreamRole();
    EXPECT_STREQ(std::getenv("PULSE_PROP_media.role"), "music");
    setenv("PULSE_PROP_media.role", "game", 1);
    NameSynthesizerStreamRole();
    EXPECT_STREQ(std::getenv("PULSE_PROP_media.role"), "game");
    unsetenv("PULSE_PROP_media.role");
}

// A machine where no sound output opens: no sound server, no ALSA device,
// and no SDL audio driver.
TEST(BuiltInSynthesizer, WithoutASoundOutputItSaysWhichOutputsItTried)
{
    const TOnlySdlAudio none("no such driver");

    EXPECT_EQ(GetMidiSystem().OpenOutput(0), nullptr);
    EXPECT_EQ(GetMidiSystem().DescribeOpenFailure(0), "No sound output was found (tried PulseAudio, ALSA and SDL2).");
    // The other outputs tell nothing of their own.
    EXPECT_EQ(GetMidiSystem().DescribeOpenFailure(1), "");
}

TEST(MidiSystem, TheRealListStartsWithTheBuiltInSynthesizer)
{
    std::vector<std::string> names = GetMidiSystem().OutputDeviceNames();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names[0], TFluidSynthDevice::DEVICE_NAME);
    EXPECT_EQ(GetMidiSystem().OpenOutput(-1), nullptr);
    EXPECT_EQ(GetMidiSystem().OpenOutput(static_cast<int>(names.size())), nullptr);
}

TEST(MidiSystem, TheRecordingSystemKeepsEveryMessageInOrder)
{
    TRecordingMidiSystem recorder({"one", "two"});
    SetMidiSystemForTests(&recorder);
    EXPECT_EQ(GetMidiSystem().OutputDeviceNames(), (std::vector<std::string>{"one", "two"}));
    auto device = GetMidiSystem().OpenOutput(1);
    ASSERT_NE(device, nullptr);
    device->SendShortMessage(0x91 | 0x3C << 8 | 0x5A << 16);
    device->SendShortMessage(0xC4 | 0x59 << 8);
    device->SendLongMessage({0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7});
    EXPECT_EQ(recorder.Bytes(),
              (std::vector<std::uint8_t>{0x91, 0x3C, 0x5A, 0xC4, 0x59, 0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}));
    EXPECT_EQ(recorder.Messages().size(), 3u);
    EXPECT_EQ(recorder.Messages()[0].device, 1);

    recorder.SetOpenFails(0, true);
    EXPECT_EQ(GetMidiSystem().OpenOutput(0), nullptr);
    recorder.SetListFails(true);
    EXPECT_THROW(GetMidiSystem().OutputDeviceNames(), TMidiListError);
    SetMidiSystemForTests(nullptr);
}
