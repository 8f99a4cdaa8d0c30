/*
 * Translates between a TKey and two lists, one for the mode and one for the signature.
 * FillModeNames has to run first, since it fills the mode list and, through SetKey, the signature
 * list. The signature names depend on the mode, so they are rebuilt whenever the mode is set or
 * chosen.
 */
#include "views/keypanel.h"

#include <QComboBox>
#include <algorithm>

#include "model/messagebundle.h"
#include "platform/random.h"
#include "services/services.h"

namespace {

constexpr int MAX_SIGNS = 7;

} // namespace

TKeyPanel::TKeyPanel(QWidget* owner, TBaseService* service)
    : QWidget(owner),
      service(service),
      modeCombo(new QComboBox(this)),
      signatureCombo(new QComboBox(this))
{
    resize(GetPanelWidth(), GetPanelHeight());
    modeCombo->setEditable(false);
    modeCombo->setGeometry(0, 0, 116, 21);
    signatureCombo->setEditable(false);
    signatureCombo->setGeometry(0, 27, 116, 21);
}

void TKeyPanel::FillModeNames()
{
    const TMessageBundle* bundle = service->GetMessageBundle();
    modeCombo->addItem(QString::fromStdString(bundle->GetText("major")));
    modeCombo->addItem(QString::fromStdString(bundle->GetText("minor")));
    SetKey(TKey(1, true));
    // The activated signal comes only from a choice by the user, which is why SetKey calls
    // RefillSignatures itself.
    connect(modeCombo, &QComboBox::activated, this, [this] { RefillSignatures(); });
}

void TKeyPanel::RefillSignatures()
{
    // Read before clear(), which resets the current index to -1.
    const int selected = signatureCombo->currentIndex();
    const char* group = modeCombo->currentIndex() == 0 ? "major group" : "minor group";
    signatureCombo->clear();
    for (const std::string& name : service->GetMessageBundle()->GetList(group))
        signatureCombo->addItem(QString::fromStdString(name));
    // The position carries over between modes; one beyond a shorter list leaves nothing selected.
    signatureCombo->setCurrentIndex(selected < signatureCombo->count() ? selected : -1);
}

void TKeyPanel::SetKey(const TKey& key)
{
    modeCombo->setCurrentIndex(key.IsMinor() ? 1 : 0);
    RefillSignatures();
    // Three flats give -3 + 7 = item 4, and nine sharps are held at 7, item 14. This must follow
    // the refill, which restores the former position.
    signatureCombo->setCurrentIndex(std::clamp(key.GetSign(), -MAX_SIGNS, MAX_SIGNS) + MAX_SIGNS);
}

TKey TKeyPanel::GetKey() const
{
    const int item = signatureCombo->currentIndex();
    const int sign = item < 0 ? 0 : item - MAX_SIGNS;
    return TKey(sign, modeCombo->currentIndex() != 0);
}

void TKeyPanel::SetRandomKey()
{
    const bool minor = Random() % 2 == 1;
    const int count = Random() % MAX_SIGNS + 1;
    const bool sharps = Random() % 2 == 1;
    SetKey(TKey(sharps ? count : -count, minor));
}
