#include "help/helpform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QTimer>
#include <QWindow>

#include "help/webbrowser.h"
#include "model/messagebundle.h"
#include "platform/gui/windows.h"
#include "platform/programdir.h"

namespace {
// The application's one key hook: the overlay that hears every key press.
THelpForm* shortCutHandler = nullptr;
} // namespace

THelpForm::THelpForm(QWidget* owner, TMessageBundle* bundle)
    // Asks for a caption and a close button only: a window of a fixed size
    // has nothing to maximise, and minimising it cancels (a window manager
    // may still offer to).
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint
                           | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      bundle(bundle)
{
    // Shown while the main window is disabled.
    KeepAboveOwner(this, owner);
    setObjectName("HelpForm");
    setWindowTitle("PRESS ANY KEY TO CANCEL");
    browser = new TWebBrowser(this);
    browser->setGeometry(0, 0, HELP_OVERLAY_WIDTH, HELP_OVERLAY_HEIGHT);
    setFixedSize(HELP_OVERLAY_WIDTH, HELP_OVERLAY_HEIGHT);
    // In the screen's top-left corner until the demonstration places it.
    TFramePlacement(this, AvailableArea(nullptr)).MoveTo({});
    shortCutHandler = this;
    qApp->installEventFilter(this);
}

THelpForm::~THelpForm()
{
    qApp->removeEventFilter(this);
    if (shortCutHandler == this)
        shortCutHandler = nullptr;
}

void THelpForm::ShowPage(std::string page)
{
    browser->Navigate(GetProgramDir() + HELP_FOLDER + page);
}

void THelpForm::HandleShortCut()
{
    setWindowTitle(QString::fromStdString(bundle->GetText("dynamic help canceled")));
    canceled = true;
}

bool THelpForm::eventFilter(QObject* watched, QEvent* event)
{
    if (shortCutHandler != this)
        return false;
    // Seen before the control gets it, and let through. A key the control
    // ignores climbs to its parents and is seen again, which changes nothing.
    if (event->type() == QEvent::KeyPress) {
        HandleShortCut();
    } else if (event->type() == QEvent::Expose && watched == windowHandle() && windowHandle()->isExposed()) {
        // The window system gives the keyboard only to a window on the
        // screen. Keys then come to the program wherever the focus is, and
        // still go to its focus window when it has one.
        windowHandle()->setKeyboardGrabEnabled(true);
    }
    return false;
}

void THelpForm::closeEvent(QCloseEvent* event)
{
    // A closed window would leave the demonstration running with nothing to
    // cancel it by, and the keyboard given back: the close is refused and
    // read as the request to cancel that it is.
    event->ignore();
    HandleShortCut();
}

void THelpForm::hideEvent(QHideEvent* event)
{
    // The keyboard goes back to wherever the focus is.
    if (shortCutHandler == this && windowHandle() != nullptr)
        windowHandle()->setKeyboardGrabEnabled(false);
    QWidget::hideEvent(event);
    // The window system took the window away (minimised it, with the window
    // it stands above or on a request of another program): that cancels as
    // a close does, and the window comes back to say so.
    if (event->spontaneous() && shortCutHandler == this) {
        HandleShortCut();
        QTimer::singleShot(0, this, [this] { showNormal(); });
    }
}
