/*
 * Turns a source motive into results written under chords, and writes them again when the chords
 * change or on request. ApplyEffect passes the schemes to the method's start step, and
 * RegenerateFromHarmony later works from those same schemes, so a source has to be applied before
 * regenerating. Changes to notes and chords run inside ChangeResultsQuietly.
 */
#include "views/harmpanels.h"

#include "engine/scheme.h"

namespace {

// On a press the result canvases open the chooser on chords for the whole
// motive.
constexpr std::uint8_t CHORDS_FOR_WHOLE_MOTIVE = 2;

} // namespace

THarmEffectPanel::THarmEffectPanel(QWidget* owner, const TDevelopmentMethod& method, TBaseService* service,
                                   TScheme* scheme)
    : TEffectMotivePanel(owner, method.hasMore, service, scheme),
      method(method)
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
    // Schemes belong to the meter, key and upbeat they were made under, so they are dropped with
    // them; the next ApplyEffect hands the emptied object to the start step.
    schemes.Clear();
}

void THarmEffectPanel::ApplyEffect(TMotive motive)
{
    StopPlayback();
    SetSourceMotive(motive);
    ChangeResultsQuietly([&] {
        ClearResultHistories();
        StartRelativeResults(method, schemes, source, scheme->vocabulary, ResultMotives());
    });
}

void THarmEffectPanel::Regenerate()
{
    // The first result alone decides. When it cannot be regenerated, nothing is recorded, changed
    // or played.
    if (!CanRegenerate(holders[0]->motive))
        return;
    SnapshotAllResults();
    ChangeResultsQuietly([&] { RegenerateFromHarmony(); });
    PlayAll();
}

void THarmEffectPanel::OnResultChordsChanged(TUMotiveCanvas* canvas)
{
    // A copy, because SetResultChords also writes to the result these chords come from.
    const std::list<TChord> chords = canvas->motive->chords;
    ChangeResultsQuietly([&] {
        SetResultChords(chords);
        // Asked after the chords are set. If the answer is no, the new chords stay and no notes
        // are written.
        if (CanRegenerate(*canvas->motive))
            RegenerateFromHarmony();
    });
}

void THarmEffectPanel::OnResultEditStarting(TUMotiveCanvas* canvas)
{
    // The snapshot has to come before the clearing, or it would record results without notes.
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

bool THarmEffectPanel::CanRegenerate(const TMotive& motive) const
{
    return schemes.CanRegenerate(motive);
}

void THarmEffectPanel::RegenerateFromHarmony()
{
    method.regenerate(schemes, ResultMotives(), source);
}
