#include "playback/forms/midideviceform.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "model/messagebundle.h"
#include "model/utilities.h"
#include "platform/midi_out.h"

TMidiForm::TMidiForm(QWidget* owner, const TMessageBundle* bundle, int currentDevice)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      Label1(new QLabel("Select output port:", this)),
      deviceList(new QComboBox(this)),
      okButton(new QPushButton("OK", this)),
      cancelButton(new QPushButton("Cancel", this)),
      messageBundle(bundle)
{
    setWindowTitle("MIDI Devices");
    setFixedSize(167, 81);
    Label1->move(5, 5);
    Label1->adjustSize();
    deviceList->setGeometry(5, 24, 157, 21);
    deviceList->setEditable(false);
    okButton->setGeometry(5, 51, 75, 25);
    okButton->setDefault(true);
    cancelButton->setGeometry(87, 51, 75, 25);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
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
        const bool isDevice = currentDevice >= 0 && currentDevice < deviceList->count();
        deviceList->setCurrentIndex(isDevice ? currentDevice : 0);
    } catch (...) {
        ShowMessageBox(messageBundle->GetText("midi device list error"), messageBundle->GetText("error"));
        deviceList->setCurrentIndex(-1);
        hide();
    }
}

int TMidiForm::GetSelectedDevice() const
{
    return deviceList->currentIndex();
}
