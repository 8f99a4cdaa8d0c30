#pragma once

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

// The processor time the calling thread has taken so far, in seconds: what
// one input costs, however busy the machine is with other work, so that a
// limit on it holds on a loaded machine as on an idle one.
inline double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The most processor time one input has taken in this process, printed as
// the process ends ("slowest input: ... s of processor time"), which
// bench/fuzz_seeds.sh reads.
inline double& SlowestInput()
{
    static double slowest = 0;
    static const bool printed =
        std::atexit([] { std::fprintf(stderr, "slowest input: %.3f s of processor time\n", SlowestInput()); }) == 0;
    static_cast<void>(printed);
    return slowest;
}

// Ends the run as a failure, naming the input, when the thread has taken more
// than limit seconds since start: the target's line of
// tests/fuzz/time_limits.txt, which the build gives it as MORVANE_INPUT_SECONDS.
inline void FailIfSlow(double start, const std::string& input, double limit)
{
    const double taken = ThreadSeconds() - start;
    double& slowest = SlowestInput();
    if (taken > slowest)
        slowest = taken;
    if (taken > limit) {
        std::fprintf(stderr, "%s took %.2f s\n", input.c_str(), taken);
        std::abort();
    }
}
