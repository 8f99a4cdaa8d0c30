// Measures the playback timer beside cyclictest (from rt-tests, when it is
// installed), both at the same time and in the same conditions:
//   1. the machine as it is, at a period of 1 ms for 20,000 calls;
//   2. a busy loop pinned to one processor, with the timer's thread and
//      cyclictest pinned to the same one, at 1 ms for 20,000 calls;
//   3. the same busy loop at the playback period of tempo 150 (50 ms).
// For each it prints how late the calls came against their ideal times
// (start + k x period): median, 99th percentile and maximum in microseconds,
// of all calls and of the wake-ups alone (cyclictest skips the periods a stall
// swallowed, while the timer makes up every call it owes), the drift of the
// last call, and the processor time of the timer's thread and of cyclictest
// as a share of one processor. cyclictest runs with its normal (not
// real-time) policy. The load of the machine during each run and the checks
// against the goals come last.

#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "playback/timer.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int LONG_RUN = 20'000;
constexpr double P99_RATIO_GOAL = 1.5;
constexpr double DRIFT_GOAL_US = 1000;
constexpr double CPU_GOAL_PERCENT = 2;
constexpr double CPU_RATIO_GOAL = 1.5;

struct TFigures
{
    double median = 0;
    double p99 = 0;
    double maximum = 0;
};

TFigures Summarise(std::vector<double> lateness)
{
    TFigures figures;
    if (lateness.empty())
        return figures;
    std::sort(lateness.begin(), lateness.end());
    figures.median = lateness[lateness.size() / 2];
    figures.p99 = lateness[lateness.size() * 99 / 100];
    figures.maximum = lateness.back();
    return figures;
}

struct TTimerResult
{
    TFigures lateness;
    TFigures wakeUps;
    int wakeUpCount = 0;
    double drift = 0;
    double cpuPercent = 0;
    std::string policy;
};

double ThreadCpuSeconds()
{
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return time.tv_sec + time.tv_nsec / 1e9;
}

std::string PolicyOfThisThread()
{
    int policy = 0;
    sched_param param{};
    pthread_getschedparam(pthread_self(), &policy, &param);
    policy &= ~SCHED_RESET_ON_FORK;
    if (policy == SCHED_FIFO)
        return "real-time (first in, first out, priority " + std::to_string(param.sched_priority) + ")";
    if (policy == SCHED_RR)
        return "real-time (round robin, priority " + std::to_string(param.sched_priority) + ")";
    return "normal";
}

void PinThisThread(int cpu)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (cpu < 0) {
        for (int i = 0; i < CPU_SETSIZE; ++i)
            CPU_SET(i, &set);
    } else {
        CPU_SET(cpu, &set);
    }
    sched_setaffinity(0, sizeof set, &set);
}

// Runs a timer at the period for the number of calls; its thread is pinned
// to the processor when one is given.
class TTimerRun
{
public:
    TTimerRun(int periodMs, int calls, int cpu) : calls(calls)
    {
        times.reserve(calls);
        timer.period = periodMs;
        timer.onTimer = [this](TRealTimer* sender) { Tick(sender); };
        // The first start creates the timer's thread, which takes the
        // processors of the thread that starts it.
        PinThisThread(cpu);
        timer.Start();
        timer.Stop();
        PinThisThread(-1);
    }

    void Start()
    {
        start = Clock::now();
        timer.Start();
    }

