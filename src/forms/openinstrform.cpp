#include "forms/openinstrform.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "forms/formlook.h"
#include "forms/setcombobox.h"
#include "model/messagebundle.h"
#include "model/utilities.h"
#include "playback/instrconflist.h"

TOpenInstrumentForm::TOpenInstrumentForm(QWidget* owner, const TMessageBundle* bundle)
    : QDialog(owner),
      Label1(new QLabel("Select the Set of Instruments:", this)),
      existsList(new TSetComboBox(this)),
      okButton(new QPushButton("OK", this)),
      cancelButton(new QPushButton("Cancel", this)),
      bundle(bundle)
{
    SetUpFixedDialog(this, owner, 167, 85, "Open the Set of Instruments");
    PlaceLabel(Label1, 5, 5, 157);
    SetFaceColor(Label1);
    existsList->setGeometry(5, 23, 157, 21);
    existsList->setEditable(false);
    const TInstrConfList storedSets;
    for (const std::string& setName : storedSets.GetNames())
        existsList->addItem(QString::fromStdString(setName));
    existsList->setCurrentIndex(-1);
    okButton->setGeometry(5, 55, 75, 25);
    okButton->setDefault(true);
    cancelButton->setGeometry(87, 55, 75, 25);
    cancelButton->setAutoDefault(false);
    connect(okButton, &QPushButton::clicked, this, [this] { okButtonClick(); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TOpenInstrumentForm::okButtonClick()
{
    if (ValidateChoice())
        accept();
}

bool TOpenInstrumentForm::ValidateChoice()
{
    if (existsList->currentIndex() == -1) {
        ShowMessageBox(bundle->GetText("select instr name"), bundle->GetText("error"));
        return false;
    }
    name = existsList->currentText().toStdString();
    return true;
}
