// Time of the engine's development methods and of the melody generator on a
// two-measure motive (3/4 with an upbeat of a quarter, a chord per measure),
// and of one round of all thirteen development tabs with three results each,
// as the development panels call the engine (without the retries that a
// duplicate result would cause).

#include <benchmark/benchmark.h>

#include "engine/analysis.h"
#include "engine/development.h"
#include "engine/generator.h"
#include "engine/scheme.h"
#include "engine/variation.h"
#include "model/notelist.h"
#include "platform/random.h"

namespace {

// Everything starts from one shared fixture that holds the constant source motive and the scheme
// whose vocabulary the variations use. The small benchmarks time one engine step per iteration,
// while DevelopmentRound chains the same steps into a whole round of results. Its relative results
// pass through two stages: TSchemes splits the source into rhythm, turns and lights, then
// Regenerated feeds these, altered or not, to TMGenerator. The seed is set once per process, so
// the random draws of a benchmark depend on which benchmarks ran before it.
TMotive SourceMotive()
{
    const TKey key(-2, true);
    TMotive motive(key, TMeasure(3, 120), 120);
    // The motive spans 240 to 600; the bar line lies at 360.
    const int notes[][3] = {{240, 20, 60}, {300, 21, 60}, {360, 22, 120}, {480, 24, 60}, {540, 23, 30}, {570, 22, 30}};
    for (const auto& [time, pitch, duration] : notes)
        motive.notes.emplace_back(time, pitch, static_cast<short>(duration));
    TChord tonic = MakeTonicThreeChord();
    TChord dominant = MakeDominantSixthFifthChord();
    // Chords are dated from the start of their measure, so the first stands at 0 although the
    // first note enters at 240. The second stands on the bar line, at 3 * 120 = 360.
    tonic.time = 0;
    dominant.time = 360;
    motive.chords = {tonic, dominant};
    UpdateChordingFlags(motive);
    MarkLeadingNoteSharps(motive.notes, key);
    return motive;
}

// Constructing one runs the whole analysis, which is why Analysis times the constructor and why
// code that wants the analysis outside its timing builds the object before the loop.
struct TSchemes
{
    explicit TSchemes(const TMotive& source)
    {
        MakeRhythmScheme(source, rhythm);
        turns = AnalyseTurnScheme(source);
        MakeLightScheme(source, lights);
    }

    dur_vector rhythm;
    std::vector<TTurnWithDirVector> turns;
    std::vector<TLight> lights;
};

class TFixture
{
public:
    // The members are built before the body runs, so the random sequence starts from seed 1
    // whatever building them may have drawn.
    TFixture() : source(SourceMotive()) { SeedRandom(1); }

