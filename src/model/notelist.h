#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "model/chords.h"
#include "model/measure.h"
#include "model/notes.h"

class TKey;
class TMotive;

// Shared functions over the note and chord lists of a motive. Times count
// from the start of the motive's first measure; L is the measure length.

// The rhythm of a motive over one measure length from its start: note
// lengths, with every gap as rests (negative values) split at a bar line.
void GetMotiveRhythm(const TMotive& motive, dur_vector& rhythm);
// The rhythm of time-ordered notes from start to end. A note without length
// is passed over and the walk ends once it reaches the end.
void BuildRhythm(const std::list<TNote>& notes, dur_vector& rhythm, int start, int measureLength, int end);
void BuildRhythmFromNotes(const std::vector<TNote>& notes, dur_vector& rhythm, int start, int measureLength, int end);
// The rests of a gap (a negative length) that begins at the position, split
// once at the last bar line inside it.
void AppendRestGap(int gap, int position, int measureLength, dur_vector& rhythm);
// Rests of 480, 240, 210, 180, 150, 120, 90, 60 and 30 ticks, greedily; a
// remainder below 30 gets none. The sign of the length is ignored.
void AppendRests(dur_vector& rhythm, int length);
// Index of the element of the motive's rhythm whose span holds the position,
// which moves back to the element's start; -1 (position kept) when none.
int FindRhythmIndexAt(const TMotive& motive, int& position);

// The first note (chord) whose time is not below position - 1; the end when
// there is none. The list must be in time order.
std::list<TNote>::iterator FindNoteFrom(std::list<TNote>& notes, int position);
std::list<TNote>::const_iterator FindNoteFrom(const std::list<TNote>& notes, int position);
std::list<TChord>::iterator FindChordFrom(std::list<TChord>& chords, int position);
std::list<TChord>::const_iterator FindChordFrom(const std::list<TChord>& chords, int position);
// The first chord whose time equals the time.
std::list<TChord>::iterator FindChordAt(std::list<TChord>& chords, int time);
std::list<TChord>::const_iterator FindChordAt(const std::list<TChord>& chords, int time);

// Appends copies of the notes that start in the measure of the position.
void CollectMeasureNotes(const TMotive& motive, std::vector<TNote>& out, int position);
void CollectNotesInMeasure(const std::list<TNote>& notes, TMeasure measure, std::vector<TNote>& out, int position);
// Where the last of the notes to sound ends, or from when none ends later: a
// note held across a bar line ends past its measure.
int NotesEnd(const std::vector<TNote>& notes, int from);
// Exactly count notes: those just before the position in its measure,
// nearest first, then default notes.
void CollectNotesBefore(std::vector<TNote>& out, std::list<TNote> notes, int count, TMeasure measure, int position);

// Each note's chord-tone flag from the first chord at or after the bar line
// of its measure; notifies the motive's listener unless it has no chords.
void UpdateChordingFlags(TMotive& motive);
// Exactly the notes on the raised seventh of a minor key carry a sharp.
void MarkLeadingNoteSharps(std::list<TNote>& notes, const TKey& key);
void ClearNoteHighlights(std::list<TNote>& notes);
// Puts a chord into a time-ordered chord list by its time: into an empty
// list, beside or over the only chord, or over the chord of the same time of
// a longer list (which otherwise stays as it is).
void StoreChordByTime(std::list<TChord>& chords, const TChord& chord);

// The range of melody notes: staff steps 13 to 34.
bool IsPitchInRange(int step);
int Gcd(int a, int b);
int GcdOfArray(const int* values, int count);

// The note-highlight message parameter: note index | canvas id << 8 |
// motive number << 16, each widened with its sign first.
std::int32_t PackNoteMessage(std::int16_t noteIndex, std::int16_t canvasId, std::int16_t motiveNumber);
