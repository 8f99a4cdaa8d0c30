#pragma once

#include "views/developmentmethods.h"
#include "views/effectpanel.h"

// The panel of a relative development method: the source is analysed into
// its rhythm, turns and lights, and the melody generator writes the results
// anew under their own chords. The user may choose new chords on any result:
// all three take them and are written again.
class THarmEffectPanel : public TEffectMotivePanel
{
public:
    THarmEffectPanel(QWidget* owner, const TDevelopmentMethod& method, TBaseService* service, TScheme* scheme);

    void ApplyEffect(TMotive motive) override;
    void ApplyPeriodSettings(const TMeasure& meter, const TKey& key, std::int16_t upbeat) override;
    void Regenerate() override;
    void OnResultChordsChanged(TUMotiveCanvas* canvas) override;
    void OnResultEditStarting(TUMotiveCanvas* canvas) override;

    void SetResultChordMode(std::uint8_t mode);
    void SetResultChords(std::list<TChord> chords);
    void ClearResultNotes();
    bool CanRegenerate(const TMotive& motive) const;

    // Writes the three results under the holders' chords.
    void RegenerateFromHarmony();

private:
    const TDevelopmentMethod& method;
    THarmSchemes schemes;
};
