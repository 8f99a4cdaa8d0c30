#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

// For its lifetime leaves the built-in synthesizer no sound server and no
// ALSA device, only SDL2's audio with the given driver: "dummy" takes samples
// at a sound card's pace, a name no driver has leaves no output at all.
class TOnlySdlAudio
{
public:
    explicit TOnlySdlAudio(const char* driver)
        : noDevices(std::filesystem::temp_directory_path()
                    / ("morvane_no_alsa_devices_" + std::to_string(getpid()) + ".conf"))
    {
        std::ofstream(noDevices) << "";
        setenv("PULSE_SERVER", "unix:/nonexistent/pulse/native", 1);
        setenv("ALSA_CONFIG_PATH", noDevices.c_str(), 1);
        setenv("SDL_AUDIODRIVER", driver, 1);
    }

    ~TOnlySdlAudio()
    {
        unsetenv("PULSE_SERVER");
        unsetenv("ALSA_CONFIG_PATH");
        unsetenv("SDL_AUDIODRIVER");
        std::filesystem::remove(noDevices);
    }

    TOnlySdlAudio(const TOnlySdlAudio&) = delete;
    TOnlySdlAudio& operator=(const TOnlySdlAudio&) = delete;

private:
    std::filesystem::path noDevices;
};
