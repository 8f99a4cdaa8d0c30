// The note collectors of the turn scheme: from the notes just written (p0 the
// latest, then p1 and p2) each proposes the pitches that continue or complete
// its kind of melodic turn under the position's chord.

#include <cstdlib>

#include "engine/scheme.h"
#include "model/notelist.h"

namespace {

// Stands for a position with no note; living as long as the program, it lets NoteBefore return a
// reference past the end of the list.
const TNote MISSING_NOTE;

// Signed: positive when a lies above b, so Distance(p0, p1) > 0 means the line rose into p0.
int Distance(const TNote& a, const TNote& b)
{
    return a.pitch - b.pitch;
}

// The n-th chord tone (or non-chord step) above or below a step.
int StepBeyond(const TChord& chord, const TKey& key, int from, int n, bool chordTone, bool upward)
{
    if (chordTone)
        return upward ? chord.GetChordToneAbove(from, key, n) : chord.GetChordToneBelow(from, key, n);
    return upward ? chord.GetNonChordToneAbove(from, key, n) : chord.GetNonChordToneBelow(from, key, n);
}

} // namespace

const TNote& TScheme::NoteBefore(const TTurnVector& before, std::size_t i)
{
    return i < before.size() ? before[i] : MISSING_NOTE;
}

// Kinds 0, 1 and 11 get no collector here. The collectors share one signature, so the scheme can
// call them through the kind alone.
void TScheme::FillTurnCollectors()
{
    turnCollectors[TURN_CHORD_REPEAT] = &TScheme::CollectChordRepeat;
    turnCollectors[TURN_CHORD_LEAP_1] = &TScheme::CollectChordLeap1;
    turnCollectors[TURN_CHORD_LEAP_2] = &TScheme::CollectChordLeap2;
    turnCollectors[TURN_CHORD_LEAP_3] = &TScheme::CollectChordLeap3;
    turnCollectors[TURN_NEIGHBOUR] = &TScheme::CollectNeighbour;
    turnCollectors[TURN_STEP_RUN] = &TScheme::CollectStepRun;
    turnCollectors[TURN_TWO_NONCHORD] = &TScheme::CollectTwoNonChord;
    turnCollectors[TURN_LEAP_NONCHORD] = &TScheme::CollectLeapNonChord;
    turnCollectors[TURN_STEP_LEAP] = &TScheme::CollectStepLeap;
}

// With no earlier note the answer is true as well: the start of the melody counts as a bar line.
bool TScheme::EndsAtBarLine(const TTurnVector& before) const
{
    const TNote& p0 = NoteBefore(before, 0);
    return !IsReal(p0) || meter->IsWholeMeasures(p0.time + p0.duration);
}

// Equal pitches count as not rising. The collectors test p1 themselves before they rely on this.
bool TScheme::IsRisingInto(const TTurnVector& before) const
{
    return NoteBefore(before, 1).pitch < NoteBefore(before, 0).pitch;
}

// Says nothing about p0 itself, which may or may not be a chord tone.
bool TScheme::IsStepFromChordTone(const TTurnVector& before) const
{
    const TNote& p1 = NoteBefore(before, 1);
    return p1.isChordNote && std::abs(Distance(p1, NoteBefore(before, 0))) == 1;
}

// Tries the n-th tone on each allowed side and drops it when out of range. With stepOnly, a tone
// further than one step is dropped too: from pitch 5, a tone at 6 stays and one at 7 goes.
void TScheme::AddAround(const TChord& chord, const TNote& note, variant_set& candidates, bool chordTone, int index,
                        bool above, bool below, int n, bool stepOnly)
{
    if (!IsReal(note))
        return;
    for (bool upward : {true, false}) {
        if (!(upward ? above : below))
            continue;
        const int tone = StepBeyond(chord, *key, note.pitch, n, chordTone, upward);
        // Only a chord tone carries the scheme entry's index. A non-chord tone leaves its figure
        // unfinished, so it gets -1 and accepting it uses up no entry.
        if (IsPitchInRange(tone) && (!stepOnly || std::abs(tone - note.pitch) == 1))
            Add(candidates, tone, chordTone, chordTone ? index : -1);
    }
}

void TScheme::AddChordTonesAround(const TChord& chord, const TNote& note, variant_set& candidates, int index,
                                  bool above, bool below, int n)
{
    AddAround(chord, note, candidates, true, index, above, below, n, false);
}

