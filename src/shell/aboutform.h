#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class TBaseActionInterface;
class TBaseService;

// The About box: the program's name, its author, a contact line and the
// address of its web page, which opens in the browser when clicked.
class TAbout : public QDialog
{
public:
    TAbout(QWidget* owner, TBaseActionInterface* actions, TBaseService* service);
    ~TAbout() override;

    // A click on the web address.
    void Label5Click();

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label5;
    QPushButton* okButton;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TBaseActionInterface* actions;
};
