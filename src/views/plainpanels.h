#pragma once

#include "views/developmentmethods.h"
#include "views/effectpanel.h"

// The panel of a plain development method: it works on the melody of the
// source alone and gives results without chords (the result canvases choose
// chords that fit the notes).
class TPlainEffectPanel : public TEffectMotivePanel
{
public:
    TPlainEffectPanel(QWidget* owner, const TDevelopmentMethod& method, TBaseService* service, TScheme* scheme);

    void ApplyEffect(TMotive motive) override;
    // For a method with "more": the results on show go into the canvases'
    // histories, three new ones of the source are drawn and played. Other
    // methods do nothing.
    void Regenerate() override;

private:
    const TDevelopmentMethod& method;
};
