#pragma once

#include <QSpinBox>
#include <QWidget>

class QComboBox;
class TBaseService;

// Told when the user chooses a tempo in a tempo panel.
class TTempPanelListener
{
public:
    virtual ~TTempPanelListener() = default;
    virtual void TempoSelected(int tempo) = 0;
};

// A spin edit whose number the user changes only with its arrows (or the
// arrow keys), never by typing.
class TCSpinEdit : public QSpinBox
{
public:
    explicit TCSpinEdit(QWidget* parent);
};

// A tempo name and a tempo number from 50 to 150, kept in step.
class TTempPanel : public QWidget
{
public:
    TTempPanel(QWidget* owner, TBaseService* service);

    static int GetPanelWidth() { return 165; }
    static int GetPanelHeight() { return 21; }

    // Fills the names from the message bundle, connects both controls and
    // shows tempo 100.
    void FillTempoNames();
    // Shows the tempo (kept within 50 to 150) and its name; tells nobody.
    void SetTempo(int tempo);
    void SetRandomTempo();
    // The tempo shown.
    int GetTempo() const;

    void HandleNameChange();
    void HandleSpinChange();
    void NotifyTempo();

    // The tempo name that a number falls under, as the name list's item.
    static int TempoToNameItem(int tempo);
    // The tempo of a name item; 100 for anything that is not a name.
    static int NameItemToTempo(int item);

    TCSpinEdit* spinEdit;
    QComboBox* nameCombo;
    TBaseService* service;
    // Not owned; the owner sets it.
    TTempPanelListener* listener = nullptr;
};
