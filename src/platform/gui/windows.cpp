#include "platform/gui/windows.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace {

// What a window owned by another stands above: the modal dialog open now,
// or else the owner's window, watching the dialog for its Hide event.
class TOwnedWindowLink : public QObject
{
public:
    TOwnedWindowLink(QWidget* window, QWidget* owner) : QObject(window), window(window), owner(owner)
    {
        window->installEventFilter(this);
    }

protected:
    // Takes the modal dialog open now, or none, and makes it the window's
    // transient parent, or the owner's window when there is none.
    void StandAboveModalOrOwner()
    {
        QWidget* active = QApplication::activeModalWidget();
        WatchModal(active != nullptr && active != window ? active : nullptr);
        SetTransientParent(modal != nullptr ? modal.data() : owner.data());
    }

    void SetTransientParent(QWidget* parent)
    {
        QWindow* handle = window->windowHandle();
        QWindow* parentHandle = parent != nullptr ? parent->window()->windowHandle() : nullptr;
        if (handle != nullptr && parentHandle != handle && handle->transientParent() != parentHandle)
            handle->setTransientParent(parentHandle);
    }

    void WatchModal(QWidget* dialog)
    {
        if (modal == dialog)
            return;
        if (modal != nullptr)
            modal->removeEventFilter(this);
        modal = dialog;
        if (modal != nullptr)
            modal->installEventFilter(this);
    }

    QWidget* window;
    QPointer<QWidget> owner;
    QPointer<QWidget> modal;
};

// Watches its window's Show event, which comes after the window system's
// window is made and before it is mapped, and the Hide event of the modal
// dialog the window stands above (the one it stood above when it was last
// shown).
class TOwnerLink : public TOwnedWindowLink
{
public:
    using TOwnedWindowLink::TOwnedWindowLink;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window && event->type() == QEvent::Show)
            StandAboveModalOrOwner();
        else if (watched == modal && event->type() == QEvent::Hide)
            QTimer::singleShot(0, this, [this] { StandAboveAgain(); });
        return false;
    }

private:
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
};

// Watches its window's Show event (before it is mapped), ShowToParent event
// (once it is mapped) and WindowBlocked event (a modal dialog opened while it
// shows), and the Hide event of the modal dialog that Qt takes it to stand
// above.
class TDialogNeighbourLink : public TOwnedWindowLink
{
public:
    using TOwnedWindowLink::TOwnedWindowLink;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window) {
            if (event->type() == QEvent::Show)
                StandAboveOwner();
            else if (event->type() == QEvent::ShowToParent)
                StandBesideModal();
            else if (event->type() == QEvent::WindowBlocked)
                QTimer::singleShot(0, this, [this] { StandBesideModal(); });
        } else if (watched == modal && event->type() == QEvent::Hide) {
            QTimer::singleShot(0, this, [this] { StandBesideModal(); });
        }
        return false;
    }

private:
    // What the window system learns as the window maps.
    void StandAboveOwner()
    {
        WatchModal(nullptr);
        SetTransientParent(owner);
    }

    // Qt's record only: the window is mapped, or the dialog opened after it.
    void StandBesideModal()
    {
        if (window->isVisible())
            StandAboveModalOrOwner();
    }
};

int ClampStart(int start, int length, int areaStart, int areaLength)
{
    return std::max(areaStart, std::min(start, areaStart + areaLength - length));
}

// A window of its own that never keeps the program running, and a dialog, so
// that X passes its transient parent to the window manager.
void MakeOwnedDialog(QWidget* window)
{
    window->setAttribute(Qt::WA_QuitOnClose, false);
    window->setWindowFlags((window->windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
}

} // namespace

QMargins FrameOf(const QWidget* window)
{
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

void KeepAboveOwner(QWidget* window, QWidget* owner)
{
    MakeOwnedDialog(window);
    new TOwnerLink(window, owner);
}

void KeepAboveOwnerBesideDialogs(QWidget* window, QWidget* owner)
{
    MakeOwnedDialog(window);
    new TDialogNeighbourLink(window, owner);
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

void PlaceBeside(QWidget* window, const QWidget* other)
{
    if (other == nullptr) {
        CentreInsideScreen(window, nullptr);
        return;
    }
    const QWidget* otherWindow = other->window();
    const QScreen* screen = otherWindow->screen();
    if (screen == nullptr)
        return;
    const QMargins frame = window->isVisible() ? FrameOf(window) : FrameOf(otherWindow);
    const QRect area = screen->availableGeometry();
    const QSize outer = window->size().grownBy(frame);
    const QRect beside = otherWindow->frameGeometry();
    const int roomRight = area.right() - beside.right();
    const int roomLeft = beside.left() - area.left();
    const int roomBelow = area.bottom() - beside.bottom();
    const int roomAbove = beside.top() - area.top();
    QPoint place;
    if (roomRight >= outer.width())
        place = {beside.right() + 1, beside.top()};
    else if (roomLeft >= outer.width())
        place = {beside.left() - outer.width(), beside.top()};
    else if (roomBelow >= outer.height())
        place = {beside.left(), beside.bottom() + 1};
    else if (roomAbove >= outer.height())
        place = {beside.left(), beside.top() - outer.height()};
    else
        place = {roomRight >= roomLeft ? area.right() + 1 - outer.width() : area.left(),
                 roomBelow >= roomAbove ? area.bottom() + 1 - outer.height() : area.top()};
    window->move(ClampStart(place.x(), outer.width(), area.left(), area.width()),
                 ClampStart(place.y(), outer.height(), area.top(), area.height()));
}

void TOnTopFollower::Follow(QWidget* other)
{
    StopFollowing();
    if (other != nullptr && other->window() != window && other->window()->windowFlags() & Qt::WindowStaysOnTopHint) {
        followed = other->window();
        followed->installEventFilter(this);
    }
    SetOnTop(followed != nullptr && followed->isVisible());
}

void TOnTopFollower::FollowAnyOnTop()
{
    if (followed != nullptr && followed->isVisible())
        return;
    const QWidgetList windows = QApplication::topLevelWidgets();
    const auto onTop = std::find_if(windows.begin(), windows.end(), [this](const QWidget* other) {
        return other != window && other->isVisible() && other->windowFlags() & Qt::WindowStaysOnTopHint;
    });
    Follow(onTop != windows.end() ? *onTop : nullptr);
}

bool TOnTopFollower::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == followed && event->type() == QEvent::Hide) {
        StopFollowing();
        SetOnTop(false);
    }
    return false;
}

void TOnTopFollower::StopFollowing()
{
    if (followed != nullptr)
        followed->removeEventFilter(this);
    followed = nullptr;
}

// Told to the window system at once, also while the window shows, without
// making the window again as QWidget::setWindowFlags would.
void TOnTopFollower::SetOnTop(bool onTop)
{
    const Qt::WindowFlags flags = window->windowFlags().setFlag(Qt::WindowStaysOnTopHint, onTop);
    if (flags == window->windowFlags())
        return;
    window->overrideWindowFlags(flags);
    if (QWindow* handle = window->windowHandle())
        handle->setFlags(flags);
}
