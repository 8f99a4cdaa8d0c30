// Four-voice arrangements of a chord: generating them for a soprano range,
// judging them against the previous chord and choosing one.

#include <algorithm>
#include <cstdlib>

#include "model/chords.h"
#include "model/key.h"

namespace {

// Indexed by the tone being left. These must agree with the tables of the same names in
// chords.cpp, and the downward tables must mirror them: going up from tone t covers the same
// distance as going down from the tone after it.
constexpr int TRIAD_STEPS_UP[3] = {2, 2, 3};
constexpr int SEVENTH_STEPS_UP[4] = {2, 2, 2, 1};
// From each tone down to the next tone below it.
constexpr int TRIAD_STEPS_DOWN[3] = {3, 2, 2};
constexpr int SEVENTH_STEPS_DOWN[4] = {1, 2, 2, 2};

// A pair of gap classes, as GetGapClass numbers them, that the upper voices must match exactly.
struct TSpacing
{
    int sopranoAlto;
    int altoTenor;
    std::uint8_t position;
};

// In the order in which they are tried.
constexpr TSpacing SPACINGS[] = {
    {1, 1, POSITION_CLOSE},
    {2, 2, POSITION_OPEN},
    {1, 2, POSITION_MIXED},
    {2, 1, POSITION_MIXED},
};

// The lowest chord-tone step, up from step 0, and its tone index; false when
// the chord has no tone on the staff.
bool FindLowestChordTone(const TChord& chord, const TKey& key, int& step, int& tone)
{
    int toneDegrees[4];
    // The array has room for four tones, so the caller must have checked HasChordShape first.
    toneDegrees[0] = chord.degree;
    for (int i = 1; i < chord.toneCount; ++i)
        toneDegrees[i] = toneDegrees[i - 1] + 2 > 7 ? toneDegrees[i - 1] + 2 - 7 : toneDegrees[i - 1] + 2;
    // The loops run on the output parameters themselves, so a match leaves the step and tone in
    // them. After a failure both are past their ranges and must not be used.
    for (step = 0; step < PITCH_COUNT; ++step) {
        for (tone = 0; tone < chord.toneCount; ++tone)
            if (key.GetDegree(step) == toneDegrees[tone])
                return true;
    }
    return false;
}

// Stricter than IsVoiced, which looks at the soprano alone.
bool IsValidVoices(const TVoices& voices)
{
    return std::all_of(voices.begin(), voices.end(), [](int step) { return IsOnStaff(step); });
}

// A difference of staff steps modulo 7, keeping the sign of the difference.
int IntervalClass(int upper, int lower)
{
    // 4 stands for a fifth and 0 for a unison or octave, each with any number of octaves added: 18
    // - 7 = 11 gives 4. Crossed voices give a negative class, so they do not match 4.
    return (upper - lower) % 7;
}

} // namespace

// What PlaceTenor and PlaceBass share while one soprano step is worked on. Its pointers are
// borrowed from BuildArrangements and do not outlive that call.
struct TChord::TGenerationContext
{
    TArrangementMap* map;
    int soprano;
    const int* stepsDown;
    int toneCount;
    std::uint8_t position;
    // Counts across all four spacings; BuildArrangements takes the maximum over the soprano steps.
    int filed;
};

// In intervals, class 1 reaches from a unison to a fourth and class 2 from a fifth to an octave.
int TChord::GetGapClass(int steps)
{
    if (steps >= 0 && steps <= 3)
        return 1;
    if (steps >= 4 && steps <= 7)
        return 2;
    return 3;
}

