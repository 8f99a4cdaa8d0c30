/*
 * Builds the dialog that chooses a MIDI output. The constructor places the widgets at their
 * smallest size, fills the list and then measures it, because the final width and the note depend
 * on the listed devices. OK and Cancel just end the dialog; the caller reads the choice through
 * GetSelectedDevice.
 */
#include "forms/midideviceform.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "forms/formlook.h"
#include "model/messagebundle.h"
#include "model/utilities.h"
#include "platform/midi/output.h"

namespace {

constexpr int CLIENT_WIDTH = 167;
constexpr int CLIENT_HEIGHT = 81;
constexpr int MARGIN = 5;
constexpr int LIST_TOP = 24;
constexpr int LIST_WIDTH = 157;
constexpr int LIST_HEIGHT = 21;
constexpr int BUTTON_TOP = 51;
constexpr int NOTE_GAP = 6;
// The note is at least this wide, so that its advice reads in a few lines.
constexpr int NOTE_WIDTH = 320;
constexpr char CAPTION[] = "MIDI Devices";

} // namespace

TMidiForm::TMidiForm(QWidget* owner, const TMessageBundle* bundle, int currentDevice)
    : QDialog(owner),
      Label1(new QLabel("Select output port:", this)),
      deviceList(new QComboBox(this)),
      deviceNote(new QLabel(this)),
      okButton(new QPushButton("OK", this)),
      cancelButton(new QPushButton("Cancel", this)),
      messageBundle(bundle)
{
    // Centred on the desktop, whoever owns it.
    SetUpFixedDialog(this, nullptr, CLIENT_WIDTH, CLIENT_HEIGHT, CAPTION);
    PlaceLabel(Label1, MARGIN, MARGIN, LIST_WIDTH);
    deviceList->setGeometry(MARGIN, LIST_TOP, LIST_WIDTH, LIST_HEIGHT);
    deviceList->setEditable(false);
    deviceNote->setWordWrap(true);
    deviceNote->hide();
    okButton->setGeometry(MARGIN, BUTTON_TOP, 75, 25);
    okButton->setDefault(true);
    cancelButton->setGeometry(87, BUTTON_TOP, 75, 25);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    FillDeviceList(currentDevice);
    ShowDevicesInFull();
}

void TMidiForm::ShowDevicesInFull()
{
    QStringList notes;
    for (int number = 0; number < deviceList->count(); ++number) {
        // The list index serves as the device number here; an empty description means there is no
        // failure to note.
        const std::string failure = GetMidiSystem().DescribeOpenFailure(number);
        if (!failure.empty())
            notes.push_back(deviceList->itemText(number) + ": " + QString::fromStdString(failure));
    }
    deviceList->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    const int listWidth = std::max(LIST_WIDTH, deviceList->sizeHint().width());
    deviceList->resize(listWidth, LIST_HEIGHT);
    int buttonTop = BUTTON_TOP;
    int contentWidth = listWidth;
    if (!notes.empty()) {
        notes.push_back(NO_SOUND_ADVICE);
        deviceNote->setText(notes.join("\n"));
        contentWidth = std::max(listWidth, NOTE_WIDTH);
        // The height depends on the wrapped text, so both the text and the final width must be
        // settled before this.
        const int noteHeight = deviceNote->heightForWidth(contentWidth);
        deviceNote->setGeometry(MARGIN, BUTTON_TOP, contentWidth, noteHeight);
        deviceNote->show();
        // The note takes the buttons' place and pushes them down. A note 60 high moves them from
        // 51 to 51 + 60 + 6 = 117, and the dialog grows from 81 to 147, keeping the space below
        // them.
        buttonTop += noteHeight + NOTE_GAP;
    }
    okButton->move(okButton->x(), buttonTop);
    cancelButton->move(cancelButton->x(), buttonTop);
    SetUpFixedDialog(this, nullptr, contentWidth + 2 * MARGIN, CLIENT_HEIGHT + buttonTop - BUTTON_TOP, CAPTION);
}

void TMidiForm::FillDeviceList(int currentDevice)
{
    try {
        TMidiSystem& system = GetMidiSystem();
        // The number refers to the earlier list, so it is turned into an identity before the names
        // are fetched anew. If device 2 now stands at place 0, FindOutput leads to 0.
        const std::string current = system.IdentifyOutput(currentDevice);
        const std::vector<std::string> names = system.OutputDeviceNames();
        if (names.empty()) {
            ShowMessageBox(messageBundle->GetText("there are no devices"), messageBundle->GetText("warning"));
            deviceList->setCurrentIndex(-1);
            return;
        }
        for (const std::string& name : names)
            deviceList->addItem(QString::fromStdString(name));
        const int listed = current.empty() ? -1 : system.FindOutput(current);
        // Guards against an unknown device and a place beyond the items added; both fall back to
        // the first item.
        const bool isDevice = listed >= 0 && listed < deviceList->count();
        deviceList->setCurrentIndex(isDevice ? listed : 0);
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
