// The period strip's painting and the program's memory at the document's
// full size, in the main window as the program makes it:
//  - strip repaint: every control of the strip asked to repaint (as a change
//    of the editing modes does), until the X server has drawn, for documents
//    of 1 to 200 motives, beside a peer: a plain Qt widget of the strip's
//    size drawing a picture of its size;
//  - resident memory after opening the 200-motive document minus after the
//    1-motive one, each run in a fresh process (and after scrolling the
//    strip from end to end);
//  - heap in use over 2,000 opens alternating the 200- and the 1-motive
//    document after a warm-up (mallinfo2, Qt's pixmap cache emptied before
//    each reading and counted apart), and the count of widgets.
// Usage: paint_bench [strip|memory|heap]... (all three without arguments).
// Runs on the display QT_QPA_PLATFORM and DISPLAY name; bench/paint_bench_x11.sh
// runs it on Xvfb, quiet and beside a busy loop on its core.

#include <QApplication>
#include <QPainter>
#include <QPixmapCache>
#include <QScrollBar>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <malloc.h>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <xcb/xcb.h>

#include "benchperiod.h"
#include "benchsupport.h"
#include "model/composition.h"
#include "platform/gui/application.h"
#include "platform/gui/paintbox.h"
#include "platform/midi/recording.h"
#include "platform/programdir.h"
#include "programfolder.h"
#include "shell/mainwindow.h"
#include "shell/mainwindowparts.h"
#include "shell/viewparts.h"
#include "views/glyphdrawing.h"

