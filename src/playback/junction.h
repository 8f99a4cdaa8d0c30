#pragma once

#include <optional>

class TChord;
class TMotive;

// Where a motive joins the one enqueued before it on the measure grid, and
// what the junction does to the chord that sounds across it.
struct TJunction
{
    // The bar line the motive's note times count from.
    int frameStart = 0;
    // When the previous motive's last chord stops; none when it does not
    // sound at the end or holds on into the new motive.
    std::optional<int> previousChordOff;
    // When the motive's first chord starts; none when the motive has no
    // chord or the previous one holds on with the same voices.
    std::optional<int> firstChordOn;
};

// The index-th chord of a motive when it sounds: a motive sounds its first
// chords only, one for each measure it touches. Null when there is none.
const TChord* SoundingChord(const TMotive& motive, int index);
// The chord that still sounds when the motive ends: the chord of its last
// measure. A motive with an upbeat and one chord has none; its chord ends at
// the bar line.
const TChord* ChordAtEnd(const TMotive& motive);

// Joins the motive to the previous one (null when it starts a new piece),
// which ended at endTime. After the same upbeat the new upbeat follows at
// once, in the measure where the previous motive ended, and an upbeat chord
// with the same voices on both sides is held; after a change of upbeat the
// frame starts on the next bar line, where the old chord stops. The motive's
// measure must have a length.
TJunction JoinMotive(const TMotive* previous, const TMotive& motive, int endTime);
