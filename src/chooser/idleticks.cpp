#include "chooser/idleticks.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>

#include "platform/gui/pointer.h"
#include "playback/timer.h"

// Brings the timer back to its period while it ticks slowly: when the
// pointer may have moved, at any event of the window system (one Qt marks
// spontaneous) and at any mouse or key event, which are the only ways
// anything else a tick looks at can change.
class TIdleTicks::TWaker : public QObject, public TPointerObserver
{
public:
    explicit TWaker(TIdleTicks& ticks) : ticks(ticks)
    {
        AddPointerObserver(this);
        if (qApp != nullptr)
            qApp->installEventFilter(this);
        if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
            connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { this->ticks.ResumeIfWoken(); });
    }
    ~TWaker() override
    {
        RemovePointerObserver(this);
        if (qApp != nullptr)
            qApp->removeEventFilter(this);
    }
    TWaker(const TWaker&) = delete;
    TWaker& operator=(const TWaker&) = delete;

    void PointerMayHaveMoved() override { Wake(); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
            Wake();
            break;
        default:
            if (event->spontaneous())
                Wake();
            break;
        }
        return false;
    }

private:
    void Wake() { ticks.Wake(); }

    TIdleTicks& ticks;
};

TIdleTicks::TIdleTicks(TRealTimer& timer, std::function<void()> onTimerFailure)
    : timer(timer),
      onTimerFailure(std::move(onTimerFailure)),
      waker(std::make_unique<TWaker>(*this))
{}

TIdleTicks::~TIdleTicks() = default;

bool TIdleTicks::IsIdle() const
{
    return RunsSlowly() && !woken;
}

bool TIdleTicks::RunsSlowly() const
{
    return idleRun != 0 && timer.timerId == idleRun;
}

void TIdleTicks::Wake()
{
    woken = RunsSlowly();
}

void TIdleTicks::ResumeIfWoken()
{
    if (woken && RunsSlowly())
        Resume();
    woken = false;
}

void TIdleTicks::Slow()
{
    woken = false;
    if (!timer.IsRunning() || RunsSlowly() || timer.period >= IDLE_TICK_MS)
        return;
    // The period stays the owner's: only this run is slow.
    const int period = timer.period;
    timer.period = IDLE_TICK_MS;
    try {
        timer.Start();
    } catch (...) {
        timer.period = period;
        Resume();
        return;
    }
    timer.period = period;
    idleRun = timer.timerId;
    idleRunStart = std::chrono::steady_clock::now();
}

void TIdleTicks::SlowAfterMove()
{
    if (!RunsSlowly()) {
        Slow();
        return;
    }
    woken = false;
    if (std::chrono::steady_clock::now() - idleRunStart < std::chrono::milliseconds(MOVE_RESTART_MS))
        return;
    // Put off the tick: a new slow run.
    idleRun = 0;
    Slow();
}

void TIdleTicks::Resume()
{
    idleRun = 0;
    woken = false;
    try {
        timer.Start();
    } catch (...) {
        if (onTimerFailure)
            onTimerFailure();
    }
}
