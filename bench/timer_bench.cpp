// Measures the playback timer beside cyclictest's measuring thread (from
// rt-tests, when it is installed), both at the same time, at the same
// scheduling policy and in the same conditions:
//   1. the machine as it is, at a period of 1 ms for 10,000 calls;
//   2. a busy loop pinned to one processor, with the timer's thread and
//      cyclictest's pinned to the same one, at 1 ms for 10,000 calls;
//   3. the same busy loop at the playback period of tempo 150 (50 ms), for
//      400 calls, so that the 99th percentile is not the single worst call.
// Each scenario runs five times. For each run: how late the calls came
// against their ideal times (start + k x period), median, 99th percentile
// and maximum in microseconds, of every call. A call the thread makes
// without sleeping, because a stall pushed it past its time, is a note that
// sounds late: these catch-up calls are counted and stay in the figures.
// cyclictest skips the periods a stall swallowed and takes one sample where
// the timer makes a late call for each of them; so that both are counted
// alike, each of cyclictest's samples later than a period stands for the
// calls it swallowed as well, each one period less late than the one before
// (what a catch-up call of the timer would have been). cyclictest reports
// through its histogram at the end, so its measuring thread prints nothing
// while it runs; its processor time is that thread's alone, read from /proc.
// Then the drift of the last call, and the processor time of the timer's
// thread. The medians
// and spreads over the runs, the load of the machine and the checks against
// the goals come last.

#include <dirent.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "benchsupport.h"
#include "playback/timer.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int LONG_RUN = 10'000;
constexpr int TEMPO_RUN = 400;
constexpr int RUNS = 5;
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

// The scheduling policy of a thread, as cyclictest is told it.
struct TPolicy
{
    int policy = SCHED_OTHER;
    int priority = 0;

    std::string Describe() const
    {
        if (policy == SCHED_FIFO)
            return "real-time (first in, first out, priority " + std::to_string(priority) + ")";
        if (policy == SCHED_RR)
            return "real-time (round robin, priority " + std::to_string(priority) + ")";
        return "normal";
    }
    std::string CyclictestOptions() const
    {
        if (policy == SCHED_FIFO)
            return " --policy=fifo -p " + std::to_string(priority);
        if (policy == SCHED_RR)
            return " --policy=rr -p " + std::to_string(priority);
        return " --policy=other";
    }
};

struct TTimerResult
{
    TFigures lateness;
    // Calls made without a sleep: their time had passed when the call
    // before them ended.
    int catchUpCalls = 0;
    double drift = 0;
    double cpuPercent = 0;
    TPolicy policy;
};

double ThreadCpuSeconds()
{
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return time.tv_sec + time.tv_nsec / 1e9;
}

TPolicy PolicyOfThisThread()
{
    TPolicy result;
    sched_param param{};
    pthread_getschedparam(pthread_self(), &result.policy, &param);
    result.policy &= ~SCHED_RESET_ON_FORK;
    result.priority = param.sched_priority;
    return result;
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
        TTimerResult result;
        for (int k = 0; k < calls; ++k) {
            const Clock::time_point due = start + period * (k + 1);
            lateness.push_back(std::chrono::duration<double, std::micro>(times[k] - due).count());
            if (k > 0 && times[k - 1] >= due)
                ++result.catchUpCalls;
        }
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
    TPolicy policy;
    TRealTimer timer; // last: its thread stops before the fields above go
};

// Takes from the calling thread what a desktop user does not have: the
// privilege to go beyond the real-time priority limit, which is set to 0 for
// the process. Threads this thread starts inherit that, so a timer made here
// runs with the normal policy. True when a thread started here can no
// longer take a real-time policy.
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

// The processor time of each thread of the process but its first, in
// seconds, by thread id (the scheduler's own count, in nanoseconds).
std::map<int, double> OtherThreadsCpu(pid_t pid)
{
    std::map<int, double> times;
    const std::string folder = "/proc/" + std::to_string(pid) + "/task";
    DIR* tasks = opendir(folder.c_str());
    if (tasks == nullptr)
        return times;
    while (dirent* entry = readdir(tasks)) {
        const int tid = std::atoi(entry->d_name);
        if (tid <= 0 || tid == pid)
            continue;
        std::ifstream stat(folder + "/" + entry->d_name + "/schedstat");
        double nanoseconds = 0;
        if (stat >> nanoseconds)
            times[tid] = nanoseconds / 1e9;
    }
    closedir(tasks);
    return times;
}

