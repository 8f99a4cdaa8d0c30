/*
 * Reads a volume from a text entry and keeps it once it has passed the checks. OK runs
 * ValidateVolume, which parses the text, tests the range and stores the value before the dialog is
 * accepted; text that is no number and a number out of range get the same message. SetVolume
 * changes the text alone, so GetVolume does not follow it until OK.
 */
#include "forms/volumeform.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

#include "forms/formlook.h"
#include "model/messagebundle.h"
#include "model/utilities.h"
#include "platform/conversion.h"
#include "services/services.h"

namespace {

constexpr int MAX_VOLUME = 127;

} // namespace

TVolumeForm::TVolumeForm(QWidget* owner, TBaseService* service)
    : QDialog(owner),
      Label1(new QLabel("Volume:", this)),
      volumeEdit(new QLineEdit("100", this)),
      okButton(new QPushButton("OK", this)),
      cancelButton(new QPushButton("Cancel", this)),
      service(service)
{
    SetUpFixedDialog(this, owner, 167, 69, "Volume");
    PlaceLabel(Label1, 29, 10, 41);
    SetFaceColor(Label1);
    volumeEdit->setGeometry(72, 7, 66, 21);
    // Right-to-left layout puts the number at the right edge of the field.
    volumeEdit->setLayoutDirection(Qt::RightToLeft);
    okButton->setGeometry(5, 39, 75, 25);
    okButton->setDefault(true);
    cancelButton->setGeometry(87, 39, 75, 25);
    cancelButton->setAutoDefault(false);
    connect(okButton, &QPushButton::clicked, this, [this] { okButtonClick(); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TVolumeForm::SetVolume(int value)
{
    volumeEdit->setText(QString::fromStdString(IntToText(value)));
}

void TVolumeForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TVolumeForm::okButtonClick()
{
    if (ValidateVolume())
        accept();
}

bool TVolumeForm::ValidateVolume()
{
    int value = 0;
    try {
        value = ParseInt(volumeEdit->text().toStdString());
    } catch (const TConversionError&) {
        ShowWrongInteger();
        return false;
    }
    // Both ends are allowed: 0 and 127 pass, -1 and 128 are refused.
    if (value < 0 || value > MAX_VOLUME) {
        ShowWrongInteger();
        return false;
    }
    // Reached after both checks, so a refused entry leaves the earlier volume in place.
    volume = value;
    return true;
}

void TVolumeForm::ShowWrongInteger()
{
    const TMessageBundle* bundle = service->GetMessageBundle();
    ShowMessageBox(bundle->GetText("wrong integer"), bundle->GetText("error"));
}

void TVolumeForm::FormShow()
{
    volumeEdit->setFocus();
}
