#pragma once

#include <algorithm>
#include <list>
#include <vector>

#include "model/motives.h"
#include "model/notelist.h"

// The motive's notes measure by measure, each measure that has notes first
// passed through change(notes, from, to): the notes that start in the
// measure, and the span [from, to) that runs to the measure's end (the
// motive's end for its last measure) from the measure's start, or from where
// the notes of the measure before end when one of them is held across the bar
// line. That end is taken before the change, from the notes as they were
// (NotesEnd), and the next measure starts there.
//
// A change may write past to: up to where the measure's notes ended, past the
// bar line when one of them was held across it, and no further, so that it
// never overlaps the notes of the next measure. MakeNewRhythm reads the
// measure's rhythm from from to to, or on to the end of a note held across
// to, and lays its lengths out again from from, their sum kept: it ends where
// that rhythm ended. So in an upbeat of 3/4 from 240 with notes 240/60 and
// 300/120 (held to 420), the lengths 120 and 60 give 240/120 and 360/60: the
// held pitch now starts at the bar line, and the next measure still starts
// at 420. The other changes (ApplyOtherEffect, VaryMotive) keep the notes
// between the first one's start and the last one's end.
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
