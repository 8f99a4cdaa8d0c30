// Time of the scheme's two queries: the chord candidates for every threshold
// level in a minor key, and the note candidates at every 30-tick position of
// a motive that touches two measures (4/4 with an upbeat of a quarter), in
// each note-selection mode with the default schemes.

#include <benchmark/benchmark.h>

#include <algorithm>

#include "engine/scheme.h"
#include "model/motives.h"
#include "model/notelist.h"

namespace {

// Sixteen notes of 30 ticks last 480 ticks, as long as one 4/4 measure of 120-tick quarters, so
// after the upbeat they run on across a barline. The two chords stand at the starts of the two
// measures touched, where NoteVariants looks them up.
TMotive BenchMotive()
{
    TMotive motive(TKey(-2, true), TMeasure(4, 120), 120);
    const int pitches[] = {20, 22, 24, 25, 24, 22, 20, 19, 20, 18, 17, 18, 20, 22, 21, 20};
    int time = motive.GetStartTime();
    for (int pitch : pitches) {
        motive.notes.emplace_back(time, pitch, 30);
        time += 30;
    }
    TChord dominant = MakeDominantThreeChord();
    dominant.SetVoices({26, 21, 17, 12});
    dominant.time = 0;
    TChord tonic = MakeTonicThreeChord();
    tonic.SetVoices({25, 20, 15, 11});
    tonic.time = motive.measure.GetLength();
    motive.chords = {dominant, tonic};
    UpdateChordingFlags(motive);
    return motive;
}

void ChordCandidates(benchmark::State& state)
{
    TScheme scheme;
    const TKey key(-2, true);
    std::vector<TChord> mainList;
    std::vector<TChord> extraList;
    std::size_t offered = 0;
    for (auto _ : state) {
        for (int threshold = 0; threshold <= 20; ++threshold) {
            // Emptied so that no extras of one threshold are counted again at the next.
            extraList.clear();
            scheme.CollectChordCandidates(mainList, extraList, threshold, key);
            offered += mainList.size() + extraList.size();
        }
        benchmark::DoNotOptimize(offered);
    }
    // The 21 is the number of thresholds from 0 to 20 and must follow the loop's bounds. The
    // inverted rate gives seconds per call: 1,000 iterations in 0.42 s are 21,000 calls, so 20 us
    // each.
    state.counters["time_per_call"] = benchmark::Counter(static_cast<double>(state.iterations()) * 21.0,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void NoteVariants(benchmark::State& state)
{
    const TMotive motive = BenchMotive();
    TScheme scheme;
    scheme.mode = static_cast<int>(state.range(0));
    const int length = motive.measure.GetLength();
    const int start = motive.GetStartTime();
    const int end = start + length;
    variant_set candidates;
    std::size_t offered = 0;
    int calls = 0;
    for (auto _ : state) {
        for (int position = start; position < end; position += 30) {
            // The chord is sought at the start of the measure, not at the position itself; where
            // none is found, an empty TChord stands in.
            const int bar = motive.measure.RoundDownToMeasure(position);
            const auto chord = FindChordAt(motive.chords, bar);
            // The nearer of the next barline and the motive's end. For a motive from 360 to 840,
            // position 390 gets 480 and position 510 gets 840, not 960.
            const int limit = std::min(end, bar + length);
            scheme.CollectNoteVariants(motive.notes, chord != motive.chords.end() ? *chord : TChord(), false, false,
                                       motive.measure.IsWholeMeasures(position), candidates, motive.measure, motive.key,
                                       position, limit);
            offered += candidates.size();
            ++calls;
        }
        benchmark::DoNotOptimize(offered);
    }
    state.counters["time_per_call"] =
        benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Both totals run over all iterations, so their quotient is a plain average that needs no rate
    // flag.
    state.counters["candidates_per_call"] = static_cast<double>(offered) / calls;
}

} // namespace

BENCHMARK(ChordCandidates)->Unit(benchmark::kMicrosecond);
// Each Arg is a separate run, read back through state.range(0) as the scheme's mode.
BENCHMARK(NoteVariants)->ArgName("mode")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
