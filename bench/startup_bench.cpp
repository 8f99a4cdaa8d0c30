// Start-up of the program, headless: the time from main to the main window
// shown and to the built-in synthesizer ready, and the peak resident set.
// The synthesizer loads its SoundFont as in the program but renders without
// an audio output, so the figure holds on machines without a sound card.

#include <QApplication>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include "platform/gui/application.h"
#include "platform/midi/fluidsynth.h"
#include "platform/programdir.h"
#include "programfolder.h"
#include "shell/mainwindow.h"
#include "shell/viewparts.h"
#include "views/glyphdrawing.h"

namespace {

using TClock = std::chrono::steady_clock;

// The real device list with device 0 the synthesizer, rendering on request.
class TRenderingSynthSystem : public TMidiSystem
{
public:
    std::vector<std::string> OutputDeviceNames() override { return {TFluidSynthDevice::DEVICE_NAME}; }
    std::unique_ptr<TMidiOutDevice> OpenOutput(int number) override
    {
        if (number != 0)
            return nullptr;
        auto synth = std::make_unique<TFluidSynthDevice>(false, soundFont.c_str());
        if (!synth->IsOpen())
            return nullptr;
        ready = TClock::now().time_since_epoch().count();
        return synth;
    }

    std::string soundFont = TFluidSynthDevice::SOUND_FONT;
    // Written on the thread that opens the device.
    std::atomic<TClock::rep> ready{0};
};

// The resident set now, from /proc.
double ResidentMegabytes()
{
    std::FILE* file = std::fopen("/proc/self/statm", "r");
    if (file == nullptr)
        return -1;
    long pages = 0, resident = 0;
    const int read = std::fscanf(file, "%ld %ld", &pages, &resident);
    std::fclose(file);
    return read == 2 ? resident * (sysconf(_SC_PAGESIZE) / 1024.0) / 1024.0 : -1;
}

double Milliseconds(TClock::time_point from, TClock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

} // namespace

int main(int argc, char** argv)
{
    const TClock::time_point start = TClock::now();
    PrepareProgramFolder();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    TRenderingSynthSystem synthSystem;
    // Another SoundFont may be named: bench/startup_bench [file.sf2]
    if (argc > 1 && argv[1][0] != '-')
        synthSystem.soundFont = argv[1];
    SetMidiSystemForTests(&synthSystem);

    TApplication application(argc, argv);
    if (!LoadGlyphSheet())
        return 1;
    TClock::time_point shown{};
    double resident = 0;
    {
        // The window with every part of its screen, as the program makes it.
        TViewParts parts;
        TMainWindow window(&parts);
        window.show();
        QApplication::processEvents();
        shown = TClock::now();
        if (!window.isVisible())
            return 1;
        while (window.IsOpeningMidiDevice())
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        resident = ResidentMegabytes();
    }
    const TClock::time_point ready{TClock::duration(synthSystem.ready.load())};
    if (synthSystem.ready == 0) {
        std::fprintf(stderr, "the synthesizer did not open\n");
        return 1;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("SoundFont: %s\n", synthSystem.soundFont.c_str());
    std::printf("main to main window shown:    %8.1f ms (goal 300)\n", Milliseconds(start, shown));
    std::printf("main to synthesizer ready:    %8.1f ms (goal 300)\n", Milliseconds(start, ready));
    std::printf("resident set after start:     %8.1f MB (goal 80)\n", resident);
    std::printf("peak resident set:            %8.1f MB (goal 80)\n", usage.ru_maxrss / 1024.0);
    SetMidiSystemForTests(nullptr);
    return 0;
}
