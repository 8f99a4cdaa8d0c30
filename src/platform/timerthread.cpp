#include "platform/timerthread.h"

#include <pthread.h>
#include <sched.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <system_error>

namespace {

// The real-time priority the timer thread asks for: the lowest, which is
// enough to come before every thread of the normal policy.
constexpr int REAL_TIME_PRIORITY = 1;

// Takes the first-in-first-out real-time policy where the system lets this
// thread have it (a real-time priority limit, RLIMIT_RTPRIO, of at least
// REAL_TIME_PRIORITY, or the privilege to go beyond it); keeps the normal
// policy otherwise. The kernel checks the limit itself.
void TryRealTimePolicy()
{
    sched_param param{};
    param.sched_priority = REAL_TIME_PRIORITY;
    // Children of a process never inherit the policy.
    pthread_setschedparam(pthread_self(), SCHED_FIFO | SCHED_RESET_ON_FORK, &param);
}

timespec ToTimespec(std::chrono::steady_clock::time_point time)
{
    // The steady clock is the monotonic clock.
    const auto sinceEpoch = time.time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch);
    timespec result{};
    result.tv_sec = static_cast<time_t>(seconds.count());
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch - seconds);
    result.tv_nsec = static_cast<long>(nanoseconds.count());
    return result;
}

} // namespace

TTimerThread::TTimerThread(THandler handler) : handler(std::move(handler)) {}

TTimerThread::~TTimerThread()
{
    {
        std::lock_guard lock(mutex);
        closing = true;
        run = 0;
        // A deadline long past: the timer expires at once.
        itimerspec now{};
        now.it_value.tv_nsec = 1;
        ArmLocked(now);
    }
    if (thread.joinable())
        thread.join();
    if (timerFd >= 0)
        close(timerFd);
}

std::uint32_t TTimerThread::Start(std::chrono::milliseconds newPeriod)
{
    std::lock_guard lock(mutex);
    run = 0;
    if (newPeriod < std::chrono::milliseconds(1)) {
        ArmLocked({});
        return 0;
    }
    if (!thread.joinable()) {
        if (timerFd < 0)
            timerFd = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
        if (timerFd < 0)
            return 0;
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
    // The system timer expires at every deadline of the run, in step with
    // them however late the thread reads it.
    itimerspec setting{};
    setting.it_value = ToTimespec(runStart + period);
    setting.it_interval = ToTimespec(std::chrono::steady_clock::time_point(period));
    ArmLocked(setting);
    return lastRun;
}

void TTimerThread::Stop()
{
    std::lock_guard lock(mutex);
    if (run == 0)
        return;
    run = 0;
    ArmLocked({});
}

std::uint32_t TTimerThread::CurrentRun()
{
    std::lock_guard lock(mutex);
    return run;
}

void TTimerThread::ArmLocked(const itimerspec& setting)
{
    if (timerFd >= 0)
        timerfd_settime(timerFd, TFD_TIMER_ABSTIME, &setting, nullptr);
}

void TTimerThread::Run()
{
    TryRealTimePolicy();

    std::unique_lock lock(mutex);
    while (!closing) {
        if (run != 0 && std::chrono::steady_clock::now() >= runStart + period * nextCall) {
            ++nextCall;
            const std::uint32_t due = run;
            lock.unlock();
            handler(due);
            lock.lock();
            continue;
        }
        // Sleeps until the system timer expires: at the next deadline of the
        // run, or at once for the destructor; while stopped it is disarmed.
        // An expiration counted before a Start or a Stop set the timer anew
        // is dropped with it, and one that comes to nothing (a deadline
        // already served above) only makes the thread look again.
        lock.unlock();
        std::uint64_t expirations = 0;
        while (read(timerFd, &expirations, sizeof expirations) < 0 && errno == EINTR) {
        }
        lock.lock();
    }
}