    const TScheme scheme;
    const TMotive source;
};

TFixture& Fixture()
{
    // Built at the first call and kept until the process ends. Google Benchmark may call a
    // benchmark function several times to settle the iteration count, and these calls share the
    // one source and do not seed again.
    static TFixture fixture;
    return fixture;
}

void ReportPerCall(benchmark::State& state, double callsPerIteration = 1)
{
    // A rate divides the count by the elapsed time, and kInvert turns that into seconds per call:
    // 1000 iterations of one call in 0.05 s give 50 us. It must be called after the loop, when
    // iterations() holds the full count.
    state.counters["time_per_call"] = benchmark::Counter(static_cast<double>(state.iterations()) * callsPerIteration,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void Analysis(benchmark::State& state)
{
    const TMotive& source = Fixture().source;
    for (auto _ : state) {
        TSchemes schemes(source);
        benchmark::DoNotOptimize(schemes.turns.data());
    }
    ReportPerCall(state);
}

void Generate(benchmark::State& state)
{
    const TMotive& source = Fixture().source;
    const TSchemes schemes(source);
    for (auto _ : state) {
        // The copy of the motive and the generator's construction are part of the time reported;
        // the analysis above the loop is not.
        TMotive result = source;
        TMGenerator generator(result.key, result.measure);
        generator.Generate(schemes.rhythm, schemes.turns, schemes.lights, result);
        benchmark::DoNotOptimize(result.notes.size());
    }
    ReportPerCall(state);
}

void Variation(benchmark::State& state)
{
    const TFixture& fixture = Fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(VaryMotive(fixture.source, fixture.scheme.vocabulary).size());
    ReportPerCall(state);
}

void Parts(benchmark::State& state)
{
    for (auto _ : state) {
        // The notes are removed from the list in place, so every iteration needs a full copy;
        // reusing one list would time ever shorter input.
        std::list<TNote> notes = Fixture().source.notes;
        RemoveRandomNotes(notes);
        benchmark::DoNotOptimize(notes.size());
    }
    ReportPerCall(state);
}

void NewRhythm(benchmark::State& state)
{
    // The argument comes from the Arg() calls at the registration below. They cover 0 and 1, the
    // two modes that DevelopmentRound draws with Random() % 2.
    const auto mode = static_cast<std::uint8_t>(state.range(0));
    for (auto _ : state) {
        TMotive result = Fixture().source;
        MakeNewRhythm(mode, result);
        benchmark::DoNotOptimize(result.notes.size());
    }
    ReportPerCall(state);
}

void OtherEffect(benchmark::State& state)
{
    const auto type = static_cast<std::uint8_t>(state.range(0));
    for (auto _ : state) {
        TMotive result = Fixture().source;
        ApplyOtherEffect(type, result);
        benchmark::DoNotOptimize(result.notes.size());
    }
    ReportPerCall(state);
}

void TurnSchemeInversion(benchmark::State& state)
{
    const TSchemes schemes(Fixture().source);
    for (auto _ : state) {
        // Inverting works in place, so a fresh copy makes every iteration invert the same turns
        // rather than undo or build on the last result.
        std::vector<TTurnWithDirVector> turns = schemes.turns;
        InvertTurnScheme(turns);
        benchmark::DoNotOptimize(turns.data());
    }
    ReportPerCall(state);
}

// The plain shift of the sequence and repeat tabs: each note moved, or moved
// the other way at the edge of the range.
TMotive Shifted(const TMotive& source, int shift)
{
    // The result takes over key, measure and upbeat but not the source's chords.
    TMotive result(source.key, source.measure, source.upbeat);
    std::list<TNote> notes = source.notes;
    for (TNote& note : notes) {
        // The choice is made note by note, so notes of one motive can move in opposite directions
        // near the edge. A note that fits neither way keeps its pitch.
        if (IsPitchInRange(note.pitch + shift))
            note.pitch += shift;
        else if (IsPitchInRange(note.pitch - shift))
            note.pitch -= shift;
    }
    // The copied notes bring sharps that were marked for their old pitches, so the marking has to
    // run after the move.
    MarkLeadingNoteSharps(notes, source.key);
    result.SetNotes(notes);
    return result;
}

// One result of a relative tab: the source's chords under a melody generated
// from the schemes with the lights given.
TMotive Regenerated(const TMotive& source, const TSchemes& schemes, const std::vector<TTurnWithDirVector>& turns,
                    const std::vector<TLight>& lights)
{
    TMotive result = source;
    // Clearing the notes leaves the copied chords, key and measure in place for the generator to
    // work with.
    result.ClearNotes();
    TMGenerator generator(result.key, result.measure);
    generator.Generate(schemes.rhythm, turns, lights, result);
    return result;
}

// Lights and chords are paired by position, and the walk ends with the shorter of the two, so
// lights without a chord stay as they are. The lights come in by value, which keeps the caller's
// schemes intact for the next shift.
std::vector<TLight> LightsMovedByChordTones(const TMotive& motive, std::vector<TLight> lights, int shift)
{
    auto chord = motive.chords.begin();
    for (std::size_t i = 0; i < lights.size() && chord != motive.chords.end(); ++i, ++chord) {
        // The widest step is tried first, then smaller ones: a shift of -3 tries three chord tones
        // below, then two, then one. If none is in range the light keeps its pitch, so near the
        // edge two shifts can give the same lights.
        for (int c = std::abs(shift); c >= 1; --c) {
            const int tone = shift > 0 ? chord->GetChordToneAbove(lights[i].pitch, motive.key, c)
                                       : chord->GetChordToneBelow(lights[i].pitch, motive.key, c);
            if (IsPitchInRange(tone)) {
                lights[i].pitch = tone;
                break;
            }
        }
    }
    return lights;
}

std::size_t DevelopmentRound(const TFixture& fixture)
{
    const TMotive& source = fixture.source;
    std::vector<TMotive> results;
    // Thirteen tabs with three results each; room for all of them up front keeps reallocation of
    // the vector out of the timed round.
    results.reserve(39);
    // Sequence up, sequence down, repeat.
    for (int shift : {1, 2, 3, -1, -2, -3, 0, -7, 7})
        results.push_back(Shifted(source, shift));
    // Variation, parts, rhythm.
    for (int i = 0; i < 3; ++i) {
        TMotive varied = source;
        varied.ClearChords();
        varied.SetNotes(VaryMotive(source, fixture.scheme.vocabulary));
        results.push_back(varied);
    }
    for (int i = 0; i < 3; ++i) {
        TMotive parts = source;
        std::list<TNote> notes = source.notes;
        RemoveRandomNotes(notes);
        parts.SetNotes(notes);
        results.push_back(parts);
    }
    for (int i = 0; i < 3; ++i) {
        TMotive rhythm = source;
        MakeNewRhythm(static_cast<std::uint8_t>(Random() % 2), rhythm);
        results.push_back(rhythm);
    }
    // Other.
    for (std::uint8_t type : {0, 3, 5}) {
        TMotive other = source;
        other.ClearChords();
        ApplyOtherEffect(type, other);
        results.push_back(other);
    }
    // The six relative tabs, each analysing the source first.
    for (int shift : {1, -1}) {
        const TSchemes schemes(source);
        for (int i = 1; i <= 3; ++i) {
            // The product runs through 1, 2, 3 and then -1, -2, -3, always applied to the lights
            // of the source, so the shifts do not add up.
            const std::vector<TLight> lights = LightsMovedByChordTones(source, schemes.lights, shift * i);
            results.push_back(Regenerated(source, schemes, schemes.turns, lights));
        }
    }
    {
        const TSchemes schemes(source);
        for (int shift : {0, 7, -7}) {
            std::vector<TLight> lights = schemes.lights;
            // One flag covers all the lights: they move together or not at all, unlike the
            // chord-tone shift above, which falls back light by light.
            bool inRange = true;
            for (TLight& light : lights) {
                light.pitch += shift;
                inRange = inRange && IsPitchInRange(light.pitch);
            }
            // When a light leaves the range, a plain copy of the source takes the result's place.
            // The round still yields 39 results, but does one generation less.
            results.push_back(inRange ? Regenerated(source, schemes, schemes.turns, lights) : source);
        }
    }
    {
        const TSchemes schemes(source);
        for (int i = 0; i < 3; ++i) {
            TMotive result = Regenerated(source, schemes, schemes.turns, schemes.lights);
            std::list<TNote> notes = result.notes;
            RemoveRandomNotes(notes);
            result.SetNotes(notes);
            results.push_back(result);
        }
    }
    {
        const TSchemes schemes(source);
        for (int i = 0; i < 3; ++i) {
            TMotive result = Regenerated(source, schemes, schemes.turns, schemes.lights);
            MakeNewRhythm(static_cast<std::uint8_t>(Random() % 2), result);
            results.push_back(result);
        }
    }
    {
        const TSchemes schemes(source);
        // The inversion needs its own copy because the two results after it are generated from the
        // turns as analysed.
        std::vector<TTurnWithDirVector> inverted = schemes.turns;
        InvertTurnScheme(inverted);
        results.push_back(Regenerated(source, schemes, inverted, schemes.lights));
        for (std::uint8_t type : {3, 5}) {
            TMotive result = Regenerated(source, schemes, schemes.turns, schemes.lights);
            ApplyOtherEffect(type, result);
            // The effect has altered the generated motive, so sharps and chording flags are worked
            // out again, with the same two calls that complete the source motive.
            MarkLeadingNoteSharps(result.notes, result.key);
            UpdateChordingFlags(result);
            results.push_back(result);
        }
    }
    return results.size();
}

void AllThirteenTabs(benchmark::State& state)
{
    const TFixture& fixture = Fixture();
    std::size_t results = 0;
    for (auto _ : state)
        results = DevelopmentRound(fixture);
    // A plain counter without flags, printed as it is: 21 results up to the other effects plus 18
    // from the relative tabs make 39. Another number means that a tab's loop was changed.
    state.counters["results_per_round"] = static_cast<double>(results);
    state.counters["time_per_round"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(Analysis)->Unit(benchmark::kMicrosecond);
BENCHMARK(Generate)->Unit(benchmark::kMicrosecond);
BENCHMARK(Variation)->Unit(benchmark::kMicrosecond);
BENCHMARK(Parts)->Unit(benchmark::kMicrosecond);
// Each Arg() registers a separate run, reported as NewRhythm/0 and NewRhythm/1, so the cost of the
// modes can be told apart.
BENCHMARK(NewRhythm)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(OtherEffect)->Arg(0)->Arg(3)->Arg(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(TurnSchemeInversion)->Unit(benchmark::kMicrosecond);
BENCHMARK(AllThirteenTabs)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
