/*
 * Runs Qt's event delivery with a net for exceptions and supplies the modal boxes that messages
 * appear in. The two functions that set environment variables must run before the application
 * object is built, since Qt reads them while starting. Message boxes may be requested from any
 * thread, but they are opened on the user-interface thread alone.
 */
#include "platform/gui/application.h"

#include <QMessageBox>
#include <QPlatformSurfaceEvent>
#include <QPushButton>
#include <QWindow>
#include <condition_variable>
#include <cstdlib>
#include <mutex>

#include "platform/gui/pointer.h"
#include "platform/gui/uithread.h"
#include "platform/gui/x11input.h"
#include "platform/messagebox.h"

namespace {

void ShowModalBox(const std::string& text, const std::string& caption)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(QString::fromStdString(caption));
    box.setText(QString::fromStdString(text));
    box.setStandardButtons(QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // Runs a nested event loop, so other events are still handled until the user closes the box.
    box.exec();
}

} // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(APPLICATION_TITLE);
    // The platform's Qt objects belong to this thread: they are made here,
    // before any worker thread can be the first to reach them.
    MakeUiThreadQueue();
    GetPointerService();
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        // Qt delivers first, so by the time the event's type is tested the receiver has already
        // handled it.
        const bool handled = QApplication::notify(receiver, event);
        // A window of the system has just been made for this one.
        if (event->type() == QEvent::PlatformSurface && receiver->isWindowType()
            && static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() == QPlatformSurfaceEvent::SurfaceCreated)
            SelectMasterPointerEvents(*static_cast<QWindow*>(receiver));
        return handled;
    } catch (...) {
        ShowCurrentException();
    }
    // After an exception the event counts as not handled.
    return false;
}

void TApplication::ShowException(const std::exception& error)
{
    PlatformShowMessage(error.what(), APPLICATION_TITLE);
}

void TApplication::ShowCurrentException()
{
    try {
        // Throws the active exception again to learn its type; with none active this would end the
        // program, hence the call from a catch block only.
        throw;
    } catch (const std::exception& error) {
        ShowException(error);
    } catch (...) {
        PlatformShowMessage("", APPLICATION_TITLE);
    }
}

void ChooseX11UnderWayland()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    // An empty value counts as not set, which is why the setenv below has to overwrite.
    if (platform != nullptr && *platform != '\0')
        return;
    const char* session = std::getenv("XDG_SESSION_TYPE");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((session != nullptr && std::string(session) == "wayland") || (wayland != nullptr && *wayland != '\0'))
        setenv("QT_QPA_PLATFORM", "xcb", 1);
}

void UseQtEventLoop()
{
    setenv("QT_NO_GLIB", "1", 0);
}

void InstallQtMessageBoxes()
{
    SetMessageBoxHandler([](const std::string& text, const std::string& caption) {
        // The user-interface thread must show the box itself: waiting for its own queue would
        // never end.
        if (IsUiThread()) {
            ShowModalBox(text, caption);
            return;
        }
        // Without an application object the message is dropped, not waited for.
        if (QCoreApplication::instance() == nullptr)
            return;
        std::mutex mutex;
        std::condition_variable closed;
        bool done = false;
        // The lambda refers to this function's locals, which stay alive because the caller does
        // not return before done is set.
        PostToUiThread([&] {
            ShowModalBox(text, caption);
            std::lock_guard lock(mutex);
            done = true;
            closed.notify_all();
        });
        std::unique_lock lock(mutex);
        // The condition also covers a box closed before the wait begins.
        closed.wait(lock, [&] { return done; });
    });
}
