#pragma once

#include <QWidget>
#include <cstdint>

#include "model/key.h"
#include "model/measure.h"
#include "model/motives.h"

class TBaseService;
class TScheme;

// A development panel as the tabs and the main window see it: it develops a
// motive dropped on its tab into its results.
class TMotivePanelBase : public QWidget
{
public:
    TMotivePanelBase(QWidget* owner, TBaseService* service, TScheme* scheme);

    virtual bool AcceptsMotive() = 0;
    // Develops the motive into the panel's results. The panel works on its
    // own copy, so the motive may be one of its results.
    virtual void ApplyEffect(TMotive motive) = 0;
    // Takes the period's meter, key and upbeat; the results are emptied.
    virtual void ApplyPeriodSettings(const TMeasure& meter, const TKey& key, std::int16_t upbeat) = 0;

    // Not owned.
    TBaseService* service;
    TScheme* scheme;
};
