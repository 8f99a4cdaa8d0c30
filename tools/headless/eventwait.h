#pragma once
// Runs the event loop asleep: it handles the events that are waiting, or
// sleeps until one comes, but not longer than the given time, so that a loop
// waiting for a state that another thread sets costs no processor time.

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

inline void WaitForEvents(int mostMilliseconds)
{
    QTimer wakeUp;
    wakeUp.setSingleShot(true);
    wakeUp.start(mostMilliseconds);
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}
