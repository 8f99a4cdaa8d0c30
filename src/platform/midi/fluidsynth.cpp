#include "platform/midi/fluidsynth.h"

#include <cstring>
#include <iterator>
#include <string>

#include "platform/midi/alsa.h"
#include "platform/midi/fluidsynthlibrary.h"
#include "platform/textfile.h"

namespace {

// The desktop's sound outputs, tried in this order: PulseAudio (or PipeWire
// through its PulseAudio service), ALSA's default device, then SDL2, which
// reaches further sound systems of its own.
struct TAudioDriver
{
    const char* driver;
    const char* shownName;
};
constexpr TAudioDriver AUDIO_DRIVERS[] = {{"pulseaudio", "PulseAudio"}, {"alsa", "ALSA"}, {"sdl2", "SDL2"}};
constexpr const char* SDL_DRIVER = "sdl2";
constexpr int POLYPHONY = 64;

// "No sound output was found (tried PulseAudio, ALSA and SDL2)."
std::string NoSoundOutputText()
{
    std::string tried;
    const std::size_t count = std::size(AUDIO_DRIVERS);
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0)
            tried += i + 1 == count ? " and " : ", ";
        tried += AUDIO_DRIVERS[i].shownName;
    }
    return "No sound output was found (tried " + tried + ").";
}

void QuietLog(int, const char*, void*) {}

void SilenceFluidSynthLog(const TFluidSynthLibrary& fluid)
{
    for (int level : {FLUID_WARN, FLUID_INFO, FLUID_DBG, FLUID_ERR})
        fluid.setLogFunction(level, QuietLog, nullptr);
}

} // namespace

TFluidSynthDevice::TFluidSynthDevice(bool withAudioOutput, const char* soundFont, const char* library)
{
    fluid = TFluidSynthLibrary::Load(library, problem);
    if (fluid == nullptr)
        return;
    SilenceFluidSynthLog(*fluid);
    SilenceAlsaErrors();
    settings = fluid->newSettings();
    if (settings != nullptr) {
        fluid->settingsSetInt(settings, "synth.midi-channels", 16);
        // Playback sounds a melody, a four-voice chord, a bass and the
        // metronome, with the notes before them dying away; 64 voices hold
        // that several times over, and each voice the synthesizer makes
        // costs memory and time at start.
        fluid->settingsSetInt(settings, "synth.polyphony", POLYPHONY);
        // The audio thread keeps the normal scheduling policy: a real-time
        // thread that the system refuses or starves leaves the program
        // hanging when it shuts the driver down on a busy machine.
        fluid->settingsSetInt(settings, "audio.realtime-prio", 0);
        // Samples are read when a channel selects their instrument, not all
        // at start: a large SoundFont neither delays the start nor fills
        // the memory with instruments nobody plays.
        fluid->settingsSetInt(settings, "synth.dynamic-sample-loading", 1);
        synth = fluid->newSynth(settings);
    }
    if (synth == nullptr) {
        problem = "The synthesizer could not be started.";
        return;
    }
    // The synthesizer opens the file in blocking mode: anything that is no
    // regular file (a named pipe would wait for a writer) is not handed to it.
    if (!IsRegularFile(soundFont) || fluid->loadSoundFont(synth, soundFont, 1) == FLUID_FAILED) {
        problem = std::string("The General MIDI SoundFont ") + soundFont + " could not be read.";
        return;
    }
    if (withAudioOutput && !OpenAudioOutput())
        return;
    open = true;
}

bool TFluidSynthDevice::OpenAudioOutput()
{
    for (const TAudioDriver& audio : AUDIO_DRIVERS) {
        const char* name = audio.driver;
        const TSdlLibrary* sdl = nullptr;
        // The SDL2 output needs the program to start SDL's audio first;
        // SDL leaves the program's signals alone.
        if (std::strcmp(name, SDL_DRIVER) == 0) {
            sdl = TSdlLibrary::Load();
            if (sdl == nullptr)
                continue;
            sdl->setHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
            if (sdl->initSubSystem(SDL_INIT_AUDIO) != 0)
                continue;
        }
        fluid->settingsSetStr(settings, "audio.driver", name);
        driver = fluid->newAudioDriver(settings, synth);
        if (driver != nullptr) {
            sdlAudio = sdl;
            return true;
        }
        if (sdl != nullptr)
            sdl->quitSubSystem(SDL_INIT_AUDIO);
    }
    problem = NoSoundOutputText();
    return false;
}

TFluidSynthDevice::~TFluidSynthDevice()
{
    if (driver != nullptr)
        fluid->deleteAudioDriver(driver);
    if (sdlAudio != nullptr)
        sdlAudio->quitSubSystem(SDL_INIT_AUDIO);
    if (synth != nullptr)
        fluid->deleteSynth(synth);
    if (settings != nullptr)
        fluid->deleteSettings(settings);
}

void TFluidSynthDevice::SendShortMessage(std::uint32_t message)
{
    const int status = message & 0xFF;
    const int channel = status & 0x0F;
    const int data1 = (message >> 8) & 0x7F;
    const int data2 = (message >> 16) & 0x7F;
    std::lock_guard lock(mutex);
    if (!open)
        return;
    switch (status & 0xF0) {
    case 0x80:
        fluid->noteOff(synth, channel, data1);
        break;
    case 0x90:
        if (data2 == 0)
            fluid->noteOff(synth, channel, data1);
        else
            fluid->noteOn(synth, channel, data1, data2);
        break;
    case 0xA0:
        fluid->keyPressure(synth, channel, data1, data2);
        break;
    case 0xB0:
        fluid->controlChange(synth, channel, data1, data2);
        break;
    case 0xC0:
        fluid->programChange(synth, channel, data1);
        break;
    case 0xD0:
        fluid->channelPressure(synth, channel, data1);
        break;
    case 0xE0:
        fluid->pitchBend(synth, channel, data1 | (data2 << 7));
        break;
    default:
        break;
    }
}

void TFluidSynthDevice::SendLongMessage(const std::vector<std::uint8_t>& bytes)
{
    if (bytes.size() < 2 || bytes.front() != 0xF0 || bytes.back() != 0xF7)
        return;
    std::lock_guard lock(mutex);
    if (!open)
        return;
    fluid->sysex(synth, reinterpret_cast<const char*>(bytes.data() + 1), static_cast<int>(bytes.size() - 2), nullptr,
                 nullptr, nullptr, 0);
}

void TFluidSynthDevice::Render(float* left, float* right, int frames)
{
    std::lock_guard lock(mutex);
    if (open)
        fluid->writeFloat(synth, frames, left, 0, 1, right, 0, 1);
}
