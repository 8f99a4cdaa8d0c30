// The variant chooser while the pointer works in it.
//
// 1. Move to paint: one pointer move forwarded to the open view (the canvas's
//    path) until both columns are drawn into the view's picture and copied to
//    its front image. The columns stand in for the real ones with the same
//    amount of drawing: a filled background, fifteen rows of glyph bars and
//    framed boxes, the hovered row marked. Goal: at most 2 ms per move.
// 2. Timer: the processor time the view's timer thread uses per second while
//    the chooser is open, at the note columns' 1 and 2 ms periods (ticks go
//    through the message panel and are handled on this thread). Goal: at
//    most 5 % of one core. Beside it: the time spent inside the view's
//    handler (the posting), and a bare timer with an empty handler at the
//    same period, which shows what the machine charges for the wake-ups.

#include <QApplication>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "chooser/floatingform.h"
#include "chooser/variantstrategy.h"
#include "chooser/variantview.h"
#include "midiport/player.h"
#include "model/messagebundle.h"
#include "painting_bench.h"
#include "platform/gui/pointer.h"
#include "playback/instruments.h"
#include "playback/timer.h"
#include "shell/messagepanel.h"
#include "support/emptyviewparts.h"
#include "support/fakenotemodel.h"
#include "support/service_doubles.h"
#include "variantmodels/variantmodel.h"
#include "views/glyphdrawing.h"

namespace {

// A column with the drawing of a full candidate column; a move redraws both
// columns, as a column switch does.
class TBenchColumn : public TVariantStrategy
{
public:
    TBenchColumn(TVariantView* view, int interval) : view(view), interval(interval) {}

    void HandlePushThrough(int, int, bool) override {}
    void DrawColumn(int column) override
    {
        TCanvas& canvas = *view->GetBackCanvas();
        canvas.pen.color = clBlack;
        canvas.brush.color = column == view->GetActiveColumn() ? 0xF0FFF0 : 0xFFFFFF;
        canvas.Rectangle(0, 0, TVariantView::COLUMN_WIDTH, TVariantView::VIEW_HEIGHT);
        for (int row = 0; row < 15; ++row) {
            const int top = 5 + row * 28;
            canvas.brush.color = row == hovered ? 0x80FF80 : 0xE0E0E0;
            canvas.Rectangle(8, top, 232, top + 26);
            PaintGlyphAt(canvas, 10, top + 3, GLYPH_CHOOSER_COLUMNS[row % 4], *view->GetGlyphs());
        }
        canvas.pen.color = view->GetClipMaker().GetEdgeColor();
        canvas.MoveTo(column == 0 ? 238 : 1, 0);
        canvas.LineTo(column == 0 ? 238 : 1, TVariantView::VIEW_HEIGHT);
    }
    void ClearItems() override {}
    bool FillForPosition(int) override { return true; }
    void LeaveColumn(int) override {}
    void EnterColumn(int) override {}
    bool IsEmpty() override { return false; }
    int GetItemAtY(int) override { return -1; }
    void ApplyHoveredItem() override {}
    bool ActivateCursorClip() override
    {
        view->ActivateViewClip();
        return view->GetClipMaker().ActivateClip(0);
    }
    void PrepareColumn(int) override {}
    void DrawInnerStrip(int) override {}
    void HighlightPitch(int, int) override {}
    void ClearHighlight(int) override {}
    void HandleMouseMove(TShiftState, int, int y, int) override
    {
        hovered = (y - 5) / 28;
        view->DrawColumns();
    }
    bool HandleMouseDown(int, int, int, bool) override { return true; }
    void UpdateMenuPlace(int) override {}
    void HoverMenu(int, int) override {}
    void ShowMenuTitle() override {}
    int GetTimerInterval() override { return interval; }
    void Tick() override
    {
        bool changed = false;
        view->GetClipMaker().StepMouse(changed, false);
        ++ticks;
    }
    int GetSwitchStartLevel() override { return 0; }
    int GetLengthenStartLevel() override { return 0; }
    int GetLengthenStepCut() override { return 0; }

    static inline long ticks = 0;

private:
    TVariantView* view;
    int interval;
    int hovered = -1;
};

class TBenchParts : public TEmptyViewParts
{
public:
    std::unique_ptr<TVariantStrategy> CreateChordStrategy(TVariantView* view) override
    {
        return std::make_unique<TBenchColumn>(view, interval);
    }
    std::unique_ptr<TVariantStrategy> CreateNoteStrategy(TVariantView* view) override
    {
        return std::make_unique<TBenchColumn>(view, interval);
    }
    int interval = 2;
};

// The main window as the open chooser sees it, in advanced mode.
class TBenchService : public TFakeBaseService
{
public:
    TBenchService()
    {
        player = &port;
        bundle = &messages;
        instrumentConf = &instruments;
        advancedMode = true;
    }
    bool IsFloatingFormVisible() override { return true; }

