#pragma once

#include <algorithm>
#include <list>
#include <vector>

#include "model/motives.h"
#include "model/notelist.h"

// The motive's notes measure by measure, each measure that has notes first
// passed through change(notes, measure position, measure end).
template <typename Change>
std::list<TNote> ChangeMeasureNotes(const TMotive& motive, Change change)
{
    const int length = motive.measure.GetLength();
    const int end = motive.GetStartTime() + length;
    int position = motive.GetStartTime();
    std::list<TNote> result;
    for (int i = 0; i < motive.GetMeasureCount(); ++i) {
        const int bar = motive.measure.RoundDownToMeasure(position);
        std::vector<TNote> notes;
        CollectMeasureNotes(motive, notes, position);
        if (!notes.empty())
            change(notes, position, std::min(end, bar + length));
        result.insert(result.end(), notes.begin(), notes.end());
        position = bar + length;
    }
    return result;
}
