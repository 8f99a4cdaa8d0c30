#include "platform/gui/pointer.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/gui/uithread.h"

TPoint TPointerService::GetCursorPos()
{
    REQUIRE_UI_THREAD();
    // A confined pointer is never seen outside its confinement, even in the
    // moment between a move of the mouse past the edge and its pull-back.
    return Clamp(ReadPosition());
}

void TPointerService::SetCursorPos(int x, int y)
{
    REQUIRE_UI_THREAD();
    WritePosition(Clamp({x, y}));
    NotifyPointerObservers();
}

void TPointerService::ClipCursor(const TRect& rect)
{
    REQUIRE_UI_THREAD();
    const TPoint screen = ScreenSize();
    const TRect part{std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, screen.x),
                     std::min(rect.bottom, screen.y)};
    if (part.Width() <= 0 || part.Height() <= 0) {
        ReleaseCursor();
        return;
    }
    confined = true;
    clip = part;
    const TPoint position = ReadPosition();
    if (Clamp(position) != position)
        WritePosition(Clamp(position));
    ConfinementChanged(true);
    NotifyPointerObservers();
}

void TPointerService::ReleaseCursor()
{
    REQUIRE_UI_THREAD();
    confined = false;
    ConfinementChanged(false);
    NotifyPointerObservers();
}

TRect TPointerService::GetClipCursor()
{
    REQUIRE_UI_THREAD();
    if (confined)
        return clip;
    const TPoint screen = ScreenSize();
    return {0, 0, screen.x, screen.y};
}

TPoint TPointerService::GetScreenSize()
{
    return ScreenSize();
}

void TPointerService::ConfinementChanged(bool) {}

TPoint TPointerService::Clamp(TPoint position)
{
    const TRect area = GetClipCursor();
    return {std::clamp(position.x, area.left, std::max(area.left, area.right - 1)),
            std::clamp(position.y, area.top, std::max(area.top, area.bottom - 1))};
}

namespace {

long long NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// How long events from before a move of our own may still come in.
constexpr long long WARP_SETTLE_MS = 50;

// The window system through Qt: every call is a round trip to the server.
class TQtPointerSource : public TPointerSource
{
public:
    TPoint Query() override
    {
        const QPoint position = QCursor::pos();
        return {position.x(), position.y()};
    }

    void Warp(TPoint position) override { QCursor::setPos(position.x, position.y); }

    TPoint ScreenSize() override
    {
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (screen == nullptr)
            return {0, 0};
        const QRect area = screen->virtualGeometry();
        return {area.right() + 1, area.bottom() + 1};
    }
};

} // namespace

// Watches every event of the application, and while a confinement is active
// runs a short timer that catches moves outside the program's windows (X11
// has no confinement of its own that Qt offers).
class TTrackingPointerService::TWatcher : public QObject
{
public:
    explicit TWatcher(TTrackingPointerService& owner) : owner(owner)
    {
        guard.setInterval(15);
        QObject::connect(&guard, &QTimer::timeout, this, [this] { this->owner.PullBack(); });
    }

    QTimer guard;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override { return owner.Watch(receiver, event); }

private:
    TTrackingPointerService& owner;
};

TTrackingPointerService::TTrackingPointerService(TPointerSource& source)
    : source(source),
      watcher(std::make_unique<TWatcher>(*this))
{
    if (qApp != nullptr)
        qApp->installEventFilter(watcher.get());
}

// Here, where the watcher's class is complete.
TTrackingPointerService::~TTrackingPointerService() = default;

TPoint TTrackingPointerService::ReadPosition()
{
    // While a confinement holds the pointer, the server is asked as well
    // once the window system's last word (an answer or an event) is older
    // than the query interval: a push against an edge lives on positions
    // that our own moves may leave behind.
    if (knowsPosition && !confining)
        return known;
    const long long now = NowMs();
    if (lastQuery == 0 || now - lastQuery >= QUERY_INTERVAL_MS) {
        const TPoint asked = source.Query();
        lastQuery = now;
        if (asked != known) {
            known = asked;
            NotifyPointerObservers();
        }
    }
    return known;
}

void TTrackingPointerService::WritePosition(TPoint position)
{
    source.Warp(position);
    if (!knowsPosition || known != position) {
        awaitingWarp = true;
        warpTarget = position;
        warpTime = NowMs();
    }
    known = position;
    // Over one of the program's windows its events tell the moves from here
    // on; elsewhere nobody tells them.
    knowsPosition = QGuiApplication::topLevelAt(QPoint(position.x, position.y)) != nullptr;
    lastQuery = 0;
    if (!knowsPosition) {
        lastQuery = NowMs();
        awaitingWarp = false;
    }
    UpdateGuard();
}

