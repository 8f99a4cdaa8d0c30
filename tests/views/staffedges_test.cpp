// Motives whose notes lie on the staff's lowest and highest steps, as a
// document may hold them, developed by each of the thirteen methods and by
// each of Variation's rewrites alone: every pitch of every result stays on
// the staff, and a document holding the result, saved, opens again equal.
// The motives take every upbeat the New dialog offers, notes held across the
// bar line and keys of many sharps and flats.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/measurenotes.h"
#include "engine/variation.h"
#include "support/documentroundtrip.h"

namespace {

// Random draws per case: Variation takes its rewrites, groups and steps at
// random, and the staff's edge is reached by a few of the draws only.
constexpr int DRAWS = 4;

struct TMeter
{
    const char* name;
    TMeasure measure;
};

// The meters a period can have.
const TMeter METERS[] = {
    {"2/4", TMeasure(2, QUARTER)},
    {"3/4", TMeasure(3, QUARTER)},
    {"2/8", TMeasure(2, EIGHTH)},
    {"3/8", TMeasure(3, EIGHTH)},
};

// A sharp note is drawn with a sharp in A minor, a double sharp in A sharp
// minor and a natural in A flat minor; in C major the notes carry no sign.
struct TKeyCase
{
    const char* name;
    TKey key;
    bool sharp;
};

const TKeyCase KEYS[] = {
    {"C major", TKey(0, false), false},
    {"A minor, sharp", TKey(0, true), true},
    {"A sharp minor, double sharp", TKey(7, true), true},
    {"A flat minor, natural", TKey(-7, true), true},
};

// More keys of many sharps and flats, taken in turn with the others by the
// motives of every upbeat.
const TKeyCase MORE_KEYS[] = {
    {"C sharp major, double sharp", TKey(7, false), true},
    {"C flat major, natural", TKey(-7, false), true},
    {"F sharp major", TKey(6, false), false},
    {"E flat minor, natural", TKey(-6, true), true},
};

struct TMelody
{
    const char* name;
    std::vector<int> steps;
};

// Staff steps run from 0 to 41; -1 is a note without pitch.
const TMelody MELODIES[] = {
    {"the top two chord tones", {39, 41}}, {"top steps", {41, 40, 41, 39}}, {"bottom steps", {2, 0}},
    {"bottom steps again", {0, 1, 0, 2}},  {"both edges", {0, 41}},         {"no pitch beside the bottom", {-1, 0}},
};

// How the motive's span is filled with notes.
enum class TLayout {
    NOTE_A_BEAT,
    // A beat, then the rest of the measure.
    TWO_A_MEASURE,
    // The first note held across the bar line for a beat (a sixteenth), then
    // one note a beat.
    HELD_A_BEAT,
    HELD_A_SIXTEENTH,
};

const char* LayoutName(TLayout layout)
{
    switch (layout) {
    case TLayout::NOTE_A_BEAT:
        return "a note a beat";
    case TLayout::TWO_A_MEASURE:
        return "two notes a measure";
    case TLayout::HELD_A_BEAT:
        return "held a beat across the bar line";
    case TLayout::HELD_A_SIXTEENTH:
        return "held a sixteenth across the bar line";
    }
    return "";
}

// The motive's span filled with the melody's steps in turn, the last note
// ending at the motive's end.
TMotive EdgeMotive(const TMeter& meter, short upbeat, const TKeyCase& key, const TMelody& melody, TLayout layout)
{
    TMotive motive(key.key, meter.measure, upbeat);
    const int beat = meter.measure.beatValue;
    const int length = meter.measure.GetLength();
    const int end = motive.GetEndTime();
    std::size_t next = 0;
    int time = motive.GetStartTime();
    while (time < end) {
        const int barEnd = std::min((time / length + 1) * length, end);
        int duration = beat;
        if (layout == TLayout::TWO_A_MEASURE && time % length != 0)
            duration = barEnd - time;
        if (time == motive.GetStartTime() && upbeat != 0 && layout == TLayout::HELD_A_BEAT)
            duration = length - time + beat;
        if (time == motive.GetStartTime() && upbeat != 0 && layout == TLayout::HELD_A_SIXTEENTH)
            duration = length - time + SIXTEENTH;
        duration = std::min(duration, end - time);
        TNote note(time, melody.steps[next++ % melody.steps.size()], static_cast<short>(duration));
        note.isSharp = key.sharp;
        motive.notes.push_back(note);
        time += duration;
    }
    return motive;
}

struct TSource
{
    std::string name;
    TMotive motive;
};

std::string SourceName(const TMeter& meter, short upbeat, const TKeyCase& key, const TMelody& melody, TLayout layout)
{
    return std::string(meter.name) + (upbeat != 0 ? ", upbeat " + std::to_string(upbeat) : std::string()) + ", "
           + key.name + ", " + melody.name + ", " + LayoutName(layout);
}

// Every meter without upbeat and with an upbeat of a beat, in each key of
// KEYS, with each melody. Then every upbeat the New dialog offers (30 ticks
// to a step short of the measure), with notes held across the bar line, each
// with one melody and one key, taken in turn from all keys.
std::vector<TSource> EdgeSources()
{
    std::vector<TSource> sources;
    const auto add = [&](const TMeter& meter, short upbeat, const TKeyCase& key, const TMelody& melody,
                         TLayout layout) {
        sources.push_back(
            {SourceName(meter, upbeat, key, melody, layout), EdgeMotive(meter, upbeat, key, melody, layout)});
    };
    for (const TMeter& meter : METERS)
        for (const short upbeat : {short{0}, meter.measure.beatValue})
            for (const TKeyCase& key : KEYS)
                for (const TMelody& melody : MELODIES)
                    for (const TLayout layout : {TLayout::NOTE_A_BEAT, TLayout::TWO_A_MEASURE})
                        add(meter, upbeat, key, melody, layout);
    std::vector<TKeyCase> keys(std::begin(KEYS), std::end(KEYS));
    keys.insert(keys.end(), std::begin(MORE_KEYS), std::end(MORE_KEYS));
    // Four layouts an upbeat: the turn moves on by one more every upbeat, so
    // that each layout meets every melody and key.
    std::size_t turn = 0;
    for (const TMeter& meter : METERS)
        for (int upbeat = SIXTEENTH; upbeat < meter.measure.GetLength(); upbeat += SIXTEENTH) {
            for (const TLayout layout :
                 {TLayout::NOTE_A_BEAT, TLayout::TWO_A_MEASURE, TLayout::HELD_A_BEAT, TLayout::HELD_A_SIXTEENTH}) {
                add(meter, static_cast<short>(upbeat), keys[turn % keys.size()], MELODIES[turn % std::size(MELODIES)],
                    layout);
                ++turn;
            }
            ++turn;
        }
    return sources;
}

bool HoldsNoteWithoutPitch(const TMotive& motive)
{
    return std::any_of(motive.notes.begin(), motive.notes.end(),
                       [](const TNote& note) { return note.pitch == NO_PITCH; });
}

// Empty when every note of the result lies on the staff (or is without pitch
// where the source had such a note) and a document of one motive holding the
// result opens again with the motive as it was saved; otherwise what failed.
std::string CheckResult(const TMotive& source, const TMotive& result)
{
    const bool mayLackPitch = HoldsNoteWithoutPitch(source);
    for (const TNote& note : result.notes)
        if (!IsOnStaff(note.pitch) && !(mayLackPitch && note.pitch == NO_PITCH))
            return "a note at step " + std::to_string(note.pitch);
    TPeriodData period;
    period.key = source.key;
    period.measure = source.measure;
    period.upbeat = source.upbeat;
    period.sentences.emplace_back();
    period.sentences.back().phrases.emplace_back(1, std::int8_t{5}, source.key, source.measure, source.upbeat);
    period.sentences.back().phrases.back().motives.front().CopyContent(result);
    const std::string saved = WriteDocumentText(period);
    TPeriodData reopened;
    std::string reason;
    if (!ReadDocumentText(saved, reopened, &reason))
        return "the saved document does not open (" + reason + ")";
    if (WriteDocumentText(reopened) != saved || reopened.sentences.back().phrases.back().motives.front() != result)
        return "the saved document opens as another";
    return {};
}

// The failures of a table, the first few told in full. A result equal to
// one already checked for the same source (the same object) is not checked
// again.
class TFailures
{
public:
    void Check(const std::string& what, const TMotive& source, const TMotive& result)
    {
        if (&source != checkedSource) {
            checkedSource = &source;
            checked.clear();
        }
        if (std::find(checked.begin(), checked.end(), result) != checked.end())
            return;
        checked.push_back(result);
        const std::string fault = CheckResult(source, result);
        if (!fault.empty())
            Add(what + ": " + fault);
    }

