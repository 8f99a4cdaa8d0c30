/*
 * Edits the chords of one motive measure by measure and lets variants react to each new chord. A
 * chord passes through PrepareChord, which checks its time and may switch the model to the next
 * motive, and is then stored in the current motive. The subclasses add their own step: refreshing
 * chording flags, regenerating the melody from its figures, or telling a listener. SwitchToMotive
 * replaces motive, neighbour and context kind together and then runs the virtual TakeUpbeatChord,
 * so a variant's reaction also happens on a switch.
 */
#include "variantmodels/chordmodels.h"

#include "engine/analysis.h"
#include "engine/generator.h"
#include "model/notelist.h"
#include "services/variantassistant.h"

namespace {

// The figures of a melody under its harmony, from which the generator
// rebuilds it under another harmony.
struct TMelodyFigures
{
    // All three figures are read at construction, so build this before touching the motive's
    // chords.
    explicit TMelodyFigures(const TMotive& motive)
    {
        MakeRhythmScheme(motive, rhythm);
        AnalyseTurnScheme(turns, motive);
        MakeLightScheme(motive, lights);
    }

    dur_vector rhythm;
    std::vector<TTurnWithDirVector> turns;
    std::vector<TLight> lights;
};

// Writes the new melody into the same motive, which must already hold its new chords.
void Regenerate(const TMelodyFigures& figures, TMotive& motive)
{
    TMGenerator generator(motive.key, motive.measure);
    generator.Generate(figures.rhythm, figures.turns, figures.lights, motive);
}

// With a length of 64, 48 and 64 both give 64, and 112 gives 128. A length of zero or less returns
// the ticks as they are and avoids dividing by zero.
int RoundUpToBar(int ticks, int length)
{
    if (length <= 0)
        return ticks;
    return (ticks + length - 1) / length * length;
}

} // namespace

TChordMotiveVariantModel::TChordMotiveVariantModel(TVariantModelAsistent* assistant, TMotive* motive,
                                                   TMotive* neighbourMotive, int position,
                                                   TMotiveContextKind contextKind)
    : position(position),
      motive(motive),
      neighbourMotive(neighbourMotive),
      contextKind(contextKind),
      assistant(assistant)
{
    // The check reads the motive and may ask the assistant, so both must be set by now. A position
    // out of range falls back to the motive's start instead of failing.
    if (!IsPositionInRange(position))
        this->position = GetStartPosition();
}

const TKey& TChordMotiveVariantModel::GetKey() const
{
    return motive->key;
}

const TMeasure& TChordMotiveVariantModel::GetMeasure() const
{
    return motive->measure;
}

const std::list<TNote>& TChordMotiveVariantModel::GetNotes() const
{
    return motive->notes;
}

// The reference leads either to the motive's own list or to chordContext, which the next call
// clears and rebuilds. Don't keep it across calls.
const std::list<TChord>& TChordMotiveVariantModel::GetChords()
{
    chordContext.clear();
    if (neighbourMotive == nullptr || neighbourMotive->chords.empty())
        return motive->chords;
    const std::list<TChord>& before = neighbourMotive->chords;
    // After TakeUpbeatChord the neighbour's last chord is also the motive's
    // first: it is shown once.
    const bool repeated = !motive->chords.empty() && before.back().HasVoices(motive->chords.front().voices);
    const int count = static_cast<int>(before.size()) - (repeated ? 1 : 0);
    const int length = GetMeasureLength();
    int index = 0;
    for (auto chord = before.begin(); index < count; ++chord, ++index) {
        chordContext.push_back(*chord);
        // Counts back from the motive's time 0, one measure for each chord. With a length of 64
        // and three neighbour chords, the last of them repeated, count is 2 and the times are -128
        // and -64.
        chordContext.back().time = (index - count) * length;
    }
    chordContext.insert(chordContext.end(), motive->chords.begin(), motive->chords.end());
    return chordContext;
}

int TChordMotiveVariantModel::GetPosition() const
{
    return position;
}

// A position out of range is dropped silently and the listeners hear nothing.
void TChordMotiveVariantModel::SetPosition(int ticks)
{
    if (!IsPositionInRange(ticks))
        return;
    position = ticks;
    NotifyInsertPosition();
}

int TChordMotiveVariantModel::GetEndPosition() const
{
    const int end = GetStartPosition() + GetMeasureLength();
    // A subclass in note mode gets one measure through this test, whether or not a next motive
    // exists.
    if (IsNoteMode() || assistant->GetNextMotive(motive) == nullptr)
        return end;
    return end + GetMeasureLength();
}

bool TChordMotiveVariantModel::IsChordMode() const
{
    return true;
}

bool TChordMotiveVariantModel::IsNoteMode() const
{
    return false;
}

