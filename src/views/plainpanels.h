#pragma once

#include <array>

#include "views/effectpanel.h"

// The plain development methods: they work on the melody of the source alone
// and give results without chords (the result canvases choose chords that
// fit the notes).

// Results that move the source's melody by fixed staff steps.
class TBaseRepeatMotivePanel : public TEffectMotivePanel
{
public:
    using TEffectMotivePanel::TEffectMotivePanel;

    void ApplyEffect(TMotive motive) override;
    // Holder i shows the source's melody moved by shifts[i].
    void ShiftResults(const TMotive& motive, const std::array<int, RESULT_COUNT>& shifts);

protected:
    virtual std::array<int, RESULT_COUNT> GetShifts() const = 0;
};

class TSequenceUpMotivePanel : public TBaseRepeatMotivePanel
{
public:
    TSequenceUpMotivePanel(QWidget* owner, TBaseService* service, TScheme* scheme);

protected:
    std::array<int, RESULT_COUNT> GetShifts() const override { return {1, 2, 3}; }
};

class TSequenceDownMotivePanel : public TBaseRepeatMotivePanel
{
public:
    TSequenceDownMotivePanel(QWidget* owner, TBaseService* service, TScheme* scheme);

protected:
    std::array<int, RESULT_COUNT> GetShifts() const override { return {-1, -2, -3}; }
};

// The melody as it is, an octave down and an octave up.
class TRepeatMotivePanel : public TBaseRepeatMotivePanel
{
public:
    TRepeatMotivePanel(QWidget* owner, TBaseService* service, TScheme* scheme);

protected:
    std::array<int, RESULT_COUNT> GetShifts() const override { return {0, -7, 7}; }
};

// Methods that draw random results from the source they keep, and draw new
// ones on "more".
class TRandomEffectPanel : public TEffectMotivePanel
{
public:
    TRandomEffectPanel(QWidget* owner, TBaseService* service, TScheme* scheme);

    void ApplyEffect(TMotive motive) override;
    // The results on show go into the canvases' histories, three new ones
    // are drawn and played.
    void Regenerate() override;

protected:
    // The results of the source without chords.
    virtual std::vector<TMotive> Generate() = 0;
};

class TVariationMotivePanel : public TRandomEffectPanel
{
public:
    using TRandomEffectPanel::TRandomEffectPanel;

protected:
    std::vector<TMotive> Generate() override;
};

class TPieceMotivePanel : public TRandomEffectPanel
{
public:
    using TRandomEffectPanel::TRandomEffectPanel;

protected:
    std::vector<TMotive> Generate() override;
};

class TNewRythmMotivePanel : public TRandomEffectPanel
{
public:
    using TRandomEffectPanel::TRandomEffectPanel;

protected:
    std::vector<TMotive> Generate() override;
};

// Inversion, reversal and shuffle of the source.
class TOtherEffectsPanel : public TEffectMotivePanel
{
public:
    TOtherEffectsPanel(QWidget* owner, TBaseService* service, TScheme* scheme);

    void ApplyEffect(TMotive motive) override;
};
