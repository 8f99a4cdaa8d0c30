#include "views/harmpanels.h"

#include "engine/scheme.h"

namespace {

// On a press the result canvases open the chooser on chords for the whole
// motive.
constexpr std::uint8_t CHORDS_FOR_WHOLE_MOTIVE = 2;

} // namespace

THarmEffectPanel::THarmEffectPanel(QWidget* owner, bool hasMore, TBaseService* service, TScheme* scheme)
    : TEffectMotivePanel(owner, hasMore, service, scheme)
{
    for (TRawPanel* holder : holders)
        holder->AddCanvasListener(this);
    SetResultChordMode(CHORDS_FOR_WHOLE_MOTIVE);
}

void THarmEffectPanel::SetResultChordMode(std::uint8_t mode)
{
    for (TRawPanel* holder : holders)
        holder->canvas->ApplyChordMode(mode);
}

void THarmEffectPanel::ApplyPeriodSettings(const TMeasure& meter, const TKey& key, std::int16_t upbeat)
{
    TEffectMotivePanel::ApplyPeriodSettings(meter, key, upbeat);
    schemes.Clear();
}

void THarmEffectPanel::ApplyEffect(TMotive motive)
{
    StopPlayback();
    SetSourceMotive(motive);
    ChangeResultsQuietly([&] {
        ClearResultHistories();
        AnalyseSource(source);
        for (TRawPanel* holder : holders)
            holder->SetMotive(source);
        if (CanRegenerate(source)) {
            ClearResultNotes();
            RegenerateFromHarmony();
        }
    });
}

void THarmEffectPanel::Regenerate()
{
    if (!CanRegenerate(holders[0]->motive))
        return;
    SnapshotAllResults();
    ChangeResultsQuietly([&] { RegenerateFromHarmony(); });
    PlayAll();
}

void THarmEffectPanel::OnResultChordsChanged(TUMotiveCanvas* canvas)
{
    const std::list<TChord> chords = canvas->motive->chords;
    ChangeResultsQuietly([&] {
        SetResultChords(chords);
        if (CanRegenerate(*canvas->motive))
            RegenerateFromHarmony();
    });
}

void THarmEffectPanel::OnResultEditStarting(TUMotiveCanvas* canvas)
{
    SnapshotOtherResults(canvas);
    ChangeResultsQuietly([&] { ClearResultNotes(); });
}

void THarmEffectPanel::SetResultChords(std::list<TChord> chords)
{
    for (TRawPanel* holder : holders)
        holder->SetChords(chords);
}

void THarmEffectPanel::ClearResultNotes()
{
    for (TRawPanel* holder : holders)
        holder->ClearNotes();
}

void THarmEffectPanel::AnalyseSource(const TMotive& copy)
{
    schemes.Analyse(copy, scheme->vocabulary);
}

bool THarmEffectPanel::CanRegenerate(const TMotive& motive) const
{
    return schemes.CanRegenerate(motive);
}

THarmSequenceUpPanel::THarmSequenceUpPanel(QWidget* owner, TBaseService* service, TScheme* scheme)
    : THarmBaseRepeatPanel(owner, false, service, scheme)
{}

void THarmSequenceUpPanel::RegenerateFromHarmony()
{
    RegenerateSequence(schemes, ResultMotives(), true);
}

THarmSequenceDownPanel::THarmSequenceDownPanel(QWidget* owner, TBaseService* service, TScheme* scheme)
    : THarmBaseRepeatPanel(owner, false, service, scheme)
{}

void THarmSequenceDownPanel::RegenerateFromHarmony()
{
    RegenerateSequence(schemes, ResultMotives(), false);
}

THarmRepeatPanel::THarmRepeatPanel(QWidget* owner, TBaseService* service, TScheme* scheme)
    : THarmEffectPanel(owner, false, service, scheme)
{}

void THarmRepeatPanel::RegenerateFromHarmony()
{
    RegenerateRepeat(schemes, ResultMotives());
}

THarmPiecePanel::THarmPiecePanel(QWidget* owner, TBaseService* service, TScheme* scheme)
    : THarmEffectPanel(owner, true, service, scheme)
{}

void THarmPiecePanel::RegenerateFromHarmony()
{
    RegeneratePiece(schemes, ResultMotives(), source);
}

THarmRhythmPanel::THarmRhythmPanel(QWidget* owner, TBaseService* service, TScheme* scheme)
    : THarmEffectPanel(owner, true, service, scheme)
{}

void THarmRhythmPanel::RegenerateFromHarmony()
{
    RegenerateRhythm(schemes, ResultMotives(), source);
}

THarmOtherPanel::THarmOtherPanel(QWidget* owner, TBaseService* service, TScheme* scheme)
    : THarmEffectPanel(owner, false, service, scheme)
{}

void THarmOtherPanel::RegenerateFromHarmony()
{
    RegenerateOther(schemes, ResultMotives());
}
