#pragma once

#include <QDialog>
#include <string>

class QComboBox;
class QLabel;
class QPushButton;
class TMessageBundle;

// Lets the user pick one of the stored instrument sets.
class TOpenInstrumentForm : public QDialog
{
public:
    TOpenInstrumentForm(QWidget* owner, const TMessageBundle* bundle);

    QLabel* Label1;
    QComboBox* existsList;
    QPushButton* okButton;
    QPushButton* cancelButton;

    // The chosen name; empty until OK accepted a choice.
    std::string name;

private:
    void okButtonClick();
    bool ValidateChoice();

    const TMessageBundle* bundle;
};
