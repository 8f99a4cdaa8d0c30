/*
 * Keeps a tempo name and a tempo number in step. The spin edit holds the real value, and the name
 * is worked out from it. A choice in either control updates the other and then tells the listener
 * once, while SetTempo changes both silently.
 */
#include "views/temppanel.h"

#include <QComboBox>
#include <QLineEdit>
#include <array>

#include "model/messagebundle.h"
#include "platform/random.h"
#include "services/services.h"

namespace {

constexpr int MIN_TEMPO = 50;
constexpr int MAX_TEMPO = 150;
constexpr int DEFAULT_TEMPO = 100;
// Item n of the name list stands for entry n here, so the list in the message bundle must keep
// this order and length.
constexpr std::array<int, 7> NAME_TEMPOS{55, 70, 85, 100, 115, 130, 145};

} // namespace

TCSpinEdit::TCSpinEdit(QWidget* parent) : QSpinBox(parent)
{
    lineEdit()->setReadOnly(true);
}

TTempPanel::TTempPanel(QWidget* owner, TBaseService* service)
    : QWidget(owner),
      spinEdit(new TCSpinEdit(this)),
      nameCombo(new QComboBox(this)),
      service(service)
{
    resize(GetPanelWidth(), GetPanelHeight());
    nameCombo->setEditable(false);
    nameCombo->setGeometry(0, 0, 105, 21);
    spinEdit->setGeometry(115, 0, 50, 21);
    spinEdit->setRange(MIN_TEMPO, MAX_TEMPO);
}

// Call this once: a second call would append the names again and connect both handlers twice.
void TTempPanel::FillTempoNames()
{
    for (const std::string& name : service->GetMessageBundle()->GetList("temp group"))
        nameCombo->addItem(QString::fromStdString(name));
    connect(nameCombo, &QComboBox::activated, this, [this] { HandleNameChange(); });
    connect(spinEdit, &QSpinBox::valueChanged, this, [this] { HandleSpinChange(); });
    SetTempo(DEFAULT_TEMPO);
}

void TTempPanel::SetTempo(int tempo)
{
    {
        // Only the spin edit needs blocking, since the combo box sends activated for user choices
        // and not for setCurrentIndex.
        const QSignalBlocker quiet(spinEdit);
        spinEdit->setValue(tempo);
    }
    // Reads the number back because the spin edit may have clamped it: 200 becomes 150.
    nameCombo->setCurrentIndex(TempoToNameItem(spinEdit->value()));
}

void TTempPanel::SetRandomTempo()
{
    // The remainder is at most 99, so the highest tempo drawn is 149.
    SetTempo(Random() % 100 + MIN_TEMPO);
}

int TTempPanel::GetTempo() const
{
    return spinEdit->value();
}

void TTempPanel::HandleNameChange()
{
    {
        // Unblocked, the new number would run HandleSpinChange and the listener would hear of one
        // choice twice.
        const QSignalBlocker quiet(spinEdit);
        spinEdit->setValue(NameItemToTempo(nameCombo->currentIndex()));
    }
    NotifyTempo();
}

void TTempPanel::HandleSpinChange()
{
    nameCombo->setCurrentIndex(TempoToNameItem(spinEdit->value()));
    NotifyTempo();
}

void TTempPanel::NotifyTempo()
{
    if (listener != nullptr)
        listener->TempoSelected(spinEdit->value());
}

int TTempPanel::TempoToNameItem(int tempo)
{
    if (tempo < NAME_TEMPOS[0])
        return 0;
    // Adding 7 rounds to the nearest name: 62 gives 14 / 15 = 0, 63 gives 15 / 15 = 1, and 150
    // gives 102 / 15 = 6, the last item.
    return (tempo - NAME_TEMPOS[0] + 7) / 15;
}

int TTempPanel::NameItemToTempo(int item)
{
    if (item < 0 || item >= static_cast<int>(NAME_TEMPOS.size()))
        return DEFAULT_TEMPO;
    return NAME_TEMPOS[item];
}
