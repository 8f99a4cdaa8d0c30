#include "platform/gui/windows.h"

#include <QApplication>
#include <QEvent>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace {

// Watches its window's Show event, which comes after the window system's
// window is made and before it is mapped, and the Hide event of the modal
// dialog the window stands above.
class TOwnerLink : public QObject
{
public:
    TOwnerLink(QWidget* window, QWidget* owner) : QObject(window), window(window), owner(owner)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window && event->type() == QEvent::Show)
            StandAbove();
        else if (watched == modal && event->type() == QEvent::Hide)
            QTimer::singleShot(0, this, [this] { StandAboveAgain(); });
        return false;
    }

private:
    void StandAbove()
    {
        QWidget* active = QApplication::activeModalWidget();
        WatchModal(active != nullptr && active != window ? active : nullptr);
        QWidget* below = modal != nullptr ? modal.data() : owner.data();
        QWindow* handle = window->windowHandle();
        QWindow* belowHandle = below != nullptr ? below->window()->windowHandle() : nullptr;
        if (handle != nullptr && belowHandle != handle)
            handle->setTransientParent(belowHandle);
    }

    void WatchModal(QWidget* dialog)
    {
        if (modal != nullptr)
            modal->removeEventFilter(this);
        modal = dialog;
        if (modal != nullptr)
            modal->installEventFilter(this);
    }

    // The dialog below has gone. The window system learns of a transient
    // parent only as the window is shown: shown again, the window stands
    // above what is below it now.
    void StandAboveAgain()
    {
        if (!window->isVisible() || (modal != nullptr && modal->isVisible()))
            return;
        window->hide();
        window->show();
    }

    QWidget* window;
    QPointer<QWidget> owner;
    // The modal dialog the window stood above when it was last shown.
    QPointer<QWidget> modal;
};

// The frame around the window's client area; none before the window system
// has framed it.
QMargins FrameOf(const QWidget* window)
{
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

int ClampStart(int start, int length, int areaStart, int areaLength)
{
    return std::max(areaStart, std::min(start, areaStart + areaLength - length));
}

} // namespace

void KeepAboveOwner(QWidget* window, QWidget* owner)
{
    window->setAttribute(Qt::WA_QuitOnClose, false);
    window->setWindowFlags((window->windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
    new TOwnerLink(window, owner);
}

void CentreInsideScreen(QWidget* window, const QWidget* owner)
{
    const QScreen* screen = owner != nullptr ? owner->window()->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QMargins frame = window->isVisible() || owner == nullptr ? FrameOf(window) : FrameOf(owner->window());
    const QRect area = screen->availableGeometry();
    const QSize outer = window->size().grownBy(frame);
    const QPoint centre = owner != nullptr ? owner->window()->frameGeometry().center() : area.center();
    window->move(ClampStart(centre.x() - outer.width() / 2, outer.width(), area.left(), area.width()),
                 ClampStart(centre.y() - outer.height() / 2, outer.height(), area.top(), area.height()));
}

void PlaceBesideOwner(QWidget* window, const QWidget* owner)
{
    if (owner == nullptr) {
        CentreInsideScreen(window, nullptr);
        return;
    }
    const QWidget* ownerWindow = owner->window();
    const QScreen* screen = ownerWindow->screen();
    if (screen == nullptr)
        return;
    const QMargins frame = window->isVisible() ? FrameOf(window) : FrameOf(ownerWindow);
    const QRect area = screen->availableGeometry();
    const QSize outer = window->size().grownBy(frame);
    const QRect beside = ownerWindow->frameGeometry();
    int left = beside.right() + 1;
    int top = beside.top();
    if (area.right() - beside.right() < outer.width()) {
        if (beside.left() - area.left() >= outer.width()) {
            left = beside.left() - outer.width();
        } else {
            left = beside.right() + 1 - outer.width();
            const auto* menuBar = ownerWindow->findChild<const QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
            top = ownerWindow->geometry().top() + (menuBar != nullptr ? menuBar->geometry().bottom() + 1 : 0);
        }
    }
    window->move(ClampStart(left, outer.width(), area.left(), area.width()),
                 ClampStart(top, outer.height(), area.top(), area.height()));
}