// Searches from the top voice down: for each soprano step and spacing it walks the alto down the
// chord tones, PlaceTenor does the same for the tenor, and PlaceBass files the result. For a
// degree 1 triad with ONE_EACH and base degree 1, soprano 21 gives the close arrangement 21, 18,
// 16 over bass 14 and the open one 21, 16, 11 over bass 7.
void TChord::BuildArrangements(const TKey& key, int lowSoprano, int highSoprano)
{
    // One map for each doubling, so an index means the same doubling in doublings, arrangements
    // and arrangementCounts.
    arrangements.assign(doublings.size(), TArrangementMap());
    arrangementCounts.clear();
    SetAllSopranoMotions(true);
    int lowestStep = 0;
    int lowestTone = 0;
    // The shape test has to come first, because FindLowestChordTone relies on it. Without tones
    // the loops below are skipped and each count is 0.
    const bool hasTones = HasChordShape() && FindLowestChordTone(*this, key, lowestStep, lowestTone);
    // Every voice has to sound: no soprano above the staff.
    highSoprano = std::min(highSoprano, PITCH_COUNT - 1);
    const int* stepsUp = toneCount == 4 ? SEVENTH_STEPS_UP : TRIAD_STEPS_UP;
    const int* stepsDown = toneCount == 4 ? SEVENTH_STEPS_DOWN : TRIAD_STEPS_DOWN;
    for (std::size_t d = 0; d < doublings.size(); ++d) {
        int largest = 0;
        int soprano = lowestStep;
        int tone = lowestTone;
        // Climbs by chord tones to the first one in the range, keeping the tone index in step with
        // the position.
        while (hasTones && soprano < lowSoprano) {
            soprano += stepsUp[tone];
            tone = (tone + 1) % toneCount;
        }
        while (hasTones && soprano <= highSoprano) {
            TGenerationContext context{&arrangements[d], soprano, stepsDown, toneCount, POSITION_CLOSE, 0};
            // The soprano may take just those tones that the doubling gives to an upper voice.
            if (doublings[d].counts[tone] > 0) {
                for (const TSpacing& spacing : SPACINGS) {
                    context.position = spacing.position;
                    TChordArrangement arrangement;
                    arrangement.upper[0] = soprano;
                    // Tones still to be given out. A fresh copy for each spacing, as the soprano's
                    // tone is taken from it.
                    std::array<int, 4> remaining = doublings[d].counts;
                    --remaining[tone];
                    // Starts on the soprano's own step, so a tone that is doubled can put both
                    // voices in unison, a gap of 0 in class 1.
                    int altoStep = soprano;
                    int altoTone = tone;
                    while (altoStep >= 0) {
                        if (remaining[altoTone] > 0) {
                            const int gapClass = GetGapClass(soprano - altoStep);
                            // Gaps grow as the alto descends, so no lower step can fit this
                            // spacing.
                            if (gapClass > spacing.sopranoAlto)
                                break;
                            // Demanding the exact class keeps an arrangement from being filed
                            // under two spacings.
                            if (gapClass == spacing.sopranoAlto) {
                                // Copied because the walk goes on to other alto steps, which need
                                // the counts as they were.
                                std::array<int, 4> left = remaining;
                                --left[altoTone];
                                arrangement.upper[1] = altoStep;
                                PlaceTenor(context, arrangement, left, spacing.altoTenor, altoTone, altoStep);
                            }
                        }
                        // The step must change before the tone, since the distance is looked up by
                        // the tone being left.
                        altoStep -= stepsDown[altoTone];
                        altoTone = (altoTone + toneCount - 1) % toneCount;
                    }
                }
            }
            soprano += stepsUp[tone];
            tone = (tone + 1) % toneCount;
            largest = std::max(largest, context.filed);
        }
        // Added for a doubling without arrangements too, so the counts stay aligned with the maps.
        arrangementCounts.push_back(largest);
    }
}

// Continues the walk downwards from the alto for the one tone that remains. The arrangement is a
// copy, so the caller's stays as it was for its next alto step.
void TChord::PlaceTenor(TGenerationContext& context, TChordArrangement arrangement, std::array<int, 4> remaining,
                        int gapClass, int altoTone, int altoStep)
{
    int tenorStep = altoStep;
    int tenorTone = altoTone;
    while (tenorStep >= 0) {
        if (remaining[tenorTone] > 0) {
            const int found = GetGapClass(altoStep - tenorStep);
            // Lower steps would widen the gap further, so the search ends here.
            if (found > gapClass)
                return;
            if (found == gapClass) {
                arrangement.upper[2] = tenorStep;
                PlaceBass(context, arrangement, tenorTone, tenorStep);
            }
        }
        tenorStep -= context.stepsDown[tenorTone];
        tenorTone = (tenorTone + context.toneCount - 1) % context.toneCount;
    }
}