    TTimerResult Wait()
    {
        std::unique_lock lock(mutex);
        done.wait(lock, [&] { return static_cast<int>(times.size()) == calls; });
        const auto period = std::chrono::milliseconds(timer.period);
        std::vector<double> lateness;
        for (int k = 0; k < calls; ++k) {
            const auto late = times[k] - (start + period * (k + 1));
            lateness.push_back(std::chrono::duration<double, std::micro>(late).count());
        }
        // A call is a wake-up when the thread slept for it: the call before
        // it came before its time. After a stall the calls that fell behind
        // follow at once; cyclictest skips those, so only the wake-ups
        // compare with its figures.
        std::vector<double> wakeUps;
        for (int k = 0; k < calls; ++k)
            if (k == 0 || times[k - 1] < start + period * (k + 1))
                wakeUps.push_back(lateness[k]);
        TTimerResult result;
        result.wakeUpCount = static_cast<int>(wakeUps.size());
        result.wakeUps = Summarise(wakeUps);
        result.drift = lateness.back();
        result.lateness = Summarise(lateness);
        const double wall = std::chrono::duration<double>(times.back() - times.front()).count();
        result.cpuPercent = wall > 0 ? 100 * (lastCpu - firstCpu) / wall : 0;
        result.policy = policy;
        return result;
    }

private:
    void Tick(TRealTimer* sender)
    {
        const Clock::time_point now = Clock::now();
        std::lock_guard lock(mutex);
        if (static_cast<int>(times.size()) == calls)
            return;
        times.push_back(now);
        if (times.size() == 1) {
            firstCpu = ThreadCpuSeconds();
            policy = PolicyOfThisThread();
        }
        if (static_cast<int>(times.size()) == calls) {
            lastCpu = ThreadCpuSeconds();
            sender->Stop();
            done.notify_one();
        }
    }

    const int calls;
    std::mutex mutex;
    std::condition_variable done;
    std::vector<Clock::time_point> times;
    Clock::time_point start;
    double firstCpu = 0;
    double lastCpu = 0;
    std::string policy;
    TRealTimer timer; // last: its thread stops before the fields above go
};

// Takes from the calling thread what a desktop user does not have: the
// privilege to go beyond the real-time priority limit, which is set to 0 for
// the process. Threads this thread starts inherit that, so a timer made here
// runs with the normal policy; cyclictest, started from another thread,
// keeps its rights and runs with the normal policy as it is told. True when
// a thread started here can no longer take a real-time policy.
bool DropRealTimeRightsOfThisThread()
{
    rlimit limit{0, 0};
    setrlimit(RLIMIT_RTPRIO, &limit);
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (syscall(SYS_capget, &header, data) == 0) {
        const unsigned mask = ~(1u << CAP_SYS_NICE);
        for (auto& part : data) {
            part.effective &= mask;
            part.permitted &= mask;
            part.inheritable &= mask;
        }
        syscall(SYS_capset, &header, data);
    }
    sched_param param{};
    param.sched_priority = 1;
    bool refused = false;
    std::thread probe([&] { refused = pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) != 0; });
    probe.join();
    return refused;
}

bool normalPolicy = false;

bool CyclictestInstalled()
{
    return std::system("command -v cyclictest >/dev/null 2>&1") == 0;
}

// Runs cyclictest with the normal policy for the number of loops at the
// interval, pinned to the processor when one is given; returns its lateness
// in microseconds and its processor time (cyclictest's with its shell's),
// nothing when it did not run.
double ChildrenCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct TCyclictestResult
{
    TFigures lateness;
    double cpuPercent = 0;
};

std::optional<TCyclictestResult> RunCyclictest(int intervalUs, int loops, int cpu)
{
    std::string command = "cyclictest --default-system -q -v -i " + std::to_string(intervalUs) + " -l "
                          + std::to_string(loops);
    if (cpu >= 0)
        command += " -a " + std::to_string(cpu);
    command += " 2>/dev/null";
    const double cpuBefore = ChildrenCpuSeconds();
    const Clock::time_point started = Clock::now();
    FILE* output = popen(command.c_str(), "r");
    if (output == nullptr)
        return std::nullopt;
    std::vector<double> lateness;
    char line[256];
    while (std::fgets(line, sizeof line, output) != nullptr) {
        int thread = 0;
        int count = 0;
        int value = 0;
        if (std::sscanf(line, " %d: %d: %d", &thread, &count, &value) == 3)
            lateness.push_back(value);
    }
    if (pclose(output) != 0 || lateness.empty())
        return std::nullopt;
    TCyclictestResult result;
    result.lateness = Summarise(lateness);
    const double wall = std::chrono::duration<double>(Clock::now() - started).count();
    result.cpuPercent = 100 * (ChildrenCpuSeconds() - cpuBefore) / wall;
    return result;
}

