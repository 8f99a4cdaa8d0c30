#include "platform/gui/windows.h"

#include <QApplication>
#include <QEvent>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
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

    const QWidget* Owner() const { return owner; }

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

// The frame around the window's client area; none before the window system
// has framed it. (Before Qt has made the window system's window, it may
// measure the frame as a pixel narrower than the client area on the right
// and at the bottom.)
QMargins FrameOf(const QWidget* window)
{
    if (window->windowHandle() == nullptr)
        return {};
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

// The window whose frame a window not framed yet is taken to get: the owner
// it stands above, else its parent's window.
const QWidget* OwnerOf(const QWidget* window)
{
    for (const QObject* child : window->children())
        if (const auto* link = dynamic_cast<const TOwnedWindowLink*>(child))
            return link->Owner() != nullptr ? link->Owner()->window() : nullptr;
    return window->parentWidget() != nullptr ? window->parentWidget()->window() : nullptr;
}

// The window's frame, or before the window system has framed it, its
// owner's.
QMargins ExpectedFrameOf(const QWidget* window)
{
    const QMargins own = FrameOf(window);
    if (!own.isNull())
        return own;
    const QWidget* owner = OwnerOf(window);
    return owner != nullptr ? FrameOf(owner) : own;
}

// A window of its own that never keeps the program running, and a dialog, so
// that X passes its transient parent to the window manager.
void MakeOwnedDialog(QWidget* window)
{
    window->setAttribute(Qt::WA_QuitOnClose, false);
    window->setWindowFlags((window->windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
}

// Fits its window into the available area of its screen each time the window
// shows. Its controls move into a scroll area, below the menu bar along its
// top if it has one, the first time the area is too small for the window.
class TScreenFit : public QObject
{
public:
    explicit TScreenFit(QWidget* window) : QObject(window), window(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window && event->type() == QEvent::Show)
            Fit();
        return false;
    }

private:
    void Fit()
    {
        const QRect area = AvailableArea(window->screen());
        const QMargins frame = ExpectedFrameOf(window);
        const QSize room = area.size().shrunkBy(frame);
        if (area.isEmpty()
            || (scrollArea == nullptr && window->width() <= room.width() && window->height() <= room.height()))
            return;
        if (scrollArea == nullptr)
            ScrollControls();
        const QRect placed = window->geometry().marginsAdded(frame);
        const QPoint centre = placed.topLeft() + QPoint(placed.width() / 2, placed.height() / 2);
        const int top = scrollArea->y();
        const QSize scrolled = ScrolledSize(room - QSize(0, top));
        window->setFixedSize(scrolled.width(), scrolled.height() + top);
        scrollArea->resize(scrolled);
        TFramePlacement(window, frame, area).CentreAt(centre);
    }

    // Moves the window's controls, all but a menu bar along its top, into a
    // scroll area in their place, where they lie as they did.
    void ScrollControls()
    {
        const QMenuBar* menuBar = window->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
        if (menuBar != nullptr && menuBar->y() != 0)
            menuBar = nullptr;
        const int top = menuBar != nullptr ? menuBar->height() : 0;
        auto* controls = new QWidget;
        controls->resize(window->width(), window->height() - top);
        for (QWidget* child : window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (child == menuBar || child->isWindow())
                continue;
            const bool hidden = child->isHidden();
            child->setParent(controls);
            child->move(child->pos() - QPoint(0, top));
            child->setHidden(hidden);
        }
        scrollArea = new QScrollArea(window);
        scrollArea->setFrameShape(QFrame::NoFrame);
        scrollArea->move(0, top);
        scrollArea->setWidget(controls);
        scrollArea->show();
    }

    // The scroll area's size with the controls whole, with the scroll bars
    // they need, within the room.
    QSize ScrolledSize(const QSize& room) const
    {
        const QSize whole = scrollArea->widget()->size();
        const int bar = scrollArea->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scrollArea);
        bool across = whole.width() > room.width();
        bool down = whole.height() + (across ? bar : 0) > room.height();
        across = whole.width() + (down ? bar : 0) > room.width();
        return QSize(whole.width() + (down ? bar : 0), whole.height() + (across ? bar : 0)).boundedTo(room);
    }

    QWidget* window;
    QScrollArea* scrollArea = nullptr;
};

} // namespace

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

