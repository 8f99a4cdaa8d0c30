#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class TMessageBundle;

// The small modal dialog in which the user picks the MIDI output device by
// its name. The item index of the list is the device number. The list and
// the dialog grow to show every name in full, and a note under the list
// says why a device did not open at its last try.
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
    // Hidden while every device opened at its last try.
    QLabel* deviceNote;
    QPushButton* okButton;
    QPushButton* cancelButton;

private:
    // Widens the list to its longest name and shows the note of the devices
    // that did not open, growing the dialog for them.
    void ShowDevicesInFull();

    const TMessageBundle* messageBundle;
};
