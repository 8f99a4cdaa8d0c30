#include "platform/timer_thread.h"

#include <sys/prctl.h>
#include <system_error>

namespace {

// How long before a deadline the timer stops sleeping and waits awake.
constexpr std::chrono::microseconds SPIN_MARGIN{300};

} // namespace

TTimerThread::TTimerThread(THandler handler) : handler(std::move(handler)) {}

TTimerThread::~TTimerThread()
{
    {
        std::lock_guard lock(mutex);
        closing = true;
        run = 0;
    }
    wake.notify_one();
    if (thread.joinable())
        thread.join();
}

std::uint32_t TTimerThread::Start(std::chrono::milliseconds newPeriod)
{
    std::unique_lock lock(mutex);
    run = 0;
    if (newPeriod < std::chrono::milliseconds(1))
        return 0;
    if (!thread.joinable()) {
        try {
            thread = std::thread(&TTimerThread::Run, this);
        } catch (const std::system_error&) {
            return 0;
        }
    }
    if (++lastRun == 0)
        ++lastRun;
    run = lastRun;
    runStart = std::chrono::steady_clock::now();
    period = newPeriod;
    nextCall = 1;
    lock.unlock();
    wake.notify_one();
    return lastRun;
}

void TTimerThread::Stop()
{
    {
        std::lock_guard lock(mutex);
        if (run == 0)
            return;
        run = 0;
    }
    wake.notify_one();
}

std::uint32_t TTimerThread::CurrentRun()
{
    std::lock_guard lock(mutex);
    return run;
}

void TTimerThread::Run()
{
    // Wake as close to each deadline as the kernel allows (the default slack
    // of a thread's timed waits is 50 microseconds).
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);

    std::unique_lock lock(mutex);
    while (!closing) {
        if (run == 0) {
            wake.wait(lock);
            continue;
        }
        const auto deadline = runStart + period * nextCall;
        const auto now = std::chrono::steady_clock::now();
        if (now < deadline - SPIN_MARGIN) {
            // Sleeps until shortly before the deadline; woken early by a
            // Start, a Stop or the destructor, it looks again.
            wake.wait_until(lock, deadline - SPIN_MARGIN);
            continue;
        }
        if (now < deadline) {
            // A sleeping thread wakes some ten microseconds late or more:
            // the last stretch is waited out awake, without the lock, so
            // Start and Stop are never held up.
            lock.unlock();
            while (std::chrono::steady_clock::now() < deadline)
                std::this_thread::yield();
            lock.lock();
            continue;
        }
        ++nextCall;
        const std::uint32_t due = run;
        lock.unlock();
        handler(due);
        lock.lock();
    }
}