// Starts on the tenor's own step, so the bass shares it when the tenor already has the bass tone.
void TChord::PlaceBass(TGenerationContext& context, TChordArrangement arrangement, int tenorTone, int tenorStep)
{
    int bassStep = tenorStep;
    int tone = tenorTone;
    while (bassStep >= 0 && tone != bassTone) {
        bassStep -= context.stepsDown[tone];
        tone = (tone + context.toneCount - 1) % context.toneCount;
    }
    // No room for the bass tone under the tenor: nothing is filed.
    if (bassStep < 0)
        return;
    arrangement.bassCount = 0;
    // Going down by octaves keeps the valid alternatives at the front, so bassCount marks where
    // they end. From 14 come 14, 7 and 0; from 7 come 7 and 0, and the third is left as NO_PITCH.
    for (int i = 0; i < 3; ++i) {
        const int step = bassStep - 7 * i;
        arrangement.bassAllowed[i] = step >= 0;
        arrangement.basses[i] = step >= 0 ? step : NO_PITCH;
        if (step >= 0)
            ++arrangement.bassCount;
    }
    arrangement.position = context.position;
    // A multimap inserts equal keys after the existing ones, which keeps the order of the spacings
    // for ChooseArrangementNear.
    context.map->emplace(context.soprano, arrangement);
    ++context.filed;
}

// Needs the maps from BuildArrangements and rewrites just their bassAllowed flags. Arrangements
// outside the range keep the flags they had.
void TChord::FilterArrangements(const TVoices& prevVoices, const TKey& key, int lowSoprano, int highSoprano)
{
    // A previous chord that does not sound on the staff (a document can hold
    // one without voices) constrains nothing, as when there is none.
    const bool constrained = IsValidVoices(prevVoices);
    // With a previous chord the flags start cleared and are set by the candidates that pass;
    // without one, all motions stay open.
    SetAllSopranoMotions(!constrained);
    // With a reversed range the first iterator could lie beyond the end one, and the loop would
    // run past the map.
    if (lowSoprano > highSoprano)
        return;
    for (TArrangementMap& map : arrangements) {
        const auto end = map.upper_bound(highSoprano);
        for (auto entry = map.lower_bound(lowSoprano); entry != end; ++entry) {
            TChordArrangement& arrangement = entry->second;
            const int count = std::clamp(arrangement.bassCount, 0, 3);
            for (int j = 0; j < count; ++j) {
                if (!constrained) {
                    arrangement.bassAllowed[j] = true;
                    continue;
                }
                // The alternatives differ in the bass alone, but they are judged separately
                // because most rules include the bass.
                const TVoices next{arrangement.upper[0], arrangement.upper[1], arrangement.upper[2],
                                   arrangement.basses[j]};
                const bool passes =
                    CheckLeapCount(prevVoices, next, key) && CheckVoiceOverlap(prevVoices, next, key)
                    && CheckMixedMotion(prevVoices, next, key) && CheckParallelFifthsOctaves(prevVoices, next, key)
                    && CheckAugmentedSteps(prevVoices, next, key) && CheckHiddenFifthsOctaves(prevVoices, next, key);
                arrangement.bassAllowed[j] = passes;
                if (passes)
                    MarkSopranoMotion(key, prevVoices[0], next[0]);
            }
        }
    }
}

// Up to two staff steps count as a step and more as a leap: from 20, 22 is a step up and 23 a leap
// up. It sets flags without clearing any, so the results of many candidates add up.
void TChord::MarkSopranoMotion(const TKey& key, int prevSoprano, int newSoprano)
{
    const int change = newSoprano - prevSoprano;
    if (change < -2)
        sopranoMotions[MOTION_LEAP_DOWN] = true;
    else if (change < 0)
        sopranoMotions[MOTION_STEP_DOWN] = true;
    else if (change > 2)
        sopranoMotions[MOTION_LEAP_UP] = true;
    else if (change > 0)
        sopranoMotions[MOTION_STEP_UP] = true;
    else
        sopranoMotions[MOTION_SAME] = true;
    // Set in addition to the motion flag above.
    if (degree == 1 && IsOnStaff(newSoprano) && key.GetDegree(newSoprano) == 1)
        sopranoMotions[MOTION_TONIC_SOPRANO] = true;
}

