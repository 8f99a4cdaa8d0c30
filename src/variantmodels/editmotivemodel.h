#pragma once

#include <cstdint>
#include <list>

#include "variantmodels/chordmodels.h"

// The variant model through which the note columns and the piano roll write a
// melody note by note inside the motive's editable measure (from its start
// time for one measure length). It makes room for each note it places, walks
// from note to note and from motive to motive, and keeps the scheme's rhythm
// position and its copy of the melody in step with the insert position.
class TEditMotiveVariantModel : public TChordMotiveVariantModel
{
public:
    TEditMotiveVariantModel(TVariantModelAsistent* assistant, TMotive* motive, TMotive* neighbourMotive, int position,
                            TMotiveContextKind contextKind, TMotive* previousMotive);

    bool IsChordMode() const override;
    bool IsNoteMode() const override;
    // Places a copy of the note: a note it starts inside is cut at its start,
    // notes it covers go, a note it covers the start of starts at its end.
    // A note that is no sounding note inside the editable measure is refused.
    void PutNote(const TNote& note) override;
    // Replaces all notes; refused unless every note could be put and the
    // list is in time order.
    void SetNotes(const std::list<TNote>& notes) override;
    // Removes the first note that starts at the tick; nothing there: nothing
    // happens and nobody is told.
    void RemoveNoteAt(int ticks) override;
    bool ShowsStoredMotive() const override;
    // The previous motive's last note when it sounds up to that motive's end.
    TNote GetPrecedingNote() const override;
    void MoveToMeasureStart() override;
    void MoveToMotiveStart() override;
    bool MoveToNextNote() override;
    bool MoveToPreviousNote() override;
    // Edits another motive from its start; no snapshot, no upbeat chord.
    void SwitchToMotive(TMotive* other) override;

protected:
    // From the start of the editable measure to its end.
    bool IsPositionInRange(int ticks) const override;

private:
    bool IsNoteInRange(const TNote& note) const;
    // Moves the position to a note's start and brings the scheme along.
    bool MoveToNoteAt(int ticks);

    TMotive* previousMotive;
};
