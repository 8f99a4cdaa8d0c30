#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/scheme.h"
#include "model/motives.h"
#include "platform/random.h"
#include "views/chordchoice.h"

namespace {

// The default period: two flats in minor, 2/4 of 120-tick beats, an upbeat
// of an eighth.
const TKey G_MINOR(-2, true);
const TKey C_MAJOR(0, false);
const TKey A_MAJOR(3, false);
const TMeasure TWO_FOUR(2, 120);
const TMeasure THREE_FOUR(3, 120);
constexpr short UPBEAT = 60;

TMotiveAndListenerPair Context(TMotiveContextKind kind, TMotive* previous = nullptr)
{
    TMotiveAndListenerPair context;
    context.motive = previous;
    context.previousMotive = previous;
    context.kind = kind;
    return context;
}

std::vector<TChord> Chords(const TMotive& motive)
{
    return {motive.chords.begin(), motive.chords.end()};
}

std::vector<std::string> Names(const TMotive& motive)
{
    std::vector<std::string> names;
    for (const TChord& chord : motive.chords)
        names.push_back(chord.typeName);
    return names;
}

bool IsVoicedInRange(const TChord& chord)
{
    const TVoices& v = chord.voices;
    return v[0] >= 13 && v[0] <= 34 && v[0] >= v[1] && v[1] >= v[2] && v[2] >= v[3] && v[3] >= 0;
}

// Every rule of four-part writing holds from one voicing to the next.
bool LeadsCorrectly(const TVoices& prev, const TVoices& next, const TKey& key)
{
    return CheckLeapCount(prev, next, key) && CheckVoiceOverlap(prev, next, key) && CheckMixedMotion(prev, next, key)
           && CheckParallelFifthsOctaves(prev, next, key) && CheckAugmentedSteps(prev, next, key)
           && CheckHiddenFifthsOctaves(prev, next, key);
}

// How far, from the target, the nearest soprano lies that the chord's
// arrangements offer (inside the melody range).
int NearestSopranoDistance(const TChord& chord, int target)
{
    int best = 100;
    for (const TArrangementMap& map : chord.arrangements)
        for (const auto& [soprano, arrangement] : map)
            if (soprano >= 13 && soprano <= 34 && arrangement.HasAllowedBass())
                best = std::min(best, std::abs(soprano - target));
    return best;
}

// A chord voiced freely with its soprano as near the step as it can be.
TChord VoicedNear(TChord chord, const TKey& key, int soprano)
{
    chord.BuildArrangements(key, 13, 34);
    chord.ChooseArrangementNear(soprano);
    return chord;
}

// A motive whose last chord is the given one.
TMotive EndingOn(const TChord& chord, const TKey& key)
{
    TMotive motive(key, TWO_FOUR);
    motive.chords.push_back(chord);
    return motive;
}

class CountingListener : public TMotiveListener
{
public:
    void MotiveChanged() override { ++changes; }
    void InsertPositionChanged(int) override { ++changes; }
    void MotiveAboutToChange() override { ++changes; }
    int changes = 0;
};

struct FirstMotiveCase
{
    const char* name;
    const TKey* key;
    const TMeasure* meter;
    short upbeat;
    TMotiveContextKind kind;
    std::vector<std::string> chords;
};

class FirstMotiveTest : public ::testing::TestWithParam<FirstMotiveCase>
{
};

TEST_P(FirstMotiveTest, StartsOnTheTonicAfterTheDominantWithTheSameChordsOnEveryRun)
{
    const FirstMotiveCase& c = GetParam();
    TScheme scheme;
    TMotive motive(*c.key, *c.meter, c.upbeat);
    motive.notes.push_back(TNote(motive.GetStartTime(), 20, 30));
    // Whatever chords it had are replaced.
    for (int i = 0; i < 3; ++i)
        motive.chords.push_back(VoicedNear(MakeSubdominantThreeChord(), *c.key, 20));
    CountingListener listener;
    motive.listener = &listener;

    SeedRandom(7);
    ChooseChordsForMotive(motive, scheme, Context(c.kind));

    EXPECT_EQ(Names(motive), c.chords);
    EXPECT_EQ(listener.changes, 0);
    ASSERT_EQ(motive.notes.size(), 1u);
    EXPECT_EQ(motive.notes.front().pitch, 20);
    const std::vector<TChord> chords = Chords(motive);
    const int length = c.meter->GetLength();
    for (std::size_t i = 0; i < chords.size(); ++i) {
        EXPECT_EQ(chords[i].time, static_cast<int>(i) * length);
        EXPECT_TRUE(IsVoicedInRange(chords[i])) << i;
    }
    // The first chord aims at the middle of the melody range, without a bass
    // to keep near; each next one leads on from it.
    EXPECT_EQ(std::abs(chords[0].voices[0] - 25), NearestSopranoDistance(chords[0], 25));
    EXPECT_EQ(chords[0].referenceBass, -1);
    if (chords.size() == 2) {
        EXPECT_EQ(chords[1].referenceBass, chords[0].voices[3]);
        EXPECT_LE(std::abs(chords[1].voices[0] - chords[0].voices[0]), 7);
        EXPECT_TRUE(LeadsCorrectly(chords[0].voices, chords[1].voices, *c.key));
    }

    // No random choice is involved.
    SeedRandom(12345);
    TMotive again(*c.key, *c.meter, c.upbeat);
    ChooseChordsForMotive(again, scheme, Context(c.kind));
    EXPECT_EQ(Chords(again), chords);
}

// The dominant over the upbeat, then the tonic.
const std::vector<std::string> DOMINANT_THEN_TONIC{DOMINANT_THREE_CHORD, TONIC_THREE_CHORD};

const FirstMotiveCase FIRST_MOTIVE_CASES[] = {
    {"GMinorWithoutUpbeat", &G_MINOR, &TWO_FOUR, 0, CONTEXT_FIRST_WITHOUT_UPBEAT, {TONIC_THREE_CHORD}},
    {"GMinorWithUpbeat", &G_MINOR, &TWO_FOUR, UPBEAT, CONTEXT_FIRST_WITH_UPBEAT, DOMINANT_THEN_TONIC},
    {"CMajorThreeFourWithUpbeat", &C_MAJOR, &THREE_FOUR, 120, CONTEXT_FIRST_WITH_UPBEAT, DOMINANT_THEN_TONIC},
    {"AMajorWithoutUpbeat", &A_MAJOR, &THREE_FOUR, 0, CONTEXT_FIRST_WITHOUT_UPBEAT, {TONIC_THREE_CHORD}},
};

INSTANTIATE_TEST_SUITE_P(ChordChoice, FirstMotiveTest, ::testing::ValuesIn(FIRST_MOTIVE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// The chord before of a motive of the same sentence: the dominant, voiced
// high, so that both its level and its soprano narrow the choice.
class AfterPreviousMotiveTest : public ::testing::TestWithParam<short>
{
protected:
    TScheme scheme;
    TChord dominant = VoicedNear(MakeDominantThreeChord(), G_MINOR, 31);
    TMotive previous = EndingOn(dominant, G_MINOR);
};

TEST_P(AfterPreviousMotiveTest, SameSentenceLeadsOnFromTheLastChordAtItsLevel)
{
    ASSERT_TRUE(IsVoicedInRange(dominant));
    const short upbeat = GetParam();
    for (unsigned seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE(seed);
        SeedRandom(seed);
        TMotive motive(G_MINOR, TWO_FOUR, upbeat);
        ChooseChordsForMotive(motive, scheme, Context(CONTEXT_SAME_SENTENCE, &previous));

        const std::vector<TChord> chords = Chords(motive);
        ASSERT_EQ(chords.size(), upbeat ? 2u : 1u);
        if (upbeat) {
            // The upbeat measure keeps the harmony of the motive before.
            EXPECT_EQ(chords[0].typeName, DOMINANT_THREE_CHORD);
            EXPECT_EQ(chords[0].voices, dominant.voices);
            EXPECT_EQ(chords[0].time, 0);
        }
        const TChord& chosen = chords.back();
        EXPECT_EQ(chosen.time, upbeat ? TWO_FOUR.GetLength() : 0);
        EXPECT_TRUE(chosen.level >= 15 || chosen.followsAny) << chosen.typeName;
        EXPECT_TRUE(IsVoicedInRange(chosen));
        EXPECT_LE(std::abs(chosen.voices[0] - dominant.voices[0]), 7);
        EXPECT_EQ(chosen.referenceBass, dominant.voices[3]);
        EXPECT_TRUE(LeadsCorrectly(dominant.voices, chosen.voices, G_MINOR)) << chosen.typeName;
    }
}

TEST_P(AfterPreviousMotiveTest, OtherSentenceKeepsTheUpbeatChordAndChoosesTheMainMeasureFreely)
{
    const short upbeat = GetParam();
    std::set<std::string> chosenTypes;
    for (unsigned seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE(seed);
        SeedRandom(seed);
        TMotive motive(G_MINOR, TWO_FOUR, upbeat);
        ChooseChordsForMotive(motive, scheme, Context(CONTEXT_OTHER_SENTENCE, &previous));

        const std::vector<TChord> chords = Chords(motive);
        ASSERT_EQ(chords.size(), upbeat ? 2u : 1u);
        if (upbeat) {
            EXPECT_EQ(chords[0], dominant);
        }
        const TChord& chosen = chords.back();
        EXPECT_TRUE(IsVoicedInRange(chosen));
        // The full range, aiming at its middle, and no bass to keep near.
        EXPECT_EQ(std::abs(chosen.voices[0] - 25), NearestSopranoDistance(chosen, 25)) << chosen.typeName;
        EXPECT_EQ(chosen.referenceBass, -1);
        if (chosen.level < 15 && !chosen.followsAny)
            chosenTypes.insert(chosen.typeName);
    }
    // Chords that may not follow the dominant are offered: no level threshold.
    EXPECT_FALSE(chosenTypes.empty());
}

INSTANTIATE_TEST_SUITE_P(ChordChoice, AfterPreviousMotiveTest, ::testing::Values(short{0}, UPBEAT),
                         [](const auto& info) { return info.param ? "WithUpbeat" : "WithoutUpbeat"; });

TEST(ChordChoice, WithoutUsablePreviousMotiveEveryMeasureIsChosenAndTheChoiceVaries)
{
    TScheme scheme;
    std::set<std::vector<std::string>> seen;
    for (unsigned seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        SeedRandom(seed);
        TMotive motive(G_MINOR, TWO_FOUR, UPBEAT);
        ChooseChordsForMotive(motive, scheme, Context(CONTEXT_NO_PREVIOUS));
        const std::vector<TChord> chords = Chords(motive);
        ASSERT_EQ(chords.size(), 2u);
        EXPECT_EQ(chords[1].time, TWO_FOUR.GetLength());
        EXPECT_TRUE(IsVoicedInRange(chords[0]));
        EXPECT_TRUE(IsVoicedInRange(chords[1]));
        EXPECT_TRUE(chords[1].level >= chords[0].level || chords[1].followsAny);
        EXPECT_TRUE(LeadsCorrectly(chords[0].voices, chords[1].voices, G_MINOR));
        seen.insert(Names(motive));
    }
    EXPECT_GT(seen.size(), 1u);
}

TEST(ChordChoice, APreviousChordWithoutVoicesCountsAsNoneButKeepsItsLevel)
{
    TScheme scheme;
    const TChord unvoiced = MakeDominantThreeChord();
    TMotive previous = EndingOn(unvoiced, G_MINOR);
    for (short upbeat : {short{0}, UPBEAT}) {
        for (unsigned seed = 1; seed <= 20; ++seed) {
            SCOPED_TRACE(testing::Message() << "upbeat " << upbeat << " seed " << seed);
            SeedRandom(seed);
            TMotive motive(G_MINOR, TWO_FOUR, upbeat);
            ChooseChordsForMotive(motive, scheme, Context(CONTEXT_SAME_SENTENCE, &previous));

            const std::vector<TChord> chords = Chords(motive);
            ASSERT_EQ(chords.size(), upbeat ? 2u : 1u);
            if (upbeat) {
                EXPECT_EQ(chords[0], unvoiced);
            }
            const TChord& chosen = chords.back();
            EXPECT_TRUE(chosen.level >= 15 || chosen.followsAny) << chosen.typeName;
            EXPECT_TRUE(IsVoicedInRange(chosen));
            EXPECT_EQ(std::abs(chosen.voices[0] - 25), NearestSopranoDistance(chosen, 25));
            EXPECT_EQ(chosen.referenceBass, -1);
        }
    }
}

TEST(ChordChoice, APreviousMotiveWithoutChordsCountsAsNone)
{
    TScheme scheme;
    TMotive previous(G_MINOR, TWO_FOUR);
    SeedRandom(3);
    TMotive motive(G_MINOR, TWO_FOUR, UPBEAT);
    ChooseChordsForMotive(motive, scheme, Context(CONTEXT_SAME_SENTENCE, &previous));
    const std::vector<TChord> chords = Chords(motive);
    ASSERT_EQ(chords.size(), 2u);
    EXPECT_TRUE(IsVoicedInRange(chords[0]));
    EXPECT_TRUE(IsVoicedInRange(chords[1]));
    EXPECT_EQ(chords[0].referenceBass, -1);
}

// When nothing leads on from the chord before, the measure is chosen as if
// there were none; when the scheme offers nothing at all, the first
// vocabulary chord usable in the mode is taken.
struct FallbackCase
{
    const char* name;
    std::vector<TChord> vocabulary;
    const TKey* key;
    TChord before;
    std::vector<std::string> allowed;
};

class FallbackTest : public ::testing::TestWithParam<FallbackCase>
{
};

TEST_P(FallbackTest, EveryMeasureGetsAVoicedChord)
{
    const FallbackCase& c = GetParam();
    TScheme scheme;
    scheme.vocabulary = c.vocabulary;
    TMotive previous = EndingOn(c.before, *c.key);
    for (short upbeat : {short{0}, UPBEAT}) {
        for (TMotiveContextKind kind :
             {CONTEXT_SAME_SENTENCE, CONTEXT_NO_PREVIOUS, CONTEXT_FIRST_WITH_UPBEAT, CONTEXT_FIRST_WITHOUT_UPBEAT}) {
            SCOPED_TRACE(testing::Message() << "upbeat " << upbeat << " kind " << kind);
            TMotive* before = kind == CONTEXT_SAME_SENTENCE ? &previous : nullptr;
            for (unsigned seed = 1; seed <= 10; ++seed) {
                SeedRandom(seed);
                TMotive motive(*c.key, TWO_FOUR, upbeat);
                ChooseChordsForMotive(motive, scheme, Context(kind, before));
                const std::vector<TChord> chords = Chords(motive);
                ASSERT_EQ(chords.size(), upbeat ? 2u : 1u);
                const TChord& chosen = chords.back();
                EXPECT_TRUE(IsVoicedInRange(chosen));
                EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), chosen.typeName), c.allowed.end())
                    << chosen.typeName;
                if (kind == CONTEXT_SAME_SENTENCE) {
                    // Chosen as after no chord: aiming at the middle, no bass kept near.
                    EXPECT_EQ(std::abs(chosen.voices[0] - 25), NearestSopranoDistance(chosen, 25));
                    EXPECT_EQ(chosen.referenceBass, -1);
                }
            }
        }
    }
}

