#pragma once

#include <list>
#include <vector>

#include "model/chords.h"
#include "model/measure.h"

class TMotive;

// True when the motive keeps the notation rules the editors keep: every
// step in the melody range; a note's sharp flag set exactly on the raised
// seventh of a minor key (rests exempt); notes in time order without
// overlaps, each starting at or after the motive's start, ending at or
// before its end, and inside its measure or exactly on the next bar line.
bool CheckMotiveValid(const TMotive& motive);

// Empties the list, then gives it n chords drawn at random from the
// vocabulary, the i-th starting at i measures.
void FillRandomChords(const std::vector<TChord>& vocabulary, std::list<TChord>& chords, int n, TMeasure meter);
// The same into the motive's own chords, one for each of its measures.
void FillMotiveRandomChords(const std::vector<TChord>& vocabulary, TMotive& motive);