void TScheme::AddStepChordTones(const TChord& chord, const TNote& note, variant_set& candidates, int index, bool above,
                                bool below, int n)
{
    AddAround(chord, note, candidates, true, index, above, below, n, true);
}

void TScheme::AddStepNonChordTones(const TChord& chord, const TNote& note, variant_set& candidates, bool above,
                                   bool below)
{
    AddAround(chord, note, candidates, false, -1, above, below, 1, true);
}

// Leaps past chord tones: n times the next non-chord tone, then the chord
// tone beyond it; the last non-chord tone reached is offered.
void TScheme::AddLeapNonChordTones(const TChord& chord, const TNote& note, variant_set& candidates, bool above,
                                   bool below, int n)
{
    if (!IsReal(note))
        return;
    for (bool upward : {true, false}) {
        if (!(upward ? above : below))
            continue;
        // With chord tones at 0, 2 and 4, going up from 0 with n = 2: step 1, chord tone 2, step
        // 3, so 3 is offered.
        int from = note.pitch;
        int step = NO_STEP;
        for (int i = 0; i < n; ++i) {
            step = StepBeyond(chord, *key, from, 1, false, upward);
            // An unusable step stays in the variable, so the check after the loop offers nothing
            // on this side.
            if (!IsPitchInRange(step))
                break;
            from = StepBeyond(chord, *key, step, 1, true, upward);
            // Here step still holds a usable non-chord tone, which is offered although fewer than
            // n rounds were made.
            if (!IsPitchInRange(from) && i < n - 1)
                break;
        }
        if (IsPitchInRange(step))
            Add(candidates, step, false, -1);
    }
}

void TScheme::CollectChordRepeat(const TTurnVector& before, const TChord& chord, variant_set& candidates, int index)
{
    const TNote& p0 = NoteBefore(before, 0);
    // Asks this position's chord instead of p0's own flag, because the chord may have changed
    // since p0 was written.
    if (IsReal(p0) && IsPitchInRange(p0.pitch) && IsChordTone(chord, p0.pitch))
        Add(candidates, p0.pitch, true, index);
}

void TScheme::CollectChordLeap1(const TTurnVector& before, const TChord& chord, variant_set& candidates, int index)
{
    CollectChordLeaps(before, chord, candidates, index, 1);
}

void TScheme::CollectChordLeap2(const TTurnVector& before, const TChord& chord, variant_set& candidates, int index)
{
    CollectChordLeaps(before, chord, candidates, index, 2);
}

void TScheme::CollectChordLeap3(const TTurnVector& before, const TChord& chord, variant_set& candidates, int index)
{
    CollectChordLeaps(before, chord, candidates, index, 3);
}

// Offers up to two pitches, one on each side. With chord tones at 0, 2, 4 and 7 and p0 at 2, n = 2
// gives 7 upward. One note completes this kind, so the candidates carry the index at once.
void TScheme::CollectChordLeaps(const TTurnVector& before, const TChord& chord, variant_set& candidates, int index,
                                int n)
{
    const TNote& p0 = NoteBefore(before, 0);
    if (IsReal(p0) && p0.isChordNote)
        AddChordTonesAround(chord, p0, candidates, index, true, true, n);
}

// A figure may leave its chord tone only inside a measure; otherwise its non-chord tone would fall
// on the first beat of the next one.
bool TScheme::IsOpening(const TTurnVector& before) const
{
    return NoteBefore(before, 0).isChordNote && !EndsAtBarLine(before);
}

// Offers the figure's first non-chord tone when p0 can open it, and returns false because the
// caller then has nothing to add. True sends the caller on to continue the figure, but it also
// comes back for a chord note that ends at a bar line, so callers still need their own tests of p0
// and p1.
bool TScheme::PastOpening(const TTurnVector& before, const TChord& chord, variant_set& candidates, bool leap)
{
    const TNote& p0 = NoteBefore(before, 0);
    if (!IsReal(p0))
        return false;
    if (!IsOpening(before))
        return true;
    if (leap)
        AddLeapNonChordTones(chord, p0, candidates, true, true, 2);
    else
        AddStepNonChordTones(chord, p0, candidates, true, true);
    return false;
}

