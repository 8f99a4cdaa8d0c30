#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "variantmodels/variantmodel.h"

class TVariantModelAsistent;

// The variant model over one motive with its neighbour context: the motive
// before it, whose chords lead into it, and how the two relate. It edits
// chords measure by measure; at the end boundary (the bar line after the
// motive's last measure) a chord belongs to the next motive of the period.
// Owns only its chord-context list; the motives and the assistant are the
// main window's.
class TChordMotiveVariantModel : public TVariantModel
{
public:
    TChordMotiveVariantModel(TVariantModelAsistent* assistant, TMotive* motive, TMotive* neighbourMotive, int position,
                             TMotiveContextKind contextKind);

    const TKey& GetKey() const override;
    const TMeasure& GetMeasure() const override;
    const std::list<TNote>& GetNotes() const override;
    // Without a neighbour with chords, the motive's own list; otherwise the
    // neighbour's chords at negative measure times (without its last one
    // when the motive took it as its upbeat chord), then the motive's.
    const std::list<TChord>& GetChords() override;
    int GetPosition() const override;
    void SetPosition(int ticks) override;
    // One measure past the start, or two when a next motive can take a chord.
    int GetEndPosition() const override;
    bool IsChordMode() const override;
    bool IsNoteMode() const override;
    // A chord at the end boundary goes to the next motive's first chord; a
    // chord at any other time than a bar line of the motive is refused.
    void SetChord(const TChord& chord) override;
    void PutNote(const TNote& note) override;
    void SetNotes(const std::list<TNote>& notes) override;
    void RemoveNoteAt(int ticks) override;
    void FilterChordCandidates(std::vector<TChord>& candidates, int ticks) override;
    TMotiveContextKind GetContextKind(int ticks) const override;
    bool ShowsStoredMotive() const override;
    int GetStartPosition() const override;
    const TMotive* GetMotiveIdentity() const override;
    void MoveToMeasureStart() override;
    void MoveToMotiveStart() override;
    bool MoveToNextNote() override;
    bool MoveToPreviousNote() override;
    bool MoveToNextMotive() override;
    bool MoveToPreviousMotive() override;
    TMotive* GetMotive() const override;
    void NotifyMotiveChanged() override;
    void NotifyInsertPosition() override;
    void NotifyAboutToChange() override;

    // An upbeat measure keeps the harmony with which the motive before it
    // ends: its last chord is copied to time 0 and the chooser starts at the
    // second measure. Every creator of a chord model calls it once, right
    // after construction.
    virtual void TakeUpbeatChord();

    // The start of the measure after the motive's last touched measure.
    bool IsAtEndBoundary(int ticks) const;
    // Edits another motive of the period from its start; the moves to the
    // next and the previous motive go through it.
    virtual void SwitchToMotive(TMotive* other);

protected:
    int GetMeasureLength() const;
    // Whether a position may be set: from 0 up to the bar line that closes
    // the chord range.
    virtual bool IsPositionInRange(int ticks) const;
    // Checks that the chord stands on a bar line of the motive; at the end
    // boundary moves to the next motive and gives the chord its time there.
    // False when the chord has no place.
    bool PrepareChord(TChord& chord);
    // Stores a chord at its time and notifies; false when it was refused.
    bool StoreChordAt(const TChord& chord);

    int position;
    TMotive* motive;
    TMotive* neighbourMotive;
    std::list<TChord> chordContext;
    TMotiveContextKind contextKind;
    TVariantModelAsistent* assistant;
};

// Chords under an existing melody: only chords that fit the notes of their
// measure are offered, and the notes' chord-tone flags follow each new chord.
class TRawVariantModel : public TChordMotiveVariantModel
{
public:
    using TChordMotiveVariantModel::TChordMotiveVariantModel;

    void SetChord(const TChord& chord) override;
    void FilterChordCandidates(std::vector<TChord>& candidates, int ticks) override;
    void TakeUpbeatChord() override;
};

// The same for the result canvases of the development panels, which keep no
// undo history.
class TRawVariantModelForEffect : public TRawVariantModel
{
public:
    using TRawVariantModel::TRawVariantModel;

    void NotifyAboutToChange() override;
};

// A new chord keeps the melody's figures: the melody is analysed under the
// old harmony and regenerated under the new one.
class TWithTransparentVariantModel : public TChordMotiveVariantModel
{
public:
    using TChordMotiveVariantModel::TChordMotiveVariantModel;

    void SetChord(const TChord& chord) override;
    // Regenerates the melody also when no chord was taken.
    void TakeUpbeatChord() override;
};

// Told when a relative development result gets a chord.
class TForHarmEffectVariantModelListener
{
public:
    virtual void HandleChordChosen() = 0;

protected:
    ~TForHarmEffectVariantModelListener() = default;
};

// The chords of a relative development panel's result, chosen one by one;
// the listener regenerates the result after each.
class TForHarmEffectVariantModel : public TChordMotiveVariantModel
{
public:
    TForHarmEffectVariantModel(TForHarmEffectVariantModelListener* listener, TVariantModelAsistent* assistant,
                               TMotive* motive, TMotive* neighbourMotive, int position, TMotiveContextKind contextKind);

    void SetChord(const TChord& chord) override;
    void TakeUpbeatChord() override;
    void NotifyAboutToChange() override;

    void NotifyListener();

private:
    TForHarmEffectVariantModelListener* listener;
};
