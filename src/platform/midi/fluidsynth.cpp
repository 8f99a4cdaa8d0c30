#include "platform/midi/fluidsynth.h"

#include <algorithm>
#include <cstdlib>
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
// The synthesizer's rate (FluidSynth's own), and the frames SDL2 asks for at
// a time: FluidSynth's SDL2 output asked for as many.
constexpr int SAMPLE_RATE = 44100;
constexpr int SDL_BLOCK_FRAMES = 2048;
constexpr int STEREO = 2;
// The role that the sound server is told the synthesizer's stream plays
// (FluidSynth's own choice), where PulseAudio looks for it.
constexpr const char* STREAM_ROLE_VARIABLE = "PULSE_PROP_media.role";
constexpr const char* STREAM_ROLE = "music";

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

void NameSynthesizerStreamRole()
{
    setenv(STREAM_ROLE_VARIABLE, STREAM_ROLE, 0);
}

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
        // FluidSynth's PulseAudio output would name its stream's role in the
        // environment as it opens. This thread may be opening it while the
        // user-interface thread builds the window, reading the environment,
        // and a variable added there may move the environment's array and
        // free the one being read, which crashes that thread. The role is
        // named before any thread starts (NameSynthesizerStreamRole); the
        // output leaves the environment alone.
        fluid->settingsSetStr(settings, "audio.pulseaudio.media-role", "");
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
            if (OpenSdlOutput(*sdl)) {
                sdlAudio = sdl;
                return true;
            }
            sdl->quitSubSystem(SDL_INIT_AUDIO);
            continue;
        }
        fluid->settingsSetStr(settings, "audio.driver", name);
        driver = fluid->newAudioDriver(settings, RenderChannels, this);
        if (driver != nullptr)
            return true;
    }
    problem = NoSoundOutputText();
    return false;
}

bool TFluidSynthDevice::OpenSdlOutput(const TSdlLibrary& sdl)
{
    // FluidSynth's own SDL2 output renders every block; this one asks the
    // gate. SDL converts the samples to what the device takes.
    SDL_AudioSpec wanted{};
    wanted.freq = SAMPLE_RATE;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = STEREO;
    wanted.samples = SDL_BLOCK_FRAMES;
    wanted.callback = RenderInterleaved;
    wanted.userdata = this;
    sdlDevice = sdl.openAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (sdlDevice == 0)
        return false;
    sdl.pauseAudioDevice(sdlDevice, 0);
    return true;
}

void TFluidSynthDevice::RenderGated(float* left, float* right, int step, int frames)
{
    if (!gate.IsOpen()) {
        for (int i = 0; i < frames; ++i)
            left[i * step] = right[i * step] = 0.0f;
        return;
    }
    fluid->writeFloat(synth, frames, left, 0, step, right, 0, step);
    const bool sounding = fluid->activeVoiceCount(synth) > 0 || TRenderingGate::IsAudible(left, step, frames)
                          || TRenderingGate::IsAudible(right, step, frames);
    gate.Rendered(frames, sounding);
}

int TFluidSynthDevice::RenderChannels(void* device, int frames, int effectCount, float* effects[], int channelCount,
                                      float* channels[])
{
    // The synthesizer's output is mixed into the first two channels; any
    // other buffer FluidSynth hands over stays silent.
    for (int i = 0; i < effectCount; ++i)
        std::fill_n(effects[i], frames, 0.0f);
    for (int i = STEREO; i < channelCount; ++i)
        std::fill_n(channels[i], frames, 0.0f);
    if (channelCount < STEREO)
        return FLUID_FAILED;
    static_cast<TFluidSynthDevice*>(device)->RenderGated(channels[0], channels[1], 1, frames);
    return FLUID_OK;
}

void TFluidSynthDevice::RenderInterleaved(void* device, std::uint8_t* stream, int bytes)
{
    auto* samples = reinterpret_cast<float*>(stream);
    const int frames = bytes / static_cast<int>(STEREO * sizeof(float));
    static_cast<TFluidSynthDevice*>(device)->RenderGated(samples, samples + 1, STEREO, frames);
}

TFluidSynthDevice::~TFluidSynthDevice()
{
    if (driver != nullptr)
        fluid->deleteAudioDriver(driver);
    if (sdlDevice != 0)
        sdlAudio->closeAudioDevice(sdlDevice);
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
        return;
    }
    gate.Wake();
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
    gate.Wake();
}

void TFluidSynthDevice::Render(float* left, float* right, int frames)
{
    std::lock_guard lock(mutex);
    if (open)
        RenderGated(left, right, 1, frames);
}