void TChordMotiveVariantModel::SetChord(const TChord& chord)
{
    StoreChordAt(chord);
}

// Chord mode edits no notes, so the note calls do nothing here. The filter below also leaves the
// candidates as they are; subclasses override what they need.
void TChordMotiveVariantModel::PutNote(const TNote&) {}

void TChordMotiveVariantModel::SetNotes(const std::list<TNote>&) {}

void TChordMotiveVariantModel::RemoveNoteAt(int) {}

void TChordMotiveVariantModel::FilterChordCandidates(std::vector<TChord>&, int) {}

// A chord at the end boundary would go to the next motive, so that motive's context kind is the
// one that counts there.
TMotiveContextKind TChordMotiveVariantModel::GetContextKind(int ticks) const
{
    if (!IsAtEndBoundary(ticks))
        return contextKind;
    TMotive* next = assistant->GetNextMotive(motive);
    if (next == nullptr)
        return contextKind;
    return assistant->GetMotiveContext(next).kind;
}

bool TChordMotiveVariantModel::ShowsStoredMotive() const
{
    return false;
}

int TChordMotiveVariantModel::GetStartPosition() const
{
    return motive->GetStartTime();
}

const TMotive* TChordMotiveVariantModel::GetMotiveIdentity() const
{
    return motive;
}

void TChordMotiveVariantModel::MoveToMeasureStart() {}

// With a neighbour and a measure length of 64, a motive starting at 48 puts the position on 64,
// while one starting at 0 puts it on 0.
void TChordMotiveVariantModel::MoveToMotiveStart()
{
    // With a neighbour, an upbeat measure already has its chord from it.
    if (neighbourMotive == nullptr)
        position = GetStartPosition();
    else
        position = GetStartPosition() == 0 ? 0 : GetMeasureLength();
    motive->NotifyChanged();
}

bool TChordMotiveVariantModel::MoveToNextNote()
{
    return false;
}

bool TChordMotiveVariantModel::MoveToPreviousNote()
{
    return false;
}

bool TChordMotiveVariantModel::MoveToNextMotive()
{
    TMotive* next = assistant->GetNextMotive(motive);
    if (next == nullptr)
        return false;
    // The call is virtual, so a subclass with its own switch is used here as well.
    SwitchToMotive(next);
    return true;
}

bool TChordMotiveVariantModel::MoveToPreviousMotive()
{
    TMotive* previous = assistant->GetPreviousMotive(motive);
    if (previous == nullptr)
        return false;
    SwitchToMotive(previous);
    return true;
}

TMotive* TChordMotiveVariantModel::GetMotive() const
{
    return motive;
}

void TChordMotiveVariantModel::NotifyMotiveChanged()
{
    motive->NotifyChanged();
}

void TChordMotiveVariantModel::NotifyInsertPosition()
{
    motive->NotifyInsertPosition(position);
}

void TChordMotiveVariantModel::NotifyAboutToChange()
{
    motive->NotifyAboutToChange();
}

void TChordMotiveVariantModel::TakeUpbeatChord()
{
    if (GetStartPosition() == 0 || neighbourMotive == nullptr || neighbourMotive->chords.empty())
        return;
    // A copy is moved to time 0; the neighbour keeps its own chord and time.
    TChord upbeatChord = neighbourMotive->chords.back();
    upbeatChord.time = 0;
    StoreChordByTime(motive->chords, upbeatChord);
    SetPosition(GetMeasureLength());
    motive->NotifyChanged();
}

// With a measure length of 64 and two measures, the boundary is 128.
bool TChordMotiveVariantModel::IsAtEndBoundary(int ticks) const
{
    return ticks == GetMeasureLength() * motive->GetMeasureCount();
}

void TChordMotiveVariantModel::SwitchToMotive(TMotive* other)
{
    const TMotiveAndListenerPair pair = assistant->GetMotiveContext(other);
    TMotive* old = motive;
    // The motive is replaced before SetPosition, because start and range are read from it.
    // NotifyAboutToChange must come before TakeUpbeatChord, which can already alter the new
    // motive's chords.
    motive = other;
    neighbourMotive = pair.motive;
    contextKind = pair.kind;
    SetPosition(GetStartPosition());
    NotifyAboutToChange();
    TakeUpbeatChord();
    assistant->ScrollMotiveBesideFloatingForm(motive, old);
}

int TChordMotiveVariantModel::GetMeasureLength() const
{
    return motive->measure.GetLength();
}

// Example with a start of 48 and a length of 64: 112 rounds up to 128, which is allowed even
// without a next motive. With one, the end position is 176 and the limit becomes 192.
bool TChordMotiveVariantModel::IsPositionInRange(int ticks) const
{
    if (ticks < 0)
        return false;
    const int length = GetMeasureLength();
    // The chord column steps to the bar line after the last measure it
    // offers, which may lie beyond the end position of an upbeat motive.
    if (ticks <= RoundUpToBar(GetStartPosition() + length, length))
        return true;
    return ticks <= RoundUpToBar(GetEndPosition(), length);
}

