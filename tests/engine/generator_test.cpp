#include <gtest/gtest.h>

#include "engine/analysis.h"
#include "engine/development.h"
#include "engine/generator.h"
#include "engine_support.h"
#include "model/notelist.h"

using namespace engine_test;

namespace {

constexpr bool T = true;
constexpr bool F = false;

struct Laid
{
    int time;
    int duration;
    bool operator==(const Laid&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Laid& laid)
{
    return out << "{" << laid.time << ", " << laid.duration << "}";
}

std::vector<Laid> Layout(const TTurnVector& notes)
{
    std::vector<Laid> layout;
    for (const TNote& note : notes)
        layout.push_back({note.time, note.duration});
    return layout;
}

class GeneratorTest : public ::testing::Test
{
protected:
    // Notes of a measure laid out every 30 ticks, all with placeholder pitches.
    static TTurnVector Placeholders(int count)
    {
        TTurnVector notes;
        for (int i = 0; i < count; ++i)
            notes.emplace_back(30 * i, 0, 30);
        return notes;
    }

    TMGenerator generator{A_MINOR, TWO_FOUR};
    const TChord tonic = MakeTonicThreeChord();
    const TChord dominant = MakeDominantThreeChord();
};

// The motive of the round trip: an upbeat of 60 in 2/4 (180 to 420) whose
// notes follow its chords, the tonic triad over the upbeat measure and the
// dominant triad over the main measure. Upbeat: a chord move 20 to 22. Main
// measure: the run 24, 25, 26 and the neighbour 26, 27, 26; 24 is G sharp.
TMotive RoundTripMotive()
{
    TMotive motive(A_MINOR, TWO_FOUR, 60);
    motive.notes = NoteList({{180, 20, 30, T},
                             {210, 22, 30, T},
                             {240, 24, 60, T},
                             {300, 25, 30, F},
                             {330, 26, 30, T},
                             {360, 27, 30, F},
                             {390, 26, 30, T}});
    MarkLeadingNoteSharps(motive.notes, A_MINOR);
    motive.chords = {ChordAt(MakeTonicThreeChord(), 0), ChordAt(MakeDominantThreeChord(), 240)};
    return motive;
}

} // namespace

TEST_F(GeneratorTest, MeasureRhythmFromTheScheme)
{
    struct Case
    {
        const char* what;
        dur_vector scheme;
        int from;
        int to;
        int position;
        std::vector<Laid> notes;
        int positionAfter;
    };
    const Case cases[] = {
        {"rests leave gaps; the next measure starts with 120", {-60, 120}, 0, 240, 0, {{60, 120}}, 1},
        {"an entry longer than the room is cut and read again", {180}, 0, 240, 0, {{0, 180}, {180, 60}}, 0},
        {"a cut rest stays a rest", {-180, 60}, 180, 240, 0, {}, 0},
        {"only rests: no notes", {-120}, 0, 240, 0, {}, 0},
        {"the scheme runs on from the position", {30, 60, 90}, 240, 420, 2, {{240, 90}, {330, 30}, {360, 60}}, 2},
        {"entries of 0 are passed over", {0, 120, 0}, 0, 240, 0, {{0, 120}, {120, 120}}, 2},
        {"a scheme of 0 only gives nothing and ends", {0, 0}, 0, 240, 1, {}, 1},
        {"an empty scheme gives nothing", {}, 0, 240, 0, {}, 0},
        {"a position outside the scheme starts from its first entry", {60, 120}, 0, 120, 7, {{0, 60}, {60, 60}}, 1},
        {"no room", {60}, 240, 240, 0, {}, 0},
    };
    for (const Case& c : cases) {
        TTurnVector notes;
        int position = c.position;
        generator.MakeMeasureRhythm(notes, c.from, c.to, c.scheme, position);
        EXPECT_EQ(Layout(notes), c.notes) << c.what;
        EXPECT_EQ(position, c.positionAfter) << c.what;
        for (const TNote& note : notes)
            EXPECT_TRUE(note.isChordNote && !note.isSharp && note.pitch == 0) << c.what;
    }
}

TEST_F(GeneratorTest, StartPitchFromTheLight)
{
    // Tonic tones on the staff: 1 4 6 8 11 13 15 18 20 22 25 27 29 32 34 36 39 41.
    const TChord subdominant = MakeSubdominantThreeChord(); // ... 30 32 35 37 39
    const TChord toneless(1, 5, 0);
    struct Case
    {
        const char* what;
        const TChord& chord;
        int target;
        int start;
    };
    const Case cases[] = {
        {"a chord tone on the light", tonic, 20, 20},
        {"the next chord tone up", tonic, 21, 22},
        {"above every tone: the middle of the 18 tones", tonic, 42, 22},
        {"the tone found lies above 34: the one before it", tonic, 35, 34},
        {"a chord tone at 35: the chord tone below it", subdominant, 35, 32},
        {"the tone found lies below 13: the one after it", tonic, 9, 13},
        {"only one place is taken: a far target stays below the range", tonic, -5, 4},
        {"a chord without tones: the light kept in 13 to 34", toneless, 20, 20},
        {"a chord without tones: a high light clamped", toneless, 40, 34},
        {"a chord without tones: a low light clamped", toneless, 2, 13},
    };
    for (const Case& c : cases)
        EXPECT_EQ(generator.FindStartPitch(c.chord, c.target), c.start) << c.what;
}

TEST_F(GeneratorTest, PlacementPrimitives)
{
    const TChord seventh = MakeDominantSixthFifthChord(); // E G# B D: ... 19 21 22 24 26 28 29 31 33 35
    // The second note placed from the first note's pitch, upward or not:
    // every case places it, at the pitch `to`.
    struct Case
    {
        const char* what;
        const TChord& chord;
        int from;
        bool up;
        int to;
    };
    // A step to a non-chord tone, which the note becomes.
    const Case nonChordSteps[] = {
        {.what = "a non-chord step up", .chord = tonic, .from = 20, .up = T, .to = 21},
        // The seventh below the root is no non-chord step: up instead.
        {.what = "the seventh below the root", .chord = seventh, .from = 22, .up = F, .to = 23},
        // Chord tones on both sides: a leap to the nearest non-chord tone.
        {.what = "chord tones on both sides", .chord = seventh, .from = 23, .up = T, .to = 25},
        {.what = "a step up out of the range goes down", .chord = tonic, .from = 34, .up = T, .to = 33},
    };
    // A step to a chord tone, which the note becomes.
    const Case chordToneSteps[] = {
        {.what = "a chord-tone step down", .chord = tonic, .from = 21, .up = F, .to = 20},
        {.what = "the chord tone a step the other way", .chord = tonic, .from = 23, .up = T, .to = 22},
        {.what = "no chord tone a step away: a leap to the nearest one", .chord = tonic, .from = 20, .up = T, .to = 22},
    };
    const auto check = [this](const Case& c, bool (TMGenerator::*step)(TTurnVector&, const TChord&, int, bool, bool),
                              bool chordTone) {
        TTurnVector notes = Placeholders(2);
        notes[0].pitch = c.from;
        notes[1].isChordNote = !chordTone;
        EXPECT_TRUE((generator.*step)(notes, c.chord, 1, c.up, true)) << c.what;
        EXPECT_EQ(notes[1].pitch, c.to) << c.what;
        EXPECT_EQ(notes[1].isChordNote, chordTone) << c.what;
    };
    for (const Case& c : nonChordSteps)
        check(c, &TMGenerator::StepToNonChord, F);
    for (const Case& c : chordToneSteps)
        check(c, &TMGenerator::StepToChordTone, T);
}

TEST_F(GeneratorTest, LeapTriesOtherCountsAfterOneDrawThenTheOtherWay)
{
    TTurnVector notes = Placeholders(2);
    // From 32 the second chord tone up is 36: the draw (41, odd: -1) tries
    // count 1 first, 34.
    SeedRandom(1);
    notes[0].pitch = 32;
    EXPECT_TRUE(generator.LeapToChordTone(notes, tonic, 1, T, 2));
    EXPECT_EQ(notes[1].pitch, 34);
    EXPECT_EQ(DrawsMadeSince(1), 1);

    // From 34 the first chord tone up is 36; count 2 lies further out and
    // count 0 is not tried; the other way, 32 is the first chord tone down.
    SeedRandom(1);
    notes[0].pitch = 34;
    EXPECT_TRUE(generator.LeapToChordTone(notes, tonic, 1, T, 1));
    EXPECT_EQ(notes[1].pitch, 32);
    EXPECT_EQ(DrawsMadeSince(1), 1);

    // Without the fallback the other way is not tried.
    SeedRandom(1);
    notes[1].pitch = 0;
    EXPECT_FALSE(generator.LeapToChordTone(notes, tonic, 1, T, 1, false));
    EXPECT_EQ(notes[1].pitch, 0);
    EXPECT_EQ(DrawsMadeSince(1), 1);

    // A usable first tone needs no draw; count 0 is the previous pitch.
    SeedRandom(1);
    notes[0].pitch = 20;
    EXPECT_TRUE(generator.LeapToNonChord(notes, tonic, 1, T, 0));
    EXPECT_EQ(notes[1].pitch, 20);
    EXPECT_FALSE(notes[1].isChordNote);
    EXPECT_EQ(DrawsMadeSince(1), 0);
}

TEST_F(GeneratorTest, TurnWriters)
{
    const TChord subdominant = MakeSubdominantThreeChord(); // ... 28 30 32 35
    struct Case
    {
        const char* what;
        TTurnRoundWithDir turn;
        std::vector<int> previous; // pitches before the index, which is their count
        int noteCount;
        int written;
        std::vector<std::pair<int, bool>> pitched; // from the note before the index on
        TChord chord = MakeTonicThreeChord();      // the tonic unless the row gives another
    };
    const TTurnRoundWithDir single(TURN_SINGLE);
    const TTurnRoundWithDir repeat(TURN_CHORD_MOVE); // count 0
    TTurnRoundWithDir chordMove(TURN_CHORD_MOVE, F);
    chordMove.count = 2;
    const TTurnRoundWithDir neighbourUp(TURN_NEIGHBOUR, T);
    const TTurnRoundWithDir neighbourDown(TURN_NEIGHBOUR, F);
    const TTurnRoundWithDir runUp(TURN_STEP_RUN, T);
    const TTurnRoundWithDir runDown(TURN_STEP_RUN, F);
    TTurnRoundWithDir downTwo(TURN_TWO_NONCHORD, F);
    downTwo.dir2 = F;
    downTwo.dir3 = F;
    downTwo.count = 2;
    const TTurnRoundWithDir upLeap(TURN_LEAP_NONCHORD); // count 2
    const TTurnRoundWithDir stepLeap(TURN_STEP_LEAP);
    const TTurnRoundWithDir nonChordUp(TURN_NONCHORD_CHORD, T);
    const Case cases[] = {
        {"a repeat after a non-chord tone is flagged chord tone", single, {21}, 2, 1, {{21, F}, {21, T}}},
        {"a chord move of 0 repeats", repeat, {20}, 2, 1, {{20, T}, {20, T}}},
        {"a chord move two chord tones down", chordMove, {20}, 2, 1, {{20, T}, {15, T}}},
        {"neighbour up from 34 turns down and comes back up", neighbourUp, {34}, 3, 2, {{34, T}, {33, F}, {34, T}}},
        {"neighbour as the last note", neighbourDown, {20}, 2, 1, {{20, T}, {19, F}}},
        {"a run up to the next chord tone", runUp, {22}, 5, 3, {{22, T}, {23, F}, {24, F}, {25, T}}},
        {"a run from 33 turns back at the edge", runUp, {33}, 5, 3, {{33, F}, {34, F}, {33, F}, {32, T}}, subdominant},
        {"a run that reaches the end of the measure", runDown, {20}, 2, 1, {{20, T}, {19, F}}},
        {"a run from a chord tone whose first step leaves the range", runUp, {34}, 2, 0, {{34, T}, {0, T}}},
        {"a run from outside the range can step neither way", runUp, {10}, 3, 0, {{10, F}, {0, T}}},
        // Two non-chord tones down, a leap of two and a step to a chord tone.
        {"two non-chord tones down", downTwo, {25}, 4, 3, {{25, T}, {24, F}, {21, F}, {20, T}}},
        {"two non-chord tones with one note left", downTwo, {25}, 2, 1, {{25, T}, {24, F}}},
        {"a leap of two non-chord tones up, resolved up", upLeap, {18}, 3, 2, {{18, T}, {21, F}, {22, T}}},
        {"a step up and a leap of two chord tones", stepLeap, {20, 25}, 4, 2, {{25, T}, {26, F}, {29, T}}},
        {"a non-chord tone before the turn resolving up", nonChordUp, {20}, 2, 1, {{19, F}, {20, T}}},
    };
    for (const Case& c : cases) {
        SeedRandom(1);
        const int index = static_cast<int>(c.previous.size());
        TTurnVector notes = Placeholders(c.noteCount);
        for (std::size_t i = 0; i < c.previous.size(); ++i) {
            notes[i].pitch = c.previous[i];
            notes[i].isChordNote = c.chord.IsChordTone(c.previous[i], A_MINOR);
        }
        const auto writer = generator.turnWriters.at(c.turn.kind);
        EXPECT_EQ((generator.*writer)(notes, c.chord, index, c.turn), c.written) << c.what;
        std::vector<std::pair<int, bool>> pitched;
        for (std::size_t i = static_cast<std::size_t>(index - 1); i < c.pitched.size() + index - 1; ++i)
            pitched.emplace_back(notes[i].pitch, notes[i].isChordNote);
        EXPECT_EQ(pitched, c.pitched) << c.what;
        EXPECT_EQ(DrawsMadeSince(1), 0) << c.what;
    }
}

TEST_F(GeneratorTest, MeasureUsesItsTurnsCyclicallyAndRepeatsWhereNoneFits)
{
    const TTurnRoundWithDir up(TURN_CHORD_MOVE, T);
    TTurnRoundWithDir upOne = up;
    upOne.count = 1;
    const TTurnRoundWithDir neighbourDown(TURN_NEIGHBOUR, F);
    struct Case
    {
        const char* what;
        int noteCount;
        TTurnWithDirVector turns;
        std::vector<int> pitches;
    };
    const Case cases[] = {
        {"one turn used again and again", 5, {upOne}, {20, 22, 25, 27, 29}},
        {"two turns in turn, the first one again", 5, {upOne, neighbourDown}, {20, 22, 21, 22, 25}},
        {"a single note gets the start pitch only", 1, {upOne}, {20}},
        {"a kind without a writer repeats", 3, {TTurnRoundWithDir(TURN_CHORD_REPEAT)}, {20, 20, 20}},
        {"no turns: every note repeats", 3, {}, {20, 20, 20}},
    };
    for (const Case& c : cases) {
        TTurnVector notes = Placeholders(c.noteCount);
        generator.GenerateMeasure(notes, 20, tonic, c.turns);
        EXPECT_EQ(Pitches(notes), c.pitches) << c.what;
    }
}

TEST_F(GeneratorTest, WrongTurnSchemeSizeLeavesTheMotiveAlone)
{
    TMotive motive = RoundTripMotive();
    motive.upbeat = 0;
    motive.notes = NoteList({{0, 20, 240}});
    ChangeCounter listener;
    motive.listener = &listener;
    const std::list<TNote> before = motive.notes;
    generator.Generate({120}, {{}, {}}, {TLight(20), TLight(20)}, motive);
    EXPECT_EQ(motive.notes, before);
    EXPECT_EQ(listener.changed, 0);
}

TEST_F(GeneratorTest, MeasureWithoutChordKeepsItsNotesAndGetsSharpsFromTheKey)
{
    TMotive motive(A_MINOR, TWO_FOUR, 60);
    // G on 24 without its sharp, flagged non-chord, in the upbeat measure.
    motive.notes = NoteList({{180, 24, 60, F}, {240, 20, 60, F}});
    motive.chords = {ChordAt(tonic, 240)};
    ChangeCounter listener;
    motive.listener = &listener;
    generator.Generate({90}, {{}, {TTurnRoundWithDir(TURN_SINGLE)}}, {TLight(30), TLight(25)}, motive);
    EXPECT_EQ(Shapes(motive.notes), (std::vector<Shape>{{180, 24, 60, F}, {240, 25, 90, T}, {330, 25, 90, T}}));
    EXPECT_TRUE(motive.notes.front().isSharp);
    EXPECT_EQ(listener.changed, 1);
}

// The kept note of the upbeat measure is held across the bar line to 300:
// the main measure is written from there, its 90-tick entries cut at 420.
TEST_F(GeneratorTest, MeasureAfterAKeptNoteHeldIntoItStartsWhereTheNoteEnds)
{
    TMotive motive(A_MINOR, TWO_FOUR, 60);
    motive.notes = NoteList({{180, 24, 120, F}, {300, 20, 60, F}});
    motive.chords = {ChordAt(tonic, 240)};
    generator.Generate({90}, {{}, {TTurnRoundWithDir(TURN_SINGLE)}}, {TLight(30), TLight(25)}, motive);
    EXPECT_EQ(Shapes(motive.notes), (std::vector<Shape>{{180, 24, 120, F}, {300, 25, 90, T}, {390, 25, 30, T}}));
}

TEST_F(GeneratorTest, MeasureWithOnlyRestsEndsEmpty)
{
    TMotive motive(A_MINOR, TWO_FOUR);
    motive.notes = NoteList({{0, 20, 240}});
    motive.chords = {ChordAt(tonic, 0)};
    generator.Generate({-60}, {{TTurnRoundWithDir(TURN_SINGLE)}}, {TLight(20)}, motive);
    EXPECT_TRUE(motive.notes.empty());
}

TEST_F(GeneratorTest, MissingLightIsTheLightOfAnEmptyMeasure)
{
    TMotive motive(A_MINOR, TWO_FOUR, 60);
    motive.chords = {ChordAt(tonic, 0), ChordAt(tonic, 240)};
    generator.Generate({60}, {{}, {}}, {TLight(29)}, motive);
    EXPECT_EQ(Shapes(motive.notes),
              (std::vector<Shape>{{180, 29, 60, T}, {240, 20, 60, T}, {300, 20, 60, T}, {360, 20, 60, T}}));
}

// Analysis and regeneration with the motive's own schemes give its notes back
// without a single draw.
TEST_F(GeneratorTest, RoundTripGivesTheSameNotesWithoutDrawing)
{
    const TMotive source = RoundTripMotive();
    dur_vector rhythm;
    std::vector<TLight> lights;
    MakeRhythmScheme(source, rhythm);
    MakeLightScheme(source, lights);
    const std::vector<TTurnWithDirVector> turns = AnalyseTurnScheme(source);
    EXPECT_EQ(lights, (std::vector<TLight>{TLight(20), TLight(24)}));

    TMotive motive = source;
    motive.notes.clear();
    SeedRandom(7);
    generator.Generate(rhythm, turns, lights, motive);
    EXPECT_EQ(motive.notes, source.notes);
    EXPECT_EQ(Shapes(motive.notes), Shapes(source.notes));
    EXPECT_EQ(DrawsMadeSince(7), 0);
}

TEST_F(GeneratorTest, RoundTripWithOtherLightsAndTheInvertedTurnScheme)
{
    const TMotive source = RoundTripMotive();
    dur_vector rhythm;
    MakeRhythmScheme(source, rhythm);
    std::vector<TTurnWithDirVector> turns = AnalyseTurnScheme(source);

    // Upbeat from 25: the next chord tone up is 27. Main measure from 33:
    // the run turns back at 34 and ends on 33, the neighbour goes to 34 and
    // back.
    const std::vector<Shape> movedUpNotes{{180, 25, 30, T}, {210, 27, 30, T}, {240, 33, 60, T}, {300, 34, 30, F},
                                          {330, 33, 30, T}, {360, 34, 30, F}, {390, 33, 30, T}};
    // Upbeat: a chord tone down, 18. Main measure: a run down from 24
    // through 23 to 22, a lower neighbour 21 and back to 22.
    const std::vector<Shape> invertedNotes{{180, 20, 30, T}, {210, 18, 30, T}, {240, 24, 60, T}, {300, 23, 30, F},
                                           {330, 22, 30, T}, {360, 21, 30, F}, {390, 22, 30, T}};
    struct Case
    {
        const char* what;
        std::vector<TLight> lights;
        bool inverted = false;
        std::vector<Shape> notes;
    };
    const Case cases[] = {
        {.what = "lights moved up", .lights = {TLight(25), TLight(33)}, .notes = movedUpNotes},
        {.what = "inverted turns", .lights = {TLight(20), TLight(24)}, .inverted = true, .notes = invertedNotes},
    };
    for (const Case& c : cases) {
        std::vector<TTurnWithDirVector> scheme = turns;
        if (c.inverted)
            InvertTurnScheme(scheme);
        TMotive motive = source;
        SeedRandom(7);
        generator.Generate(rhythm, scheme, c.lights, motive);
        EXPECT_EQ(Shapes(motive.notes), c.notes) << c.what;
        EXPECT_EQ(DrawsMadeSince(7), 0) << c.what;
    }
}

TEST_F(GeneratorTest, MeterWithoutLengthChangesNothing)
{
    TMotive motive(A_MINOR, TMeasure(2, 0));
    motive.notes = NoteList({{0, 20, 60}});
    motive.chords = {ChordAt(tonic, 0)};
    TMGenerator flat(A_MINOR, TMeasure(2, 0));
    flat.Generate({60}, {{TTurnRoundWithDir(TURN_SINGLE)}}, {TLight(25)}, motive);
    EXPECT_EQ(Shapes(motive.notes), (std::vector<Shape>{{0, 20, 60, T}}));
}