QRect AvailableArea(const QScreen* screen)
{
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

TFramePlacement::TFramePlacement(QWidget* window, const QRect& area)
    : TFramePlacement(window, ExpectedFrameOf(window), area)
{}

TFramePlacement::TFramePlacement(QWidget* window, const QMargins& frame, const QRect& area)
    : window(window),
      frame(frame),
      area(area),
      size(window->size().grownBy(frame))
{}

QPoint TFramePlacement::Inside(const QPoint& topLeft) const
{
    return {ClampStart(topLeft.x(), size.width(), area.left(), area.width()),
            ClampStart(topLeft.y(), size.height(), area.top(), area.height())};
}

void TFramePlacement::MoveTo(const QPoint& topLeft) const
{
    window->setGeometry(QRect(Inside(topLeft) + QPoint(frame.left(), frame.top()), window->size()));
}

void TFramePlacement::CentreAt(const QPoint& centre) const
{
    MoveTo({centre.x() - size.width() / 2, centre.y() - size.height() / 2});
}

void TFramePlacement::CentreOn(const QWidget* other) const
{
    CentreAt(other != nullptr ? other->window()->frameGeometry().center() : area.center());
}

void TFramePlacement::MoveBeside(const QWidget* other) const
{
    if (other == nullptr) {
        CentreOn(nullptr);
        return;
    }
    const QRect beside = other->window()->frameGeometry();
    const int roomRight = area.right() - beside.right();
    const int roomLeft = beside.left() - area.left();
    const int roomBelow = area.bottom() - beside.bottom();
    const int roomAbove = beside.top() - area.top();
    if (roomRight >= size.width())
        MoveTo({beside.right() + 1, beside.top()});
    else if (roomLeft >= size.width())
        MoveTo({beside.left() - size.width(), beside.top()});
    else if (roomBelow >= size.height())
        MoveTo({beside.left(), beside.bottom() + 1});
    else if (roomAbove >= size.height())
        MoveTo({beside.left(), beside.top() - size.height()});
    else
        MoveTo({roomRight >= roomLeft ? area.right() + 1 - size.width() : area.left(),
                roomBelow >= roomAbove ? area.bottom() + 1 - size.height() : area.top()});
}

void TFramePlacement::MoveClearOf(const QPoint& topLeft, const QWidget* other) const
{
    const QPoint inside = Inside(topLeft);
    const QWidget* otherWindow = other != nullptr ? other->window() : nullptr;
    if (otherWindow == nullptr || !otherWindow->isVisible()
        || !QRect(inside, size).intersects(otherWindow->frameGeometry())) {
        MoveTo(inside);
        return;
    }
    const QRect clear = otherWindow->frameGeometry();
    const int leftOfIt = clear.left() - size.width();
    const int rightOfIt = clear.right() + 1;
    const bool roomLeft = leftOfIt >= area.left();
    const bool roomRight = rightOfIt + size.width() <= area.left() + area.width();
    if (roomLeft && (!roomRight || inside.x() - leftOfIt <= rightOfIt - inside.x()))
        MoveTo({leftOfIt, inside.y()});
    else
        MoveTo({roomRight ? rightOfIt : inside.x(), inside.y()});
}

void CentreInsideScreen(QWidget* window, const QWidget* owner)
{
    TFramePlacement(window, AvailableArea(owner != nullptr ? owner->window()->screen() : nullptr)).CentreOn(owner);
}

void PlaceBeside(QWidget* window, const QWidget* other)
{
    const QRect area = AvailableArea(other != nullptr ? other->window()->screen() : nullptr);
    const QMargins frame = ExpectedFrameOf(window);
    window->resize(window->size().boundedTo(area.size().shrunkBy(frame)));
    TFramePlacement(window, frame, area).MoveBeside(other);
}

void ScrollInsideScreen(QWidget* window)
{
    new TScreenFit(window);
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
