/*
 * Fills a read-only combo box with the names of the stored instrument sets and hands back the one
 * picked. The list is read once, while the dialog is built, so sets stored later do not show up in
 * it. OK goes through okButtonClick to ValidateChoice, which writes name before accept closes the
 * dialog; Cancel closes it and leaves name as it was.
 */
#include "forms/openinstrform.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "forms/formlook.h"
#include "forms/setcombobox.h"
#include "model/messagebundle.h"
#include "model/utilities.h"
#include "playback/instrconflist.h"

namespace {

constexpr char OPEN_SET_CAPTION[] = "Open the Set of Instruments";
constexpr int NARROWEST_OPEN_SET = 167;
constexpr int OPEN_SET_MARGIN = 5;

} // namespace

TOpenInstrumentForm::TOpenInstrumentForm(QWidget* owner, const TMessageBundle* bundle)
    : QDialog(owner),
      Label1(new QLabel("Select the Set of Instruments:", this)),
      existsList(new TSetComboBox(this)),
      okButton(new QPushButton("OK", this)),
      cancelButton(new QPushButton("Cancel", this)),
      bundle(bundle)
{
    // As wide as the caption needs, the list as wide as the dialog inside its
    // margins.
    const int width = FixedDialogWidth(NARROWEST_OPEN_SET, OPEN_SET_CAPTION);
    // A margin on either side: a dialog 167 wide leaves 157 for the label and the list.
    const int inner = width - 2 * OPEN_SET_MARGIN;
    SetUpFixedDialog(this, owner, width, 85, OPEN_SET_CAPTION);
    PlaceLabel(Label1, OPEN_SET_MARGIN, 5, inner);
    SetFaceColor(Label1);
    existsList->setGeometry(OPEN_SET_MARGIN, 23, inner, 21);
    existsList->setEditable(false);
    const TInstrConfList storedSets;
    for (const std::string& setName : storedSets.GetNames())
        existsList->addItem(QString::fromStdString(setName));
    // Qt selects the first item added to an empty combo box, so the selection is taken away again;
    // otherwise OK would accept a set the user did not pick.
    existsList->setCurrentIndex(-1);
    CentreOkCancel(okButton, cancelButton, width, 55);
    okButton->setDefault(true);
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
