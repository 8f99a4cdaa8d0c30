#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "engine/schemetypes.h"
#include "model/motives.h"
#include "model/notes.h"

// Development functions over a copy of a source motive or of a regenerated
// melody. Each works measure by measure and keeps the pitches within the
// melody range they came from.

// Leaves out 1 to n - 1 of n notes at random (the others keep their times,
// so rests take their place); fewer than two notes stay.
void RemoveRandomNotes(std::list<TNote>& notes);

// New note times and lengths inside each measure, the pitches kept in order:
// mode 0 permutes the measure's signed durations, mode 1 redistributes them,
// other modes keep them. The motive's listener is told.
void MakeNewRhythm(std::uint8_t mode, TMotive& motive);
// One to five passes, each moving length between two entries on the 30-tick
// grid; a note stays a note and a rest a rest.
void RedistributeDurations(dur_vector& durations);

// Per measure: 0 inversion, 1 reversed rhythm, 2 reversed pitches, 3 both
// reversals, 4 shuffled pitches, 5 shuffled rhythm and pitches; other types
// keep the notes. The motive's listener is told.
void ApplyOtherEffect(std::uint8_t type, TMotive& motive);
// Every interval mirrored from the first note on; a note that would leave
// 13 to 34 keeps its pitch and the next interval is mirrored from it.
void InvertPitches(TTurnVector& notes);
// Every turn of every measure mirrored.
void InvertTurnScheme(std::vector<TTurnWithDirVector>& turnScheme);
