#include "engine/variation.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

#include "engine/analysis.h"
#include "engine/measurenotes.h"
#include "model/notelist.h"

namespace {

constexpr int STEP_TICKS = 30;
// A group is split only when its notes last longer than this together.
constexpr int SPLIT_MIN_TOTAL = 60;

// Note lengths and the gaps between them (negative), from the first note's
// start to the last note's end.
dur_vector SignedDurations(const TTurnVector& group)
{
    dur_vector durations;
    if (group.empty())
        return durations;
    int end = group[0].time;
    for (const TNote& note : group) {
        if (note.time > end)
            durations.push_back(static_cast<DURATION>(end - note.time));
        durations.push_back(note.duration);
        end = note.time + note.duration;
    }
    return durations;
}

// Each entry that is not a rest gives the next note its start and length;
// every entry moves on by its length. Pitches and flags stay with the notes.
void WriteDurations(TTurnVector& group, const dur_vector& durations)
{
    if (group.empty())
        return;
    int cursor = group[0].time;
    std::size_t next = 0;
    for (DURATION entry : durations) {
        if (entry >= 0 && next < group.size()) {
            group[next].time = cursor;
            group[next].duration = entry;
            ++next;
        }
        cursor += std::abs(entry);
    }
}

std::vector<int> Pitches(const TTurnVector& group)
{
    std::vector<int> pitches;
    for (const TNote& note : group)
        pitches.push_back(note.pitch);
    return pitches;
}

void SetPitches(TTurnVector& group, const std::vector<int>& pitches)
{
    for (std::size_t i = 0; i < group.size(); ++i)
        group[i].pitch = pitches[i];
}

std::vector<TEffect::VARY_TYPE> AdmittedRewrites(const TTurnVector& group, const TTurnRoundWithDir& turn)
{
    using enum TEffect::VARY_TYPE;
    std::vector<TEffect::VARY_TYPE> admitted;
    const bool unequal = HasUnequalDurations(group);
    const bool longGroup = group.size() > 2;
    switch (turn.kind) {
    case TURN_CHORD_MOVE: {
        int total = 0;
        for (const TNote& note : group)
            total += note.duration;
        if (turn.count != 0)
            admitted.push_back(VARY_REVERSE_PITCHES);
        if (unequal)
            admitted.push_back(VARY_REVERSE_RHYTHM);
        if (total > SPLIT_MIN_TOTAL)
            admitted.push_back(VARY_SPLIT_NOTE);
        admitted.push_back(VARY_MERGE_NOTES);
        break;
    }
    case TURN_NEIGHBOUR:
    case TURN_TWO_NONCHORD:
        if (unequal)
            admitted.push_back(VARY_REVERSE_RHYTHM);
        admitted.insert(admitted.end(),
                        {VARY_REVERSE_PITCHES, VARY_SHUFFLE_RHYTHM, VARY_SHUFFLE_PITCHES, VARY_TURN_FIGURE});
        break;
    case TURN_STEP_RUN:
    case TURN_LEAP_NONCHORD:
    case TURN_STEP_LEAP:
        if (unequal)
            admitted.push_back(VARY_REVERSE_RHYTHM);
        admitted.push_back(VARY_REVERSE_PITCHES);
        if (longGroup)
            admitted.insert(admitted.end(), {VARY_SHUFFLE_RHYTHM, VARY_SHUFFLE_PITCHES});
        if (turn.kind == TURN_STEP_LEAP || (turn.kind == TURN_LEAP_NONCHORD && longGroup))
            admitted.push_back(VARY_TURN_FIGURE);
        break;
    default:
        break;
    }
    return admitted;
}

void ApplyRewrite(TEffect::VARY_TYPE type, TTurnVector& group, TURN_ROUND kind)
{
    switch (type) {
    case TEffect::VARY_REVERSE_RHYTHM:
        ReverseRhythm(group);
        break;
    case TEffect::VARY_REVERSE_PITCHES:
        ReversePitches(group);
        break;
    case TEffect::VARY_SHUFFLE_RHYTHM:
        ShuffleRhythm(group);
        break;
    case TEffect::VARY_SHUFFLE_PITCHES:
        ShufflePitches(group);
        break;
    case TEffect::VARY_TURN_FIGURE:
        VaryTurnFigure(group, kind);
        break;
    case TEffect::VARY_SPLIT_NOTE:
        SplitOneOfTwoNotes(group);
        break;
    case TEffect::VARY_MERGE_NOTES:
        MergeTwoNotes(group);
        break;
    }
}

} // namespace

std::list<TNote> VaryMotive(const TMotive& motive, const std::vector<TChord>& vocabulary)
{
    return ChangeMeasureNotes(motive,
                              [&](TTurnVector& notes, int, int) { VaryMeasure(notes, motive.key, vocabulary); });
}

