// Start-up as the user waits for it: from exec until the X server has drawn
// the main window completely, beside a bare Qt 6 main window with a menu bar
// (bench/bare_window.cpp) started the same way on the same display, in
// turns. The X server reports every drawing operation on the screen (the
// Damage extension on the root window); the window is completely drawn at
// the last one after which the screen stays still for a second. Also the
// process's processor time until then, and when its sound was ready: when
// the instrument set had reached the built-in synthesizer. The program takes
// the synthesizer on the window's thread once it has opened and sends it the
// set; the synthesizer's thread that reads the samples of each instrument
// chosen (named TLoadingMidiOutput::THREAD_NAME) takes the set's messages in
// turn. The set has reached the synthesizer when that thread has read samples
// and then stopped for good: the last moment it ran.
//
// A third takes its turn beside them: the bare window that first starts the
// built-in synthesizer on a thread of its own, as the program does
// (bare_window --with-synthesizer). Sound first costs the window time even
// with nothing else to build: the opening thread loads its libraries, maps
// memory and runs on another processor while the window's thread does the
// same, and the two slow each other. It is the floor of a program that
// starts its sound first; the goal stays measured against the bare window.
// It takes no instrument set: its sound is ready when its audio output
// started (the synthesizer's sound thread appeared).
//
//   startup_bench PROGRAM PEER [--runs N] [--busy CPU]
//
// Runs on the display that DISPLAY names, with nothing else drawing on it
// (bench/startup_x11.py makes one, with a window manager and the audio
// output, and runs this quiet and with a busy loop). --busy pins the
// programs and a busy loop to that processor.

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <dirent.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "benchsupport.h"
#include "platform/midi/loadingoutput.h"

namespace {

using TClock = std::chrono::steady_clock;

// The window is drawn once the screen stays still this long.
constexpr auto STILL = std::chrono::milliseconds(1000);
// A caret's blink is no drawing of the window: narrower changes are left out.
constexpr int CARET_WIDTH = 3;
constexpr auto GIVE_UP = std::chrono::seconds(60);
constexpr double GOAL_RATIO = 1.2;
// The peer's option that starts the synthesizer first.
constexpr const char* WITH_SYNTHESIZER = "--with-synthesizer";

// The processor time of the whole process, in milliseconds (the kernel's
// clock ticks); -1 when it has gone.
double ProcessCpu(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::size_t end = text.rfind(')');
    if (end == std::string::npos)
        return -1;
    std::istringstream fields(text.substr(end + 2));
    std::string field;
    long ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i == 14 || i == 15)
            ticks += std::stol(field);
    return 1000.0 * ticks / sysconf(_SC_CLK_TCK);
}

// The folder of the process's threads.
std::string TaskFolder(pid_t pid)
{
    return "/proc/" + std::to_string(pid) + "/task/";
}

// The first thread of the process whose name the test accepts; empty when
// there is none.
template <typename TTest>
std::string FindThread(pid_t pid, TTest accepts)
{
    const std::string folder = TaskFolder(pid);
    DIR* tasks = opendir(folder.c_str());
    if (tasks == nullptr)
        return {};
    std::string found;
    while (dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream comm(folder + entry->d_name + "/comm");
        std::string name;
        std::getline(comm, name);
        if (accepts(name)) {
            found = entry->d_name;
            break;
        }
    }
    closedir(tasks);
    return found;
}

// True when a thread of the process plays sound: SDL2's ("SDLAudioP..."),
// or FluidSynth's own for PulseAudio or ALSA.
bool HasAudioThread(pid_t pid)
{
    return !FindThread(pid, [](const std::string& name) {
                return name.rfind("SDLAudioP", 0) == 0 || name.find("pulse") != std::string::npos
                       || name.find("alsa") != std::string::npos;
            }).empty();
}

// The first number in a file of the thread, after the text that comes
// before it ("" for the file's first); -1 when the thread has gone.
long long ThreadFigure(const std::string& file, const std::string& before)
{
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t at = text.find(before);
    if (!in.is_open() || at == std::string::npos)
        return -1;
    return std::atoll(text.c_str() + at + before.size());
}

// When the program's instrument set has reached the synthesizer: its sample
// loading thread has read samples and then stopped for good. Its processor
// time (the scheduler's, in nanoseconds) changes whenever it has run; the
// set arrived at the last change, once the thread has read. Reading a
// thread's figures in /proc leaves the program alone.
class TSetWatch
{
public:
    explicit TSetWatch(pid_t pid) : pid(pid) {}

