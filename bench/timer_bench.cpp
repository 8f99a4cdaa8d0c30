// Runs the playback timer at the period of tempo 150 and prints how late its
// calls came against their ideal times (start + k x period): median, 99th
// percentile and maximum in microseconds, and the drift of the last call.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <vector>

#include "playback/port/player.h"
#include "playback/timer.h"

namespace {

constexpr int TEMPO = 150;
constexpr int CALLS = 200;

} // namespace

int main()
{
    using Clock = std::chrono::steady_clock;
    std::vector<Clock::time_point> calls;
    calls.reserve(CALLS);
    std::mutex mutex;
    std::condition_variable done;

    TRealTimer timer;
    timer.period = TEMPO_DELAY_BASE - TEMPO;
    timer.onTimer = [&](TRealTimer* sender) {
        const Clock::time_point now = Clock::now();
        std::lock_guard lock(mutex);
        calls.push_back(now);
        if (static_cast<int>(calls.size()) == CALLS) {
            sender->Stop();
            done.notify_one();
        }
    };
    // The first start creates the timer's thread; measure from a later one.
    timer.Start();
    timer.Stop();
    const Clock::time_point start = Clock::now();
    timer.Start();
    {
        std::unique_lock lock(mutex);
        done.wait(lock, [&] { return static_cast<int>(calls.size()) == CALLS; });
    }

    const auto period = std::chrono::milliseconds(timer.period);
    std::vector<double> lateness;
    for (int k = 0; k < CALLS; ++k)
        lateness.push_back(std::chrono::duration<double, std::micro>(calls[k] - (start + period * (k + 1))).count());
    const double drift = lateness.back();
    std::sort(lateness.begin(), lateness.end());
    std::printf("timer calls: %d at a period of %d ms\n", CALLS, timer.period);
    std::printf("lateness (us): median %.1f, 99th percentile %.1f, maximum %.1f\n", lateness[CALLS / 2],
                lateness[CALLS * 99 / 100], lateness.back());
    std::printf("drift of the last call (us): %.1f\n", drift);
    return 0;
}