// A process that keeps one processor busy until it is ended.
class TBusyLoop
{
public:
    explicit TBusyLoop(int cpu)
    {
        child = fork();
        if (child == 0) {
            PinThisThread(cpu);
            volatile unsigned long counter = 0;
            for (;;)
                counter = counter + 1;
        }
    }
    ~TBusyLoop()
    {
        if (child > 0) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
    }
    TBusyLoop(const TBusyLoop&) = delete;
    TBusyLoop& operator=(const TBusyLoop&) = delete;

private:
    pid_t child = -1;
};

// The share of all processors that was busy between two readings of
// /proc/stat, in percent.
class TMachineLoad
{
public:
    TMachineLoad() { Read(busyAtStart, totalAtStart); }
    double BusyPercent() const
    {
        unsigned long long busy = 0;
        unsigned long long total = 0;
        Read(busy, total);
        return total > totalAtStart ? 100.0 * (busy - busyAtStart) / (total - totalAtStart) : 0;
    }

private:
    static void Read(unsigned long long& busy, unsigned long long& total)
    {
        std::ifstream stat("/proc/stat");
        std::string cpu;
        unsigned long long user = 0, nice = 0, system = 0, idle = 0, iowait = 0, irq = 0, softirq = 0, steal = 0;
        stat >> cpu >> user >> nice >> system >> idle >> iowait >> irq >> softirq >> steal;
        busy = user + nice + system + irq + softirq + steal;
        total = busy + idle + iowait;
    }
    unsigned long long busyAtStart = 0;
    unsigned long long totalAtStart = 0;
};

std::string LoadAverage()
{
    std::ifstream file("/proc/loadavg");
    double one = 0, five = 0, fifteen = 0;
    file >> one >> five >> fifteen;
    char text[64];
    std::snprintf(text, sizeof text, "%.2f %.2f %.2f", one, five, fifteen);
    return text;
}

struct TScenario
{
    const char* name;
    int periodMs;
    int calls;
    bool busy;
};

struct TOutcome
{
    TTimerResult timer;
    std::optional<TCyclictestResult> cyclictest;
};

TOutcome Run(const TScenario& scenario, int cpu, bool withCyclictest)
{
    const int pinned = scenario.busy ? cpu : -1;
    std::optional<TBusyLoop> busyLoop;
    if (scenario.busy)
        busyLoop.emplace(cpu);
    TMachineLoad load;
    std::optional<TTimerRun> made;
    std::thread maker([&] {
        if (normalPolicy)
            DropRealTimeRightsOfThisThread();
        made.emplace(scenario.periodMs, scenario.calls, pinned);
    });
    maker.join();
    TTimerRun& timer = *made;
    TOutcome outcome;
    std::thread cyclictest;
    if (withCyclictest)
        cyclictest = std::thread(
            [&] { outcome.cyclictest = RunCyclictest(scenario.periodMs * 1000, scenario.calls, pinned); });
    timer.Start();
    outcome.timer = timer.Wait();
    if (cyclictest.joinable())
        cyclictest.join();
    busyLoop.reset();

    std::printf("\n%s: period %d ms, %d calls%s\n", scenario.name, scenario.periodMs, scenario.calls,
                scenario.busy ? (", busy loop and both timers on processor " + std::to_string(cpu)).c_str() : "");
    std::printf("  machine during the run: %.0f %% of all processors busy, load average %s\n", load.BusyPercent(),
                LoadAverage().c_str());
    const TTimerResult& t = outcome.timer;
    std::printf("  timer       lateness (us): median %8.1f  p99 %8.1f  max %8.1f  (all %d calls)\n", t.lateness.median,
                t.lateness.p99, t.lateness.maximum, scenario.calls);
    std::printf("  timer       lateness (us): median %8.1f  p99 %8.1f  max %8.1f  (%d wake-ups)\n", t.wakeUps.median,
                t.wakeUps.p99, t.wakeUps.maximum, t.wakeUpCount);
    std::printf("  timer       drift of the last call %.1f us, thread CPU %.2f %% of one processor, policy %s\n",
                t.drift, t.cpuPercent, t.policy.c_str());
    if (outcome.cyclictest) {
        const TFigures& c = outcome.cyclictest->lateness;
        std::printf("  cyclictest  lateness (us): median %8.1f  p99 %8.1f  max %8.1f\n", c.median, c.p99, c.maximum);
        std::printf("  cyclictest  CPU %.2f %% of one processor\n", outcome.cyclictest->cpuPercent);
        std::printf("  p99 ratio timer / cyclictest: %.2f (all calls), %.2f (wake-ups)\n",
                c.p99 > 0 ? t.lateness.p99 / c.p99 : 0.0, c.p99 > 0 ? t.wakeUps.p99 / c.p99 : 0.0);
    } else {
        std::printf("  cyclictest  did not run\n");
    }
    return outcome;
}

