/*
 * Writes melodic turns as pitches and chord-note flags into notes that already exist; times and
 * lengths stay untouched. Each writer builds on the note before index, so index must be at least
 * 1, and returns how many notes it wrote from there on. A figure that meets the end of the vector
 * is cut short and still counts. A result of 0 means the turn did not succeed, though its first
 * notes may already have been overwritten. The writers reach their pitches through Step and Leap,
 * which change a note only on success.
 */
#include <cstdlib>
#include <utility>

#include "engine/generator.h"
#include "model/notelist.h"
#include "platform/random.h"

int TMGenerator::ToneFrom(const TChord& chord, int step, bool upward, int count, bool chordTone) const
{
    if (chordTone)
        return upward ? chord.GetChordToneAbove(step, key, count) : chord.GetChordToneBelow(step, key, count);
    return upward ? chord.GetNonChordToneAbove(step, key, count) : chord.GetNonChordToneBelow(step, key, count);
}

// Succeeds directly only when the nearest wanted tone is exactly one step away. With chord tones
// at 0, 2, 4 and 7, going up from 5 finds 7 and refuses it; the fallback then turns down and takes
// 4.
bool TMGenerator::Step(TTurnVector& notes, const TChord& chord, int index, bool upward, bool chordTone, bool fallback)
{
    const int previous = notes[index - 1].pitch;
    const int candidate = ToneFrom(chord, previous, upward, 1, chordTone);
    if (IsPitchInRange(candidate) && std::abs(candidate - previous) == 1) {
        notes[index].pitch = candidate;
        notes[index].isChordNote = chordTone;
        return true;
    }
    if (!fallback)
        return false;
    // Passing false keeps the two directions from calling each other without end.
    if (Step(notes, chord, index, !upward, chordTone, false))
        return true;
    // With no step on either side, the nearest tone at any distance will do: from 0 upward, 2.
    return Leap(notes, chord, index, upward, 1, chordTone, true);
}

// When the count-th tone lies outside the melody range, one random sign
// decides whether count + 1 or count - 1 is tried first (a count of 0 is not
// tried); the draw is made whenever the first tone is not usable.
bool TMGenerator::Leap(TTurnVector& notes, const TChord& chord, int index, bool upward, int count, bool chordTone,
                       bool fallback)
{
    const int previous = notes[index - 1].pitch;
    int candidate = ToneFrom(chord, previous, upward, count, chordTone);
    bool found = IsPitchInRange(candidate);
    if (!found) {
        const int sign = Random() % 2 == 1 ? -1 : 1;
        // A count of 2 with sign 1 tries 3, then 1. A count of 1 with sign -1 skips 0 and tries 2.
        for (int tried : {count + sign, count - sign}) {
            if (tried == 0)
                continue;
            candidate = ToneFrom(chord, previous, upward, tried, chordTone);
            if (IsPitchInRange(candidate)) {
                found = true;
                break;
            }
        }
    }
    if (found) {
        notes[index].pitch = candidate;
        notes[index].isChordNote = chordTone;
        return true;
    }
    // The other direction is tried once, with a random draw of its own if its first tone is out of
    // range.
    return fallback && Leap(notes, chord, index, !upward, count, chordTone, false);
}

bool TMGenerator::StepToNonChord(TTurnVector& notes, const TChord& chord, int index, bool upward, bool fallback)
{
    return Step(notes, chord, index, upward, false, fallback);
}

bool TMGenerator::StepToChordTone(TTurnVector& notes, const TChord& chord, int index, bool upward, bool fallback)
{
    return Step(notes, chord, index, upward, true, fallback);
}

bool TMGenerator::LeapToNonChord(TTurnVector& notes, const TChord& chord, int index, bool upward, int count,
                                 bool fallback)
{
    return Leap(notes, chord, index, upward, count, false, fallback);
}

bool TMGenerator::LeapToChordTone(TTurnVector& notes, const TChord& chord, int index, bool upward, int count,
                                  bool fallback)
{
    return Leap(notes, chord, index, upward, count, true, fallback);
}

int TMGenerator::WriteRepeat(TTurnVector& notes, const TChord&, int index, const TTurnRoundWithDir&)
{
    notes[index].pitch = notes[index - 1].pitch;
    // Set without asking the chord, whatever the flag of the repeated note says.
    notes[index].isChordNote = true;
    return 1;
}

int TMGenerator::WriteSingle(TTurnVector& notes, const TChord& chord, int index, const TTurnRoundWithDir& turn)
{
    return WriteRepeat(notes, chord, index, turn);
}

