// The stored instrument sets listed, as the main window's set list and the
// set dialogs list them on every fill: the time to build the list from a
// folder of 2,000 and of 4,000 sets, their files named with ".xml" and,
// beside them, with ".XML", which the list takes without regard to case;
// and the time to fill the instrument editor's open dialog from the same
// folder. Goal: at most 100 ms for 2,000 sets, either case, so that a set
// list or dialog opens at once. Median and spread of the runs.
//
//   set_list_bench [--runs N]
//
// It runs offscreen and fills the folder "instruments" of its own program
// folder (build/bench/set_list/).

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "benchsupport.h"
#include "forms/openinstrform.h"
#include "model/commonconsts.h"
#include "model/messagebundle.h"
#include "platform/programdir.h"
#include "playback/instrconflist.h"

namespace {

constexpr double GOAL_MS = 100;
constexpr int COUNTS[] = {2000, 4000};
constexpr const char* EXTENSIONS[] = {".xml", ".XML"};

// The folder holds just that many sets, their files named with the
// extension.
void FillFolder(int count, const char* extension)
{
    const std::filesystem::path folder = std::filesystem::path(GetProgramDir()) / INSTRUMENTS_FOLDER;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Set %04d", i);
        std::ofstream(folder / (name + std::string(extension)))
            << "<INSTRUMENT_CONF><MELODY_VOICE PITCH=\"20\"/></INSTRUMENT_CONF>\r\n";
    }
}

template <typename TWork>
TSummary Time(int runs, const TWork& work)
{
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(Milliseconds(std::chrono::steady_clock::now() - start));
    }
    return Summarise(times);
}

void Print(const char* what, const TSummary& summary)
{
    std::printf("  %-28s %9.1f ms  (%.1f to %.1f)%s\n", what, summary.median, summary.low, summary.high,
                summary.median > GOAL_MS ? "  over the goal" : "");
}

} // namespace

int main(int argc, char** argv)
{
    int runs = 5;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    TEngMessageBundle bundle;

    std::printf("Stored sets listed, median of %d runs (load %s); goal: %.0f ms at 2,000 sets\n", runs,
                LoadAverage().c_str(), GOAL_MS);
    for (const int count : COUNTS)
        for (const char* extension : EXTENSIONS) {
            FillFolder(count, extension);
            std::printf("%d sets named *%s\n", count, extension);
            std::size_t listed = 0;
            Print("the list", Time(runs, [&listed] { listed = TInstrConfList().GetNames().size(); }));
            Print("the open dialog filled", Time(runs, [&bundle] { TOpenInstrumentForm form(nullptr, &bundle); }));
            if (listed != static_cast<std::size_t>(count))
                std::printf("  listed %zu of %d sets\n", listed, count);
        }
    std::filesystem::remove_all(std::filesystem::path(GetProgramDir()) / INSTRUMENTS_FOLDER);
    return 0;
}
