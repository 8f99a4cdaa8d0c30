#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TBaseService;

// Asks for one volume from 0 to 127. OK keeps the dialog open with a message
// until the entry is such a number.
class TVolumeForm : public QDialog
{
public:
    TVolumeForm(QWidget* owner, TBaseService* service);

    // Shows the value in the entry; the accepted volume is not changed.
    void SetVolume(int value);
    // The accepted volume; 100 until OK accepted one.
    int GetVolume() const { return volume; }

    QLabel* Label1;
    QLineEdit* volumeEdit;
    QPushButton* okButton;
    QPushButton* cancelButton;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void okButtonClick();
    bool ValidateVolume();
    void ShowWrongInteger();
    void FormShow();

    TBaseService* service;
    int volume = 100;
};
