#pragma once

#include <iostream>
#include <list>
#include <ostream>
#include <string>
#include <vector>

#include "model/chords.h"
#include "model/measure.h"

class TEffectMotivePanel;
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

inline constexpr int EFFECT_TEST_CYCLES = 100;

// The report of the effect-generation test: "effects.txt" in the program
// folder, replaced on every run.
std::string GetEffectReportPath();

// Generates random motives, develops each on randomly chosen panels of the
// thirteen (plain ones first, in the order of the development area) and
// checks every motive and result against the notation rules, writing all of
// it to the report. The first invalid motive, or anything thrown inside a
// cycle, ends the test with "Warning" on the console stream. False when a
// motive was invalid or a cycle failed. The panels keep the last results.
// Throws std::invalid_argument unless there are thirteen panels, and
// std::runtime_error when the report cannot be saved (whatever stood in its
// place stays).
bool RunEffectGenerationTest(const std::vector<TEffectMotivePanel*>& panels, int cycles = EFFECT_TEST_CYCLES,
                             std::ostream& console = std::cout);