TPoint TTrackingPointerService::ScreenSize()
{
    return source.ScreenSize();
}

void TTrackingPointerService::ConfinementChanged(bool active)
{
    confining = active;
    UpdateGuard();
}

void TTrackingPointerService::UpdateGuard()
{
    // While events tell every move (a button held grabs them all for the
    // program), each one past the edge is pulled back as it comes; the guard
    // watches only while they cannot tell.
    const bool wanted = confining && (!knowsPosition || awaitingWarp);
    if (wanted == watcher->guard.isActive())
        return;
    if (wanted)
        watcher->guard.start();
    else
        watcher->guard.stop();
}

void TTrackingPointerService::Learn(TPoint position)
{
    const TPoint before = known;
    if (awaitingWarp) {
        if (position == warpTarget) {
            awaitingWarp = false;
        } else if (NowMs() - warpTime < WARP_SETTLE_MS) {
            // A move from before our own, or the user's right after it: the
            // event cannot tell, the server can.
            position = source.Query();
        } else {
            awaitingWarp = false;
        }
    }
    known = position;
    knowsPosition = true;
    lastQuery = NowMs();
    UpdateGuard();
    if (known != before)
        NotifyPointerObservers();
}

bool TTrackingPointerService::Watch(QObject* receiver, QEvent* event)
{
    // Only what the window system delivers tells where the pointer is; an
    // event made inside the program may carry any position.
    if (!event->spontaneous())
        return false;
    switch (event->type()) {
    case QEvent::Leave:
        // Leaving one of the program's windows: the pointer may be anywhere
        // until an event of another window tells.
        if (receiver->isWindowType()) {
            knowsPosition = false;
            UpdateGuard();
            NotifyPointerObservers();
        }
        return false;
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::Enter:
    case QEvent::Wheel:
        break;
    default:
        return false;
    }
    auto* pointEvent = dynamic_cast<QSinglePointEvent*>(event);
    if (pointEvent == nullptr)
        return false;
    const QPoint global = pointEvent->globalPosition().toPoint();
    const TPoint at{global.x(), global.y()};
    Learn(at);
    if (!confining || event->type() != QEvent::MouseMove)
        return false;
    // While a confinement is active every mouse move that leaves it is
    // pulled back and handed on with the clamped position.
    const TPoint inside = Clamp(at);
    if (inside == at)
        return false;
    auto* move = static_cast<QMouseEvent*>(event);
    WritePosition(inside);
    const QPointF shift(inside.x - global.x(), inside.y - global.y());
    QMouseEvent clamped(QEvent::MouseMove, move->position() + shift, move->scenePosition() + shift,
                        QPointF(inside.x, inside.y), move->button(), move->buttons(), move->modifiers());
    QCoreApplication::sendEvent(receiver, &clamped);
    return true;
}

void TTrackingPointerService::PullBack()
{
    const TPoint position = ReadPosition();
    if (Clamp(position) != position) {
        WritePosition(Clamp(position));
        NotifyPointerObservers();
        return;
    }
    // A move of ours that brought no event (the pointer stood there
    // already) is settled after a while as well, as at the next event.
    if (awaitingWarp && NowMs() - warpTime >= WARP_SETTLE_MS) {
        awaitingWarp = false;
        UpdateGuard();
    }
}

namespace {

TPointerService* testService = nullptr;
std::vector<TPointerObserver*> observers;

} // namespace

void AddPointerObserver(TPointerObserver* observer)
{
    if (std::find(observers.begin(), observers.end(), observer) == observers.end())
        observers.push_back(observer);
}

void RemovePointerObserver(TPointerObserver* observer)
{
    std::erase(observers, observer);
}

void NotifyPointerObservers()
{
    // An observer may remove itself, or another, while it is told: the
    // others are told from a copy, each only while it is still listening.
    const std::vector<TPointerObserver*> listening = observers;
    for (TPointerObserver* observer : listening)
        if (std::find(observers.begin(), observers.end(), observer) != observers.end())
            observer->PointerMayHaveMoved();
}

TPointerService& GetPointerService()
{
    if (testService != nullptr)
        return *testService;
    static TQtPointerSource source;
    static TTrackingPointerService real(source);
    return real;
}

void SetPointerServiceForTests(TPointerService* service)
{
    testService = service;
}
