#pragma once

#include <algorithm>
#include <list>
#include <vector>

#include "model/motives.h"
#include "model/notelist.h"

// The motive's notes measure by measure, each measure that has notes first
// passed through change(notes, from, to). The span [from, to) runs to the
// measure's end (the motive's end for its last measure) from the measure's
// start, or from where the notes of the measure before end when one of them
// is held across the bar line: the notes before keep that span, so what a
// change writes inside its own span never overlaps them.
template <typename Change>
std::list<TNote> ChangeMeasureNotes(const TMotive& motive, Change change)
{
    const int length = motive.measure.GetLength();
    const int end = motive.GetStartTime() + length;
    int position = motive.GetStartTime();
    int bar = motive.measure.RoundDownToMeasure(position);
    std::list<TNote> result;
    for (int i = 0; i < motive.GetMeasureCount(); ++i) {
        std::vector<TNote> notes;
        CollectMeasureNotes(motive, notes, bar);
        const int heldUntil = NotesEnd(notes, bar + length);
        if (!notes.empty())
            change(notes, position, std::min(end, bar + length));
        result.insert(result.end(), notes.begin(), notes.end());
        bar += length;
        position = heldUntil;
    }
    return result;
}