    // Looks at the thread again, at the moment seen.
    void Look(TClock::time_point seen)
    {
        if (thread.empty()) {
            thread = FindThread(pid, [](const std::string& name) { return name == TLoadingMidiOutput::THREAD_NAME; });
            if (thread.empty())
                return;
        }
        const std::string folder = TaskFolder(pid) + thread;
        const long long ranNs = ThreadFigure(folder + "/schedstat", "");
        if (ranNs != lastRanNs) {
            lastRanNs = ranNs;
            lastRun = seen;
        }
        // The set's first message makes the synthesizer read samples.
        if (!read)
            read = ThreadFigure(folder + "/io", "rchar: ") > 0;
    }
    // The moment the set reached the synthesizer, once the thread has been
    // still for that long after it.
    std::optional<TClock::time_point> Arrived(TClock::time_point now, std::chrono::milliseconds still) const
    {
        if (!read || now - lastRun < still)
            return std::nullopt;
        return lastRun;
    }

private:
    pid_t pid;
    // The thread's number, once it has appeared.
    std::string thread;
    long long lastRanNs = -1;
    TClock::time_point lastRun{};
    bool read = false;
};

// When sound is ready: the instrument set has reached the synthesizer (the
// program), or the synthesizer's audio output has started (the bare window,
// which takes no set).
enum class TSoundReady { SET_ARRIVED, OUTPUT_STARTED };

struct TRun
{
    double drawnMs = 0;
    double cpuMs = 0;
    // Empty when the sound was not ready by the end of the run: once the
    // window was drawn and a second after, or for the set, when the wait
    // was given up.
    std::optional<double> soundMs;
};

class TDisplay
{
public:
    TDisplay()
    {
        display = XOpenDisplay(nullptr);
        if (display == nullptr) {
            std::fprintf(stderr, "no X display (DISPLAY=%s)\n", std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
            std::exit(2);
        }
        int error = 0;
        if (!XDamageQueryExtension(display, &damageEvent, &error)) {
            std::fprintf(stderr, "the X server has no Damage extension\n");
            std::exit(2);
        }
        damage = XDamageCreate(display, DefaultRootWindow(display), XDamageReportRawRectangles);
        XSync(display, False);
    }
    ~TDisplay()
    {
        XDamageDestroy(display, damage);
        XCloseDisplay(display);
    }
    TDisplay(const TDisplay&) = delete;
    TDisplay& operator=(const TDisplay&) = delete;

    // Waits up to the timeout for drawing on the screen; true when some came
    // (wider than a caret), with every event read.
    bool WaitForDrawing(int timeoutMs)
    {
        if (XPending(display) == 0) {
            pollfd watch{ConnectionNumber(display), POLLIN, 0};
            if (poll(&watch, 1, timeoutMs) <= 0)
                return false;
        }
        bool drawn = false;
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == damageEvent + XDamageNotify) {
                const auto& notify = reinterpret_cast<const XDamageNotifyEvent&>(event);
                if (notify.area.width > CARET_WIDTH)
                    drawn = true;
            }
        }
        return drawn;
    }

    // Reads events until the screen has stayed still for that long.
    void WaitUntilStill(std::chrono::milliseconds still)
    {
        while (WaitForDrawing(static_cast<int>(still.count()))) {
        }
    }

private:
    Display* display = nullptr;
    int damageEvent = 0;
    Damage damage = 0;
};

// Starts the program with the argument, if any.
TRun RunOnce(TDisplay& screen, const char* path, const char* argument, TSoundReady ready, int cpu)
{
    screen.WaitUntilStill(std::chrono::milliseconds(300));
    const TClock::time_point start = TClock::now();
    const pid_t child = fork();
    if (child == 0) {
        Pin(cpu);
        execl(path, path, argument, static_cast<char*>(nullptr));
        std::perror(path);
        _exit(127);
    }
    TRun run;
    TSetWatch set(child);
    TClock::time_point lastDrawing{};
    double cpuAtLastDrawing = 0;
    for (;;) {
        const TClock::time_point now = TClock::now();
        const bool still = lastDrawing != TClock::time_point{} && now - lastDrawing >= STILL;
        if (ready == TSoundReady::SET_ARRIVED && !run.soundMs) {
            if (const std::optional<TClock::time_point> arrived = set.Arrived(now, STILL))
                run.soundMs = Milliseconds(*arrived - start);
        }
        if (now - start > GIVE_UP) {
            std::fprintf(stderr, "%s: %s within %lld s\n", path,
                         still ? "no instrument set reached the synthesizer" : "nothing drawn stayed still",
                         static_cast<long long>(GIVE_UP.count()));
            break;
        }
        if (still && (ready == TSoundReady::OUTPUT_STARTED || run.soundMs))
            break;
        // Every 2 ms a look at the sound until it is ready.
        const bool drawn = screen.WaitForDrawing(run.soundMs ? 20 : 2);
        const TClock::time_point seen = TClock::now();
        if (!run.soundMs) {
            if (ready == TSoundReady::SET_ARRIVED)
                set.Look(seen);
            else if (HasAudioThread(child))
                run.soundMs = Milliseconds(seen - start);
        }
        if (drawn) {
            lastDrawing = seen;
            cpuAtLastDrawing = ProcessCpu(child);
        }
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            std::fprintf(stderr, "%s ended at start-up (status %d)\n", path, status);
            std::exit(1);
        }
    }
    run.drawnMs = Milliseconds(lastDrawing - start);
    run.cpuMs = cpuAtLastDrawing;
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return run;
}

