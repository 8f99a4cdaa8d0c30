#pragma once

#include <QPointer>
#include <QWidget>
#include <string>

#include "platform/gui/windows.h"

class QPushButton;
class TBaseService;
class TWebBrowser;

// The manual: a window over the HTML pages of the folder "manual" of the
// program folder, with buttons for the table of contents, back and forward.
// The main window creates it on the first topic asked for and keeps it;
// closing it only hides it.
class TTheoryForm : public QWidget
{
public:
    // The owner is the main window, which the manual stays above without
    // being its child; whoever made the manual deletes it. The service is not
    // owned.
    TTheoryForm(QWidget* owner, TBaseService* service);

    // Shows the page of the manual folder, restores the window from
    // minimised or maximised and brings it to the front. asking: the window
    // the page is asked for from (null: the owner). The manual opens beside
    // it, where it covers nothing of it when the screen has room, and comes
    // forward in turn with it when either is clicked.
    void ShowPage(std::string page, QWidget* asking = nullptr);

    void contentsBtnClick();
    void backBtnClick();
    void forwardBtnClick();

    TWebBrowser* webBrowser;
    QWidget* Panel1;
    QPushButton* contentsBtn;
    QPushButton* backBtn;
    QPushButton* forwardBtn;

protected:
    // Made the active window (clicked, or shown by a topic) while a window
    // of the program that stays on top shows, such as the chooser, the
    // manual stays on top too until that window hides, whichever window
    // asked for it: else it would lie under that window, where it covers it.
    void changeEvent(QEvent* event) override;

private:
    void Navigate(const std::string& page);

    // Placed beside the window asking when first shown, and when asked from
    // another window than the one it was last placed beside, which it
    // covers; else where the user put it, it stays.
    void Place(QWidget* asking);

    TBaseService* service;
    QPointer<QWidget> owner;
    bool placed = false;
    QPointer<QWidget> placedBeside;
    TOnTopFollower onTop{this};
};

// The folder of the manual pages inside the program folder.
inline constexpr char MANUAL_FOLDER[] = "manual/";
