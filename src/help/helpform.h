#pragma once

#include <QWidget>
#include <string>

class TMessageBundle;
class TWebBrowser;

// The small stay-on-top window a running demonstration shows beside the main
// window: it shows the demonstration's explanation pages and turns the first
// key pressed anywhere in the program into a request to cancel. The key still
// reaches its own control. While it shows, the program holds the keyboard
// (taken each time its window is exposed), so that a key cancels whatever
// the user clicked meanwhile: a click on the desktop, on another program's
// window or on the main window's close button, which a demonstration
// refuses, can leave none of the program's windows with the focus. Closing
// the window itself (its close button, the window manager's key, a close
// request from another program) cancels as a key does, and so does
// minimising it; the window stays, or shows again, with the cancelling
// caption and the keyboard, until the demonstration has finished and
// deletes it.
class THelpForm : public QWidget
{
public:
    // The owner is the main window, which the overlay stays above while the
    // main window is disabled; whoever made the overlay deletes it. The bundle
    // is not owned. Becomes the program's one key hook, in place of any hook
    // installed before.
    THelpForm(QWidget* owner, TMessageBundle* bundle);
    // Leaves the program without a key hook.
    ~THelpForm() override;

    // Shows the page of the demonstration folder in the browser; does not
    // show the window.
    void ShowPage(std::string page);

    // Called for every key pressed in the program while this is the hook:
    // shows the cancelling caption and sets the cancel flag.
    void HandleShortCut();

    // A child of the window, which deletes it.
    TWebBrowser* browser;
    TMessageBundle* bundle;
    bool canceled = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
};

// Size of the browser, which fills the window.
inline constexpr int HELP_OVERLAY_WIDTH = 300;
inline constexpr int HELP_OVERLAY_HEIGHT = 150;
// The folder of the demonstration files inside the program folder.
inline constexpr char HELP_FOLDER[] = "dynamichelp/";
