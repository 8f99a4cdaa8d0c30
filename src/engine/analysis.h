#pragma once

#include <vector>

#include "engine/schemetypes.h"
#include "model/chords.h"
#include "model/key.h"
#include "model/motives.h"
#include "model/notes.h"

// Melodic analysis: a melody taken apart into the three schemes from which
// the melody generator rebuilds it. A measure's melody is seen as a chain of
// groups running from chord tone to chord tone (consecutive groups share
// their boundary note); each group is named by the figure it forms.

// One turn list per measure the motive touches (the upbeat measure first),
// from the chord-note flags stored in the notes and the measure's chord.
std::vector<TTurnWithDirVector> AnalyseTurnScheme(const TMotive& motive);
// The same, into a list the caller holds.
void AnalyseTurnScheme(std::vector<TTurnWithDirVector>& turnScheme, const TMotive& motive);

// The notes of one measure under a chord: every note's chord-note flag is set
// from the chord first, then the notes are grouped (appended to the groups)
// and the groups' turns replace the turns.
void AnalyseMeasureTurns(TTurnVector& notes, const TChord& chord, const TKey& key, std::vector<TTurnVector>& groups,
                         TTurnWithDirVector& turns);

// The turns of the groups, in group order: one per recognised group, and one
// chord move per pair of neighbouring notes of a group that forms no figure.
// Without a chord, sizes are interval classes of the step distances.
TTurnWithDirVector ClassifyNoteGroups(const std::vector<TTurnVector>& groups, const TChord* chord, const TKey& key);

// The signed durations of the motive's notes over one measure length from its
// start, gaps as rests; the list is emptied first.
void MakeRhythmScheme(const TMotive& motive, dur_vector& rhythmScheme);

// One anchor pitch per measure the motive touches; the list is emptied first.
void MakeLightScheme(const TMotive& motive, std::vector<TLight>& lightScheme);

// True when every non-chord tone of the notes is the last note or lies a
// step from a chord tone just before or after it.
bool ValidateNotesAgainstChord(TTurnVector notes, const TChord& chord, const TKey& key);