TChord VoicedBelowTheMelody()
{
    // A tonic whose soprano lies far below the melody range: no soprano in
    // the range is within reach of it.
    TChord chord = MakeTonicThreeChord();
    chord.SetVoices({5, 3, 1, 0});
    return chord;
}

std::vector<FallbackCase> FallbackCases()
{
    const std::vector<TChord> primary{MakeTonicThreeChord(), MakeSubdominantThreeChord(), MakeDominantThreeChord()};
    const std::vector<std::string> primaryNames{TONIC_THREE_CHORD, SUBDOMINANT_THREE_CHORD, DOMINANT_THREE_CHORD};
    // A chord that may follow any but is major only, and the subdominant;
    // two chords of major only.
    const std::vector<TChord> majorOnlyAndSubdominant{MakeLowmThreeChord(), MakeSubdominantThreeChord()};
    const std::vector<TChord> majorOnly{MakeLowmThreeChord(), MakeLowintroThreeChord()};
    const TChord dominant = VoicedNear(MakeDominantThreeChord(), G_MINOR, 25);
    return {
        {"NothingLeadsOnFromTheChordBefore", primary, &G_MINOR, VoicedBelowTheMelody(), primaryNames},
        // After the dominant nothing of level 15 or more is there, the chord
        // that may follow any is major only, and the subdominant may not
        // follow the dominant.
        {"NoCandidateAtAll", majorOnlyAndSubdominant, &G_MINOR, dominant, {SUBDOMINANT_THREE_CHORD}},
        {"NoChordUsableInTheMode", majorOnly, &G_MINOR, dominant, {TONIC_THREE_CHORD}},
    };
}

