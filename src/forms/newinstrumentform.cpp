#include "forms/newinstrumentform.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "forms/formlook.h"
#include "model/messagebundle.h"
#include "model/utilities.h"
#include "playback/instrconflist.h"
#include "services/services.h"

TNewInstrForm::TNewInstrForm(QWidget* owner, TBaseService* service)
    : QDialog(owner),
      Label1(new QLabel("Enter the name for  the Set of Instruments:", this)),
      newName(new QLineEdit(this)),
      Label2(new QLabel("Existing Sets of Instruments:", this)),
      existList(new QListWidget(this)),
      okButton(new QPushButton("OK", this)),
      cancelButton(new QPushButton("Cancel", this)),
      service(service)
{
    SetUpFixedDialog(this, owner, 214, 366, "New Set of Instruments.");
    PlaceLabel(Label1, 5, 5, 204);
    SetFaceColor(Label1);
    newName->setGeometry(5, 23, 204, 21);
    PlaceLabel(Label2, 5, 49, 204);
    SetFaceColor(Label2);
    existList->setGeometry(5, 67, 204, 254);
    const TInstrConfList storedSets;
    for (const std::string& setName : storedSets.GetNames())
        existList->addItem(QString::fromStdString(setName));
    okButton->setGeometry(29, 332, 75, 25);
    okButton->setDefault(true);
    cancelButton->setGeometry(111, 332, 75, 25);
    cancelButton->setAutoDefault(false);
    connect(okButton, &QPushButton::clicked, this, [this] { okButtonClick(); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TNewInstrForm::okButtonClick()
{
    if (ValidateName())
        accept();
}

bool TNewInstrForm::ValidateName()
{
    const TMessageBundle* bundle = service->GetMessageBundle();
    const std::string typed = newName->text().toStdString();
    if (IsBlank(typed)) {
        ShowMessageBox(bundle->GetText("instr name empty"), bundle->GetText("error"));
        return false;
    }
    if (!IsValidFileName(typed)) {
        ShowMessageBox(bundle->GetText("wrong file name"), bundle->GetText("error"));
        return false;
    }
    if (!IsValidSetName(typed)) {
        ShowMessageBox(bundle->GetText("wrong set name"), bundle->GetText("error"));
        return false;
    }
    if (TInstrConfList().Contains(typed)
        && !AskOkCancel(bundle->GetText("instr set exists"), bundle->GetText("warning"), this))
        return false;
    name = typed;
    return true;
}
