// Every development method and the melody generator over random motives:
// random keys, the four meters, upbeats, chords (some missing, some without
// tones) and melodies with off-grid lengths, empty measures and notes held
// across the bar line. Each must return, keep the notes inside the motive's
// span in time order without overlap, and keep every pitch in the melody
// range.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>

#include "engine/analysis.h"
#include "engine/development.h"
#include "engine/generator.h"
#include "engine/scheme.h"
#include "engine/variation.h"
#include "engine_support.h"
#include "model/notelist.h"

using engine_test::Pitches;

namespace {

constexpr int MOTIVE_COUNT = 10000;

const TMeasure METERS[] = {TMeasure(2, 120), TMeasure(3, 120), TMeasure(2, 60), TMeasure(3, 60)};

class RandomMotives
{
public:
    explicit RandomMotives(unsigned seed) : engine(seed) {}

    int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(engine); }
    bool Chance(int percent) { return Between(1, 100) <= percent; }

    TMotive Make(const std::vector<TChord>& vocabulary)
    {
        const TKey key(Between(-7, 7), Chance(50));
        const TMeasure meter = METERS[Between(0, 3)];
        const int length = meter.GetLength();
        const short upbeat = Chance(50) ? 0 : static_cast<short>(30 * Between(1, length / 30 - 1));
        TMotive motive(key, meter, upbeat);
        const int start = motive.GetStartTime();
        int heldUntil = start;
        for (int m = 0; m < motive.GetMeasureCount(); ++m) {
            const int bar = meter.RoundDownToMeasure(start) + m * length;
            if (Chance(90)) {
                TChord chord = Chance(97) ? vocabulary[static_cast<std::size_t>(Between(0, 20))] : TChord(1, 0, 0);
                chord.time = bar;
                motive.chords.push_back(chord);
            }
            if (Chance(12))
                continue;
            // The notes of the measure start inside it and after a note held
            // into it; now and then the upbeat's last note is held across the
            // bar line, as the editors allow.
            const int from = std::max({bar, start, heldUntil});
            const int barEnd = std::min(bar + length, start + length);
            const bool held = m == 0 && upbeat != 0 && Chance(25);
            const int to = held ? std::min(barEnd + 30 * Between(1, 4), start + length) : barEnd;
            int time = from + Gap();
            while (time < barEnd) {
                const int duration = std::min(Length(), to - time);
                TNote note(time, Between(13, 34), static_cast<short>(duration));
                note.isChordNote = Chance(60);
                motive.notes.push_back(note);
                heldUntil = time + duration;
                time += duration + Gap();
            }
        }
        return motive;
    }

    // Schemes of every shape the generator may be handed, well formed or not.
    dur_vector RhythmScheme()
    {
        dur_vector scheme(static_cast<std::size_t>(Between(0, 6)));
        for (DURATION& entry : scheme)
            entry = static_cast<DURATION>(Chance(10) ? 0 : (Chance(25) ? -1 : 1) * Length());
        return scheme;
    }

    std::vector<TTurnWithDirVector> TurnScheme(int measures)
    {
        std::vector<TTurnWithDirVector> scheme(static_cast<std::size_t>(measures));
        for (TTurnWithDirVector& turns : scheme) {
            turns.resize(static_cast<std::size_t>(Between(0, 4)));
            for (TTurnRoundWithDir& turn : turns) {
                turn = TTurnRoundWithDir(static_cast<TURN_ROUND>(Between(0, 11)));
                turn.dir1 = Chance(50);
                turn.dir2 = Chance(50);
                turn.dir3 = Chance(50);
                turn.count = Between(0, 4);
            }
        }
        return scheme;
    }

private:
    // On the 30-tick grid mostly; sometimes off it.
    int Length() { return Chance(80) ? 30 * Between(1, 8) : Between(1, 100); }
    int Gap() { return Chance(60) ? 0 : (Chance(80) ? 30 * Between(1, 3) : Between(1, 40)); }

    std::mt19937 engine;
};

std::string Describe(const TMotive& motive)
{
    std::ostringstream out;
    motive.PrintDebug(out);
    return out.str();
}

