#pragma once

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>

class QEvent;
class QScreen;
class QWidget;

// Makes the window one that stays usable while the window it belongs to is
// disabled. Qt disables a disabled widget's child windows too, so the window
// has no Qt parent, and whoever made it deletes it. Each time it is shown it
// becomes the transient window of the modal dialog open at that moment, or of
// the owner's window when none is: it stays above that window, and the modal
// dialog does not block it; when that dialog closes, the window is shown
// again, above the window then below it. So that the window system learns of
// it (X gives only a dialog's transient parent to the window manager, as
// WM_TRANSIENT_FOR, and only as the window shows), the window becomes a
// dialog, keeping its other flags. It never keeps the program running by
// itself.
void KeepAboveOwner(QWidget* window, QWidget* owner);

// As KeepAboveOwner, for a window read beside the modal dialogs rather than
// above them: the window system keeps it above the owner's window only, so
// that the window and a modal dialog of the owner come forward in turn when
// clicked; and no modal dialog blocks it. Qt lets a window take input while a
// modal dialog is open only when the dialog is among its transient parents,
// and X passes a transient parent to the window manager only as the window
// shows: so the window shows as the owner's, and only after that does Qt's
// own record name the modal dialog, for as long as the dialog is open.
void KeepAboveOwnerBesideDialogs(QWidget* window, QWidget* owner);

// The available area of the screen (the part the window manager leaves to
// windows, without panels and docks), the primary screen's for none; empty
// without a screen.
QRect AvailableArea(const QScreen* screen);

// Every placement of a window, about to be shown or showing: by its frame,
// within the available area of a screen. The frame lies wholly inside the
// area; one larger than the area keeps its top-left corner, with its caption
// and menu bar, inside. The client area is placed, not the frame: the window
// system keeps a window's client area where it is asked to, whether the
// window manager has framed the window yet or not, while a frame's place
// asked for before then comes out by the frame's height lower or higher.
class TFramePlacement
{
public:
    // By the window's frame; before the window system has framed it, by the
    // frame it is taken to get, like its owner's (the window given to
    // KeepAboveOwner or KeepAboveOwnerBesideDialogs, else its parent's
    // window), which the same window manager framed; by its client area
    // alone while neither has a frame.
    TFramePlacement(QWidget* window, const QRect& area);
    // By the frame given, in place of the window system's.
    TFramePlacement(QWidget* window, const QMargins& frame, const QRect& area);

    // The window's size with its frame.
    QSize FrameSize() const { return size; }
    // The frame's top-left corner at the point.
    void MoveTo(const QPoint& topLeft) const;
    // The frame centred on the point.
    void CentreAt(const QPoint& centre) const;
    // The frame centred on the other window's frame, or on the area without
    // one.
    void CentreOn(const QWidget* other) const;
    // Beside the other window, where it covers nothing of it: on the right
    // when the area has room for it there, else on the left, level with the
    // other's top; else below, else above, level with its left edge. Without
    // room on any side it lies where it covers the least of the other window:
    // flush with the side of the area where more of it is free (the right and
    // the bottom when they are even). Centred on the area without another
    // window.
    void MoveBeside(const QWidget* other) const;
    // The frame's top-left corner at the point, unless the frame there covers
    // the other window while that shows: then, at the same height, left or
    // right of it, on the side the area has room on, the nearer one when both
    // have; at the point when neither has.
    void MoveClearOf(const QPoint& topLeft, const QWidget* other) const;

private:
    // The frame's top-left corner nearest the point with the frame inside
    // the area.
    QPoint Inside(const QPoint& topLeft) const;

    QWidget* window;
    QMargins frame;
    QRect area;
    QSize size;
};

// Centres the window, about to be shown, on its owner's window (on the
// primary screen's available area without an owner), within the available
// area of the owner's screen: the placement of a new dialog.
void CentreInsideScreen(QWidget* window, const QWidget* owner);

// Places the window, about to be shown, beside the other window, within the
// available area of the other's screen (TFramePlacement::MoveBeside): the
// placement of a window read beside the one that asked for it. A window
// whose frame is larger than the area first shrinks to it.
void PlaceBeside(QWidget* window, const QWidget* other);

// Keeps every control of a window of fixed size within reach on a screen too
// small for it. Each time the window shows on a screen whose available area
// is smaller than its frame, it shrinks to the area, its frame's centre kept
// where it was placed as far as the area allows, and its controls scroll
// inside it; a menu bar along its top stays in place above them. The window
// takes its full size again where the area has room for it.
void ScrollInsideScreen(QWidget* window);

// Keeps a window on top of the other windows while a window it follows shows
// and stays on top itself, so that the two come forward in turn when
// clicked: a window that does not stay on top always lies under one that
// does. Once the followed window hides, or the next one followed does not
// stay on top, the window no longer stays on top.
class TOnTopFollower : public QObject
{
public:
    explicit TOnTopFollower(QWidget* window) : window(window) {}

    // other: the window to follow; null: none.
    void Follow(QWidget* other);

    // Unless the window follows one that shows, follows a window of the
    // program that shows and stays on top, if there is one (the first found
    // when there are several), and else none.
    void FollowAnyOnTop();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void StopFollowing();
    void SetOnTop(bool onTop);

    QWidget* window;
    QPointer<QWidget> followed;
};
