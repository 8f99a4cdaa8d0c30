/*
 * Builds a fixed dialog around a list of MIDI output ports, filled while the dialog is
 * constructed. Names are added in the order the MIDI system reports them, so the chosen index
 * serves as the device number. OK and Cancel only end the dialog; the choice is read through
 * GetSelectedDevice.
 */
#include "playback/forms/midideviceform.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "model/messagebundle.h"
#include "model/utilities.h"
#include "platform/midi_out.h"
#include "playback/forms/formlook.h"

// The bundle is kept as a pointer and not owned, and FillDeviceList takes its message texts from
// it.
TMidiForm::TMidiForm(QWidget* owner, const TMessageBundle* bundle, int currentDevice)
    : QDialog(owner),
      Label1(new QLabel("Select output port:", this)),
      deviceList(new QComboBox(this)),
      okButton(new QPushButton("OK", this)),
      cancelButton(new QPushButton("Cancel", this)),
      messageBundle(bundle)
{
    // Centred on the desktop, whoever owns it.
    SetUpFixedDialog(this, nullptr, 167, 81, "MIDI Devices");
    PlaceLabel(Label1, 5, 5, 157);
    deviceList->setGeometry(5, 24, 157, 21);
    deviceList->setEditable(false);
    okButton->setGeometry(5, 51, 75, 25);
    okButton->setDefault(true);
    cancelButton->setGeometry(87, 51, 75, 25);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    FillDeviceList(currentDevice);
}

void TMidiForm::FillDeviceList(int currentDevice)
{
    try {
        const std::vector<std::string> names = GetMidiSystem().OutputDeviceNames();
        if (names.empty()) {
            ShowMessageBox(messageBundle->GetText("there are no devices"), messageBundle->GetText("warning"));
            deviceList->setCurrentIndex(-1);
            return;
        }
        for (const std::string& name : names)
            deviceList->addItem(QString::fromStdString(name));
        // With three devices, numbers 0 to 2 are kept, while -1 or 3 selects the first.
        const bool isDevice = currentDevice >= 0 && currentDevice < deviceList->count();
        deviceList->setCurrentIndex(isDevice ? currentDevice : 0);
    } catch (...) {
        ShowMessageBox(messageBundle->GetText("midi device list error"), messageBundle->GetText("error"));
        // A combo box selects its first item by itself when one is added, so a failure midway
        // needs the selection cleared.
        deviceList->setCurrentIndex(-1);
        hide();
    }
}

int TMidiForm::GetSelectedDevice() const
{
    // OK stays enabled with an empty list, so -1 can come back even after the dialog was accepted.
    return deviceList->currentIndex();
}
