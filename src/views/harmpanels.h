#pragma once

#include "views/effectpanel.h"

// The relative development methods: the source is analysed into its rhythm,
// turns and lights, and the melody generator writes the results anew under
// their own chords. The user may choose new chords on any result: all three
// take them and are written again.
class THarmEffectPanel : public TEffectMotivePanel
{
public:
    THarmEffectPanel(QWidget* owner, bool hasMore, TBaseService* service, TScheme* scheme);

    void ApplyEffect(TMotive motive) override;
    void ApplyPeriodSettings(const TMeasure& meter, const TKey& key, std::int16_t upbeat) override;
    void Regenerate() override;
    void OnResultChordsChanged(TUMotiveCanvas* canvas) override;
    void OnResultEditStarting(TUMotiveCanvas* canvas) override;

    void SetResultChordMode(std::uint8_t mode);
    void SetResultChords(std::list<TChord> chords);
    void ClearResultNotes();
    void AnalyseSource(const TMotive& copy);
    bool CanRegenerate(const TMotive& motive) const;

    // Writes the three results under the holders' chords.
    virtual void RegenerateFromHarmony() = 0;

protected:
    THarmSchemes schemes;
};

class THarmBaseRepeatPanel : public THarmEffectPanel
{
public:
    using THarmEffectPanel::THarmEffectPanel;
};

class THarmSequenceUpPanel : public THarmBaseRepeatPanel
{
public:
    THarmSequenceUpPanel(QWidget* owner, TBaseService* service, TScheme* scheme);
    void RegenerateFromHarmony() override;
};

class THarmSequenceDownPanel : public THarmBaseRepeatPanel
{
public:
    THarmSequenceDownPanel(QWidget* owner, TBaseService* service, TScheme* scheme);
    void RegenerateFromHarmony() override;
};

class THarmRepeatPanel : public THarmEffectPanel
{
public:
    THarmRepeatPanel(QWidget* owner, TBaseService* service, TScheme* scheme);
    void RegenerateFromHarmony() override;
};

class THarmPiecePanel : public THarmEffectPanel
{
public:
    THarmPiecePanel(QWidget* owner, TBaseService* service, TScheme* scheme);
    void RegenerateFromHarmony() override;
};

class THarmRhythmPanel : public THarmEffectPanel
{
public:
    THarmRhythmPanel(QWidget* owner, TBaseService* service, TScheme* scheme);
    void RegenerateFromHarmony() override;
};

class THarmOtherPanel : public THarmEffectPanel
{
public:
    THarmOtherPanel(QWidget* owner, TBaseService* service, TScheme* scheme);
    void RegenerateFromHarmony() override;
};