    // Draws that broke the rule of what a motive may hold fail the table
    // even when they were drawn again: the net must catch nothing.
    void CheckNoneRejected(const std::string& what, int rejected)
    {
        if (rejected != 0)
            Add(what + ": " + std::to_string(rejected) + " draws broke the rule and were drawn again");
    }

    ::testing::AssertionResult None() const
    {
        if (count == 0)
            return ::testing::AssertionSuccess();
        auto failure = ::testing::AssertionFailure() << count << " checks fail, among them:";
        for (const std::string& text : failures)
            failure << "\n  " << text;
        return failure;
    }

private:
    void Add(const std::string& failure)
    {
        if (failures.size() < 8)
            failures.push_back(failure);
        ++count;
    }

    std::vector<std::string> failures;
    int count = 0;
    const TMotive* checkedSource = nullptr;
    std::vector<TMotive> checked;
};

} // namespace

// The thirteen methods of the development panels (DEVELOPMENT_METHODS), as
// their holders show the results: the plain ones on the source without
// chords, the relative ones under the chords the automatic choice gives the
// source, which must stay on the staff itself. No draw may break the rule
// of what a motive may hold, not even one drawn again.
TEST(StaffEdges, EveryDevelopmentMethodKeepsItsResultsOnTheStaff)
{
    TScheme scheme;
    TFailures failures;
    for (const TSource& source : EdgeSources()) {
        for (int draw = 0; draw < DRAWS; ++draw) {
            SeedRandom(static_cast<unsigned>(draw + 1));
            TMotive harmonised = source.motive;
            TMotiveAndListenerPair context;
            context.kind = harmonised.GetMeasureCount() == 1 ? CONTEXT_FIRST_WITHOUT_UPBEAT : CONTEXT_FIRST_WITH_UPBEAT;
            ChooseChordsForMotive(harmonised, scheme, context);
            failures.Check(source.name + ", chord choice, draw " + std::to_string(draw), source.motive, harmonised);
            for (const TDevelopmentMethod& method : DEVELOPMENT_METHODS) {
                const std::string what = source.name + ", " + method.caption + ", draw " + std::to_string(draw);
                const int rejected = RejectedResultCount();
                const std::vector<TMotive> results = DevelopResults(method, harmonised, scheme.vocabulary);
                failures.CheckNoneRejected(what, RejectedResultCount() - rejected);
                for (std::size_t i = 0; i < results.size(); ++i)
                    failures.Check(what + ", result " + std::to_string(i), source.motive, results[i]);
            }
        }
    }
    EXPECT_TRUE(failures.None());
}

