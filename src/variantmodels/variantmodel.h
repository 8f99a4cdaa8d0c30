#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "model/chords.h"
#include "model/key.h"
#include "model/measure.h"
#include "model/motives.h"
#include "model/notes.h"
#include "services/variantassistant.h"

// The variant chooser's view of one motive at an insert position. The chooser
// reads the motive, writes chords and notes and walks through the period only
// through this interface; the model changes the motive in place and tells the
// canvas that shows it through the motive's own notifications.
//
// Positions are ticks of the motive's own time line: 0 is the start of its
// first measure. The variant view owns the model and deletes it through the
// virtual destructor.
class TVariantModel
{
public:
    virtual ~TVariantModel() = default;

    virtual const TKey& GetKey() const = 0;
    virtual const TMeasure& GetMeasure() const = 0;
    // The motive's own notes, live.
    virtual const std::list<TNote>& GetNotes() const = 0;
    // The chords before and at the position: valid until the next call or the
    // model's deletion.
    virtual const std::list<TChord>& GetChords() = 0;
    virtual int GetPosition() const = 0;
    // A position outside the model's range is refused and changes nothing.
    virtual void SetPosition(int ticks) = 0;
    // The first position past the editable range.
    virtual int GetEndPosition() const = 0;
    virtual bool IsChordMode() const = 0;
    virtual bool IsNoteMode() const = 0;

    // Writes. Each notifies after it changed the motive; none takes an undo
    // snapshot: the press that starts a gesture calls NotifyAboutToChange
    // once, so the canvas keeps one snapshot for the whole gesture.
    virtual void SetChord(const TChord& chord) = 0;
    virtual void PutNote(const TNote& note) = 0;
    virtual void SetNotes(const std::list<TNote>& notes) = 0;
    virtual void RemoveNoteAt(int ticks) = 0;

    // Keeps only the candidates that suit the melody of the measure at ticks.
    virtual void FilterChordCandidates(std::vector<TChord>& candidates, int ticks) = 0;
    // How the motive (or, at the end boundary, the next one) relates to the
    // motive before it.
    virtual TMotiveContextKind GetContextKind(int ticks) const = 0;
    // True when the note columns draw the melody as it was before the edit.
    virtual bool ShowsStoredMotive() const = 0;
    // The note that sounds just before the motive; pitch -1 when none.
    virtual TNote GetPrecedingNote() const { return TNote(); }
    virtual int GetStartPosition() const = 0;
    // Tells the view whether it reopens on the motive it showed last.
    virtual const TMotive* GetMotiveIdentity() const = 0;

    // Navigation; the walks answer whether they moved.
    virtual void MoveToMeasureStart() = 0;
    virtual void MoveToMotiveStart() = 0;
    virtual bool MoveToNextNote() = 0;
    virtual bool MoveToPreviousNote() = 0;
    virtual bool MoveToNextMotive() = 0;
    virtual bool MoveToPreviousMotive() = 0;

    virtual TMotive* GetMotive() const = 0;
    virtual void NotifyMotiveChanged() = 0;
    virtual void NotifyInsertPosition() = 0;
    // The canvas takes an undo snapshot; called once at the start of every
    // editing gesture.
    virtual void NotifyAboutToChange() = 0;
};
