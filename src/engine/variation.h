#pragma once

#include <cstdint>
#include <list>
#include <utility>
#include <vector>

#include "engine/schemetypes.h"
#include "model/chords.h"
#include "model/key.h"
#include "model/motives.h"
#include "model/notes.h"
#include "platform/random.h"

// The rewrites a variation may apply to the notes of one turn.
class TEffect
{
public:
    enum VARY_TYPE : std::uint8_t {
        VARY_REVERSE_RHYTHM = 0,
        VARY_REVERSE_PITCHES = 1,
        VARY_SHUFFLE_RHYTHM = 2,
        VARY_SHUFFLE_PITCHES = 3,
        VARY_TURN_FIGURE = 4,
        VARY_SPLIT_NOTE = 5,
        VARY_MERGE_NOTES = 6,
    };
};

// Every note of the motive's measures, each measure varied: one to three
// passes, each rewriting one turn under a vocabulary chord that the measure's
// notes fit. The motive is not changed.
std::list<TNote> VaryMotive(const TMotive& motive, const std::vector<TChord>& vocabulary);
void VaryMeasure(TTurnVector& notes, const TKey& key, const std::vector<TChord>& vocabulary);
// Draws vocabulary chords at random, without putting them back, until one
// fits the notes; false when none does.
bool FindFittingChord(const TTurnVector& notes, const TKey& key, TChord& chord, const std::vector<TChord>& vocabulary);
bool HasUnequalDurations(const TTurnVector& notes);

// Rewrites of a time-ordered group of notes. Rhythm rewrites keep the group
// between its first start and its last end; pitch rewrites leave times and
// chord-note flags where they are.
void ReverseRhythm(TTurnVector& group);
void ReversePitches(TTurnVector& group);
void ShuffleRhythm(TTurnVector& group);
void ShufflePitches(TTurnVector& group);
void VaryTurnFigure(TTurnVector& group, TURN_ROUND kind);
// Note i + 1 (i - 1) mirrored around note i, when that stays in 13 to 34.
void MirrorNextAround(TTurnVector& group, int i);
void MirrorPreviousAround(TTurnVector& group, int i);
// Of exactly two notes, one of at least two 30-tick steps split in two; the
// part beside the other note takes a step from either note's pitch, the other
// way when the step leaves 13 to 34, that pitch itself when that leaves the
// staff.
void SplitOneOfTwoNotes(TTurnVector& group);
void MergeTwoNotes(TTurnVector& group);

// The permutation every shuffle uses: entry i swapped with entry rand % (i + 1)
// for i from 1 on.
template <typename T>
void ShuffleEntries(std::vector<T>& entries)
{
    for (std::size_t i = 1; i < entries.size(); ++i)
        std::swap(entries[i], entries[static_cast<std::size_t>(Random()) % (i + 1)]);
}
