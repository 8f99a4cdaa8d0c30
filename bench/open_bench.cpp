// Opening a document in the main window, as the user waits for it: from the
// open command until the X server has drawn the window with the new strip,
// its tree and its development panels (every paint the open causes is
// delivered, then one round trip to the X server, which has then carried out
// every drawing request sent before it). The open is the File menu's Open
// command as it runs: the check for unsaved changes, which compares the
// document with the one last opened, its file dialog, the open, the new
// document marked unmodified and the dialog destroyed. The dialog is not
// shown; it is answered with the document after the pause a user takes to
// choose. An open's figures leave out the time from the moment the command
// starts building the dialog until the user has chosen, which the user
// spends with the dialog, not waiting for the document; the compare before
// it and the dialog's teardown after the open are waited for.
//
// Documents of 1, 16, 64, 128 and 200 motives (3/4 with a quarter upbeat and
// three flats, every motive with notes and chords) are opened right after
//   - "changed":   a document of the same shape in 2/4, an eighth upbeat and
//                  two sharps (the development panels and every cell take the
//                  new meter and key),
//   - "from 1":    a 1-motive document in 2/4 and two sharps,
//   - "from 200":  a 200-motive document in 2/4 and two sharps,
//   - "unchanged": the same document (meter and key stay).
// Beside them, in the same run, the peer: one repaint of the whole window
// until drawn, the least any open costs.
//
// "First open after start": each size opened once in a fresh process of this
// program, right after its window has shown the period it starts with (eight
// motives in 2/4, two flats) and a second has passed, less than any user takes
// to choose a document, so every control beyond those is made then; five
// processes per size. The process readies its heap and chooses the event
// loop as the program's main() does.
//
// Each figure is the median and the spread (lowest to highest) of the rounds,
// with the processor time of the program per open including the work it
// leaves for later (deferred deletes). The process runs on one core; the
// runs are made quiet, then again with a busy loop on that core.
//
// Goals: on the quiet core every open with a changed meter and key, the
// first open after start among them, within one display frame (16.7 ms); the
// cost grows at most linearly with the motives and no size costs more than a
// larger one.
//
// Run it on a real X server: bench/open_bench_x11.sh starts Xvfb for it.
// Offscreen (QT_QPA_PLATFORM unset or offscreen) it runs without the round
// trip. Options: --rounds N (default 9), --quiet-only, --first-only (only the
// first open after start).

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <sched.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

#include "benchperiod.h"
#include "benchsupport.h"
#include "model/composition.h"
#include "platform/gui/application.h"
#include "platform/heap.h"
#include "platform/midi/recording.h"
#include "platform/programdir.h"
#include "programfolder.h"
#include "shell/commanddialogs.h"
#include "shell/mainwindow.h"
#include "shell/viewparts.h"
#include "views/glyphdrawing.h"

namespace {

using TClock = std::chrono::steady_clock;

constexpr double FRAME_MS = 1000.0 / 60;
constexpr int FIRST_OPEN_RUNS = 5;

struct TShape
{
    int sentences;
    int phrases;
    int motives;
    int Count() const { return sentences * phrases * motives; }
};

const TShape SHAPES[] = {{1, 1, 1}, {2, 2, 4}, {4, 4, 4}, {4, 4, 8}, {4, 5, 10}};
constexpr std::size_t SIZE_COUNT = std::size(SHAPES);

struct TFigure
{
    double median = 0;
    double low = 0;
    double high = 0;
    double cpu = 0;
};

enum TCase { CHANGED, FROM_ONE, FROM_LARGEST, UNCHANGED, CASE_COUNT };
const char* const CASE_NAMES[CASE_COUNT] = {"changed", "from 1", "from 200", "unchanged"};

// One round trip to the X server: when it returns, the server has carried
// out every request sent before, the drawing of the window among them.
void WaitForXServer()
{
    // Offscreen there is no X connection, whatever the interface says.
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr)
        return;
    xcb_connection_t* connection = x11->connection();
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

// Counts the paint requests the event loop delivers, to know when the last
// one has gone through.
class TPaintCounter : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::UpdateRequest || event->type() == QEvent::Paint)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

TPaintCounter* paintCounter = nullptr;

// Delivers every event the open left, until a pass paints nothing more, then
// waits for the X server.
void DrainUntilDrawn()
{
    for (int pass = 0; pass < 20; ++pass) {
        const int before = paintCounter->count;
        QApplication::processEvents();
        if (paintCounter->count == before)
            break;
    }
    WaitForXServer();
}

