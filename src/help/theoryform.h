#pragma once

#include <QPointer>
#include <QWidget>
#include <string>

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
    // minimised or maximised and brings it to the front.
    void ShowPage(std::string page);

    void contentsBtnClick();
    void backBtnClick();
    void forwardBtnClick();

    TWebBrowser* webBrowser;
    QWidget* Panel1;
    QPushButton* contentsBtn;
    QPushButton* backBtn;
    QPushButton* forwardBtn;

private:
    void Navigate(const std::string& page);

    TBaseService* service;
    QPointer<QWidget> owner;
    // Placed beside the owner when first shown; where the user puts it
    // after that, it stays.
    bool placed = false;
};

// The folder of the manual pages inside the program folder.
inline constexpr char MANUAL_FOLDER[] = "manual/";
