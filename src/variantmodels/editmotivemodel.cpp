/*
 * Edits the notes of one motive within a single measure counted from its start position. PutNote,
 * SetNotes and RemoveNoteAt check their input against that range before they touch the list, and
 * ignore what doesn't fit. The moves between notes and to a start keep the assistant in step by
 * storing the edited motive and seeking the rhythm position. The note list must stay ordered by
 * time, since the searches and PutNote walk it from front to back.
 */
#include "variantmodels/editmotivemodel.h"

#include <algorithm>
#include <iterator>

#include "services/variantassistant.h"

namespace {

// The first note that does not start before the ticks.
std::list<TNote>::const_iterator FirstNoteFrom(const std::list<TNote>& notes, int ticks)
{
    return std::find_if(notes.begin(), notes.end(), [ticks](const TNote& note) { return note.time >= ticks; });
}

} // namespace

TEditMotiveVariantModel::TEditMotiveVariantModel(TVariantModelAsistent* assistant, TMotive* motive,
                                                 TMotive* neighbourMotive, int position, TMotiveContextKind contextKind,
                                                 TMotive* previousMotive)
    : TChordMotiveVariantModel(assistant, motive, neighbourMotive, position, contextKind),
      previousMotive(previousMotive)
{
    // The base constructor's own check runs its own version of IsPositionInRange, as virtual calls
    // in a constructor don't reach the subclass. The narrower note range is therefore tested again
    // here.
    if (!IsPositionInRange(this->position))
        this->position = GetStartPosition();
}

bool TEditMotiveVariantModel::IsChordMode() const
{
    return false;
}

bool TEditMotiveVariantModel::IsNoteMode() const
{
    return true;
}

// Puts the note in and makes room for it in one pass. With notes at 0-4, 4-8 and 8-12, a note at 4
// lasting 6 goes in before the second, which is erased; the third is cut to 10-12. The first stays
// as it was.
void TEditMotiveVariantModel::PutNote(const TNote& note)
{
    if (!IsNoteInRange(note))
        return;
    std::list<TNote>& notes = motive->notes;
    const int start = note.time;
    const int end = note.time + note.duration;
    // The end of the note before, or the motive's start at first; it lets the new note be
    // recognised as falling into a gap.
    int previousEnd = GetStartPosition();
    bool placed = false;
    auto other = notes.begin();
    while (other != notes.end()) {
        const int otherStart = other->time;
        const int otherEnd = other->time + other->duration;
        if (!placed) {
            if (otherStart == start || (previousEnd <= start && start < otherStart)) {
                notes.insert(other, note);
                placed = true;
                // The note before which it went is looked at again below.
            } else if (otherStart < start && start < otherEnd) {
                // Whatever of the other note lay beyond the start is gone.
                other->duration = static_cast<DURATION>(start - otherStart);
                notes.insert(std::next(other), note);
                placed = true;
                // Steps over both the shortened note and the new one; otherwise the new note would
                // be tested against itself and erased.
                std::advance(other, 2);
                continue;
            } else {
                previousEnd = otherEnd;
                ++other;
                continue;
            }
        }
        if (start <= otherStart && otherEnd <= end) {
            other = notes.erase(other);
            continue;
        }
        // The front of this note is covered, so it now starts where the new note ends and keeps
        // its old end.
        if (start <= otherStart && otherStart < end && end < otherEnd) {
            other->time = end;
            other->duration = static_cast<DURATION>(otherEnd - end);
        }
        ++other;
    }
    if (!placed)
        notes.push_back(note);
    motive->NotifyChanged();
}

void TEditMotiveVariantModel::SetNotes(const std::list<TNote>& notes)
{
    // The list is taken whole or not at all: one note out of range, or notes out of order, refuse
    // it.
    if (!std::all_of(notes.begin(), notes.end(), [this](const TNote& note) { return IsNoteInRange(note); }))
        return;
    if (!std::is_sorted(notes.begin(), notes.end(), CompareNotesByTime))
        return;
    motive->SetNotes(notes);
}

// The ticks must be the note's exact start; a position inside a note removes nothing. Later notes
// keep their times, so a gap remains.
void TEditMotiveVariantModel::RemoveNoteAt(int ticks)
{
    if (!IsPositionInRange(ticks))
        return;
    std::list<TNote>& notes = motive->notes;
    const auto found =
        std::find_if(notes.begin(), notes.end(), [ticks](const TNote& note) { return note.time == ticks; });
    if (found == notes.end())
        return;
    notes.erase(found);
    motive->NotifyChanged();
}