    TPlayer port;
    TEngMessageBundle messages;
    TInstrumentConf instruments;
};

class TTickReceiver : public TPanelMessageReceiver
{
public:
    void DispatchNoteHighlight(int, int, int) override {}
    void DispatchPlayState(int, int) override {}
    void DispatchVariantViewTick() override { view->HandleTick(); }
    TVariantView* view = nullptr;
};

// Processor time spent inside the view's tick handler on the timer thread.
std::atomic<long long> handlerNanoseconds{0};
std::atomic<long> handlerCalls{0};

long long ThisThreadNanoseconds()
{
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return static_cast<long long>(time.tv_sec) * 1000000000LL + time.tv_nsec;
}

std::set<long> ThreadIds()
{
    std::set<long> ids;
    if (DIR* dir = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.')
                ids.insert(std::atol(entry->d_name));
        closedir(dir);
    }
    return ids;
}

// Run time of a thread of this process in seconds, from the scheduler.
double ThreadCpuSeconds(long id)
{
    std::ifstream file("/proc/self/task/" + std::to_string(id) + "/schedstat");
    double nanoseconds = 0;
    file >> nanoseconds;
    return nanoseconds / 1e9;
}

double Percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1))];
}

void MeasureMoves(TVariantView* view)
{
    const TPoint origin = view->GetScreenOrigin();
    std::vector<double> times;
    for (int i = 0; i < 3000; ++i) {
        // Up and down the active column, as a hovering pointer goes.
        const int y = 5 + (i * 7) % 420;
        const auto start = std::chrono::steady_clock::now();
        view->ForwardMouseMove(ssLeft, origin.x + 150, origin.y + y);
        const auto end = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    std::printf("move to both columns repainted (%zu moves): median %.3f ms, p99 %.3f ms, max %.3f ms "
                "(goal <= 2 ms)\n",
                times.size(), Percentile(times, 0.5), Percentile(times, 0.99), Percentile(times, 1.0));
}

void MeasureTimer(TVariantView* view, TBenchParts& parts, TMotive* motive, int period, long timerThread)
{
    view->Close();
    parts.interval = period;
    const TPoint origin = view->GetScreenOrigin();
    view->ShowVariants(nullptr, std::make_unique<TFakeNoteModel>(motive, 120), origin.x + 100, origin.y + 500);
    TBenchColumn::ticks = 0;
    handlerNanoseconds = 0;
    handlerCalls = 0;
    const double cpuStart = ThreadCpuSeconds(timerThread);
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = ThreadCpuSeconds(timerThread) - cpuStart;
    std::printf("timer at %d ms: timer thread %.3f %% of one core, %.0f ticks handled per second (goal <= 5 %%); "
                "inside the handler %.2f us per call, %.3f %% of one core\n",
                period, 100.0 * cpu / seconds, static_cast<double>(TBenchColumn::ticks) / seconds,
                static_cast<double>(handlerNanoseconds) / 1000.0
                    / static_cast<double>(std::max(1L, handlerCalls.load())),
                100.0 * static_cast<double>(handlerNanoseconds) / 1e9 / seconds);
}

// The same timer with a handler that does nothing: what the machine charges
// for the wake-ups alone.
void MeasureBareTimer(int period)
{
    const std::set<long> before = ThreadIds();
    TRealTimer timer;
    timer.period = period;
    timer.onTimer = [](TRealTimer*) {};
    timer.Start();
    long thread = 0;
    for (long id : ThreadIds())
        if (!before.contains(id))
            thread = id;
    const double cpuStart = ThreadCpuSeconds(thread);
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = ThreadCpuSeconds(thread) - cpuStart;
    timer.Stop();
    std::printf("bare timer at %d ms (empty handler, for comparison): %.3f %% of one core\n", period,
                100.0 * cpu / seconds);
}

} // namespace

int main(int argc, char** argv)
{
    const auto application = StartPaintingBench(argc, argv);
    if (!application)
        return 1;

    TBenchService service;
    TTickReceiver receiver;
    TPostMessagePanel panel(nullptr, &receiver);
    service.postMessagePanel = &panel;
    TBenchParts parts;
    TMotive motive(TKey(0, false), TMeasure(2, 120));
    motive.notes = {TNote(0, 20, 120), TNote(120, 22, 60)};

    TVariantView* view = nullptr;
    TWMorvane form(nullptr, &service, nullptr, [&](TWMorvane* owner, TBaseService* s, TBaseActionInterface* a) {
        view = new TVariantView(owner, s, a, &parts);
        return view;
    });
    receiver.view = view;
    // The view's own handler, timed.
    auto handler = view->GetTimer().onTimer;
    view->GetTimer().onTimer = [handler](TRealTimer* sender) {
        const long long start = ThisThreadNanoseconds();
        handler(sender);
        handlerNanoseconds += ThisThreadNanoseconds() - start;
        ++handlerCalls;
    };
    // The timer's thread is made by its first start.
    const std::set<long> before = ThreadIds();
    view->ShowVariants(nullptr, std::make_unique<TFakeNoteModel>(&motive, 120), 100, 500);
    long timerThread = 0;
    for (long id : ThreadIds())
        if (!before.contains(id))
            timerThread = id;
    if (timerThread == 0) {
        std::printf("timer thread not found\n");
        return 1;
    }
    MeasureMoves(view);
    MeasureTimer(view, parts, &motive, 2, timerThread);
    MeasureTimer(view, parts, &motive, 1, timerThread);
    view->StopTimer();
    MeasureBareTimer(2);
    MeasureBareTimer(1);
    view->StopTimer();
    view->Close();
    return 0;
}