void VaryMeasure(TTurnVector& notes, const TKey& key, const std::vector<TChord>& vocabulary)
{
    const int passes = Random() % 3 + 1;
    for (int pass = 0; pass < passes; ++pass) {
        TChord chord;
        if (!FindFittingChord(notes, key, chord, vocabulary))
            return;
        std::vector<TTurnVector> groups;
        TTurnWithDirVector turns;
        AnalyseMeasureTurns(notes, chord, key, groups, turns);
        if (groups.empty())
            return;
        const std::size_t g = static_cast<std::size_t>(Random()) % groups.size();
        TTurnVector group = groups[g];
        const std::size_t size0 = group.size();
        // Every group gives at least one turn; from a group that gave several
        // on, group g no longer meets turn g, which is taken all the same.
        const TTurnRoundWithDir turn = turns[std::min(g, turns.size() - 1)];
        const std::vector<TEffect::VARY_TYPE> admitted = AdmittedRewrites(group, turn);
        if (admitted.empty())
            continue;
        ApplyRewrite(admitted[static_cast<std::size_t>(Random()) % admitted.size()], group, turn.kind);
        // Each earlier group shares its last note with its successor.
        std::size_t offset = 0;
        for (std::size_t i = 0; i < g; ++i)
            offset += groups[i].size() - 1;
        const auto first = notes.begin() + static_cast<std::ptrdiff_t>(offset);
        notes.insert(notes.erase(first, first + static_cast<std::ptrdiff_t>(size0)), group.begin(), group.end());
    }
}

bool FindFittingChord(const TTurnVector& notes, const TKey& key, TChord& chord, const std::vector<TChord>& vocabulary)
{
    std::vector<std::size_t> pool(vocabulary.size());
    std::iota(pool.begin(), pool.end(), std::size_t{0});
    while (!pool.empty()) {
        const std::size_t i = static_cast<std::size_t>(Random()) % pool.size();
        const TChord& candidate = vocabulary[pool[i]];
        if (ValidateNotesAgainstChord(notes, candidate, key)) {
            chord = candidate;
            return true;
        }
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return false;
}

bool HasUnequalDurations(const TTurnVector& notes)
{
    return notes.size() >= 2 && std::any_of(notes.begin() + 1, notes.end(), [&](const TNote& note) {
               return note.duration != notes[0].duration;
           });
}

void ReverseRhythm(TTurnVector& group)
{
    dur_vector durations = SignedDurations(group);
    std::reverse(durations.begin(), durations.end());
    WriteDurations(group, durations);
}

void ReversePitches(TTurnVector& group)
{
    std::vector<int> pitches = Pitches(group);
    std::reverse(pitches.begin(), pitches.end());
    SetPitches(group, pitches);
}

void ShuffleRhythm(TTurnVector& group)
{
    dur_vector durations = SignedDurations(group);
    ShuffleEntries(durations);
    WriteDurations(group, durations);
}

void ShufflePitches(TTurnVector& group)
{
    std::vector<int> pitches = Pitches(group);
    ShuffleEntries(pitches);
    SetPitches(group, pitches);
}

void VaryTurnFigure(TTurnVector& group, TURN_ROUND kind)
{
    switch (kind) {
    case TURN_NEIGHBOUR:
    case TURN_STEP_LEAP:
        MirrorNextAround(group, 0);
        break;
    case TURN_TWO_NONCHORD:
        MirrorNextAround(group, 0);
        MirrorPreviousAround(group, 3);
        break;
    case TURN_LEAP_NONCHORD:
        MirrorPreviousAround(group, 2);
        break;
    default:
        break;
    }
}

void MirrorNextAround(TTurnVector& group, int i)
{
    if (i < 0 || i + 1 >= static_cast<int>(group.size()))
        return;
    const int pitch = 2 * group[i].pitch - group[i + 1].pitch;
    if (IsPitchInRange(pitch))
        group[i + 1].pitch = pitch;
}

void MirrorPreviousAround(TTurnVector& group, int i)
{
    if (i <= 0 || i >= static_cast<int>(group.size()))
        return;
    const int pitch = 2 * group[i].pitch - group[i - 1].pitch;
    if (IsPitchInRange(pitch))
        group[i - 1].pitch = pitch;
}

// Only a note of at least two 30-tick steps is split; when the drawn note is
// shorter the other one is taken. When neither is long enough, the group
// stays as it is and the draw of the note is the only one made.
void SplitOneOfTwoNotes(TTurnVector& group)
{
    if (group.size() != 2)
        return;
    const auto steps = [&](std::size_t i) { return group[i].duration / STEP_TICKS; };
    std::size_t split = static_cast<std::size_t>(Random() % 2);
    if (steps(split) < 2)
        split = 1 - split;
    if (steps(split) < 2)
        return;
    const int k = steps(split);
    const int f = Random() % (k - 1) + 1;
    const TNote& source = group[split];
    TNote firstPart(source.time, source.pitch, static_cast<short>(f * STEP_TICKS));
    TNote secondPart(source.time + f * STEP_TICKS, source.pitch, static_cast<short>((k - f) * STEP_TICKS));

    const int from = group[static_cast<std::size_t>(Random() % 2)].pitch;
    const int direction = Random() % 2 == 1 ? -1 : 1;
    // A step that leaves the melody range goes the other way; when that
    // leaves the staff too (a held pitch on its edge), the part keeps the
    // held pitch.
    int pitch = from + direction;
    if (!IsPitchInRange(pitch))
        pitch = from - direction;
    if (!IsOnStaff(pitch))
        pitch = from;
    // The part beside the other note takes the step.
    if (split == 0) {
        secondPart.pitch = pitch;
        group = {firstPart, secondPart, group[1]};
    } else {
        firstPart.pitch = pitch;
        group = {group[0], firstPart, secondPart};
    }
}

void MergeTwoNotes(TTurnVector& group)
{
    if (group.size() < 2)
        return;
    const int pitch = group[static_cast<std::size_t>(Random() % 2)].pitch;
    const int end = group[1].time + group[1].duration;
    group = {TNote(group[0].time, pitch, static_cast<short>(end - group[0].time))};
}
