#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>

// Mouse and key input as the window system delivers it: to the window, which
// hands it to the widget under the point (keys to its focus widget). A modal
// dialog, a disabled widget and the stacking of the widgets take part, as
// they do for a user. Points are in the widget's own coordinates; the
// widget's window must be shown, and a point must not fall on the window's
// top-left pixel, which QTest takes for "the middle".
namespace delivered {

inline QWindow* WindowOf(QWidget* widget)
{
    QWindow* window = widget->window()->windowHandle();
    if (window == nullptr)
        ADD_FAILURE() << "the widget's window is not shown";
    return window;
}

inline QPoint InWindow(QWidget* widget, QPoint at)
{
    return widget->mapTo(widget->window(), at);
}

inline QPoint Centre(QWidget* widget)
{
    return widget->rect().center();
}

// Puts the pointer on a window of its own in a corner of the screen, with no
// button held. A test starts so: Qt passes on no move to where the pointer
// already is, and a button an earlier test left held would turn moves into
// drags.
inline void ResetPointer()
{
    QWidget corner;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    corner.setGeometry(screen.right() - 4, screen.bottom() - 4, 4, 4);
    corner.show();
    if (!QTest::qWaitForWindowExposed(&corner))
        return;
    QTest::mouseMove(corner.windowHandle(), QPoint(1, 1));
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
        if (QTestPrivate::qtestMouseButtons.testFlag(button))
            QTest::mouseRelease(corner.windowHandle(), button, {}, QPoint(1, 1));
}

inline void Click(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton,
                  Qt::KeyboardModifiers modifiers = {})
{
    if (QWindow* window = WindowOf(widget))
        QTest::mouseClick(window, button, modifiers, InWindow(widget, at));
}

inline void Click(QWidget* widget)
{
    Click(widget, Centre(widget));
}

inline void DoubleClick(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    if (QWindow* window = WindowOf(widget))
        QTest::mouseDClick(window, button, {}, InWindow(widget, at));
}

inline void Press(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton,
                  Qt::KeyboardModifiers modifiers = {})
{
    if (QWindow* window = WindowOf(widget))
        QTest::mousePress(window, button, modifiers, InWindow(widget, at));
}

// A move with whatever buttons the last presses left held.
inline void Move(QWidget* widget, QPoint at, Qt::KeyboardModifiers modifiers = {})
{
    if (QWindow* window = WindowOf(widget))
        QTest::mouseEvent(QTest::MouseMove, window, Qt::NoButton, modifiers, InWindow(widget, at));
}

inline void Release(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton,
                    Qt::KeyboardModifiers modifiers = {})
{
    if (QWindow* window = WindowOf(widget))
        QTest::mouseRelease(window, button, modifiers, InWindow(widget, at));
}

// A key pressed and released in the widget's window.
inline void Key(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    if (QWindow* window = WindowOf(widget))
        QTest::keyClick(window, key, modifiers);
}

inline void Keys(QWidget* widget, const QString& text)
{
    if (QWindow* window = WindowOf(widget))
        for (const QChar character : text)
            QTest::keyClick(window, character.toLatin1());
}

// A mouse event sent to the widget under the point of the widget's shown
// window (the widget itself unless another covers it), with the buttons held
// after it. A disabled widget and the stacking of the widgets take part, but
// not Qt's record of the pointer: for the chooser's own gestures, which the
// tests replay move by move against a fake pointer. Returns the widget that
// got it.
inline QWidget* SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
                          Qt::KeyboardModifiers modifiers = {})
{
    QWidget* top = widget->window();
    if (!top->isVisible())
        ADD_FAILURE() << "the widget's window is not shown";
    const QPoint inTop = widget->mapTo(top, at);
    QWidget* under = top->childAt(inTop);
    if (under == nullptr)
        under = top;
    const QPointF local = under->mapFrom(top, inTop);
    QMouseEvent event(type, local, under->mapToGlobal(local), button, held, modifiers);
    QApplication::sendEvent(under, &event);
    return under;
}

} // namespace delivered
