#pragma once

#include <QDialog>
#include <string>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TBaseService;

// Asks for the name of a new instrument set and shows the stored sets, as
// wide as its caption needs to show whole in the title bar. OK
// accepts a valid set name (the settings keep no other), and tells what is
// wrong with any other; a name that a stored
// set already has (in any case) is accepted only when the user agrees to
// replace that set.
class TNewInstrForm : public QDialog
{
public:
    TNewInstrForm(QWidget* owner, TBaseService* service);

    QLabel* Label1;
    QLineEdit* newName;
    QLabel* Label2;
    QListWidget* existList;
    QPushButton* okButton;
    QPushButton* cancelButton;

    // The accepted name, exactly as typed; empty until OK accepted one.
    std::string name;

private:
    void okButtonClick();
    bool ValidateName();

    TBaseService* service;
};
