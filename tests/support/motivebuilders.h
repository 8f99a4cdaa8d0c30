#pragma once

#include <array>
#include <vector>

#include "model/motives.h"

// A motive with notes given as {time, pitch, duration}.
inline TMotive MakeMotive(const TKey& key, const TMeasure& meter, short upbeat, std::vector<std::array<int, 3>> notes)
{
    TMotive motive(key, meter, upbeat);
    for (const auto& [time, pitch, duration] : notes)
        motive.notes.emplace_back(time, pitch, static_cast<short>(duration));
    return motive;
}

// The pitches of a motive's notes in order.
inline std::vector<int> Pitches(const TMotive& motive)
{
    std::vector<int> pitches;
    for (const TNote& note : motive.notes)
        pitches.push_back(note.pitch);
    return pitches;
}