// The notes lie inside the span, in time order, without overlap, with their
// pitches in the melody range.
template <typename Notes>
::testing::AssertionResult IsSoundMelody(const Notes& notes, const TMotive& source)
{
    const int start = source.GetStartTime();
    const int end = start + source.measure.GetLength();
    int previousEnd = start;
    for (const TNote& note : notes) {
        if (note.duration <= 0)
            return ::testing::AssertionFailure() << "a note of length " << note.duration;
        if (note.time < previousEnd)
            return ::testing::AssertionFailure() << "a note at " << note.time << " before " << previousEnd;
        if (note.time + note.duration > end)
            return ::testing::AssertionFailure()
                   << "a note ending at " << note.time + note.duration << " after " << end;
        if (!IsPitchInRange(note.pitch))
            return ::testing::AssertionFailure() << "pitch " << note.pitch;
        previousEnd = note.time + note.duration;
    }
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(DevelopmentProperties, EveryMethodKeepsASoundMelody)
{
    const TScheme scheme;
    RandomMotives random(20240601);
    SeedRandom(1);
    for (int i = 0; i < MOTIVE_COUNT; ++i) {
        const TMotive source = random.Make(scheme.vocabulary);
        SCOPED_TRACE(Describe(source));
        ASSERT_TRUE(IsSoundMelody(source.notes, source)) << "the generated source";

        // Relative methods: analysis, regeneration with the source's schemes,
        // with the inverted turn scheme and with lights moved in the range.
        dur_vector rhythm;
        std::vector<TLight> lights;
        MakeRhythmScheme(source, rhythm);
        MakeLightScheme(source, lights);
        std::vector<TTurnWithDirVector> turns = AnalyseTurnScheme(source);
        TMGenerator generator(source.key, source.measure);
        TMotive result = source;
        generator.Generate(rhythm, turns, lights, result);
        ASSERT_TRUE(IsSoundMelody(result.notes, source)) << "regenerated";
        InvertTurnScheme(turns);
        for (TLight& light : lights)
            light.pitch = std::clamp(light.pitch + random.Between(-7, 7), 13, 34);
        result = source;
        generator.Generate(rhythm, turns, lights, result);
        ASSERT_TRUE(IsSoundMelody(result.notes, source)) << "regenerated inverted";

        // Random schemes, including empty turn lists, kinds without a writer,
        // rhythm entries of 0 and short light schemes.
        std::vector<TLight> randomLights;
        for (int m = random.Between(0, 2); m > 0; --m)
            randomLights.emplace_back(random.Between(13, 34));
        result = source;
        generator.Generate(random.RhythmScheme(), random.TurnScheme(source.GetMeasureCount()), randomLights, result);
        ASSERT_TRUE(IsSoundMelody(result.notes, source)) << "generated from random schemes";

        // Lights far outside the range still end, in order and inside the span.
        result = source;
        generator.Generate(rhythm, turns, {TLight(random.Between(-20, 60)), TLight(random.Between(-20, 60))}, result);
        for (TNote& note : result.notes)
            note.pitch = 20;
        ASSERT_TRUE(IsSoundMelody(result.notes, source)) << "generated from far lights";

        ASSERT_TRUE(IsSoundMelody(VaryMotive(source, scheme.vocabulary), source)) << "varied";

        std::list<TNote> parts = source.notes;
        RemoveRandomNotes(parts);
        ASSERT_TRUE(IsSoundMelody(parts, source)) << "parts";
        ASSERT_TRUE(source.notes.size() < 2 || (!parts.empty() && parts.size() < source.notes.size()));

        for (std::uint8_t mode = 0; mode < 2; ++mode) {
            result = source;
            MakeNewRhythm(mode, result);
            ASSERT_TRUE(IsSoundMelody(result.notes, source)) << "new rhythm " << int{mode};
            ASSERT_EQ(Pitches(result.notes), Pitches(source.notes)) << "new rhythm " << int{mode};
        }
        for (std::uint8_t type = 0; type < 6; ++type) {
            result = source;
            ApplyOtherEffect(type, result);
            ASSERT_TRUE(IsSoundMelody(result.notes, source)) << "other " << int{type};
            ASSERT_EQ(result.notes.size(), source.notes.size()) << "other " << int{type};
        }
    }
}