void TScheme::CollectNeighbour(const TTurnVector& before, const TChord& chord, variant_set& candidates, int index)
{
    if (!PastOpening(before, chord, candidates, false) || !IsStepFromChordTone(before))
        return;
    // Back to the chord tone the figure left.
    const bool rising = IsRisingInto(before);
    // From 4 up to 5 the line is rising, so only the tone below is looked at, giving 4. If 4 is no
    // longer a chord tone, the next one lies more than a step away and nothing is offered.
    AddStepChordTones(chord, NoteBefore(before, 0), candidates, index, !rising, rising, 1);
}

void TScheme::CollectStepRun(const TTurnVector& before, const TChord& chord, variant_set& candidates, int index)
{
    const TNote& p0 = NoteBefore(before, 0);
    const TNote& p1 = NoteBefore(before, 1);
    const TNote& p2 = NoteBefore(before, 2);
    if (!PastOpening(before, chord, candidates, false))
        return;
    if (!IsReal(p1) || std::abs(Distance(p0, p1)) != 1)
        return;
    // After a chord tone one step is enough to start the run. Otherwise the last two steps must go
    // the same way: 4, 5, 6 goes on, 6, 5, 6 does not.
    const bool runGoesOn =
        p1.isChordNote || (IsReal(p2) && std::abs(Distance(p1, p2)) == 1 && Distance(p0, p1) == Distance(p1, p2));
    if (!runGoesOn)
        return;
    const int step = p0.pitch + (IsRisingInto(before) ? 1 : -1);
    if (!IsPitchInRange(step))
        return;
    // A chord tone completes the run and carries the index. A non-chord step only prolongs it, and
    // is held back when it would start a new measure.
    if (IsChordTone(chord, step))
        Add(candidates, step, true, index);
    else if (!EndsAtBarLine(before))
        Add(candidates, step, false, -1);
}

void TScheme::CollectTwoNonChord(const TTurnVector& before, const TChord& chord, variant_set& candidates, int index)
{
    const TNote& p0 = NoteBefore(before, 0);
    const TNote& p1 = NoteBefore(before, 1);
    const TNote& p2 = NoteBefore(before, 2);
    if (!PastOpening(before, chord, candidates, false) || !IsReal(p1))
        return;
    const bool firstNonChord = p1.isChordNote && !p0.isChordNote && IsStepFromChordTone(before);
    const bool rising = IsRisingInto(before);
    // At a bar line the first non-chord tone gets no successor: the other branch needs p1 to be a
    // non-chord note, and here it is a chord note.
    if (firstNonChord && !EndsAtBarLine(before)) {
        // The step on the other side of the chord tone p1.
        const int step = p0.pitch + (rising ? -2 : 2);
        // From chord tone 4 up to 5, the step tried is 5 - 2 = 3.
        if (IsPitchInRange(step) && !IsChordTone(chord, step))
            Add(candidates, step, false, -1);
    } else if (IsReal(p2) && p2.isChordNote && !p1.isChordNote && !p0.isChordNote && std::abs(Distance(p0, p1)) >= 2
               && std::abs(Distance(p1, p2)) == 1) {
        // Resolves into the gap between the two non-chord tones: after 4, 5, 3 the last move fell,
        // so the chord tone one step above 3 is sought, which is 4.
        AddStepChordTones(chord, p0, candidates, index, !rising, rising, 1);
    }
}

void TScheme::CollectLeapNonChord(const TTurnVector& before, const TChord& chord, variant_set& candidates, int index)
{
    const TNote& p0 = NoteBefore(before, 0);
    const TNote& p1 = NoteBefore(before, 1);
    // A distance of one step from p1 is refused, which keeps this kind apart from those that open
    // with a step. The resolution may go either way: from 3, to 2 or to 4 where these are chord
    // tones.
    if (PastOpening(before, chord, candidates, true) && p1.isChordNote && std::abs(Distance(p1, p0)) != 1)
        AddStepChordTones(chord, p0, candidates, index, true, true, 1);
}

void TScheme::CollectStepLeap(const TTurnVector& before, const TChord& chord, variant_set& candidates, int index)
{
    // Taking the second chord tone passes over the nearest one: with chord tones at 0, 2, 4 and 7
    // and p0 at 3, the offers are 7 and 0.
    if (PastOpening(before, chord, candidates, false) && IsStepFromChordTone(before))
        AddChordTonesAround(chord, NoteBefore(before, 0), candidates, index, true, true, 2);
}
