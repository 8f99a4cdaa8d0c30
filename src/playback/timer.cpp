#include "playback/timer.h"

#include <stdexcept>

TRealTimer::TRealTimer() : thread([this](std::uint32_t id) { TimerProc(id, this); }) {}

TRealTimer::~TRealTimer()
{
    Stop();
}

void TRealTimer::Start()
{
    // The new run replaces the current one at once, with one setting of the
    // system timer: the old run's calls still under way see that they are
    // stale.
    timerId = thread.Start(std::chrono::milliseconds(period));
    if (timerId == 0)
        throw std::runtime_error("Unable to start Multimedia Timer");
}

void TRealTimer::Stop()
{
    if (timerId != 0)
        thread.Stop();
    timerId = 0;
}

void TRealTimer::TimerProc(std::uint32_t id, TRealTimer* timer)
{
    timer->tickId = id;
    if (timer->onTimer)
        timer->onTimer(timer);
}