// What is left once the window is drawn: deferred deletes and the like, then
// a pause as between two commands of a user.
void Settle()
{
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    DrainUntilDrawn();
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
    QApplication::processEvents();
}

// Runs the window's Open command with a document chosen: answers its file
// dialog, without showing it, after the pause a user takes to choose, and
// times the dialog from the moment the window gets it as a child, when its
// building starts, until the answer. No open here leaves unsaved changes:
// the question about them is noted and cancelled, and the open counts as
// failed.
class TChosenDocument : public QObject, public TCommandDialogs
{
public:
    explicit TChosenDocument(TMainWindow& window) : window(window)
    {
        window.SetCommandDialogs(this);
        window.installEventFilter(this);
    }
    ~TChosenDocument() override { window.SetCommandDialogs(nullptr); }
    TChosenDocument(const TChosenDocument&) = delete;
    TChosenDocument& operator=(const TChosenDocument&) = delete;

    std::string RunFileDialog(QFileDialog*) override
    {
        QEventLoop choosing;
        QTimer::singleShot(CHOOSING_MS, &choosing, &QEventLoop::quit);
        choosing.exec();
        dialogMs = Milliseconds(TClock::now() - dialogStart);
        dialogCpuMs = ProcessCpuMs() - dialogCpuStart;
        answered = dialogStarted;
        return path;
    }
    TSaveAnswer AskToSave(const std::string&, const std::string&, QWidget*) override
    {
        askedToSave = true;
        return TSaveAnswer::CANCEL;
    }

