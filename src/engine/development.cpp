/*
 * Reworks a melody's notes by chance, reversal or mirroring. MakeNewRhythm and ApplyOtherEffect
 * pass ChangeMeasureNotes a callback that edits one measure's notes in place, and hand the joined
 * list to SetNotes only once every measure is done, so the motive is still unchanged while its
 * measures are read. RemoveRandomNotes and InvertTurnScheme edit their argument directly, without
 * regard to measures.
 */
#include "engine/development.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "engine/measurenotes.h"
#include "engine/variation.h"
#include "model/notelist.h"
#include "platform/random.h"

namespace {

constexpr int STEP_TICKS = 30;

} // namespace

void RemoveRandomNotes(std::list<TNote>& notes)
{
    const int count = static_cast<int>(notes.size());
    if (count < 2)
        return;
    // With 5 notes this gives 1 to 4, so one note is left at the end and the modulus below is
    // never zero. The size is read again for each draw because the list shrinks.
    const int removed = Random() % (count - 1) + 1;
    for (int i = 0; i < removed; ++i)
        notes.erase(std::next(notes.begin(), Random() % static_cast<int>(notes.size())));
}

void MakeNewRhythm(std::uint8_t mode, TMotive& motive)
{
    const int length = motive.measure.GetLength();
    motive.SetNotes(ChangeMeasureNotes(motive, [&](TTurnVector& notes, int from, int to) {
        dur_vector durations;
        BuildRhythmFromNotes(notes, durations, from, length, to);
        if (mode == 0)
            ShuffleEntries(durations);
        else if (mode == 1)
            RedistributeDurations(durations);
        int cursor = from;
        std::size_t next = 0;
        for (DURATION entry : durations) {
            // Notes and sounding entries are paired in order: a positive entry takes the next
            // note, a rest only moves the cursor. From 240, the entries 60, -30 and 90 put notes
            // at 240 and 330.
            if (entry > 0 && next < notes.size()) {
                notes[next].time = cursor;
                notes[next].duration = entry;
                ++next;
            }
            cursor += std::abs(entry);
        }
    }));
}

// A pass whose two entries hold less than two steps together (off the grid)
// cannot split them and changes nothing; its two index draws are still made.
void RedistributeDurations(dur_vector& durations)
{
    const int count = static_cast<int>(durations.size());
    if (count < 2)
        return;
    const int passes = Random() % 5 + 1;
    for (int pass = 0; pass < passes; ++pass) {
        std::vector<int> indices(static_cast<std::size_t>(count));
        for (int k = 0; k < count; ++k)
            indices[static_cast<std::size_t>(k)] = k;
        const auto place = indices.begin() + Random() % count;
        const int i = *place;
        // Taking the first index out before the second draw guarantees two different entries.
        indices.erase(place);
        const int j = indices[static_cast<std::size_t>(Random() % (count - 1))];
        const int steps = (std::abs(durations[i]) + std::abs(durations[j])) / STEP_TICKS;
        if (steps < 2)
            continue;
        // Each entry keeps at least one step, so neither shrinks to nothing. Entries 120 and -60
        // make 6 steps; f = 2 turns them into 60 and -120.
        const int f = Random() % (steps - 1) + 1;
        const auto share = [](DURATION old, int ticks) { return static_cast<DURATION>(old < 0 ? -ticks : ticks); };
        durations[i] = share(durations[i], f * STEP_TICKS);
        durations[j] = share(durations[j], (steps - f) * STEP_TICKS);
    }
}

void ApplyOtherEffect(std::uint8_t type, TMotive& motive)
{
    motive.SetNotes(ChangeMeasureNotes(motive, [type](TTurnVector& notes, int, int) {
        switch (type) {
        case 0:
            InvertPitches(notes);
            break;
        case 1:
            ReverseRhythm(notes);
            break;
        case 2:
            ReversePitches(notes);
            break;
        case 3:
            ReverseRhythm(notes);
            ReversePitches(notes);
            break;
        case 4:
            ShufflePitches(notes);
            break;
        case 5:
            ShuffleRhythm(notes);
            ShufflePitches(notes);
            break;
        default:
            break;
        }
    }));
}

void InvertPitches(TTurnVector& notes)
{
    if (notes.empty())
        return;
    int oldPrevious = notes[0].pitch;
    int newPrevious = oldPrevious;
    for (std::size_t i = 1; i < notes.size(); ++i) {
        TNote& note = notes[i];
        // The interval is measured between the old pitches but applied to the new one, so both
        // predecessors are tracked: 20, 22, 21 becomes 20, 18, 19. In 14, 18, 17 the mirrored 10
        // is out of range, so 18 stays and the last note becomes 19.
        const int pitch = newPrevious - (note.pitch - oldPrevious);
        oldPrevious = note.pitch;
        if (IsPitchInRange(pitch))
            note.pitch = pitch;
        newPrevious = note.pitch;
    }
}

void InvertTurnScheme(std::vector<TTurnWithDirVector>& turnScheme)
{
    for (TTurnWithDirVector& turns : turnScheme)
        for (TTurnRoundWithDir& turn : turns)
            turn.Invert();
}
