/*
 * Asks for the name of a new instrument set while showing the names already stored. OK goes
 * through ValidateName, and the dialog is accepted once a name passes; a refusal leaves it open
 * for another try. The caller finds the result in name.
 */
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

namespace {

constexpr char NEW_SET_CAPTION[] = "New Set of Instruments.";
constexpr int NARROWEST_NEW_SET = 214;
constexpr int NEW_SET_MARGIN = 5;

} // namespace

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
    // As wide as the caption needs, the name's box and the list as wide as
    // the dialog inside its margins.
    const int width = FixedDialogWidth(NARROWEST_NEW_SET, NEW_SET_CAPTION);
    // At the narrowest width of 214 this leaves 214 - 2 * 5 = 204 pixels.
    const int inner = width - 2 * NEW_SET_MARGIN;
    SetUpFixedDialog(this, owner, width, 366, NEW_SET_CAPTION);
    PlaceLabel(Label1, NEW_SET_MARGIN, 5, inner);
    SetFaceColor(Label1);
    newName->setGeometry(NEW_SET_MARGIN, 23, inner, 21);
    PlaceLabel(Label2, NEW_SET_MARGIN, 49, inner);
    SetFaceColor(Label2);
    existList->setGeometry(NEW_SET_MARGIN, 67, inner, 254);
    const TInstrConfList storedSets;
    for (const std::string& setName : storedSets.GetNames())
        existList->addItem(QString::fromStdString(setName));
    CentreOkCancel(okButton, cancelButton, width, 332);
    okButton->setDefault(true);
    // A Qt autoDefault button becomes the default while focused, so without this Enter could press
    // Cancel.
    cancelButton->setAutoDefault(false);
    connect(okButton, &QPushButton::clicked, this, [this] { okButtonClick(); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TNewInstrForm::okButtonClick()
{
    if (ValidateName())
        accept();
}

// Checks from the plainest fault to the rarest and stops at the first, so the user sees one
// message per try.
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
    // The question appears just for a name already stored; declining it refuses the name without a
    // further message.
    if (TInstrConfList().Contains(typed)
        && !AskOkCancel(bundle->GetText("instr set exists"), bundle->GetText("warning"), this))
        return false;
    // Assigned after the last check, so a refused attempt never changes name.
    name = typed;
    return true;
}
