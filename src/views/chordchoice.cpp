#include "views/chordchoice.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "engine/scheme.h"
#include "model/motives.h"
#include "platform/random.h"

namespace {

// The melody range, inside which every soprano is chosen.
constexpr int LOWEST_SOPRANO = 13;
constexpr int HIGHEST_SOPRANO = 34;
// The soprano aimed at when there is no chord before.
constexpr int FREE_SOPRANO = 25;

// Levels the first motive of a period starts on.
constexpr int TONIC_LEVEL = 1;
constexpr int DOMINANT_LEVEL = 15;

bool HasFullVoicing(const TChord& chord)
{
    return std::all_of(chord.voices.begin(), chord.voices.end(), [](int step) { return IsOnStaff(step); });
}

// The chords that may follow a chord of the level: those of the level or
// above in ascending level (equal levels in vocabulary order), then those
// below it that may follow any chord.
std::vector<TChord> CollectCandidates(TScheme& scheme, int level, const TKey& key)
{
    std::vector<TChord> candidates;
    std::vector<TChord> extra;
    scheme.CollectChordCandidates(candidates, extra, level, key);
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const TChord& first, const TChord& second) { return first.level < second.level; });
    candidates.insert(candidates.end(), extra.begin(), extra.end());
    return candidates;
}

bool OffersSopranoMotion(const TChord& chord)
{
    return std::any_of(chord.sopranoMotions.begin(), chord.sopranoMotions.begin() + MOTION_TONIC_SOPRANO,
                       [](bool offered) { return offered; });
}

// Builds every candidate's arrangements in the soprano window, keeps those
// that lead correctly from the chord before, when there is one, and drops
// the candidates left without a soprano motion.
void VoiceCandidates(std::vector<TChord>& candidates, const TKey& key, const TChord* before)
{
    int low = LOWEST_SOPRANO;
    int high = HIGHEST_SOPRANO;
    if (before) {
        low = std::max(before->voices[0] - SOPRANO_REACH, LOWEST_SOPRANO);
        high = std::min(before->voices[0] + SOPRANO_REACH, HIGHEST_SOPRANO);
    }
    for (TChord& candidate : candidates) {
        candidate.BuildArrangements(key, low, high);
        if (before)
            candidate.FilterArrangements(before->voices, key, low, high);
    }
    std::erase_if(candidates, [](const TChord& candidate) { return !OffersSopranoMotion(candidate); });
}

TChord FirstUsableChord(const TScheme& scheme, const TKey& key)
{
    const auto usable = std::find_if(scheme.vocabulary.begin(), scheme.vocabulary.end(),
                                     [&key](const TChord& chord) { return chord.IsUsableIn(key); });
    return usable != scheme.vocabulary.end() ? *usable : MakeTonicThreeChord();
}

// The first candidate of the wanted level (0 wants none); otherwise a random
// one. The list is not empty.
const TChord& PickCandidate(const std::vector<TChord>& candidates, int wantedLevel)
{
    if (wantedLevel != 0) {
        const auto wanted = std::find_if(candidates.begin(), candidates.end(),
                                         [wantedLevel](const TChord& chord) { return chord.level == wantedLevel; });
        if (wanted != candidates.end())
            return *wanted;
    }
    return candidates[static_cast<std::size_t>(Random()) % candidates.size()];
}

// The chord of one measure after a chord of the level; before, when given,
// is the fully voiced chord it leads on from.
TChord ChooseChord(TScheme& scheme, const TKey& key, int level, const TChord* before, int wantedLevel)
{
    std::vector<TChord> candidates = CollectCandidates(scheme, level, key);
    VoiceCandidates(candidates, key, before);
    if (candidates.empty() && before) {
        // Nothing leads on from the chord before: choose as if there were none.
        before = nullptr;
        candidates = CollectCandidates(scheme, level, key);
        VoiceCandidates(candidates, key, nullptr);
    }
    TChord chosen;
    if (candidates.empty()) {
        chosen = FirstUsableChord(scheme, key);
        chosen.BuildArrangements(key, LOWEST_SOPRANO, HIGHEST_SOPRANO);
    } else {
        chosen = PickCandidate(candidates, wantedLevel);
    }
    chosen.SetBassReference(before ? before->voices[3] : -1, false);
    chosen.ChooseArrangementNear(before ? before->voices[0] : FREE_SOPRANO);
    return chosen;
}

// The level the first motive of the period wants in a measure: the tonic in
// its main measure, the dominant in its upbeat measure; 0 elsewhere.
int WantedLevel(TMotiveContextKind kind, int measureCount, int measure)
{
    if (kind != CONTEXT_FIRST_WITH_UPBEAT && kind != CONTEXT_FIRST_WITHOUT_UPBEAT)
        return 0;
    return measureCount == 2 && measure == 0 ? DOMINANT_LEVEL : TONIC_LEVEL;
}

} // namespace

void ChooseChordsForMotive(TMotive& motive, TScheme& scheme, const TMotiveAndListenerPair& context)
{
    motive.chords.clear();
    const int measureCount = motive.GetMeasureCount();
    const int length = motive.measure.GetLength();
    int time = 0;
    int measure = 0;
    int level = 0;
    // The chord the next one leads on from; a chord without a full voicing
    // constrains nothing, but its level still counts.
    std::optional<TChord> before;
    if (context.motive && !context.motive->chords.empty()) {
        const TChord& last = context.motive->chords.back();
        level = last.level;
        if (HasFullVoicing(last))
            before = last;
        if (measureCount == 2) {
            // The upbeat belongs to the harmony of the motive before.
            TChord upbeatChord = last;
            upbeatChord.time = 0;
            motive.chords.push_back(upbeatChord);
            time = length;
            measure = 1;
        }
    }
    if (context.kind == CONTEXT_OTHER_SENTENCE) {
        before.reset();
        level = 0;
    }
    for (; measure < measureCount; ++measure, time += length) {
        TChord chosen = ChooseChord(scheme, motive.key, level, before ? &*before : nullptr,
                                    WantedLevel(context.kind, measureCount, measure));
        chosen.time = time;
        motive.chords.push_back(chosen);
        level = chosen.level;
        if (HasFullVoicing(chosen))
            before = chosen;
        else
            before.reset();
    }
}
