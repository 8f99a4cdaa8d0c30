#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "platform/timerthread.h"

// A periodic timer that calls its handler on a thread of its own, at a fixed
// period in milliseconds. The owner sets the period and the handler, starts
// and stops it; a new period takes effect at the next Start.
class TRealTimer
{
public:
    TRealTimer();
    // Stops; a handler call in progress finishes first and none follows.
    ~TRealTimer();
    TRealTimer(const TRealTimer&) = delete;
    TRealTimer& operator=(const TRealTimer&) = delete;

    // Restarts the timer with the current period; the first call comes one
    // period later. Throws std::runtime_error "Unable to start Multimedia
    // Timer" (and stays stopped) when the timer cannot run. Never waits for a
    // handler call in progress, so the handler may call it.
    void Start();
    // Does nothing while stopped. Never waits for a handler call in progress:
    // the handler may call it, and so may a thread that holds a lock the
    // handler is waiting for.
    void Stop();
    bool IsRunning() const { return timerId != 0; }

    // For the handler: true when this call belongs to a run that has since
    // been stopped or restarted (it was under way, for example waiting for its
    // owner's lock, while the owner stopped the timer). Such a call should do
    // nothing.
    bool IsStaleTick() { return tickId != thread.CurrentRun(); }

    // Calls the handler at once, on the caller's thread, as the current run's
    // next call. For tests that step a timer by hand: give the timer a period
    // so long that its own calls never come.
    void TickNow() { TimerProc(timerId, this); }

    // The id of the current run; 0 while stopped.
    std::atomic<std::uint32_t> timerId{0};
    int period = 80;
    // The resolution the owner asks for. The timer always keeps its deadlines
    // as closely as the system allows, whatever is asked.
    int resolution = 10;
    // Called with the timer as the sender. Set before the first Start and not
    // changed while the timer runs.
    std::function<void(TRealTimer* sender)> onTimer;

private:
    static void TimerProc(std::uint32_t id, TRealTimer* timer);

    // The run of the call in progress; used on the timer's thread only.
    std::uint32_t tickId = 0;
    TTimerThread thread; // last: joined before the fields above go
};