    // The Open command with this document chosen; false when it did not
    // open.
    bool Open(const std::string& document)
    {
        path = document;
        askedToSave = false;
        dialogStarted = false;
        answered = false;
        window.Open();
        return answered && !askedToSave && window.GetPeriodData()->title == document;
    }
    // The last open's dialog until the answer: its time and the processor
    // time meanwhile, which the open's figures leave out.
    double DialogMs() const { return dialogMs; }
    double DialogCpuMs() const { return dialogCpuMs; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The dialog is the first widget the command gives the window.
        if (event->type() == QEvent::ChildAdded && !dialogStarted
            && static_cast<QChildEvent*>(event)->child()->isWidgetType()) {
            dialogStarted = true;
            dialogStart = TClock::now();
            dialogCpuStart = ProcessCpuMs();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // A user takes longer to choose a document: what the dialog does
    // meanwhile, such as listing the folder, is done by the answer.
    static constexpr int CHOOSING_MS = 100;

    TMainWindow& window;
    std::string path;
    bool askedToSave = false;
    bool dialogStarted = false;
    bool answered = false;
    TClock::time_point dialogStart{};
    double dialogCpuStart = 0;
    double dialogMs = 0;
    double dialogCpuMs = 0;
};

TFigure Summarise(std::vector<double> times, const std::vector<double>& cpu)
{
    std::sort(times.begin(), times.end());
    std::vector<double> sortedCpu = cpu;
    std::sort(sortedCpu.begin(), sortedCpu.end());
    return {times[times.size() / 2], times.front(), times.back(), sortedCpu[sortedCpu.size() / 2]};
}

struct TDocuments
{
    std::string main[SIZE_COUNT];
    std::string other[SIZE_COUNT];
};

TDocuments DocumentPaths()
{
    const std::string folder = GetProgramDir() + "ptts/";
    TDocuments documents;
    for (std::size_t i = 0; i < SIZE_COUNT; ++i) {
        const std::string count = std::to_string(SHAPES[i].Count());
        documents.main[i] = folder + "bench_" + count + ".ptt";
        documents.other[i] = folder + "bench_" + count + "_other.ptt";
    }
    return documents;
}

bool WriteDocuments(const TDocuments& documents)
{
    for (std::size_t i = 0; i < SIZE_COUNT; ++i) {
        const TShape& shape = SHAPES[i];
        TPeriodData main = BenchPeriod(shape.sentences, shape.phrases, shape.motives);
        TPeriodData other =
            BenchPeriod(shape.sentences, shape.phrases, shape.motives, TKey(2, false), TMeasure(2, 120), 60);
        if (!main.SaveToFile(documents.main[i]).written || !other.SaveToFile(documents.other[i]).written)
            return false;
    }
    return true;
}

class TBench
{
public:
    TBench(TMainWindow& window, TChosenDocument& chosen, const TDocuments& documents, int rounds)
        : window(window),
          chosen(chosen),
          documents(documents),
          rounds(rounds)
    {}

    // Every case at every size, and the peer; false when a document did not
    // open.
    bool Run(TFigure (&figures)[CASE_COUNT][SIZE_COUNT], TFigure& peer)
    {
        for (std::size_t size = 0; size < SIZE_COUNT; ++size)
            for (int kind = 0; kind < CASE_COUNT; ++kind)
                if (!Measure(static_cast<TCase>(kind), size, figures[kind][size]))
                    return false;
        peer = MeasurePeer();
        return true;
    }

private:
    const std::string& Before(TCase kind, std::size_t size) const
    {
        switch (kind) {
        case CHANGED:
            return documents.other[size];
        case FROM_ONE:
            return documents.other[0];
        case FROM_LARGEST:
            return documents.other[SIZE_COUNT - 1];
        default:
            return documents.main[size];
        }
    }

    bool Measure(TCase kind, std::size_t size, TFigure& figure)
    {
        std::vector<double> times;
        std::vector<double> cpu;
        for (int round = 0; round < rounds; ++round) {
            if (!chosen.Open(Before(kind, size)))
                return false;
            Settle();
            const double cpuStart = ProcessCpuMs();
            const TClock::time_point start = TClock::now();
            if (!chosen.Open(documents.main[size]))
                return false;
            DrainUntilDrawn();
            times.push_back(Milliseconds(TClock::now() - start) - chosen.DialogMs());
            Settle();
            cpu.push_back(ProcessCpuMs() - cpuStart - chosen.DialogCpuMs());
        }
        figure = Summarise(times, cpu);
        return true;
    }

    TFigure MeasurePeer()
    {
        std::vector<double> times;
        std::vector<double> cpu;
        for (int round = 0; round < rounds; ++round) {
            Settle();
            const double cpuStart = ProcessCpuMs();
            const TClock::time_point start = TClock::now();
            window.repaint();
            DrainUntilDrawn();
            times.push_back(Milliseconds(TClock::now() - start));
            cpu.push_back(ProcessCpuMs() - cpuStart);
        }
        return Summarise(times, cpu);
    }

    TMainWindow& window;
    TChosenDocument& chosen;
    const TDocuments& documents;
    int rounds;
};

void Print(const char* phase, const TFigure (&figures)[CASE_COUNT][SIZE_COUNT], const TFigure& peer)
{
    std::printf("\n%s: ms until drawn, median [lowest - highest], CPU ms per open (median)\n", phase);
    std::printf("  %-10s", "motives");
    for (const TShape& shape : SHAPES)
        std::printf(" %26d", shape.Count());
    std::printf("\n");
    for (int kind = 0; kind < CASE_COUNT; ++kind) {
        std::printf("  %-10s", CASE_NAMES[kind]);
        for (const TFigure& figure : figures[kind])
            std::printf("  %6.2f [%5.2f-%6.2f] %5.1f", figure.median, figure.low, figure.high, figure.cpu);
        std::printf("\n");
    }
    std::printf("  peer: the whole window repainted until drawn: %.2f ms [%.2f-%.2f], CPU %.1f ms\n", peer.median,
                peer.low, peer.high, peer.cpu);
}

// The goals over rows of quiet figures: the worst median, whether the cost
// grows at most linearly and whether no size costs more than a larger one.
struct TJudgement
{
    double worst = 0;
    bool linear = true;
    bool monotonic = true;

    void Judge(const TFigure (&row)[SIZE_COUNT])
    {
        for (std::size_t i = 0; i < SIZE_COUNT; ++i) {
            worst = std::max(worst, row[i].median);
            // No size costs more than a larger one (10 % or 0.3 ms of noise).
            for (std::size_t j = i + 1; j < SIZE_COUNT; ++j)
                monotonic = monotonic && row[i].median <= std::max(row[j].median * 1.1, row[j].median + 0.3);
        }
        // At most linear: the cost per motive above the 1-motive document,
        // at 200 motives, no more than at 16 or 64 (25 % or 5 us of noise).
        const auto perMotive = [&](std::size_t i) { return (row[i].median - row[0].median) / (SHAPES[i].Count() - 1); };
        const double smaller = std::max(perMotive(1), perMotive(2));
        linear = linear && perMotive(SIZE_COUNT - 1) <= std::max(smaller * 1.25, smaller + 0.005);
    }

    bool Print(const char* what) const
    {
        const bool frame = worst <= FRAME_MS;
        std::printf("\ngoal: %s (1 to 200 motives) within one frame, %.1f ms, quiet: worst median %.2f ms: %s\n", what,
                    FRAME_MS, worst, frame ? "met" : "NOT MET");
        std::printf("goal: the cost grows at most linearly with the motives: %s\n", linear ? "met" : "NOT MET");
        std::printf("goal: no size costs more than a larger one: %s\n", monotonic ? "met" : "NOT MET");
        return frame && linear && monotonic;
    }
};

// The goals of the opens in a running program, judged on the quiet figures of
// the cases with a new meter and key.
bool PrintGoals(const TFigure (&figures)[CASE_COUNT][SIZE_COUNT])
{
    TJudgement judgement;
    for (int kind : {CHANGED, FROM_ONE, FROM_LARGEST})
        judgement.Judge(figures[kind]);
    return judgement.Print("every open with a changed meter and key");
}

// What the main window needs to run in this process.
class TProgram
{
public:
    TProgram(int& argc, char** argv) : application(argc, argv)
    {
        SetMidiSystemForTests(&midi);
        application.installEventFilter(&counter);
        paintCounter = &counter;
    }
    ~TProgram()
    {
        paintCounter = nullptr;
        SetMidiSystemForTests(nullptr);
    }
    TProgram(const TProgram&) = delete;
    TProgram& operator=(const TProgram&) = delete;

    // The window shown, its device open and everything it left delivered.
    static void ShowAndSettle(TMainWindow& window)
    {
        window.show();
        while (window.IsOpeningMidiDevice())
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        Settle();
    }

private:
    TRecordingMidiSystem midi;
    TApplication application;
    TPaintCounter counter;
};

// No user opens a document sooner after the window has shown than it takes
// to choose one in a dialog: the program meanwhile does what it does when
// idle.
void WaitAsUserWould()
{
    QEventLoop idle;
    QTimer::singleShot(1000, &idle, &QEventLoop::quit);
    idle.exec();
    Settle();
}

// In a fresh process: the first open of the document after the window has
// shown, printed as "first-open <ms until drawn> <CPU ms>".
int FirstOpenRun(int& argc, char** argv, std::size_t size)
{
    TProgram program(argc, argv);
    if (!LoadGlyphSheet() || size >= SIZE_COUNT)
        return 1;
    const TDocuments documents = DocumentPaths();
    TViewParts parts;
    TMainWindow window(parts);
    TChosenDocument chosen(window);
    TProgram::ShowAndSettle(window);
    WaitAsUserWould();
    const double cpuStart = ProcessCpuMs();
    const TClock::time_point start = TClock::now();
    if (!chosen.Open(documents.main[size]))
        return 1;
    DrainUntilDrawn();
    const double ms = Milliseconds(TClock::now() - start) - chosen.DialogMs();
    Settle();
    std::printf("first-open %.4f %.4f\n", ms, ProcessCpuMs() - cpuStart - chosen.DialogCpuMs());
    std::fflush(stdout);
    window.GetPeriodData()->MarkUnmodified();
    window.close();
    return 0;
}

// Five fresh processes of this program for each size; false when one failed.
bool MeasureFirstOpens(const std::string& self, TFigure (&row)[SIZE_COUNT])
{
    for (std::size_t size = 0; size < SIZE_COUNT; ++size) {
        std::vector<double> times;
        std::vector<double> cpu;
        for (int run = 0; run < FIRST_OPEN_RUNS; ++run) {
            const std::string command = "'" + self + "' first-open-run " + std::to_string(size);
            std::FILE* child = popen(command.c_str(), "r");
            if (child == nullptr)
                return false;
            char line[256];
            double ms = 0;
            double cpuMs = 0;
            bool found = false;
            while (std::fgets(line, sizeof line, child) != nullptr)
                found = found || std::sscanf(line, "first-open %lf %lf", &ms, &cpuMs) == 2;
            if (pclose(child) != 0 || !found)
                return false;
            times.push_back(ms);
            cpu.push_back(cpuMs);
        }
        row[size] = Summarise(times, cpu);
    }
    return true;
}

void PrintFirstOpens(const char* phase, const TFigure (&row)[SIZE_COUNT])
{
    std::printf("\nfirst open after start, %s: ms until drawn, median [lowest - highest], CPU ms (median), "
                "%d fresh processes per size\n",
                phase, FIRST_OPEN_RUNS);
    std::printf("  %-10s", "motives");
    for (const TShape& shape : SHAPES)
        std::printf(" %26d", shape.Count());
    std::printf("\n  %-10s", "first");
    for (const TFigure& figure : row)
        std::printf("  %6.2f [%5.2f-%6.2f] %5.1f", figure.median, figure.low, figure.high, figure.cpu);
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv)
{
    PrepareHeap(PROGRAM_START_HEAP_BYTES);
    UseQtEventLoop();
    int rounds = 9;
    bool busyPhase = true;
    bool warmPhase = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
            rounds = std::max(5, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--quiet-only") == 0)
            busyPhase = false;
        else if (std::strcmp(argv[i], "--first-only") == 0)
            warmPhase = false;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (argc == 3 && std::strcmp(argv[1], "first-open-run") == 0)
        return FirstOpenRun(argc, argv, static_cast<std::size_t>(std::atoi(argv[2])));

    // The program's core: the one it starts on; the processes it starts for
    // the first opens run there too.
    const int core = std::max(0, sched_getcpu());
    Pin(core);

    PrepareProgramFolder();
    std::filesystem::create_directories(GetProgramDir() + "ptts");
    const TDocuments documents = DocumentPaths();
    if (!WriteDocuments(documents))
        return 1;

    // The first opens ask fresh processes before this one starts its own.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe");
    std::printf("first open after start (platform %s), on core %d\nload average before: %s\n",
                std::getenv("QT_QPA_PLATFORM"), core, LoadAverage().c_str());
    TFigure firstQuiet[SIZE_COUNT];
    TFigure firstBusy[SIZE_COUNT];
    if (!MeasureFirstOpens(self, firstQuiet))
        return 1;
    PrintFirstOpens("quiet", firstQuiet);
    std::printf("load average: %s\n", LoadAverage().c_str());
    if (busyPhase) {
        TBusyLoop loop(core);
        if (loop.Started() && !MeasureFirstOpens(self, firstBusy))
            return 1;
        PrintFirstOpens("with a busy loop on the program's core", firstBusy);
        std::printf("load average: %s\n", LoadAverage().c_str());
    }
    if (!warmPhase) {
        TJudgement first;
        first.Judge(firstQuiet);
        first.Print("the first open after start");
        return 0;
    }

    TFigure quiet[CASE_COUNT][SIZE_COUNT];
    TFigure busy[CASE_COUNT][SIZE_COUNT];
    TFigure quietPeer;
    TFigure busyPeer;
    const std::string loadBefore = LoadAverage();
    {
        TProgram program(argc, argv);
        if (!LoadGlyphSheet())
            return 1;
        TViewParts parts;
        TMainWindow window(parts);
        TChosenDocument chosen(window);
        TProgram::ShowAndSettle(window);
        std::printf("\nopening a document in the main window until the X server has drawn it (platform %s), "
                    "%d rounds, on core %d\nload average before: %s\n",
                    qPrintable(QGuiApplication::platformName()), rounds, core, loadBefore.c_str());
        TBench bench(window, chosen, documents, rounds);
        // One pass unmeasured, so that caches and pools are warm.
        TFigure warmup[CASE_COUNT][SIZE_COUNT];
        TFigure warmupPeer;
        if (!TBench(window, chosen, documents, 1).Run(warmup, warmupPeer) || !bench.Run(quiet, quietPeer))
            return 1;
        Print("quiet", quiet, quietPeer);
        std::printf("load average: %s\n", LoadAverage().c_str());
        if (busyPhase) {
            TBusyLoop loop(core);
            if (loop.Started() && !bench.Run(busy, busyPeer))
                return 1;
            Print("with a busy loop on the program's core", busy, busyPeer);
            std::printf("load average: %s\n", LoadAverage().c_str());
        }
        // The documents opened are no changes to keep: closing asks nothing.
        window.GetPeriodData()->MarkUnmodified();
        window.close();
    }
    PrintGoals(quiet);
    TJudgement first;
    first.Judge(firstQuiet);
    first.Print("the first open after start");
    return 0;
}
