#pragma once

#include <cstdint>
#include <functional>
#include <memory>

class TRealTimer;

// The chooser's timer while its ticks change nothing. A tick after which
// nothing changes while the pointer stays where it is (no push at an edge,
// no pointer move of its own, no level falling back, no audition counting)
// is followed by others only every IDLE_TICK_MS, until the pointer moves,
// the confinement changes or any input of the window system comes in: then
// the timer runs at its period again, its next tick one period later. The
// period stays the owner's: only the slow run of the timer has another.
// Runs on the user-interface thread.
class TIdleTicks
{
public:
    // The timer's period while ticks change nothing.
    static constexpr int IDLE_TICK_MS = 50;

    // The timer is the owner's and outlives this. When the timer cannot run
    // again at its period, onTimerFailure is called.
    TIdleTicks(TRealTimer& timer, std::function<void()> onTimerFailure);
    ~TIdleTicks();
    TIdleTicks(const TIdleTicks&) = delete;
    TIdleTicks& operator=(const TIdleTicks&) = delete;

    // True while the timer runs slowly because ticks change nothing.
    bool IsIdle() const;
    // The timer at IDLE_TICK_MS (nothing when it is stopped, slow already or
    // slower by its period), and back at its period; neither throws.
    void Slow();
    void Resume();

private:
    class TWaker;

    TRealTimer& timer;
    std::function<void()> onTimerFailure;
    // The timer's run that ticks slowly; 0 for none. Any other start or
    // stop of the timer ends it.
    std::uint32_t idleRun = 0;
    std::unique_ptr<TWaker> waker;
};
