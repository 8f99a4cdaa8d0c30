#pragma once

#include <vector>

#include "engine/schemetypes.h"
#include "model/notes.h"

// Random melody schemes that the self-tests hand to the melody generator.
// Every draw comes from the calling thread's random generator, in the order
// the functions are called.

// The durations of the editing stress tests: notes of 30 to 240 ticks and
// rests (negative) of the same lengths, with -60 listed twice.
extern const std::vector<DURATION> EDIT_RHYTHM_POOL;

// Count durations, each pool[rand() mod pool size].
dur_vector DrawRhythmScheme(int count, const std::vector<DURATION>& pool);

// One turn list per measure: with chance one in seven first a
// nonchord-to-chord turn (upward when the next draw is even), then one to
// seven turns of the six figure kinds, each with three directions (odd
// draws set them) and a count of 0 to 4.
std::vector<TTurnWithDirVector> DrawTurnScheme(int measures);

// One light per measure, its pitch 13 to 34.
std::vector<TLight> DrawLightScheme(int measures);
