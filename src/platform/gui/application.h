#pragma once

#include <QApplication>
#include <exception>
#include <string>

// The application object. An exception that reaches the event loop from a
// handler is shown in a message box and the loop goes on; any other thrown
// object is shown as an exception with an empty message. It makes the
// platform's Qt objects (the pointer service) on its own thread. Each window
// it makes on X11 hears the pointer through the master devices only
// (SelectMasterPointerEvents).
class TApplication : public QApplication
{
public:
    TApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Shows the exception's message under the program's title.
    static void ShowException(const std::exception& error);
    // Shows the exception currently being handled (inside a catch block).
    static void ShowCurrentException();
};

// Under a Wayland session asks Qt for X11 (xcb), which pointer moves and
// confinement need. Call before any thread starts, as it sets an environment
// variable. An explicit QT_QPA_PLATFORM is kept.
void ChooseX11UnderWayland();

// Has Qt run its own event loop instead of GLib's. GLib's loop writes to its
// wake-up descriptor at every event posted, even by its own thread, and each
// control made and each control shown posts one (a polish request, an
// update): thousands of system calls when a long period's strip is built.
// Qt's own loop wakes once until it runs. Call before any thread starts, as
// it sets an environment variable (which programs started from this one
// inherit), and before the application object is built. A setting of the
// user's is kept.
void UseQtEventLoop();

// Makes the platform's message boxes modal Qt boxes that stay above every
// stay-on-top window; from another thread the box opens on the user-interface
// thread and the caller waits for it.
void InstallQtMessageBoxes();

// The program's title, the caption of exception boxes.
inline constexpr char APPLICATION_TITLE[] = "Morvane";
