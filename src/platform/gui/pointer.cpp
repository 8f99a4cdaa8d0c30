#include "platform/gui/pointer.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <algorithm>

TPoint TPointerService::GetCursorPos()
{
    // A confined pointer is never seen outside its confinement, even in the
    // moment between a move of the mouse past the edge and its pull-back.
    return Clamp(ReadPosition());
}

void TPointerService::SetCursorPos(int x, int y)
{
    WritePosition(Clamp({x, y}));
}

void TPointerService::ClipCursor(const TRect& rect)
{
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
}

void TPointerService::ReleaseCursor()
{
    confined = false;
    ConfinementChanged(false);
}

TRect TPointerService::GetClipCursor()
{
    if (confined)
        return clip;
    const TPoint screen = ScreenSize();
    return {0, 0, screen.x, screen.y};
}

TPoint TPointerService::GetScreenSize()
{
    return ScreenSize();
}

void TPointerService::ConfinementChanged(bool)
{
}

TPoint TPointerService::Clamp(TPoint position)
{
    const TRect area = GetClipCursor();
    return {std::clamp(position.x, area.left, std::max(area.left, area.right - 1)),
            std::clamp(position.y, area.top, std::max(area.top, area.bottom - 1))};
}

namespace {

// The real pointer. X11 has no confinement of its own that Qt offers, so while
// one is active every mouse move that leaves it is pulled back and handed on
// with the clamped position, and a short timer catches moves outside the
// program's windows.
class TQtPointerService : public TPointerService, public QObject
{
public:
    TQtPointerService()
    {
        guard.setInterval(15);
        QObject::connect(&guard, &QTimer::timeout, this, [this] { PullBack(); });
    }

protected:
    TPoint ReadPosition() override
    {
        const QPoint position = QCursor::pos();
        return {position.x(), position.y()};
    }

    void WritePosition(TPoint position) override { QCursor::setPos(position.x, position.y); }

    TPoint ScreenSize() override
    {
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (screen == nullptr)
            return {0, 0};
        const QRect area = screen->virtualGeometry();
        return {area.right() + 1, area.bottom() + 1};
    }

    void ConfinementChanged(bool active) override
    {
        if (active == filtering)
            return;
        filtering = active;
        if (active) {
            qApp->installEventFilter(this);
            guard.start();
        } else {
            qApp->removeEventFilter(this);
            guard.stop();
        }
    }

    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (event->type() != QEvent::MouseMove)
            return false;
        auto* move = static_cast<QMouseEvent*>(event);
        const QPoint global = move->globalPosition().toPoint();
        const TPoint inside = Clamp({global.x(), global.y()});
        if (inside == TPoint{global.x(), global.y()})
            return false;
        QCursor::setPos(inside.x, inside.y);
        const QPointF shift(inside.x - global.x(), inside.y - global.y());
        QMouseEvent clamped(QEvent::MouseMove, move->position() + shift, move->scenePosition() + shift,
                            QPointF(inside.x, inside.y), move->button(), move->buttons(), move->modifiers());
        QCoreApplication::sendEvent(receiver, &clamped);
        return true;
    }

private:
    void PullBack()
    {
        const TPoint position = ReadPosition();
        if (Clamp(position) != position)
            WritePosition(Clamp(position));
    }

    QTimer guard;
    bool filtering = false;
};

TPointerService* testService = nullptr;

} // namespace

TPointerService& GetPointerService()
{
    if (testService != nullptr)
        return *testService;
    static TQtPointerService real;
    return real;
}

void SetPointerServiceForTests(TPointerService* service)
{
    testService = service;
}
