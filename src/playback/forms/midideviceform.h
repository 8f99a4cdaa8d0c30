#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class TMessageBundle;

// The small modal dialog in which the user picks the MIDI output device by
// its name. The item index of the list is the device number.
class TMidiForm : public QDialog
{
public:
    // Fills the list and selects the current device (the first one when the
    // number is not a device's).
    TMidiForm(QWidget* owner, const TMessageBundle* bundle, int currentDevice);

    void FillDeviceList(int currentDevice);
    // The selected item's index, -1 when nothing is selected.
    int GetSelectedDevice() const;

    QLabel* Label1;
    QComboBox* deviceList;
    QPushButton* okButton;
    QPushButton* cancelButton;

private:
    const TMessageBundle* messageBundle;
};