bool TEditMotiveVariantModel::ShowsStoredMotive() const
{
    return true;
}

// Gives a default note unless the previous motive's last note sounds right up to its end. With an
// end time of 64, a last note at 48 lasting 16 counts, and one lasting 8 doesn't.
TNote TEditMotiveVariantModel::GetPrecedingNote() const
{
    if (previousMotive == nullptr || previousMotive->notes.empty())
        return TNote();
    const TNote& last = previousMotive->notes.back();
    if (last.time + last.duration != previousMotive->GetEndTime())
        return TNote();
    return last;
}

// With more than one measure, a length of 64 and a start of 48, position 80 goes to 64, and a
// second call goes from 64 to 48.
void TEditMotiveVariantModel::MoveToMeasureStart()
{
    assistant->StoreEditedMotive(motive);
    const int length = GetMeasureLength();
    if (motive->GetMeasureCount() == 1)
        position = 0;
    else
        // A position on the bar line goes on to the motive's start.
        position = position > length ? length : GetStartPosition();
    assistant->SeekRhythmPosition(position, GetStartPosition());
    motive->NotifyChanged();
}

void TEditMotiveVariantModel::MoveToMotiveStart()
{
    assistant->StoreEditedMotive(motive);
    SetPosition(GetStartPosition());
    assistant->SeekRhythmPosition(GetStartPosition(), GetStartPosition());
    motive->NotifyChanged();
}

bool TEditMotiveVariantModel::MoveToNextNote()
{
    const std::list<TNote>& notes = motive->notes;
    auto next = FirstNoteFrom(notes, position);
    // A note that starts right at the position is the current one and is skipped.
    if (next != notes.end() && next->time == position)
        ++next;
    if (next == notes.end())
        return false;
    return MoveToNoteAt(next->time);
}

// Goes to the last note that starts before the position. With notes at 0, 8 and 16, position 12
// goes back to 8, the start of the note it lies in.
bool TEditMotiveVariantModel::MoveToPreviousNote()
{
    const std::list<TNote>& notes = motive->notes;
    const auto from = FirstNoteFrom(notes, position);
    if (from == notes.begin())
        return false;
    return MoveToNoteAt(std::prev(from)->time);
}

// Replaces the base version and takes no upbeat chord. The fields change before SetPosition,
// because the range is read from the new motive, and the rhythm scheme is taken once the position
// is set.
void TEditMotiveVariantModel::SwitchToMotive(TMotive* other)
{
    const TMotiveAndListenerPair pair = assistant->GetMotiveContext(other);
    TMotive* old = motive;
    motive = other;
    neighbourMotive = pair.motive;
    previousMotive = pair.previousMotive;
    contextKind = pair.kind;
    assistant->StoreEditedMotive(other);
    SetPosition(GetStartPosition());
    assistant->TakeRhythmSchemeFromMotive(other, position, GetStartPosition());
    assistant->ScrollMotiveBesideFloatingForm(other, old);
    assistant->MoveInsertPositionToMotiveStart(other);
}

// With a start of 48 and a length of 64, positions 48 to 112 are allowed, both ends included.
bool TEditMotiveVariantModel::IsPositionInRange(int ticks) const
{
    return ticks >= GetStartPosition() && ticks <= GetStartPosition() + GetMeasureLength();
}

// A note may end exactly on the closing limit but not beyond it. Notes off the staff or without a
// positive duration are refused too.
bool TEditMotiveVariantModel::IsNoteInRange(const TNote& note) const
{
    return IsOnStaff(note.pitch) && note.duration > 0 && note.time >= GetStartPosition()
           && note.time + note.duration <= GetStartPosition() + GetMeasureLength();
}

bool TEditMotiveVariantModel::MoveToNoteAt(int ticks)
{
    // A stray note outside the editable measure is no target.
    if (!IsPositionInRange(ticks))
        return false;
    SetPosition(ticks);
    assistant->StoreEditedMotive(motive);
    assistant->SeekRhythmPosition(position, GetStartPosition());
    motive->NotifyChanged();
    return true;
}
