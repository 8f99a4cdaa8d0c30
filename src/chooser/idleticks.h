#pragma once

#include <chrono>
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
//
// Input wakes the timer once the events at hand are handled, when the event
// loop is about to wait, unless their handler found that nothing changed and
// kept the slow run (SlowAfterMove). While such moves come, each does what a
// tick would, so the slow run's next tick is put off when it is near: the
// timer is restarted at most once per MOVE_RESTART_MS, not at every move.
// Runs on the user-interface thread.
class TIdleTicks
{
public:
    // The timer's period while ticks change nothing.
    static constexpr int IDLE_TICK_MS = 50;
    // A slow run this old starts again at a move that changed nothing: its
    // next tick would come within 10 ms.
    static constexpr int MOVE_RESTART_MS = IDLE_TICK_MS - 10;

    // The timer is the owner's and outlives this. When the timer cannot run
    // again at its period, onTimerFailure is called.
    TIdleTicks(TRealTimer& timer, std::function<void()> onTimerFailure);
    ~TIdleTicks();
    TIdleTicks(const TIdleTicks&) = delete;
    TIdleTicks& operator=(const TIdleTicks&) = delete;

    // True while the timer runs slowly because ticks change nothing and no
    // input has come in since.
    bool IsIdle() const;
    // True while the timer's slow run lasts, input or not.
    bool RunsSlowly() const;
    // The timer at IDLE_TICK_MS (nothing when it is stopped or slower by its
    // period; a slow run goes on and forgets the input that came in), and back
    // at its period; neither throws.
    void Slow();
    void Resume();
    // Slow after a pointer move that changed nothing and left nothing for
    // the ticks: a slow run goes on, and starts again when its next tick is
    // near.
    void SlowAfterMove();

private:
    class TWaker;

    // Input came in: the timer runs at its period again once the events at
    // hand are handled, unless Slow comes first.
    void Wake();
    void ResumeIfWoken();

    TRealTimer& timer;
    std::function<void()> onTimerFailure;
    // The timer's run that ticks slowly; 0 for none. Any other start or
    // stop of the timer ends it.
    std::uint32_t idleRun = 0;
    std::chrono::steady_clock::time_point idleRunStart;
    bool woken = false;
    std::unique_ptr<TWaker> waker;
};