INSTANTIATE_TEST_SUITE_P(ChordChoice, FallbackTest, ::testing::ValuesIn(FallbackCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ChordChoice, TheSameRandomStateGivesTheSameChordsOnAnyThread)
{
    TScheme scheme;
    TChord dominant = VoicedNear(MakeDominantThreeChord(), G_MINOR, 27);
    TMotive previous = EndingOn(dominant, G_MINOR);
    const auto run = [&scheme, &previous](unsigned seed, TMotiveContextKind kind) {
        SeedRandom(seed);
        TMotive motive(G_MINOR, TWO_FOUR, UPBEAT);
        ChooseChordsForMotive(motive, scheme, Context(kind, kind == CONTEXT_NO_PREVIOUS ? nullptr : &previous));
        return Chords(motive);
    };
    for (TMotiveContextKind kind : {CONTEXT_NO_PREVIOUS, CONTEXT_SAME_SENTENCE, CONTEXT_OTHER_SENTENCE}) {
        for (unsigned seed : {1u, 99u, 4242u}) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << " seed " << seed);
            const std::vector<TChord> first = run(seed, kind);
            std::vector<TChord> onOtherThread;
            std::thread([&] { onOtherThread = run(seed, kind); }).join();
            EXPECT_EQ(run(seed, kind), first);
            EXPECT_EQ(onOtherThread, first);
        }
    }
}

} // namespace
