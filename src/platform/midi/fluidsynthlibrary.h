#pragma once

#include <SDL.h>
#include <fluidsynth.h>

#include <string>

// FluidSynth, loaded when the synthesizer first starts instead of with the
// program: with the forty-odd libraries it pulls in (SDL2, PulseAudio, JACK,
// the sound file codecs) the dynamic loader would otherwise resolve them all
// before the window could show. The functions the synthesizer uses, found
// in the loaded library.
struct TFluidSynthLibrary
{
    // Loads the library of that name, once; every later call gives the same.
    // Null when it is missing or lacks a function, with the reason in words
    // for the user. Any thread.
    static const TFluidSynthLibrary* Load(const char* fileName, std::string& problem);

    decltype(::fluid_set_log_function)* setLogFunction = nullptr;
    decltype(::new_fluid_settings)* newSettings = nullptr;
    decltype(::delete_fluid_settings)* deleteSettings = nullptr;
    decltype(::fluid_settings_setint)* settingsSetInt = nullptr;
    decltype(::fluid_settings_setstr)* settingsSetStr = nullptr;
    decltype(::new_fluid_synth)* newSynth = nullptr;
    decltype(::delete_fluid_synth)* deleteSynth = nullptr;
    decltype(::fluid_synth_sfload)* loadSoundFont = nullptr;
    decltype(::new_fluid_audio_driver2)* newAudioDriver = nullptr;
    decltype(::delete_fluid_audio_driver)* deleteAudioDriver = nullptr;
    decltype(::fluid_synth_noteon)* noteOn = nullptr;
    decltype(::fluid_synth_noteoff)* noteOff = nullptr;
    decltype(::fluid_synth_key_pressure)* keyPressure = nullptr;
    decltype(::fluid_synth_cc)* controlChange = nullptr;
    decltype(::fluid_synth_program_change)* programChange = nullptr;
    decltype(::fluid_synth_channel_pressure)* channelPressure = nullptr;
    decltype(::fluid_synth_pitch_bend)* pitchBend = nullptr;
    decltype(::fluid_synth_sysex)* sysex = nullptr;
    decltype(::fluid_synth_write_float)* writeFloat = nullptr;
    decltype(::fluid_synth_process)* process = nullptr;
    decltype(::fluid_synth_get_active_voice_count)* activeVoiceCount = nullptr;
};

// SDL2, whose audio the synthesizer's SDL2 output plays through. The
// FluidSynth library depends on it, so it is in memory by then.
struct TSdlLibrary
{
    static constexpr const char* FILE_NAME = "libSDL2-2.0.so.0";

    // Loads it once; null when it is missing. Any thread.
    static const TSdlLibrary* Load();

    decltype(::SDL_SetHint)* setHint = nullptr;
    decltype(::SDL_InitSubSystem)* initSubSystem = nullptr;
    decltype(::SDL_QuitSubSystem)* quitSubSystem = nullptr;
    decltype(::SDL_OpenAudioDevice)* openAudioDevice = nullptr;
    decltype(::SDL_PauseAudioDevice)* pauseAudioDevice = nullptr;
    decltype(::SDL_CloseAudioDevice)* closeAudioDevice = nullptr;
};
