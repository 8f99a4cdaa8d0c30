/*
 * Works out where a motive lies on the measure grid after the one before it, and when the chords
 * on either side of the seam stop and start. JoinMotive takes both chords through the same lookup,
 * so only sounding ones count.
 */
#include "playback/junction.h"

#include <iterator>

#include "model/chords.h"
#include "model/motives.h"

const TChord* SoundingChord(const TMotive& motive, int index)
{
    if (index >= motive.GetMeasureCount() || index >= static_cast<int>(motive.chords.size()))
        return nullptr;
    return &*std::next(motive.chords.begin(), index);
}

const TChord* ChordAtEnd(const TMotive& motive)
{
    return SoundingChord(motive, motive.GetMeasureCount() - 1);
}

TJunction JoinMotive(const TMotive* previous, const TMotive& motive, int endTime)
{
    const int length = motive.measure.GetLength();
    // Rounds down: with length 360, an end at 600 gives 360.
    const int lastBarLine = length * (endTime / length);
    const TChord* firstChord = SoundingChord(motive, 0);
    const TChord* previousChord = previous != nullptr ? ChordAtEnd(*previous) : nullptr;

    TJunction junction;
    junction.frameStart = lastBarLine;
    if (previous != nullptr && previous->upbeat == motive.upbeat) {
        // Without an upbeat the chord is struck again even with the same voices.
        const bool tied = firstChord != nullptr && previousChord != nullptr
                          && previousChord->HasVoices(firstChord->voices) && motive.upbeat != 0;
        if (tied)
            return junction;
        if (previousChord != nullptr)
            junction.previousChordOff = endTime;
        if (firstChord != nullptr)
            junction.firstChordOn = endTime;
        return junction;
    }
    if (previous != nullptr) {
        // An end at 720 is itself a bar line; one at 600 moves on to 360 + 360 = 720.
        junction.frameStart = endTime % length == 0 ? endTime : lastBarLine + length;
        if (previousChord != nullptr)
            junction.previousChordOff = junction.frameStart;
    }
    if (firstChord != nullptr)
        junction.firstChordOn = junction.frameStart;
    return junction;
}
