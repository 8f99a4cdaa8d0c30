#include "views/plainpanels.h"

#include "engine/scheme.h"

void TBaseRepeatMotivePanel::ApplyEffect(TMotive motive)
{
    StopPlayback();
    ChangeResultsQuietly([&] {
        ClearResultHistories();
        ShiftResults(motive, GetShifts());
    });
}

void TBaseRepeatMotivePanel::ShiftResults(const TMotive& motive, const std::array<int, RESULT_COUNT>& shifts)
{
    for (int i = 0; i < RESULT_COUNT; ++i)
        holders[static_cast<std::size_t>(i)]->SetMotive(ShiftMotive(motive, shifts[static_cast<std::size_t>(i)]));
}

TSequenceUpMotivePanel::TSequenceUpMotivePanel(QWidget* owner, TBaseService* service, TScheme* scheme)
    : TBaseRepeatMotivePanel(owner, false, service, scheme)
{}

TSequenceDownMotivePanel::TSequenceDownMotivePanel(QWidget* owner, TBaseService* service, TScheme* scheme)
    : TBaseRepeatMotivePanel(owner, false, service, scheme)
{}

TRepeatMotivePanel::TRepeatMotivePanel(QWidget* owner, TBaseService* service, TScheme* scheme)
    : TBaseRepeatMotivePanel(owner, false, service, scheme)
{}

TRandomEffectPanel::TRandomEffectPanel(QWidget* owner, TBaseService* service, TScheme* scheme)
    : TEffectMotivePanel(owner, true, service, scheme)
{}

void TRandomEffectPanel::ApplyEffect(TMotive motive)
{
    StopPlayback();
    SetSourceMotive(motive);
    source.chords.clear();
    ChangeResultsQuietly([&] {
        ClearResultHistories();
        ShowResults(Generate());
    });
}

void TRandomEffectPanel::Regenerate()
{
    SnapshotAllResults();
    ChangeResultsQuietly([&] { ShowResults(Generate()); });
    PlayAll();
}

std::vector<TMotive> TVariationMotivePanel::Generate()
{
    return VaryResults(source, scheme->vocabulary);
}

std::vector<TMotive> TPieceMotivePanel::Generate()
{
    return PieceResults(source);
}

std::vector<TMotive> TNewRythmMotivePanel::Generate()
{
    return NewRhythmResults(source);
}

TOtherEffectsPanel::TOtherEffectsPanel(QWidget* owner, TBaseService* service, TScheme* scheme)
    : TEffectMotivePanel(owner, false, service, scheme)
{}

void TOtherEffectsPanel::ApplyEffect(TMotive motive)
{
    StopPlayback();
    ChangeResultsQuietly([&] {
        ClearResultHistories();
        for (std::size_t i = 0; i < holders.size(); ++i)
            holders[i]->SetMotive(OtherResult(motive, OTHER_TYPES[i]));
    });
}