// Changes the chord's time and possibly the model's motive, so callers must read motive after this
// call. The length is tested first to keep the remainder from dividing by zero.
bool TChordMotiveVariantModel::PrepareChord(TChord& chord)
{
    const int length = GetMeasureLength();
    if (length <= 0 || chord.time < 0 || chord.time % length != 0 || chord.time > length * motive->GetMeasureCount())
        return false;
    if (!IsAtEndBoundary(chord.time))
        return true;
    // Past the end the chord is the next motive's first; without a next
    // motive it has no place.
    if (!MoveToNextMotive())
        return false;
    // In a motive of two measures of 64, a chord at 128 becomes 64 in the next motive; in one of a
    // single measure, 64 becomes 0.
    chord.time -= length;
    return true;
}

bool TChordMotiveVariantModel::StoreChordAt(const TChord& chord)
{
    TChord placed = chord;
    if (!PrepareChord(placed))
        return false;
    StoreChordByTime(motive->chords, placed);
    motive->NotifyChanged();
    return true;
}

void TRawVariantModel::SetChord(const TChord& chord)
{
    // StoreChordAt may have switched motives, so the flags are refreshed on the motive that
    // received the chord.
    if (StoreChordAt(chord))
        UpdateChordingFlags(*motive);
}

// The candidates stay untouched when the position is out of range, no next motive exists at the
// end boundary, or the measure has no notes. Otherwise the list can end up empty.
void TRawVariantModel::FilterChordCandidates(std::vector<TChord>& candidates, int ticks)
{
    if (!IsPositionInRange(ticks))
        return;
    const TMotive* source = motive;
    int time = ticks;
    if (IsAtEndBoundary(ticks)) {
        source = assistant->GetNextMotive(motive);
        if (source == nullptr)
            return;
        // The same shift as in PrepareChord, so the chord is tested against the notes of the
        // measure where it would be stored.
        time = ticks - GetMeasureLength();
    }
    std::vector<TNote> notes;
    CollectMeasureNotes(*source, notes, time);
    if (notes.empty())
        return;
    std::vector<TChord> fitting;
    for (const TChord& candidate : candidates)
        if (ValidateNotesAgainstChord(notes, candidate, motive->key))
            fitting.push_back(candidate);
    candidates = std::move(fitting);
}

void TRawVariantModel::TakeUpbeatChord()
{
    TChordMotiveVariantModel::TakeUpbeatChord();
    UpdateChordingFlags(*motive);
}

void TRawVariantModelForEffect::NotifyAboutToChange() {}

// PrepareChord runs before the figures are read because it may switch to the next motive, whose
// melody is then the one to rebuild. A refused chord leaves the melody alone.
void TWithTransparentVariantModel::SetChord(const TChord& chord)
{
    TChord placed = chord;
    if (!PrepareChord(placed))
        return;
    // The figures are read under the harmony the melody was written for.
    const TMelodyFigures figures(*motive);
    StoreChordByTime(motive->chords, placed);
    Regenerate(figures, *motive);
    motive->NotifyChanged();
}

void TWithTransparentVariantModel::TakeUpbeatChord()
{
    // Must be read before the base call, which can replace the chord at time 0.
    const TMelodyFigures figures(*motive);
    TChordMotiveVariantModel::TakeUpbeatChord();
    Regenerate(figures, *motive);
    motive->NotifyChanged();
}

TForHarmEffectVariantModel::TForHarmEffectVariantModel(TForHarmEffectVariantModelListener* listener,
                                                       TVariantModelAsistent* assistant, TMotive* motive,
                                                       TMotive* neighbourMotive, int position,
                                                       TMotiveContextKind contextKind)
    : TChordMotiveVariantModel(assistant, motive, neighbourMotive, position, contextKind),
      listener(listener)
{}

// A chord at the end boundary tells the listener twice: once through TakeUpbeatChord during the
// switch and once after the chord is stored.
void TForHarmEffectVariantModel::SetChord(const TChord& chord)
{
    if (StoreChordAt(chord))
        NotifyListener();
}

// The listener is told even when no upbeat chord was taken.
void TForHarmEffectVariantModel::TakeUpbeatChord()
{
    TChordMotiveVariantModel::TakeUpbeatChord();
    NotifyListener();
}

void TForHarmEffectVariantModel::NotifyAboutToChange() {}

void TForHarmEffectVariantModel::NotifyListener()
{
    // A null listener is allowed; the chord is then stored without further effect.
    if (listener != nullptr)
        listener->HandleChordChosen();
}