std::vector<double> DrawnTimes(const std::vector<TRun>& runs)
{
    std::vector<double> drawn;
    for (const TRun& run : runs)
        drawn.push_back(run.drawnMs);
    return drawn;
}

void PrintLine(const char* name, const std::vector<TRun>& runs)
{
    std::vector<double> drawn, cpu;
    for (const TRun& run : runs) {
        drawn.push_back(run.drawnMs);
        cpu.push_back(run.cpuMs);
    }
    const TSummary d = Summarise(drawn);
    const TSummary c = Summarise(cpu);
    std::printf("  %-22s drawn: median %6.0f ms (%5.0f .. %5.0f)   CPU until drawn: median %5.0f ms (%4.0f .. %4.0f)\n",
                name, d.median, d.low, d.high, c.median, c.low, c.high);
}

// Prints when the sound was ready; returns in how many runs it was not
// ready by the time the window was drawn.
int PrintSound(const char* name, const std::vector<TRun>& runs)
{
    std::vector<double> sound, lead;
    int soundLate = 0;
    for (const TRun& run : runs) {
        if (!run.soundMs) {
            ++soundLate;
            continue;
        }
        sound.push_back(*run.soundMs);
        lead.push_back(run.drawnMs - *run.soundMs);
        if (*run.soundMs > run.drawnMs)
            ++soundLate;
    }
    const TSummary s = Summarise(sound);
    const TSummary l = Summarise(lead);
    std::printf("  %-22s sound: median %6.0f ms (%5.0f .. %5.0f)   ahead of the window by median %5.0f ms "
                "(%4.0f .. %4.0f)\n",
                name, s.median, s.low, s.high, l.median, l.low, l.high);
    return soundLate;
}

} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc < 3) {
        std::fprintf(stderr, "usage: startup_bench PROGRAM PEER [--runs N] [--busy CPU]\n");
        return 2;
    }
    const char* program = argv[1];
    const char* peer = argv[2];
    int runs = 7;
    int busyCpu = -1;
    for (int i = 3; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--busy") == 0)
            busyCpu = std::atoi(argv[i + 1]);
    }
    TDisplay screen;
    TBusyLoop busy(busyCpu);
    const std::string loadBefore = LoadAverage();
    // One start of each first, not counted: the files in the page cache.
    RunOnce(screen, program, nullptr, TSoundReady::SET_ARRIVED, busyCpu);
    RunOnce(screen, peer, nullptr, TSoundReady::OUTPUT_STARTED, busyCpu);
    RunOnce(screen, peer, WITH_SYNTHESIZER, TSoundReady::OUTPUT_STARTED, busyCpu);
    std::vector<TRun> programRuns, peerRuns, withSoundRuns;
    for (int i = 0; i < runs; ++i) {
        programRuns.push_back(RunOnce(screen, program, nullptr, TSoundReady::SET_ARRIVED, busyCpu));
        peerRuns.push_back(RunOnce(screen, peer, nullptr, TSoundReady::OUTPUT_STARTED, busyCpu));
        withSoundRuns.push_back(RunOnce(screen, peer, WITH_SYNTHESIZER, TSoundReady::OUTPUT_STARTED, busyCpu));
    }
    std::printf("start-up from exec until the X server has drawn the window, %d runs each in turns, %s\n", runs,
                busyCpu >= 0 ? ("busy loop and both programs on processor " + std::to_string(busyCpu)).c_str()
                             : "machine as it is");
    std::printf("  load average before %s, after %s\n", loadBefore.c_str(), LoadAverage().c_str());
    PrintLine("program", programRuns);
    PrintLine("bare Qt window (peer)", peerRuns);
    const int soundLate = PrintSound("program", programRuns);
    PrintLine("bare + synthesizer", withSoundRuns);
    PrintSound("bare + synthesizer", withSoundRuns);
    const double peerMedian = Summarise(DrawnTimes(peerRuns)).median;
    const TSummary withSound = Summarise(DrawnTimes(withSoundRuns));
    std::printf("  bare window + synthesizer start (the floor with sound first): drawn median %.0f ms (%.0f .. %.0f) "
                "= %.2f x the bare window\n",
                withSound.median, withSound.low, withSound.high, withSound.median / peerMedian);
    const double ratio = Summarise(DrawnTimes(programRuns)).median / peerMedian;
    std::printf("  goal: drawn within %.1f x the bare window's median: %.2f x, %s\n", GOAL_RATIO, ratio,
                ratio <= GOAL_RATIO ? "met" : "NOT MET");
    std::printf("  goal: sound ready no later than the window drawn: %d of %d runs later, %s\n", soundLate, runs,
                soundLate == 0 ? "met" : "NOT MET");
    return 0;
}
