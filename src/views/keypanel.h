#pragma once

#include <QWidget>

#include "model/key.h"

class QComboBox;
class TBaseService;

// Major or minor, and a key signature from seven flats to seven sharps.
class TKeyPanel : public QWidget
{
public:
    TKeyPanel(QWidget* owner, TBaseService* service);

    static int GetPanelWidth() { return 116; }
    static int GetPanelHeight() { return 48; }

    // Fills the modes, shows one sharp in minor and connects the mode list.
    void FillModeNames();
    // Fills the key names of the chosen mode, keeping the number of signs.
    void RefillSignatures();
    // A signature beyond seven signs shows the nearest one.
    void SetKey(const TKey& key);
    // The key shown; no signature chosen counts as none.
    TKey GetKey() const;
    // One to seven signs, either direction, either mode.
    void SetRandomKey();

    TBaseService* service;
    // Item 0 major, 1 minor.
    QComboBox* modeCombo;
    // Item = signature + 7.
    QComboBox* signatureCombo;
};
