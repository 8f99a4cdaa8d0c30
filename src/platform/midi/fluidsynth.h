#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "platform/midi/output.h"
#include "platform/midi/renderinggate.h"

struct _fluid_hashtable_t;
struct _fluid_synth_t;
struct _fluid_audio_driver_t;
struct TFluidSynthLibrary;
struct TSdlLibrary;

// The built-in General MIDI synthesizer: FluidSynth with the system's
// General MIDI SoundFont, played through the first of the desktop's sound
// outputs that opens (PulseAudio or PipeWire, ALSA, SDL2). The output's
// thread renders only while something sounds (TRenderingGate) and plays
// silence without the synthesizer in between. Without an audio output it
// renders only on request, the same way (tests read the samples).
class TFluidSynthDevice : public TMidiOutDevice
{
public:
    static constexpr const char* DEVICE_NAME = "Built-in synthesizer (FluidSynth)";
    static constexpr const char* SOUND_FONT = "/usr/share/sounds/sf2/default-GM.sf2";
    static constexpr const char* LIBRARY = "libfluidsynth.so.3";

    // The SoundFont is the system's unless another file is named (the
    // benchmarks measure larger ones); the library is loaded on first use,
    // on the thread that opens the device.
    explicit TFluidSynthDevice(bool withAudioOutput, const char* soundFont = SOUND_FONT, const char* library = LIBRARY);
    ~TFluidSynthDevice() override;
    TFluidSynthDevice(const TFluidSynthDevice&) = delete;
    TFluidSynthDevice& operator=(const TFluidSynthDevice&) = delete;

    // False when the library, the SoundFont or every audio output failed to
    // open.
    bool IsOpen() const { return open; }
    // Why it did not open, in words for the user; empty when it opened.
    const std::string& GetProblem() const { return problem; }

    void SendShortMessage(std::uint32_t message) override;
    void SendLongMessage(const std::vector<std::uint8_t>& bytes) override;

    // Renders frames of stereo audio (only meaningful without an audio output).
    void Render(float* left, float* right, int frames);

private:
    // Tries the sound outputs in turn; false, with the problem told, when
    // none opens.
    bool OpenAudioOutput();
    // Opens SDL's default output, playing.
    bool OpenSdlOutput(const TSdlLibrary& sdl);
    // Renders the frames when the gate is open, else fills them with
    // silence; a frame's samples are step floats apart.
    void RenderGated(float* left, float* right, int step, int frames);
    // The outputs' callbacks, on their audio threads.
    static int RenderChannels(void* device, int frames, int effectCount, float* effects[], int channelCount,
                              float* channels[]);
    static void RenderInterleaved(void* device, std::uint8_t* stream, int bytes);

    std::mutex mutex;
    const TFluidSynthLibrary* fluid = nullptr;
    _fluid_hashtable_t* settings = nullptr;
    _fluid_synth_t* synth = nullptr;
    _fluid_audio_driver_t* driver = nullptr;
    // Set when the SDL2 output plays: SDL's audio was started for it.
    const TSdlLibrary* sdlAudio = nullptr;
    std::uint32_t sdlDevice = 0;
    TRenderingGate gate;
    bool open = false;
    std::string problem;
};

// Tells the sound server that the built-in synthesizer's stream is music,
// unless the user named another role. It does so in the environment, which
// no other thread may read meanwhile: call it before any thread starts.
void NameSynthesizerStreamRole();