struct TCyclictestResult
{
    TFigures lateness;
    double cpuPercent = 0;
};

// The lateness figures from cyclictest's histogram: one line "bucket count"
// for each microsecond, the samples past the last bucket counted apart (as
// if they were at its end, which makes them kinder). A sample s microseconds
// late at a period of p microseconds also stands for the periods it
// swallowed: s - p, s - 2p, ... while above 0.
std::optional<TFigures> ReadHistogram(FILE* output, int periodUs, int histogramEnd)
{
    std::map<int, long> counts;
    long overflows = 0;
    double maximum = 0;
    char line[256];
    while (std::fgets(line, sizeof line, output) != nullptr) {
        int bucket = 0;
        long count = 0;
        if (std::sscanf(line, "%d %ld", &bucket, &count) == 2) {
            if (count > 0)
                counts[bucket] += count;
        } else if (std::sscanf(line, "# Histogram Overflows: %ld", &count) == 1) {
            overflows = count;
        } else if (std::sscanf(line, "# Max Latencies: %d", &bucket) == 1) {
            maximum = bucket;
        }
    }
    if (overflows > 0)
        counts[histogramEnd] += overflows;
    std::map<int, long> calls = counts;
    for (const auto& [bucket, count] : counts)
        for (int swallowed = bucket - periodUs; swallowed > 0; swallowed -= periodUs)
            calls[swallowed] += count;
    long total = 0;
    for (const auto& [bucket, count] : calls)
        total += count;
    if (total == 0)
        return std::nullopt;
    auto percentile = [&](long rank) {
        long seen = 0;
        for (const auto& [bucket, count] : calls) {
            seen += count;
            if (seen > rank)
                return static_cast<double>(bucket);
        }
        return maximum;
    };
    TFigures figures;
    figures.median = percentile(total / 2);
    figures.p99 = percentile(total * 99 / 100);
    figures.maximum = maximum;
    return figures;
}

