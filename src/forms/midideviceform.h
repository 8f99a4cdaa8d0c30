#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class TMessageBundle;

// What a user without sound can do, in plain words: the device chooser says
// it under the devices that did not open, and the first playback without a
// device says it once.
inline constexpr char NO_SOUND_ADVICE[] =
    "To hear playback, start PulseAudio or PipeWire, or plug in a sound device, and choose the device again; "
    "or choose another MIDI output. Until a device opens, playback stays silent.";

// The small modal dialog in which the user picks the MIDI output device by
// its name. The item index of the list is the device number. The list and
// the dialog grow to show every name in full, and a note under the list
// says why a device did not open at its last try and what to do about it.
class TMidiForm : public QDialog
{
public:
    // Fills the list and selects the current device, a place in the list
    // given last, wherever the new list places it (the first one when the
    // number is not a device's or the device is listed no more).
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