// Each rewrite a variation may apply, on every measure's notes as one group.
TEST(StaffEdges, EveryVariationRewriteKeepsTheNotesOnTheStaff)
{
    using TRewrite = std::function<void(TTurnVector&)>;
    struct TRewriteCase
    {
        const char* name;
        TRewrite rewrite;
    };
    const TRewriteCase rewrites[] = {
        {"reversed rhythm", ReverseRhythm},
        {"reversed pitches", ReversePitches},
        {"shuffled rhythm", ShuffleRhythm},
        {"shuffled pitches", ShufflePitches},
        {"neighbour figure", [](TTurnVector& group) { VaryTurnFigure(group, TURN_NEIGHBOUR); }},
        {"two non-chord figure", [](TTurnVector& group) { VaryTurnFigure(group, TURN_TWO_NONCHORD); }},
        {"leap non-chord figure", [](TTurnVector& group) { VaryTurnFigure(group, TURN_LEAP_NONCHORD); }},
        {"step-leap figure", [](TTurnVector& group) { VaryTurnFigure(group, TURN_STEP_LEAP); }},
        {"split note", SplitOneOfTwoNotes},
        {"merged notes", MergeTwoNotes},
    };
    TFailures failures;
    for (const TSource& source : EdgeSources()) {
        for (const TRewriteCase& rewrite : rewrites) {
            for (int draw = 0; draw < DRAWS; ++draw) {
                SeedRandom(static_cast<unsigned>(draw + 1));
                TMotive result = source.motive;
                result.notes =
                    ChangeMeasureNotes(source.motive, [&](TTurnVector& notes, int, int) { rewrite.rewrite(notes); });
                failures.Check(source.name + ", " + rewrite.name + ", draw " + std::to_string(draw), source.motive,
                               result);
            }
        }
    }
    EXPECT_TRUE(failures.None());
}

// The fuzz input that found a variation's split note a step above the staff:
// a motive of steps 39 (sharp) and 41 in 3/4, A sharp minor, developed by
// Variation (byte 35 picks its row of DEVELOPMENT_METHODS), a result dropped
// on its cell.
TEST(StaffEdges, TheSplitNoteOfTheFuzzInputStaysOnTheStaff)
{
    const std::vector<std::uint8_t> input = {
        0x4a, 0xec, 0x4a, 0x4a, 0xed, 0x06, 0x0a, 0xed, 0x4a, 0xed, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0xff, 0x41, 0xff, 0xff, 0x00, 0xff, 0x00, 0xa4, 0xd6, 0xd6,
        0x2b, 0xd6, 0xd6, 0x57, 0xd6, 0xd6, 0xd6, 0x27, 0xed, 0xec, 0xf6,
    };
    TScheme scheme;
    TByteDraws draws(input.data(), input.size());
    bool accepted = false;
    EXPECT_EQ(FindRoundTripFault(draws, scheme, accepted), "");
    EXPECT_TRUE(accepted);
}

// The fuzz input that found New Rhythm putting a note under one held across
// the bar line: a 2/4 motive with an upbeat of a sixteenth, its note at 210
// held for a quarter, developed on the Rhythm tab, a result dropped on its
// cell.
TEST(StaffEdges, TheNewRhythmOfTheFuzzInputLeavesTheHeldNoteAlone)
{
    const std::vector<std::uint8_t> input = {
        0x07, 0x01, 0x01, 0x02, 0x00, 0x00, 0x02, 0x00, 0x02, 0x04, 0x02, 0x01, 0x01,
        0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x02, 0x01, 0x01, 0x07, 0x28, 0x02, 0x01,
        0x01, 0x01, 0x01, 0x0b, 0x2a, 0x02, 0x01, 0x01, 0x00, 0x00, 0x00, 0x05, 0x00,
    };
    TScheme scheme;
    TByteDraws draws(input.data(), input.size());
    bool accepted = false;
    EXPECT_EQ(FindRoundTripFault(draws, scheme, accepted), "");
    EXPECT_TRUE(accepted);
}