void Check(const char* goal, bool met)
{
    std::printf("  %-66s %s\n", goal, met ? "met" : "NOT MET");
}

} // namespace

// timer_bench [--real-time]: the timer runs with the normal policy, as for a
// desktop user without real-time rights, unless --real-time is given (then
// it takes a real-time policy where the system lets it). The busy loop and
// both timers use the last processor this process may run on.
int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const bool realTime = argc > 1 && std::string(argv[1]) == "--real-time";
    bool normal = false;
    if (!realTime) {
        std::thread probe([&] { normal = DropRealTimeRightsOfThisThread(); });
        probe.join();
    }
    normalPolicy = !realTime;
    const bool withCyclictest = CyclictestInstalled();
    const int processors = static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN));
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    sched_getaffinity(0, sizeof allowed, &allowed);
    int cpu = processors - 1;
    while (cpu > 0 && !CPU_ISSET(cpu, &allowed))
        --cpu;
    std::printf("timer benchmark: %d processors, load average at start %s%s\n", processors, LoadAverage().c_str(),
                withCyclictest ? "" : "; cyclictest is not installed (package rt-tests): no comparison");
    std::printf("timer policy asked for: %s\n",
                realTime ? "real-time where allowed" : normal ? "normal (real-time rights dropped)" : "real-time rights could not be dropped");

    const TOutcome quiet = Run({"1. as the machine is", 1, LONG_RUN, false}, cpu, withCyclictest);
    const TOutcome busy = Run({"2. busy loop", 1, LONG_RUN, true}, cpu, withCyclictest);
    Run({"3. busy loop at the period of tempo 150", 50, 100, true}, cpu, withCyclictest);

    std::printf("\ngoals:\n");
    auto ratioMet = [](const TOutcome& outcome, const TFigures& figures) {
        return outcome.cyclictest && figures.p99 <= P99_RATIO_GOAL * outcome.cyclictest->lateness.p99;
    };
    Check("p99 lateness <= 1.5 x cyclictest's, machine as it is, all calls", ratioMet(quiet, quiet.timer.lateness));
    Check("p99 lateness <= 1.5 x cyclictest's, machine as it is, wake-ups", ratioMet(quiet, quiet.timer.wakeUps));
    Check("p99 lateness <= 1.5 x cyclictest's, busy loop, all calls", ratioMet(busy, busy.timer.lateness));
    Check("p99 lateness <= 1.5 x cyclictest's, busy loop, wake-ups", ratioMet(busy, busy.timer.wakeUps));
    Check("drift over 20,000 calls <= 1 ms, machine as it is", std::abs(quiet.timer.drift) <= DRIFT_GOAL_US);
    Check("drift over 20,000 calls <= 1 ms, busy loop", std::abs(busy.timer.drift) <= DRIFT_GOAL_US);
    Check("thread CPU <= 2 % of one processor at 1 ms", quiet.timer.cpuPercent <= CPU_GOAL_PERCENT);
    auto cpuMet = [](const TOutcome& outcome) {
        return outcome.cyclictest && outcome.timer.cpuPercent <= CPU_RATIO_GOAL * outcome.cyclictest->cpuPercent;
    };
    Check("thread CPU <= 1.5 x cyclictest's at 1 ms, machine as it is", cpuMet(quiet));
    Check("thread CPU <= 1.5 x cyclictest's at 1 ms, busy loop", cpuMet(busy));
    return 0;
}
