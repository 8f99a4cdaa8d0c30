#pragma once

// What the benchmarks share: clocks and processor time, the load average,
// median and spread of a set of figures, pinning to a processor and a busy
// loop beside the program.

#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

inline double Milliseconds(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

// The processor time of the whole process so far, every thread counted.
inline double ProcessCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// The three load averages, as "1.00 2.00 3.00".
inline std::string LoadAverage()
{
    double loads[3] = {0, 0, 0};
    if (getloadavg(loads, 3) != 3)
        return "unknown";
    char text[64];
    std::snprintf(text, sizeof text, "%.2f %.2f %.2f", loads[0], loads[1], loads[2]);
    return text;
}

// Median and spread (lowest to highest) of a set of figures.
struct TSummary
{
    double median = 0;
    double low = 0;
    double high = 0;
};

inline TSummary Summarise(std::vector<double> values)
{
    TSummary summary;
    if (values.empty())
        return summary;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    summary.median = n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    summary.low = values.front();
    summary.high = values.back();
    return summary;
}

// Keeps the calling thread (the process, when called before any thread
// starts) on one processor; a negative number leaves it where it may run.
inline void Pin(int cpu)
{
    if (cpu < 0)
        return;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    sched_setaffinity(0, sizeof set, &set);
}

// A process that keeps one processor busy until it is ended; none for a
// negative processor number.
class TBusyLoop
{
public:
    explicit TBusyLoop(int cpu)
    {
        if (cpu < 0)
            return;
        child = fork();
        if (child == 0) {
            Pin(cpu);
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
    bool Started() const { return child > 0; }

private:
    pid_t child = -1;
};