// Narrows the allowed alternatives in turn: first by distance from the tenor, then by the side of
// the reference bass. A stage that would leave none is ignored. With tenor 16, basses 14, 7 and 0
// all allowed and reference 7, bass 0 is too far away; preferring lower picks 7, otherwise 14.
int TChord::ChooseBassAlternative(const TChordArrangement& arrangement) const
{
    const int count = std::clamp(arrangement.bassCount, 0, 3);
    const bool* allowed = arrangement.bassAllowed.data();
    if (CountAllowed(allowed, count) == 1)
        return FirstAllowed(allowed, count);
    // Keeps the basses at most 14 steps, two octaves, below the tenor.
    bool working[3] = {false, false, false};
    for (int i = 0; i < count; ++i)
        working[i] = allowed[i] && arrangement.upper[2] - arrangement.basses[i] <= 14;
    if (CountAllowed(working, count) == 0)
        std::copy(allowed, allowed + count, working);
    if (CountAllowed(working, count) == 1)
        return FirstAllowed(working, count);
    // Basses run from high to low, so the last flag set is the lowest bass.
    if (referenceBass == -1)
        return LastAllowed(working, count);
    bool second[3] = {false, false, false};
    for (int i = 0; i < count; ++i) {
        // The reference itself counts as the lower side.
        const bool preferredSide =
            preferLowerBass ? arrangement.basses[i] <= referenceBass : arrangement.basses[i] > referenceBass;
        second[i] = working[i] && preferredSide;
    }
    if (CountAllowed(second, count) > 0)
        return LastAllowed(second, count);
    // No bass lies on the preferred side, so the distance test alone decides. With nothing allowed
    // at all, the answer is 0.
    return LastAllowed(working, count);
}

void TChord::ChooseArrangementNear(int soprano)
{
    constexpr int LOWEST = 13;
    constexpr int HIGHEST = 34;
    for (const TArrangementMap& map : arrangements) {
        int best = -1;
        long long bestDistance = 1000;
        // Steps rise and the comparison below is strict, so the lower soprano wins a tie: for a
        // wanted 20, 18 is taken before 22.
        for (int step = LOWEST; step <= HIGHEST; ++step) {
            const auto range = map.equal_range(step);
            const bool eligible =
                std::any_of(range.first, range.second, [](const auto& entry) { return entry.second.HasAllowedBass(); });
            // Widened before subtracting, so that an extreme argument cannot overflow an int.
            const long long distance = std::llabs(static_cast<long long>(step) - soprano);
            if (eligible && distance < bestDistance) {
                best = step;
                bestDistance = distance;
            }
        }
        // Nothing usable in this doubling, so the next one is tried.
        if (best == -1)
            continue;
        const auto range = map.equal_range(best);
        // Always finds an entry, because best was set just for a step that has one; the first
        // filed wins.
        const auto chosen =
            std::find_if(range.first, range.second, [](const auto& entry) { return entry.second.HasAllowedBass(); });
        const TChordArrangement& arrangement = chosen->second;
        voices = {arrangement.upper[0], arrangement.upper[1], arrangement.upper[2],
                  arrangement.basses[ChooseBassAlternative(arrangement)]};
        // Ends the search at this doubling, even if a later one has a closer soprano.
        return;
    }
}

int TChord::CountAllowed(const bool* flags, int n)
{
    // A negative n is treated as an empty range.
    return static_cast<int>(std::count(flags, flags + std::max(n, 0), true));
}

// 0 can mean the first flag or none at all, so callers that care ask CountAllowed first.
int TChord::FirstAllowed(const bool* flags, int n)
{
    for (int i = 0; i < n; ++i)
        if (flags[i])
            return i;
    return 0;
}