namespace {

using TClock = std::chrono::steady_clock;

constexpr double FRAME_MS = 1000.0 / 60;
constexpr double MEMORY_GOAL_MB = 20;
constexpr double HEAP_GOAL_MB = 1;
constexpr int RUNS = 5;
constexpr int OPENS = 2000;

struct TShape
{
    int sentences;
    int phrases;
    int motives;
    int Count() const { return sentences * phrases * motives; }
};

constexpr TShape SHAPES[] = {{1, 1, 1}, {2, 2, 2}, {2, 4, 4}, {4, 4, 4}, {4, 4, 8}, {5, 5, 8}};

double ResidentMb()
{
    long pages = 0, resident = 0;
    if (std::FILE* file = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(file, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(file);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024.0) / 1024.0;
}

// The heap in use, Qt's pixmap cache emptied first.
double HeapInUseMb()
{
    QPixmapCache::clear();
    const struct mallinfo2 info = mallinfo2();
    return (info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

// Waits until the X server has carried out every request sent so far.
void SyncWithServer()
{
    // Offscreen there is no X connection, whatever the interface says.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection != nullptr)
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

void Settle()
{
    QApplication::processEvents();
    SyncWithServer();
    QApplication::processEvents();
}

std::string DocumentPath(int count)
{
    return GetProgramDir() + "ptts/paint_bench_" + std::to_string(count) + ".ptt";
}

bool WriteDocuments()
{
    std::filesystem::create_directories(GetProgramDir() + "ptts");
    for (const TShape& shape : SHAPES)
        if (!BenchPeriod(shape.sentences, shape.phrases, shape.motives).SaveToFile(DocumentPath(shape.Count())).written)
            return false;
    return true;
}

bool Open(TMainWindow& window, int count)
{
    if (!window.OpenDocumentFrom(DocumentPath(count)))
        return false;
    Settle();
    return true;
}

std::vector<TPaintBox*> StripControls(TMainWindow& window)
{
    std::vector<TPaintBox*> boxes;
    for (QWidget* child : window.GetPeriodStrip()->GetControl()->findChildren<QWidget*>())
        if (auto* box = dynamic_cast<TPaintBox*>(child))
            boxes.push_back(box);
    return boxes;
}

struct THeld
{
    int controls = 0;
    int holding = 0;
    double megabytes = 0;
};

THeld HeldImages(TMainWindow& window)
{
    THeld held;
    for (TPaintBox* box : StripControls(window)) {
        ++held.controls;
        if (box->HoldsFrontImage()) {
            ++held.holding;
            held.megabytes += box->width() * box->height() * 4 / (1024.0 * 1024.0);
        }
    }
    return held;
}

// Scrolls the strip from its start to its end and back, a page at a time,
// letting each position paint.
void ScrollEndToEnd(TMainWindow& window)
{
    QScrollBar* bar = window.GetPeriodStrip()->GetControl()->findChild<QScrollBar*>();
    if (bar == nullptr)
        return;
    const int step = std::max(bar->pageStep() * 4, 1);
    for (int position = 0; position <= bar->maximum(); position += step) {
        bar->setValue(position);
        Settle();
    }
    bar->setValue(0);
    Settle();
}

// The peer: a plain widget as large as the strip's visible part that draws
// a picture of its size each time.
class TPeerWidget : public QWidget
{
public:
    explicit TPeerWidget(QSize size) : picture(size, QImage::Format_RGB32)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        resize(size);
    }

    void Touch() { picture.fill(++shade & 0xFF); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawImage(0, 0, picture);
    }

private:
    QImage picture;
    unsigned shade = 0;
};

void PrintGoal(const char* text, bool met)
{
    std::printf("goal: %s: %s\n", text, met ? "met" : "NOT MET");
}

int StripFigures(TMainWindow& window)
{
    constexpr int ROUNDS = 15;
    QWidget* strip = window.GetPeriodStrip()->GetControl();
    TPeerWidget peer(strip->size());
    peer.move(window.geometry().right() + 10, window.y());
    peer.show();
    Settle();
    std::printf("strip repaint, every control of the strip asked to repaint, until the X server has drawn\n");
    std::printf("(median [lowest-highest] of %d; process CPU median; front images held after it)\n", ROUNDS);
    std::vector<double> stripMedians;
    for (const TShape& shape : SHAPES) {
        if (!Open(window, shape.Count()))
            return 1;
        std::vector<TPaintBox*> boxes = StripControls(window);
        std::vector<double> times, cpu, peerTimes;
        for (int round = 0; round < ROUNDS; ++round) {
            const double cpuStart = ProcessCpuMs();
            const TClock::time_point start = TClock::now();
            for (TPaintBox* box : boxes)
                box->Paint();
            Settle();
            times.push_back(Milliseconds(TClock::now() - start));
            cpu.push_back(ProcessCpuMs() - cpuStart);

            const TClock::time_point peerStart = TClock::now();
            peer.Touch();
            peer.repaint();
            Settle();
            peerTimes.push_back(Milliseconds(TClock::now() - peerStart));
        }
        const TSummary strip = Summarise(times);
        const TSummary peerTime = Summarise(peerTimes);
        const THeld held = HeldImages(window);
        stripMedians.push_back(strip.median);
        std::printf("  %3d motives: %6.2f ms [%6.2f-%6.2f], CPU %6.2f ms; peer %5.2f ms [%5.2f-%5.2f]; "
                    "%3d of %4d controls hold %5.2f MB\n",
                    shape.Count(), strip.median, strip.low, strip.high, Summarise(cpu).median, peerTime.median,
                    peerTime.low, peerTime.high, held.holding, held.controls, held.megabytes);
    }
    std::printf("load average %s\n", LoadAverage().c_str());
    PrintGoal("strip repaint at 200 motives within a frame (16.7 ms)", stripMedians.back() <= FRAME_MS);
    return 0;
}

// One run in this process: the resident set after the 1-motive document,
// after the 200-motive one, and after scrolling its strip end to end.
int MemoryRun(TMainWindow& window)
{
    if (!Open(window, 1))
        return 1;
    const double one = ResidentMb();
    if (!Open(window, MAX_PERIOD_MOTIVES))
        return 1;
    const double full = ResidentMb();
    ScrollEndToEnd(window);
    const double scrolled = ResidentMb();
    const THeld held = HeldImages(window);
    std::printf("memory-run %.3f %.3f %.3f %d %.3f\n", one, full, scrolled, held.holding, held.megabytes);
    return 0;
}

// Runs the memory figure in fresh processes of this program.
int MemoryFigures(const char* self)
{
    std::vector<double> deltas, scrolledDeltas, heldMb;
    for (int run = 0; run < RUNS; ++run) {
        const std::string command = std::string("'") + self + "' memory-run";
        std::FILE* child = popen(command.c_str(), "r");
        if (child == nullptr)
            return 1;
        char line[256];
        double one = 0, full = 0, scrolled = 0, held = 0;
        int holding = 0;
        bool found = false;
        while (std::fgets(line, sizeof line, child) != nullptr)
            found = found
                    || std::sscanf(line, "memory-run %lf %lf %lf %d %lf", &one, &full, &scrolled, &holding, &held) == 5;
        if (pclose(child) != 0 || !found)
            return 1;
        deltas.push_back(full - one);
        scrolledDeltas.push_back(scrolled - one);
        heldMb.push_back(held);
    }
    const TSummary delta = Summarise(deltas);
    const TSummary scrolled = Summarise(scrolledDeltas);
    std::printf("resident memory, 200-motive document minus 1-motive one, fresh process each of %d runs\n", RUNS);
    std::printf("  after opening:                %6.2f MB [%6.2f-%6.2f]\n", delta.median, delta.low, delta.high);
    std::printf("  after scrolling end to end:   %6.2f MB [%6.2f-%6.2f]; strip front images held %.2f MB\n",
                scrolled.median, scrolled.low, scrolled.high, Summarise(heldMb).median);
    std::printf("load average %s\n", LoadAverage().c_str());
    PrintGoal("200 minus 1 motive at most 20 MB", delta.median <= MEMORY_GOAL_MB && scrolled.median <= MEMORY_GOAL_MB);
    return 0;
}

int HeapFigures(TMainWindow& window)
{
    // Warm-up: the caches and pools that fill once.
    for (int open = 0; open < 200; ++open)
        if (!Open(window, open % 2 == 0 ? MAX_PERIOD_MOTIVES : 1))
            return 1;
    std::printf("heap in use over %d opens alternating 200 and 1 motives, after a warm-up of 200, %d runs\n", OPENS,
                RUNS);
    std::vector<double> growth, widgets, cache, times;
    for (int run = 0; run < RUNS; ++run) {
        const double before = HeapInUseMb();
        const int widgetsBefore = static_cast<int>(QApplication::allWidgets().size());
        const TClock::time_point start = TClock::now();
        for (int open = 0; open < OPENS; ++open)
            if (!Open(window, open % 2 == 0 ? MAX_PERIOD_MOTIVES : 1))
                return 1;
        times.push_back(Milliseconds(TClock::now() - start) / OPENS);
        const struct mallinfo2 withCache = mallinfo2();
        const double after = HeapInUseMb();
        cache.push_back((withCache.uordblks + withCache.hblkhd) / (1024.0 * 1024.0) - after);
        growth.push_back(after - before);
        widgets.push_back(static_cast<int>(QApplication::allWidgets().size()) - widgetsBefore);
        std::printf("  run %d: heap %+7.3f MB (%+.2f KB per open), widgets %+d, pixmap cache %.2f MB\n", run + 1,
                    growth.back(), growth.back() * 1024 / OPENS, static_cast<int>(widgets.back()), cache.back());
    }
    const TSummary heap = Summarise(growth);
    const TSummary widgetCount = Summarise(widgets);
    std::printf("  median %+.3f MB [%+.3f..%+.3f], widgets %+d [%+d..%+d], %.1f ms per open\n", heap.median, heap.low,
                heap.high, static_cast<int>(widgetCount.median), static_cast<int>(widgetCount.low),
                static_cast<int>(widgetCount.high), Summarise(times).median);
    std::printf("load average %s\n", LoadAverage().c_str());
    PrintGoal("heap growth over 2,000 opens at most 1 MB", heap.median <= HEAP_GOAL_MB);
    PrintGoal("widget count flat", widgetCount.low == 0 && widgetCount.high == 0);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> parts(argv + 1, argv + argc);
    if (parts.empty())
        parts = {"strip", "memory", "heap"};
    PrepareProgramFolder();
    if (!WriteDocuments())
        return 1;
    // The memory figure asks fresh processes before this one grows.
    for (const std::string& part : parts)
        if (part == "memory" && MemoryFigures(std::filesystem::read_symlink("/proc/self/exe").c_str()) != 0)
            return 1;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    TRecordingMidiSystem midi;
    SetMidiSystemForTests(&midi);
    TApplication application(argc, argv);
    if (!LoadGlyphSheet())
        return 1;
    int result = 0;
    {
        TViewParts viewParts;
        TMainWindow window(viewParts);
        window.show();
        while (window.IsOpeningMidiDevice())
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        Settle();
        std::printf("platform %s\n", qPrintable(QGuiApplication::platformName()));
        for (const std::string& part : parts) {
            if (part == "strip")
                result = result != 0 ? result : StripFigures(window);
            else if (part == "memory-run")
                result = result != 0 ? result : MemoryRun(window);
            else if (part == "heap")
                result = result != 0 ? result : HeapFigures(window);
        }
        std::fflush(stdout);
    }
    SetMidiSystemForTests(nullptr);
    return result;
}
