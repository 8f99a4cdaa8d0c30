// Time of one chord choice: the arrangements of a candidate chord built for
// the whole melody range, filtered against the previous chord and one of them
// chosen, for every chord of the engine's vocabulary.

#include <benchmark/benchmark.h>

#include "model/chords.h"
#include "model/key.h"

namespace {

// Returned by value, so the benchmark gets chords of its own to change.
std::vector<TChord> Vocabulary()
{
    return {MakeTonicThreeChord(),         MakeTonicSixthChord(),      MakeTonicFourChord(),
            MakeTopmThreeChord(),          MakeTopmFourChord(),        MakeSubdominantThreeChord(),
            MakeSubdominantSixthChord(),   MakeSubdominantFourChord(), MakeLowintroThreeChord(),
            MakeLowintroSixthChord(),      MakeLowintroFourChord(),    MakeKSixthFourthChord(),
            MakeLowmThreeChord(),          MakeLowmFourChord(),        MakeDominantThreeChord(),
            MakeLowmSixthChord(),          MakeDominantSixthChord(),   MakeDominantFourChord(),
            MakeDominantSixthFifthChord(), MakeTopintroSixthChord(),   MakeTopintroFourChord()};
}

void ChordChoice(benchmark::State& state)
{
    const TKey key(-2, true);
    // Highest voice first: entry 0 guides the choice below and entry 3 is the bass reference.
    const TVoices previous{24, 19, 14, 10};
    std::vector<TChord> candidates = Vocabulary();
    int voiced = 0;
    for (auto _ : state) {
        for (TChord& chord : candidates) {
            chord.BuildArrangements(key, 13, 34);
            chord.FilterArrangements(previous, key, 13, 34);
            chord.SetBassReference(previous[3], false);
            // The same chord objects serve every iteration. Without this, voices left from the
            // previous one could still be there when IsVoiced() is asked.
            chord.ClearVoices();
            chord.ChooseArrangementNear(previous[0]);
            voiced += chord.IsVoiced() ? 1 : 0;
        }
        benchmark::DoNotOptimize(voiced);
    }
    const double choices = static_cast<double>(state.iterations()) * static_cast<double>(candidates.size());
    // A rate divides the count by the elapsed time, and the inversion turns that into seconds per
    // choice. With 21 candidates, 1000 iterations in 0.42 s are 21000 choices, so 20 microseconds
    // each.
    state.counters["time_per_chord_choice"] =
        benchmark::Counter(choices, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // The sum runs over all iterations, so the division gives the voiced chords of one pass, at
    // most 21.
    state.counters["voiced_candidates"] = static_cast<double>(voiced) / static_cast<double>(state.iterations());
}

} // namespace

BENCHMARK(ChordChoice)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
