#include "chooser/idleticks.h"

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
    void Wake()
    {
        if (ticks.IsIdle())
            ticks.Resume();
    }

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
    return idleRun != 0 && timer.timerId == idleRun;
}

void TIdleTicks::Slow()
{
    if (!timer.IsRunning() || IsIdle() || timer.period >= IDLE_TICK_MS)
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
}

void TIdleTicks::Resume()
{
    idleRun = 0;
    try {
        timer.Start();
    } catch (...) {
        if (onTimerFailure)
            onTimerFailure();
    }
}
