#pragma once

#include <gtest/gtest.h>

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

} // namespace delivered