int TMGenerator::WriteChordMove(TTurnVector& notes, const TChord& chord, int index, const TTurnRoundWithDir& turn)
{
    // A count of 0 means staying on the pitch; it must not reach Leap, which would ask the chord
    // for a 0th tone.
    if (turn.count == 0)
        return WriteRepeat(notes, chord, index, turn);
    return LeapToChordTone(notes, chord, index, turn.dir1, turn.count) ? 1 : 0;
}

// The way back is read from the written pitches, not from dir1, because a step that falls back
// lands on the other side.
int TMGenerator::WriteNeighbour(TTurnVector& notes, const TChord& chord, int index, const TTurnRoundWithDir& turn)
{
    if (!StepToNonChord(notes, chord, index, turn.dir1))
        return 0;
    if (index + 1 == static_cast<int>(notes.size()))
        return 1;
    // The return leads back towards the pitch before the neighbour.
    const bool back = notes[index - 1].pitch >= notes[index].pitch;
    return StepToChordTone(notes, chord, index + 1, back) ? 2 : 0;
}

// The run ends on the first chord tone it writes and turns back at the edge
// of the range. A run that can step neither way (a start outside the range)
// ends with what it wrote.
int TMGenerator::WriteStepRun(TTurnVector& notes, const TChord& chord, int index, const TTurnRoundWithDir& turn)
{
    const int count = static_cast<int>(notes.size());
    int position = notes[index - 1].pitch;
    int step = turn.dir1 ? 1 : -1;
    int written = 0;
    bool turnedBack = false;
    // With chord tones at 0, 2, 4 and 7, a run up from 4 writes 5, 6 and 7 and returns 3.
    while (index < count) {
        if (IsPitchInRange(position + step)) {
            position += step;
            notes[index].pitch = position;
            notes[index].isChordNote = chord.IsChordTone(position, key);
            ++index;
            ++written;
            // Cleared after each step written, so only two blocked directions in a row end the
            // run.
            turnedBack = false;
        } else if (turnedBack) {
            return written;
        } else {
            step = -step;
            turnedBack = true;
        }
        if (chord.IsChordTone(position, key))
            return written;
    }
    return written;
}

int TMGenerator::WriteTwoNonChord(TTurnVector& notes, const TChord& chord, int index, const TTurnRoundWithDir& turn)
{
    const int count = static_cast<int>(notes.size());
    if (!StepToNonChord(notes, chord, index, turn.dir1))
        return 0;
    if (index + 1 == count)
        return 1;
    // With count 1 and chord tones at 2, 4 and 7: from 4 up to 5, down past 4 to 3, then up to 4.
    if (!LeapToNonChord(notes, chord, index + 1, turn.dir2, turn.count))
        return 0;
    if (index + 2 == count)
        return 2;
    return StepToChordTone(notes, chord, index + 2, turn.dir3) ? 3 : 0;
}

int TMGenerator::WriteLeapNonChord(TTurnVector& notes, const TChord& chord, int index, const TTurnRoundWithDir& turn)
{
    // With count 2 and chord tones at 0, 2 and 4, a leap up from 0 passes 1 and lands on 3, which
    // then steps to 2 or 4 as dir2 says.
    if (!LeapToNonChord(notes, chord, index, turn.dir1, turn.count))
        return 0;
    if (index + 1 == static_cast<int>(notes.size()))
        return 1;
    return StepToChordTone(notes, chord, index + 1, turn.dir2) ? 2 : 0;
}

int TMGenerator::WriteStepLeap(TTurnVector& notes, const TChord& chord, int index, const TTurnRoundWithDir& turn)
{
    if (!StepToNonChord(notes, chord, index, turn.dir1))
        return 0;
    if (index + 1 == static_cast<int>(notes.size()))
        return 1;
    // With count 2 the nearest chord tone is passed over: from 3 upward, with chord tones at 4 and
    // 7, the leap lands on 7.
    return LeapToChordTone(notes, chord, index + 1, turn.dir2, turn.count) ? 2 : 0;
}

// The note before the turn becomes the non-chord tone, resolving in the
// turn's direction to the pitch it held.
int TMGenerator::WriteNonChordChord(TTurnVector& notes, const TChord& chord, int index, const TTurnRoundWithDir& turn)
{
    // Steps against dir1, since the swap reverses the order: with 4 before the turn and dir1 up, 3
    // is written here, and swapping gives 3, 4.
    if (!StepToNonChord(notes, chord, index, !turn.dir1))
        return 0;
    std::swap(notes[index - 1].pitch, notes[index].pitch);
    // Both flags need setting: the swap moves pitches only, and the step marked the later note as
    // non-chord. The result is 1 although the earlier note changed too.
    notes[index - 1].isChordNote = false;
    notes[index].isChordNote = true;
    return 1;
}