// Runs cyclictest's one measuring thread at the policy for the number of
// loops at the interval, pinned to the processor when one is given; its
// lateness and the processor time of its measuring thread, nothing when it
// did not run.
std::optional<TCyclictestResult> RunCyclictest(int intervalUs, int loops, int cpu, const TPolicy& policy)
{
    // Lateness past the histogram's 200 ms is counted apart, its maximum
    // known.
    constexpr int HISTOGRAM_END = 200000;
    std::string command = "exec cyclictest --default-system -q -t 1 -h " + std::to_string(HISTOGRAM_END) + " -i "
                          + std::to_string(intervalUs) + " -l " + std::to_string(loops) + policy.CyclictestOptions();
    if (cpu >= 0)
        command += " -a " + std::to_string(cpu);
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return std::nullopt;
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipeEnds[1], 1);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 2);
        close(pipeEnds[0]);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeEnds[1]);
    // The measuring thread's processor time, read while it runs: its first
    // and last readings and their times.
    std::atomic<bool> finished{false};
    std::optional<std::pair<Clock::time_point, double>> first, last;
    std::thread sampler([&] {
        int measuring = 0;
        while (!finished) {
            const std::map<int, double> threads = OtherThreadsCpu(child);
            const Clock::time_point now = Clock::now();
            if (measuring == 0 && !threads.empty())
                measuring = threads.begin()->first;
            const auto found = threads.find(measuring);
            if (found != threads.end()) {
                if (!first)
                    first.emplace(now, found->second);
                last.emplace(now, found->second);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    FILE* output = fdopen(pipeEnds[0], "r");
    const std::optional<TFigures> figures = ReadHistogram(output, intervalUs, HISTOGRAM_END);
    std::fclose(output);
    int status = 0;
    waitpid(child, &status, 0);
    finished = true;
    sampler.join();
    if (!figures || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    TCyclictestResult result;
    result.lateness = *figures;
    if (first && last && last->first > first->first)
        result.cpuPercent =
            100 * (last->second - first->second) / std::chrono::duration<double>(last->first - first->first).count();
    return result;
}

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

// A timer made on a thread of its own, without real-time rights unless the
// bench was told otherwise.
std::unique_ptr<TTimerRun> MakeTimer(int periodMs, int calls, int cpu)
{
    std::unique_ptr<TTimerRun> made;
    std::thread maker([&] {
        if (normalPolicy)
            DropRealTimeRightsOfThisThread();
        made = std::make_unique<TTimerRun>(periodMs, calls, cpu);
    });
    maker.join();
    return made;
}

TOutcome RunOnce(const TScenario& scenario, int cpu, bool withCyclictest)
{
    const int pinned = scenario.busy ? cpu : -1;
    std::optional<TBusyLoop> busyLoop;
    if (scenario.busy)
        busyLoop.emplace(cpu);
    // The policy the timer's thread gets, for cyclictest to run at it too.
    std::unique_ptr<TTimerRun> probe = MakeTimer(scenario.periodMs, 2, pinned);
    probe->Start();
    const TPolicy policy = probe->Wait().policy;
    probe.reset();
    std::unique_ptr<TTimerRun> timer = MakeTimer(scenario.periodMs, scenario.calls, pinned);
    TOutcome outcome;
    std::thread cyclictest;
    if (withCyclictest)
        cyclictest = std::thread(
            [&] { outcome.cyclictest = RunCyclictest(scenario.periodMs * 1000, scenario.calls, pinned, policy); });
    timer->Start();
    outcome.timer = timer->Wait();
    if (cyclictest.joinable())
        cyclictest.join();
    return outcome;
}

struct TSpread
{
    double median = 0;
    double low = 0;
    double high = 0;
};

TSpread Spread(std::vector<double> values)
{
    TSpread spread;
    if (values.empty())
        return spread;
    std::sort(values.begin(), values.end());
    spread.median = values[values.size() / 2];
    spread.low = values.front();
    spread.high = values.back();
    return spread;
}

// Medians over the runs of one scenario.
struct TScenarioFigures
{
    TSpread timerP99;
    TSpread cyclictestP99;
    TSpread drift;
    TSpread timerCpu;
    TSpread cyclictestCpu;
    bool withCyclictest = false;
};

template <typename TValue>
TSpread SpreadOf(const std::vector<TOutcome>& outcomes, TValue value)
{
    std::vector<double> values;
    for (const TOutcome& outcome : outcomes)
        if (auto v = value(outcome))
            values.push_back(*v);
    return Spread(values);
}

void PrintSpread(const char* name, const TSpread& spread, const char* unit)
{
    std::printf("    %-38s median %9.1f %s  (%.1f .. %.1f)\n", name, spread.median, unit, spread.low, spread.high);
}

TScenarioFigures Run(const TScenario& scenario, int cpu, bool withCyclictest)
{
    TMachineLoad load;
    std::vector<TOutcome> outcomes;
    std::printf("\n%s: period %d ms, %d calls, %d runs%s\n", scenario.name, scenario.periodMs, scenario.calls, RUNS,
                scenario.busy ? (", busy loop and both timers on processor " + std::to_string(cpu)).c_str() : "");
    for (int run = 0; run < RUNS; ++run) {
        outcomes.push_back(RunOnce(scenario, cpu, withCyclictest));
        const TOutcome& o = outcomes.back();
        const TTimerResult& t = o.timer;
        std::printf("  run %d: timer lateness (us) median %7.1f p99 %8.1f max %8.1f, %d catch-up calls (late "
                    "notes), drift %.1f us, CPU %.2f %%, policy %s\n",
                    run + 1, t.lateness.median, t.lateness.p99, t.lateness.maximum, t.catchUpCalls, t.drift,
                    t.cpuPercent, t.policy.Describe().c_str());
        if (o.cyclictest)
            std::printf("         cyclictest       median %7.1f p99 %8.1f max %8.1f, measuring thread CPU %.2f %%\n",
                        o.cyclictest->lateness.median, o.cyclictest->lateness.p99, o.cyclictest->lateness.maximum,
                        o.cyclictest->cpuPercent);
        else
            std::printf("         cyclictest did not run\n");
    }
    TScenarioFigures figures;
    figures.withCyclictest = withCyclictest;
    using TMaybe = std::optional<double>;
    figures.timerP99 = SpreadOf(outcomes, [](const TOutcome& o) -> TMaybe { return o.timer.lateness.p99; });
    figures.cyclictestP99 = SpreadOf(outcomes, [](const TOutcome& o) -> TMaybe {
        return o.cyclictest ? TMaybe(o.cyclictest->lateness.p99) : std::nullopt;
    });
    figures.drift = SpreadOf(outcomes, [](const TOutcome& o) -> TMaybe { return std::abs(o.timer.drift); });
    figures.timerCpu = SpreadOf(outcomes, [](const TOutcome& o) -> TMaybe { return o.timer.cpuPercent; });
    figures.cyclictestCpu = SpreadOf(outcomes, [](const TOutcome& o) -> TMaybe {
        return o.cyclictest ? TMaybe(o.cyclictest->cpuPercent) : std::nullopt;
    });
    const TSpread catchUps = SpreadOf(outcomes, [](const TOutcome& o) -> TMaybe { return o.timer.catchUpCalls; });
    std::printf("  over the runs (machine %.0f %% busy, load average %s):\n", load.BusyPercent(),
                LoadAverage().c_str());
    PrintSpread("timer p99 lateness, every call", figures.timerP99, "us");
    PrintSpread("cyclictest p99 lateness", figures.cyclictestP99, "us");
    PrintSpread("timer catch-up calls (late notes)", catchUps, "  ");
    PrintSpread("timer drift of the last call", figures.drift, "us");
    PrintSpread("timer thread CPU", figures.timerCpu, "% ");
    PrintSpread("cyclictest measuring thread CPU", figures.cyclictestCpu, "% ");
    return figures;
}

void Check(const char* goal, bool met)
{
    std::printf("  %-70s %s\n", goal, met ? "met" : "NOT MET");
}

} // namespace

// timer_bench [--real-time]: the timer runs with the normal policy, as for a
// desktop user without real-time rights, unless --real-time is given (then
// it takes a real-time policy where the system lets it); cyclictest's
// measuring thread runs at the policy the timer's thread got. The busy loop
// and both timers use the last processor this process may run on.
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
    std::printf("timer policy asked for: %s\n", realTime ? "real-time where allowed"
                                                : normal ? "normal (real-time rights dropped)"
                                                         : "real-time rights could not be dropped");

    const TScenarioFigures quiet = Run({"1. as the machine is", 1, LONG_RUN, false}, cpu, withCyclictest);
    const TScenarioFigures busy = Run({"2. busy loop", 1, LONG_RUN, true}, cpu, withCyclictest);
    const TScenarioFigures tempo =
        Run({"3. busy loop at the period of tempo 150", 50, TEMPO_RUN, true}, cpu, withCyclictest);

    std::printf("\ngoals (medians over %d runs):\n", RUNS);
    auto ratioMet = [](const TScenarioFigures& f) {
        return f.withCyclictest && f.timerP99.median <= P99_RATIO_GOAL * f.cyclictestP99.median;
    };
    Check("p99 lateness of every call <= 1.5 x cyclictest's, machine as it is", ratioMet(quiet));
    Check("p99 lateness of every call <= 1.5 x cyclictest's, busy loop", ratioMet(busy));
    Check("p99 lateness of every call <= 1.5 x cyclictest's, busy loop, 50 ms", ratioMet(tempo));
    Check("drift of the last call <= 1 ms, machine as it is", quiet.drift.median <= DRIFT_GOAL_US);
    Check("drift of the last call <= 1 ms, busy loop", busy.drift.median <= DRIFT_GOAL_US);
    Check("thread CPU <= 2 % of one processor at 1 ms", quiet.timerCpu.median <= CPU_GOAL_PERCENT);
    auto cpuMet = [](const TScenarioFigures& f) {
        return f.withCyclictest && f.timerCpu.median <= CPU_RATIO_GOAL * f.cyclictestCpu.median;
    };
    Check("thread CPU <= 1.5 x cyclictest's measuring thread at 1 ms, machine as it is", cpuMet(quiet));
    Check("thread CPU <= 1.5 x cyclictest's measuring thread at 1 ms, busy loop", cpuMet(busy));
    return 0;
}
