#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include <sys/timerfd.h>

// A periodic timer with a thread of its own. Each run calls the handler on
// that thread at absolute deadlines (start + k x period, k = 1, 2, ...), so a
// late call never shifts the calls after it; calls that fell behind follow
// one another at once until the run is back on time. The thread only sleeps,
// on a monotonic timer set to each absolute deadline, so an idle or slow
// timer costs no processor time; it takes a real-time policy where the
// system allows one, so a busy processor does not hold its calls back.
//
// Start and Stop only change the state and wake the thread: they never wait
// for a handler call in progress, so they may be called from inside the
// handler or while holding a lock the handler takes. Every run has its own
// number; the handler gets the number of the run its call belongs to, so a
// call that was already under way when its run was stopped or restarted can
// tell that it is stale.
//
// The destructor stops the timer and joins the thread: a handler call in
// progress finishes first, and none follows. It must not be called from the
// handler itself, nor while holding a lock the handler waits for.
class TTimerThread
{
public:
    using THandler = std::function<void(std::uint32_t run)>;

    explicit TTimerThread(THandler handler);
    ~TTimerThread();
    TTimerThread(const TTimerThread&) = delete;
    TTimerThread& operator=(const TTimerThread&) = delete;

    // Ends the current run, if any, and starts a new one; its first call
    // comes one period from now. Returns the new run's number (never 0), or 0
    // when the timer cannot run: a period below one millisecond, or a thread
    // or system timer that cannot be created. After a 0 the timer is stopped.
    std::uint32_t Start(std::chrono::milliseconds period);
    // Ends the current run; does nothing while stopped.
    void Stop();
    // The number of the current run; 0 while stopped.
    std::uint32_t CurrentRun();

private:
    void Run();
    // Sets the system timer (absolute times of the monotonic clock; a zero
    // time disarms it), with the mutex held.
    void ArmLocked(const itimerspec& setting);

    const THandler handler;
    std::mutex mutex;
    std::uint32_t run = 0; // 0 while stopped
    std::uint32_t lastRun = 0;
    std::chrono::steady_clock::time_point runStart;
    std::chrono::steady_clock::duration period{};
    std::int64_t nextCall = 0;
    bool closing = false;
    int timerFd = -1;   // created with the thread
    std::thread thread; // created by the first Start
};