int TChord::LastAllowed(const bool* flags, int n)
{
    for (int i = n - 1; i >= 0; --i)
        if (flags[i])
            return i;
    return 0;
}

int GetMotionDirection(int from, int to)
{
    if (to > from)
        return 0;
    return to == from ? 1 : 2;
}

// A leap is a move of more than two steps, wider than a third. Two leaping voices pass, three
// fail.
bool CheckLeapCount(const TVoices& prev, const TVoices& next, const TKey&)
{
    int leaps = 0;
    for (int voice = 0; voice < 4; ++voice)
        if (std::abs(next[voice] - prev[voice]) > 2)
            ++leaps;
    return leaps < 3;
}

// No voice may pass the place its neighbour just left, though it may land on it. With the previous
// alto at 18, a new soprano of 18 passes and 17 fails.
bool CheckVoiceOverlap(const TVoices& prev, const TVoices& next, const TKey&)
{
    const bool overlaps = next[0] < prev[1] || next[1] > prev[0] || next[1] < prev[2] || next[2] > prev[1]
                          || next[2] < prev[3] || next[3] > prev[2];
    return !overlaps;
}

// Passes as soon as one voice differs from the soprano's direction. Four held voices share one
// direction too, so an exact repetition fails.
bool CheckMixedMotion(const TVoices& prev, const TVoices& next, const TKey&)
{
    const int direction = GetMotionDirection(prev[0], next[0]);
    for (int voice = 1; voice < 4; ++voice)
        if (GetMotionDirection(prev[voice], next[voice]) != direction)
            return true;
    return false;
}

bool CheckParallelFifthsOctaves(const TVoices& prev, const TVoices& next, const TKey&)
{
    for (int upper = 0; upper < 4; ++upper) {
        for (int lower = upper + 1; lower < 4; ++lower) {
            // A pair in which both voices hold has not moved, so its interval is not a parallel.
            if (prev[upper] == next[upper] && prev[lower] == next[lower])
                continue;
            const int before = IntervalClass(prev[upper], prev[lower]);
            const int after = IntervalClass(next[upper], next[lower]);
            // Direction plays no part. Voices 18 and 14 going to 19 and 15 form two fifths in a
            // row and fail, and so would fifths reached in contrary motion.
            if ((before == 4 && after == 4) || (before == 0 && after == 0))
                return false;
        }
    }
    return true;
}

// A voice off the staff has no sound to compare and is passed over.
bool CheckAugmentedSteps(const TVoices& prev, const TVoices& next, const TKey& key)
{
    // Semitones of the augmented intervals, indexed by their staff steps.
    constexpr int AUGMENTED[7] = {-1, 3, 5, 6, 8, 10, 12};
    const auto& pitches = key.GetPitchTable();
    for (int voice = 0; voice < 4; ++voice) {
        if (!IsOnStaff(prev[voice]) || !IsOnStaff(next[voice]))
            continue;
        // Staff steps and semitones together name the interval: three steps with 6 semitones is an
        // augmented fourth and fails, while three steps with 5 semitones is a perfect one and
        // passes.
        const int steps = std::abs(next[voice] - prev[voice]);
        const int semitones = std::abs(pitches[next[voice]] - pitches[prev[voice]]);
        // The limits keep the table index in range; held voices and moves of an octave or more are
        // not judged.
        if (steps >= 1 && steps <= 6 && semitones == AUGMENTED[steps])
            return false;
    }
    return true;
}

bool CheckHiddenFifthsOctaves(const TVoices& prev, const TVoices& next, const TKey&)
{
    const int sopranoMotion = GetMotionDirection(prev[0], next[0]);
    // Both outer voices must move, and in the same direction; a held soprano rules this out.
    const bool similar = sopranoMotion != 1 && sopranoMotion == GetMotionDirection(prev[3], next[3]);
    // Just the new interval matters here, not the one before. Outer voices rising to 21 and 14
    // reach an octave together and fail.
    const int interval = IntervalClass(next[0], next[3]);
    return !(similar && (interval == 4 || interval == 0));
}
