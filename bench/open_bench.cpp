// Opening a document in the main window: from the command to the window
// painted with the new strip, its tree and its development panels, for
// periods of 1 to 64 motives (3/4 with a quarter upbeat, every motive with
// notes and chords). Goals: 64 motives at most 16 ms, and no size costs more
// than a larger one. Runs headless unless QT_QPA_PLATFORM names another
// platform (bench/open_bench_x11.sh runs it on Xvfb).

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "benchperiod.h"
#include "model/composition.h"
#include "platform/gui/application.h"
#include "platform/midi/recording.h"
#include "platform/programdir.h"
#include "programfolder.h"
#include "shell/mainwindow.h"
#include "shell/viewparts.h"
#include "views/glyphdrawing.h"

namespace {

using TClock = std::chrono::steady_clock;

struct TShape
{
    int sentences;
    int phrases;
    int motives;
};

double Milliseconds(TClock::duration time)
{
    return std::chrono::duration<double, std::milli>(time).count();
}

} // namespace

int main(int argc, char** argv)
{
    PrepareProgramFolder();
    std::filesystem::create_directories(GetProgramDir() + "ptts");
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    TRecordingMidiSystem midi;
    SetMidiSystemForTests(&midi);
    TApplication application(argc, argv);
    if (!LoadGlyphSheet())
        return 1;
    constexpr int ROUNDS = 15;
    const TShape shapes[] = {{1, 1, 1}, {1, 1, 2}, {1, 2, 2}, {2, 2, 2}, {2, 2, 4}, {2, 4, 4}, {4, 4, 4}};
    std::vector<double> medians;
    {
        // The window with every part of its screen, as the program makes it.
        TViewParts parts;
        TMainWindow window(&parts);
        window.show();
        while (window.IsOpeningMidiDevice())
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        QApplication::processEvents();
        std::printf("opening a document in the main window (platform %s), median and best of %d\n",
                    qPrintable(QGuiApplication::platformName()), ROUNDS);
        for (const TShape& shape : shapes) {
            const int count = shape.sentences * shape.phrases * shape.motives;
            const std::string path = GetProgramDir() + "ptts/bench_" + std::to_string(count) + ".ptt";
            TPeriodData period = BenchPeriod(shape.sentences, shape.phrases, shape.motives);
            if (!period.SaveToFile(path))
                return 1;
            std::vector<double> times;
            for (int round = 0; round < ROUNDS; ++round) {
                const TClock::time_point start = TClock::now();
                if (!window.OpenDocumentFrom(path))
                    return 1;
                // Whatever the open left to the event loop: the paints.
                QApplication::processEvents();
                times.push_back(Milliseconds(TClock::now() - start));
            }
            std::sort(times.begin(), times.end());
            medians.push_back(times[times.size() / 2]);
            std::printf("  %2d motives: %7.2f ms median, %7.2f ms best\n", count, times[times.size() / 2],
                        times.front());
        }
    }
    bool monotonic = true;
    for (std::size_t i = 0; i + 1 < medians.size(); ++i)
        monotonic = monotonic && medians[i] <= medians[i + 1] * 1.05;
    std::printf("goal: 64 motives at most 16 ms: %s\n", medians.back() <= 16 ? "met" : "NOT MET");
    std::printf("goal: no size costs more than a larger one (5 %% margin): %s\n", monotonic ? "met" : "NOT MET");
    SetMidiSystemForTests(nullptr);
    return 0;
}
