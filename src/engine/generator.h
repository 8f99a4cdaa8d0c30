#pragma once

#include <map>
#include <vector>

#include "engine/schemetypes.h"
#include "model/chords.h"
#include "model/key.h"
#include "model/measure.h"
#include "model/motives.h"
#include "model/notes.h"

// Rewrites the melody of a motive under the motive's own chords: every
// measure with a chord at its bar line gets a new rhythm from a rhythm scheme
// and is pitched along its turns from its light; a measure without such a
// chord keeps its notes. One generator may serve several regenerations.
class TMGenerator
{
public:
    // Pitches the notes of one turn from the index on; answers how many it
    // pitched, 0 when it placed nothing usable.
    using TTurnWriter = int (TMGenerator::*)(TTurnVector&, const TChord&, int, const TTurnRoundWithDir&);

    TMGenerator(TKey key, TMeasure meter);

    // Does nothing unless the turn scheme holds one entry per measure of the
    // motive. A light scheme shorter than the measures gives the missing
    // measures the light of an empty measure.
    void Generate(const dur_vector& rhythmScheme, const std::vector<TTurnWithDirVector>& turnScheme,
                  const std::vector<TLight>& lightScheme, TMotive& motive);

    // Lays out notes (placeholder pitches) and rests from the time to the end,
    // reading the scheme cyclically from the position, which it advances.
    void MakeMeasureRhythm(TTurnVector& notes, int from, int to, const dur_vector& rhythmScheme,
                           int& rhythmPosition) const;
    // Pitches the notes of one measure: the first from the light, the others
    // along the measure's turns, used in order and cyclically.
    void GenerateMeasure(TTurnVector& notes, int lightPitch, const TChord& chord, const TTurnWithDirVector& turns);
    // The chord tone nearest above the target, kept inside the melody range
    // where one place along the chord's tones allows.
    int FindStartPitch(const TChord& chord, int target) const;

    // The turn writers.
    void FillTurnWriters();
    int WriteRepeat(TTurnVector& notes, const TChord& chord, int index, const TTurnRoundWithDir& turn);
    int WriteSingle(TTurnVector& notes, const TChord& chord, int index, const TTurnRoundWithDir& turn);
    int WriteChordMove(TTurnVector& notes, const TChord& chord, int index, const TTurnRoundWithDir& turn);
    int WriteNeighbour(TTurnVector& notes, const TChord& chord, int index, const TTurnRoundWithDir& turn);
    int WriteStepRun(TTurnVector& notes, const TChord& chord, int index, const TTurnRoundWithDir& turn);
    int WriteTwoNonChord(TTurnVector& notes, const TChord& chord, int index, const TTurnRoundWithDir& turn);
    int WriteLeapNonChord(TTurnVector& notes, const TChord& chord, int index, const TTurnRoundWithDir& turn);
    int WriteStepLeap(TTurnVector& notes, const TChord& chord, int index, const TTurnRoundWithDir& turn);
    int WriteNonChordChord(TTurnVector& notes, const TChord& chord, int index, const TTurnRoundWithDir& turn);

    // Placement primitives: each pitches note index from note index - 1 and
    // answers whether it wrote. With the fallback on, a step that cannot be
    // placed is tried the other way and then as a leap; a leap is tried the
    // other way.
    bool StepToNonChord(TTurnVector& notes, const TChord& chord, int index, bool upward, bool fallback = true);
    bool StepToChordTone(TTurnVector& notes, const TChord& chord, int index, bool upward, bool fallback = true);
    bool LeapToNonChord(TTurnVector& notes, const TChord& chord, int index, bool upward, int count,
                        bool fallback = true);
    bool LeapToChordTone(TTurnVector& notes, const TChord& chord, int index, bool upward, int count,
                         bool fallback = true);

    TKey key;
    TMeasure meter;
    std::map<TURN_ROUND, TTurnWriter> turnWriters;

private:
    bool Step(TTurnVector& notes, const TChord& chord, int index, bool upward, bool chordTone, bool fallback);
    bool Leap(TTurnVector& notes, const TChord& chord, int index, bool upward, int count, bool chordTone,
              bool fallback);
    // The count-th chord tone (or non-chord tone) from the step in the direction.
    int ToneFrom(const TChord& chord, int step, bool upward, int count, bool chordTone) const;
};
