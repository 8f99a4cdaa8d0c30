/*
 * Checks a chord as plain data and as a set of staff steps: its defaults, the search for chord
 * tones in a key, equality, copying, the makers of the chord types and the notes it sends. Steps
 * run from 0 to 41, seven to an octave, and the key turns a step into a scale degree, so a chord
 * covers other steps in another key. The makers are compared with two tables read side by side by
 * index, and then with the chord created from the same name. The audition tests send through a
 * port whose recorder keeps the bytes.
 */
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "midiport/player.h"
#include "model/chords.h"
#include "model/key.h"
#include "platform/midi/recording.h"
#include "support/recordingport.h"

namespace {

// D major: staff step 0 is scale degree 1.
const TKey D_MAJOR(2, false);
// C major: step 0 is scale degree 2, a D, so degree 1 falls on step 6.
const TKey C_MAJOR(0, false);

TChord Triad(int degree, int toneCount)
{
    return TChord(static_cast<std::int8_t>(degree), static_cast<std::int8_t>(toneCount), 0);
}

// The expected steps, found without the chord code: those whose place in the octave is listed. In
// D major remainder r is degree r + 1, so {0, 2, 4} gives 0 2 4 7 9 11 and so on up to 39.
std::vector<int> StepsWithRemainders(std::initializer_list<int> remainders)
{
    std::vector<int> steps;
    for (int step = 0; step < PITCH_COUNT; ++step)
        for (int r : remainders)
            if (step % 7 == r)
                steps.push_back(step);
    return steps;
}

// A chord's inversion, as the type names read: its tone count and the tone
// in its bass (0 the root).
struct Inversion
{
    int tones;
    int bassTone;
};

constexpr Inversion THREE{3, 0}, SIXTH{3, 1}, SIXTH_FOURTH{3, 2}, FOUR{4, 0}, SIXTH_FIFTH{4, 1}, FOURTH_THIRD{4, 2},
    SECOND{4, 3};

// How a type is built: its degree, inversion, doublings (root, third, fifth,
// seventh) in the order the constructor adds them and level in the harmonic
// order; a type follows only by its level, and is used in minor too, unless
// its row says otherwise.
struct CatalogueRow
{
    const char* name;
    TChord (*make)();
    int degree;
    Inversion inversion;
    // How often each tone occurs in the three upper voices, the bass left out, so the numbers of a
    // doubling add up to 3: {2, 1, 0, 0} is two roots and a third. Their order counts, as the test
    // compares by index.
    std::vector<std::array<int, 4>> doublings;
    int level;
    bool followsAny = false;
    bool inMinor = true;
};

// Names for the two optional columns. MAJOR_ONLY is false because the column it fills is inMinor;
// BY_LEVEL has to be written out where a row goes on to that last column.
constexpr bool FOLLOWS_ANY = true;
constexpr bool BY_LEVEL = false;
constexpr bool MAJOR_ONLY = false;

// The order has to match LOOKS row by row, since the catalogue test pairs the two by index. Types
// may share a level: the four forms of the dominant seventh chord have 17.
const std::vector<CatalogueRow> CATALOGUE = {
    {"TONIC_THREE_CHORD", MakeTonicThreeChord, 1, THREE, {{1, 1, 1, 0}, {2, 1, 0, 0}}, 1, FOLLOWS_ANY},
    {"TONIC_SIXTH_CHORD", MakeTonicSixthChord, 1, SIXTH, {{2, 0, 1, 0}, {1, 0, 2, 0}}, 2, FOLLOWS_ANY},
    {"TONIC_FOUR_CHORD", MakeTonicFourChord, 1, FOUR, {{0, 1, 1, 1}}, 3, FOLLOWS_ANY},
    {"TOPM_THREE_CHORD", MakeTopmThreeChord, 6, THREE, {{1, 1, 1, 0}, {0, 2, 1, 0}}, 4, FOLLOWS_ANY},
    {"TOPM_FOUR_CHORD", MakeTopmFourChord, 6, FOUR, {{0, 1, 1, 1}}, 5},
    {"SUBDOMINANT_THREE_CHORD", MakeSubdominantThreeChord, 4, THREE, {{1, 1, 1, 0}, {0, 1, 2, 0}}, 6},
    {"SUBDOMINANT_SIXTH_CHORD", MakeSubdominantSixthChord, 4, SIXTH, {{2, 0, 1, 0}, {1, 0, 2, 0}}, 7},
    {"SUBDOMINANT_FOUR_CHORD", MakeSubdominantFourChord, 4, FOUR, {{0, 1, 1, 1}}, 8},
    {"LOWINTRO_THREE_CHORD", MakeLowintroThreeChord, 2, THREE, {{1, 1, 1, 0}, {0, 2, 1, 0}}, 9, BY_LEVEL, MAJOR_ONLY},
    {"LOWINTRO_SIXTH_CHORD", MakeLowintroSixthChord, 2, SIXTH, {{1, 1, 1, 0}}, 10},
    {"LOWINTRO_FOUR_CHORD", MakeLowintroFourChord, 2, FOUR, {{0, 1, 1, 1}}, 11},
    {"LOWINTRO_SIXTH_FIFTH_CHORD", MakeLowintroSixthFifthChord, 2, SIXTH_FIFTH, {{1, 0, 1, 1}}, 11},
    {"LOWINTRO_FOURTH_THIRD_CHORD", MakeLowintroFourthThirdChord, 2, FOURTH_THIRD, {{1, 1, 0, 1}}, 11},
    {"LOWINTRO_SECOND_CHORD", MakeLowintroSecondChord, 2, SECOND, {{1, 1, 1, 0}}, 11},
    {"K_SIXTH_FOURTH_CHORD", MakeKSixthFourthChord, 1, SIXTH_FOURTH, {{1, 1, 1, 0}}, 12},
    {"LOWM_THREE_CHORD", MakeLowmThreeChord, 3, THREE, {{1, 1, 1, 0}, {0, 1, 2, 0}}, 13, FOLLOWS_ANY, MAJOR_ONLY},
    {"LOWM_FOUR_CHORD", MakeLowmFourChord, 3, FOUR, {{0, 1, 1, 1}}, 14},
    {"DOMINANT_THREE_CHORD", MakeDominantThreeChord, 5, THREE, {{1, 1, 1, 0}, {0, 1, 2, 0}}, 15},
    {"LOWM_SIXTH_CHORD", MakeLowmSixthChord, 3, SIXTH, {{1, 1, 1, 0}}, 15},
    {"DOMINANT_SIXTH_CHORD", MakeDominantSixthChord, 5, SIXTH, {{2, 0, 1, 0}, {1, 0, 2, 0}}, 16},
    {"DOMINANT_FOUR_CHORD", MakeDominantFourChord, 5, FOUR, {{0, 1, 1, 1}, {1, 1, 0, 1}}, 17},
    {"DOMINANT_SIXTH_FIFTH_CHORD", MakeDominantSixthFifthChord, 5, SIXTH_FIFTH, {{1, 0, 1, 1}}, 17},
    {"DOMINANT_FOURTH_THIRD_CHORD", MakeDominantFourthThirdChord, 5, FOURTH_THIRD, {{1, 1, 0, 1}}, 17},
    {"DOMINANT_SECOND_CHORD", MakeDominantSecondChord, 5, SECOND, {{1, 1, 1, 0}}, 17},
    {"TOPINTRO_SIXTH_CHORD", MakeTopintroSixthChord, 7, SIXTH, {{1, 1, 1, 0}}, 18},
    {"TOPINTRO_FOUR_CHORD", MakeTopintroFourChord, 7, FOUR, {{0, 1, 1, 1}}, 19},
    {"TOPINTRO_SIXTH_FIFTH_CHORD", MakeTopintroSixthFifthChord, 7, SIXTH_FIFTH, {{1, 0, 1, 1}}, 19},
    {"TOPINTRO_FOURTH_THIRD_CHORD", MakeTopintroFourthThirdChord, 7, FOURTH_THIRD, {{1, 1, 0, 1}}, 19},
    {"TOPINTRO_SECOND_CHORD", MakeTopintroSecondChord, 7, SECOND, {{1, 1, 1, 0}}, 19},
};

// How a type looks: its colour (red, green, blue) and the label rectangles
// of its degree and its figure.
struct LookRow
{
    const char* name;
    // Packed into one number with red lowest: {185, 255, 255} gives 185 + 256 * 255 + 65536 * 255,
    // which is 0xFFFFB9.
    std::array<std::uint32_t, 3> rgb;
    TGlyphRect degreeGlyph;
    TGlyphRect figureGlyph;
};

// The degree labels; K is the six-four chord's, and the sixth chords of
// degrees 2 and 3 have a form of their own.
constexpr TGlyphRect D1{49, 102, 56, 118}, D2{57, 102, 62, 118}, D3{66, 102, 75, 118}, D4{78, 102, 85, 118},
    D5{49, 122, 56, 138}, D6{59, 122, 70, 138}, D7{73, 122, 86, 138}, K{94, 98, 101, 114}, D2_SIXTH{102, 2, 114, 18},
    D3_SIXTH{116, 2, 128, 18};

// The figures; the sixth chords of degrees 2 and 3 show the small one.
namespace figure {
// They need the namespace because SIXTH and SECOND already name inversions above.
constexpr TGlyphRect TRIAD{48, 142, 62, 150}, SIXTH{65, 142, 70, 150}, SIX_FOUR{73, 142, 87, 150},
    SEVENTH{48, 154, 53, 162}, SIX_FIVE{56, 154, 70, 162}, FOUR_THREE{72, 154, 86, 162}, SECOND{48, 165, 53, 173},
    SMALL{48, 69, 49, 70};
} // namespace figure

// One row for each catalogue row, in the same order and under the same name. The forms of the
// seventh chord on degree 2, 5 or 7 share a colour and differ in their figure.
const std::vector<LookRow> LOOKS = {
    {"TONIC_THREE_CHORD", {185, 255, 255}, D1, figure::TRIAD},
    {"TONIC_SIXTH_CHORD", {223, 224, 255}, D1, figure::SIXTH},
    {"TONIC_FOUR_CHORD", {185, 220, 255}, D1, figure::SEVENTH},
    {"TOPM_THREE_CHORD", {208, 235, 199}, D6, figure::TRIAD},
    {"TOPM_FOUR_CHORD", {191, 231, 188}, D6, figure::SEVENTH},
    {"SUBDOMINANT_THREE_CHORD", {208, 235, 199}, D4, figure::TRIAD},
    {"SUBDOMINANT_SIXTH_CHORD", {193, 255, 200}, D4, figure::SIXTH},
    {"SUBDOMINANT_FOUR_CHORD", {198, 255, 183}, D4, figure::SEVENTH},
    {"LOWINTRO_THREE_CHORD", {189, 232, 217}, D2, figure::TRIAD},
    {"LOWINTRO_SIXTH_CHORD", {165, 226, 197}, D2_SIXTH, figure::SMALL},
    {"LOWINTRO_FOUR_CHORD", {165, 226, 197}, D2, figure::SEVENTH},
    {"LOWINTRO_SIXTH_FIFTH_CHORD", {165, 226, 197}, D2, figure::SIX_FIVE},
    {"LOWINTRO_FOURTH_THIRD_CHORD", {165, 226, 197}, D2, figure::FOUR_THREE},
    {"LOWINTRO_SECOND_CHORD", {165, 226, 197}, D2, figure::SECOND},
    {"K_SIXTH_FOURTH_CHORD", {243, 203, 254}, K, figure::SIX_FOUR},
    {"LOWM_THREE_CHORD", {250, 216, 244}, D3, figure::TRIAD},
    {"LOWM_FOUR_CHORD", {249, 208, 241}, D3, figure::SEVENTH},
    {"DOMINANT_THREE_CHORD", {253, 204, 227}, D5, figure::TRIAD},
    {"LOWM_SIXTH_CHORD", {253, 204, 228}, D3_SIXTH, figure::SMALL},
    {"DOMINANT_SIXTH_CHORD", {251, 206, 227}, D5, figure::SIXTH},
    {"DOMINANT_FOUR_CHORD", {252, 194, 222}, D5, figure::SEVENTH},
    {"DOMINANT_SIXTH_FIFTH_CHORD", {252, 194, 222}, D5, figure::SIX_FIVE},
    {"DOMINANT_FOURTH_THIRD_CHORD", {252, 194, 222}, D5, figure::FOUR_THREE},
    {"DOMINANT_SECOND_CHORD", {252, 194, 222}, D5, figure::SECOND},
    {"TOPINTRO_SIXTH_CHORD", {252, 214, 215}, D7, figure::SIXTH},
    {"TOPINTRO_FOUR_CHORD", {252, 207, 208}, D7, figure::SEVENTH},
    {"TOPINTRO_SIXTH_FIFTH_CHORD", {252, 207, 208}, D7, figure::SIX_FIVE},
    {"TOPINTRO_FOURTH_THIRD_CHORD", {252, 207, 208}, D7, figure::FOUR_THREE},
    {"TOPINTRO_SECOND_CHORD", {252, 207, 208}, D7, figure::SECOND},
};

// Compares what a maker or a copy must reproduce, field by field, since == on chords looks at
// type, time and voices alone. Arrangements, their counts and the soprano motions are left out, so
// a test that needs them checks them itself.
bool SameConstructedFields(const TChord& a, const TChord& b)
{
    if (a.doublings.size() != b.doublings.size())
        return false;
    for (std::size_t i = 0; i < a.doublings.size(); ++i)
        if (a.doublings[i].counts != b.doublings[i].counts)
            return false;
    return a.typeName == b.typeName && a.degree == b.degree && a.toneCount == b.toneCount && a.bassTone == b.bassTone
           && a.level == b.level && a.followsAny == b.followsAny && a.inMajor == b.inMajor && a.inMinor == b.inMinor
           && a.color == b.color && a.degreeGlyph == b.degreeGlyph && a.figureGlyph == b.figureGlyph
           && a.voices == b.voices && a.referenceBass == b.referenceBass && a.preferLowerBass == b.preferLowerBass
           && a.time == b.time;
}

// Holds for a chord without a type, whatever its shape: degree, tone count and bass tone are not
// looked at, so a chord made as (5, 4, 2) passes like the default one.
void ExpectEmptyChord(const TChord& chord)
{
    EXPECT_TRUE(chord.typeName.empty());
    EXPECT_TRUE(chord.doublings.empty());
    EXPECT_TRUE(chord.arrangements.empty());
    EXPECT_TRUE(chord.arrangementCounts.empty());
    EXPECT_EQ(chord.voices, (TVoices{-1, -1, -1, -1}));
    EXPECT_EQ(chord.referenceBass, -1);
    EXPECT_FALSE(chord.preferLowerBass);
}

using ChordAudition = RecordingPortTest;

} // namespace

TEST(Chord, EveryFieldStartsDefined)
{
    const TChord chord;
    ExpectEmptyChord(chord);
    EXPECT_EQ(chord.time, 0);
    EXPECT_EQ(chord.degree, 1);
    EXPECT_EQ(chord.toneCount, 3);
    EXPECT_EQ(chord.bassTone, 0);
    EXPECT_EQ(chord.level, 0);
    EXPECT_EQ(chord.color, 0xFFFFFFu);
    EXPECT_EQ(chord.degreeGlyph, TGlyphRect{});
    EXPECT_EQ(chord.figureGlyph, TGlyphRect{});
    EXPECT_FALSE(chord.followsAny);
    EXPECT_FALSE(chord.IsVoiced());
    EXPECT_EQ(chord.GetArrangementCount(), 0);
    for (bool motion : chord.sopranoMotions)
        EXPECT_FALSE(motion);

    // The shape constructor gives no doublings, so building arrangements for such a chord would
    // file nothing.
    const TChord shaped(5, 4, 2);
    EXPECT_EQ(shaped.degree, 5);
    EXPECT_EQ(shaped.toneCount, 4);
    EXPECT_EQ(shaped.bassTone, 2);
    EXPECT_TRUE(shaped.inMajor);
    EXPECT_TRUE(shaped.inMinor);
    ExpectEmptyChord(shaped);
}

TEST(Chord, ChordToneMapFollowsDegreeToneCountAndKey)
{
    EXPECT_EQ(Triad(1, 3).GetChordTones(D_MAJOR), StepsWithRemainders({0, 2, 4}));
    EXPECT_EQ(Triad(1, 4).GetChordTones(D_MAJOR), StepsWithRemainders({0, 2, 4, 6}));

    // Seventh chords on degrees 6 and 7 wrap their tones past degree 7.
    struct Case
    {
        int degree;
        std::set<int> toneDegrees;
    };
    // Tones go up by two degrees: 6, 8, 10, 12 become 6, 1, 3, 5 once 7 is taken off.
    for (const Case& c : {Case{6, {6, 1, 3, 5}}, Case{7, {7, 2, 4, 6}}}) {
        for (const TKey& key : {D_MAJOR, C_MAJOR, TKey(-4, true)}) {
            const TChord chord = Triad(c.degree, 4);
            // Left without values, so MarkChordTones has to write every entry, the false ones too,
            // before the loop reads them.
            std::array<bool, PITCH_COUNT> map;
            chord.MarkChordTones(map, key);
            for (int step = 0; step < PITCH_COUNT; ++step) {
                EXPECT_EQ(map[step], c.toneDegrees.count(key.GetDegree(step)) == 1) << "step " << step;
                EXPECT_EQ(chord.IsChordTone(step, key), map[step]);
            }
        }
    }
}

TEST(Chord, SearchesAboveAndBelow)
{
    const TChord tonic = Triad(1, 3); // chord tones 0 2 4 7 9 11 ... 35 37 39
    // The last argument is how many tones to move: from 4 one move gives 7 and two give 9. The
    // start need not be a chord tone and is not counted.
    EXPECT_EQ(tonic.GetChordToneAbove(4, D_MAJOR, 1), 7);
    EXPECT_EQ(tonic.GetChordToneAbove(4, D_MAJOR, 2), 9);
    EXPECT_EQ(tonic.GetChordToneAbove(5, D_MAJOR, 1), 7);
    // No move gives the start back, here 5 though it is no chord tone; a start above the staff, as
    // 45 below, still gives NO_STEP.
    EXPECT_EQ(tonic.GetChordToneAbove(5, D_MAJOR, 0), 5);
    EXPECT_EQ(tonic.GetChordToneAbove(39, D_MAJOR, 1), NO_STEP);
    EXPECT_EQ(tonic.GetChordToneAbove(41, D_MAJOR, 1), NO_STEP);
    EXPECT_EQ(tonic.GetChordToneAbove(45, D_MAJOR, 0), NO_STEP);
    EXPECT_EQ(tonic.GetChordToneBelow(7, D_MAJOR, 2), 2);
    EXPECT_EQ(tonic.GetChordToneBelow(0, D_MAJOR, 1), NO_STEP);
    EXPECT_EQ(tonic.GetChordToneBelow(41, D_MAJOR, 1), 39);

    EXPECT_EQ(tonic.GetNonChordToneAbove(4, D_MAJOR, 1), 5);
    EXPECT_EQ(tonic.GetNonChordToneAbove(4, D_MAJOR, 2), 6);
    EXPECT_EQ(tonic.GetNonChordToneAbove(40, D_MAJOR, 1), 41);
    EXPECT_EQ(tonic.GetNonChordToneAbove(41, D_MAJOR, 1), NO_STEP);
    EXPECT_EQ(tonic.GetNonChordToneBelow(1, D_MAJOR, 1), NO_STEP);
    EXPECT_EQ(tonic.GetNonChordToneBelow(7, D_MAJOR, 1), 6);

    // Counts the moves from the first step to the second, in either direction: the start is left
    // out and the end is counted. From 0 to 14 they go to 2 4 7 9 11 14, six in all.
    EXPECT_EQ(tonic.CountChordTonesBetween(9, 9, D_MAJOR), 0);
    EXPECT_EQ(tonic.CountChordTonesBetween(9, 11, D_MAJOR), 1);
    EXPECT_EQ(tonic.CountChordTonesBetween(0, 14, D_MAJOR), 6);
    EXPECT_EQ(tonic.CountChordTonesBetween(14, 0, D_MAJOR), 6);
    // 37, 39, then the move that finds nothing.
    EXPECT_EQ(tonic.CountChordTonesBetween(35, 41, D_MAJOR), 3);
    // Downwards too the move that finds nothing is counted: 0 is the first, and the second fails.
    EXPECT_EQ(tonic.CountChordTonesBetween(2, -5, D_MAJOR), 2);
    EXPECT_EQ(tonic.CountNonChordStepsBetween(0, 6, D_MAJOR), 4);
    EXPECT_EQ(tonic.CountNonChordStepsBetween(6, 1, D_MAJOR), 3);
}

TEST(Chord, StepsOffTheStaffAndMalformedChordsEndEverySearch)
{
    const TChord tonic = Triad(1, 3);
    // 42 is the first step above the staff; its remainder 0 would make it a root if the range were
    // not checked.
    for (int step : {-1, -100, 42, 1000})
        EXPECT_FALSE(tonic.IsChordTone(step, D_MAJOR)) << step;
    // A start far off the staff is accepted: the search comes in at the nearer end and finds the
    // first chord tone there.
    EXPECT_EQ(tonic.GetChordToneAbove(-1000, D_MAJOR, 1), 0);
    EXPECT_EQ(tonic.GetChordToneBelow(1000000, D_MAJOR, 1), 39);
    EXPECT_EQ(tonic.GetChordToneAbove(3, D_MAJOR, 1000000000), NO_STEP);

    // Too many tones or none, and degrees outside 1 to 7. Such a chord has no tones, so each step
    // is a non-chord tone and two moves from 0 give 2. The count of 1 is the single move that
    // finds nothing and ends the count.
    for (const TChord& chord : {Triad(1, 5), Triad(1, 0), Triad(0, 3), Triad(8, 4), Triad(-3, 3)}) {
        EXPECT_TRUE(chord.GetChordTones(D_MAJOR).empty());
        EXPECT_EQ(chord.GetChordToneAbove(0, D_MAJOR, 1), NO_STEP);
        EXPECT_EQ(chord.GetChordToneBelow(41, D_MAJOR, 1), NO_STEP);
        EXPECT_EQ(chord.GetNonChordToneAbove(0, D_MAJOR, 2), 2);
        EXPECT_EQ(chord.CountChordTonesBetween(0, 41, D_MAJOR), 1);
        EXPECT_EQ(chord.CountChordTonesBetween(41, 0, D_MAJOR), 1);
    }
}

TEST(Chord, EqualityLooksAtTypeTimeAndVoicesOnly)
{
    TChord a = MakeTonicThreeChord();
    a.time = 240;
    a.SetVoices({14, 11, 9, 7});
    TChord b = a;
    // Together with the next lines this gives b other arrangements, colour, bass reference and
    // level, and it still equals a.
    b.BuildArrangements(D_MAJOR, 13, 34);
    b.color = 0;
    b.SetBassReference(3, true);
    b.level = 7;
    EXPECT_TRUE(a == b);

    TChord later = a;
    later.time = 480;
    TChord otherVoice = a;
    otherVoice.voices[3] = 0;
    TChord otherType = MakeTonicSixthChord();
    otherType.time = a.time;
    otherType.voices = a.voices;
    EXPECT_FALSE(a == later);
    EXPECT_FALSE(a == otherVoice);
    EXPECT_FALSE(a == otherType);

    EXPECT_TRUE(CompareChordsByTime(a, later));
    EXPECT_FALSE(CompareChordsByTime(later, a));
    // Equal times put neither chord first, as a comparison used for sorting has to answer.
    EXPECT_FALSE(CompareChordsByTime(a, b));
    TChord early = a;
    early.time = -30;
    EXPECT_TRUE(CompareChordsByTime(early, a));
}

TEST(Chord, CopiesAreDeepAndSelfAssignmentChangesNothing)
{
    TChord source = MakeTonicThreeChord();
    // One soprano, step 14, keeps the numbers small: two arrangements for the first doubling and
    // three for the second, five in all.
    source.BuildArrangements(D_MAJOR, 14, 14);
    source.SetVoices({14, 11, 9, 7});

    TChord copy = source;
    // The changes hit the copy at different depths: a value inside a map, a whole map, a doubling
    // and a count. If the chords shared storage, the checks on source would see it.
    copy.arrangements[0].begin()->second.upper[1] = 5;
    copy.arrangements[1].clear();
    copy.doublings[0].counts[0] = 3;
    copy.arrangementCounts[0] = 9;
    EXPECT_EQ(source.arrangements[0].begin()->second.upper[1], 11);
    EXPECT_EQ(source.arrangements[1].size(), 3u);
    EXPECT_EQ(source.doublings[0].counts[0], 1);
    EXPECT_EQ(source.GetArrangementCount(), 5);

    TChord assigned;
    assigned.CopyFrom(source);
    EXPECT_TRUE(SameConstructedFields(assigned, source));
    EXPECT_EQ(assigned.arrangements[1].size(), 3u);

    const TChord before = source;
    // alias is source under another name, so both calls below copy the chord onto itself. A copy
    // that cleared its target first would lose the arrangements, which is why their sizes are
    // checked besides the fields.
    TChord& alias = source;
    source = alias;
    source.CopyFrom(alias);
    EXPECT_TRUE(SameConstructedFields(source, before));
    EXPECT_EQ(source.arrangements[0].size(), 2u);
    EXPECT_EQ(source.arrangementCounts, before.arrangementCounts);
}

TEST(Chord, SmallOperations)
{
    TChord chord = MakeDominantThreeChord();
    EXPECT_FALSE(chord.IsVoiced());
    chord.SetVoices({13, 11, 8, 4});
    EXPECT_TRUE(chord.IsVoiced());
    EXPECT_TRUE(chord.HasVoices({13, 11, 8, 4}));
    EXPECT_FALSE(chord.HasVoices({13, 11, 8, -1}));
    chord.ClearVoices();
    EXPECT_EQ(chord.voices, (TVoices{-1, -1, -1, -1}));

    chord.SetBassReference(9, true);
    EXPECT_EQ(chord.referenceBass, 9);
    EXPECT_TRUE(chord.preferLowerBass);

    std::ostringstream text;
    MakeDominantFourthThirdChord().PrintDebug(text);
    EXPECT_EQ(text.str(), "Chord: Base:5 Tone Count:4 Bass:2\n");
}

TEST(ChordCatalogue, EveryTypeAsTheTableGivesIt)
{
    ASSERT_EQ(CATALOGUE.size(), 29u);
    ASSERT_EQ(LOOKS.size(), CATALOGUE.size());
    const TKey major(0, false);
    const TKey minor(0, true);
    for (std::size_t type = 0; type < CATALOGUE.size(); ++type) {
        const CatalogueRow& row = CATALOGUE[type];
        const LookRow& look = LOOKS[type];
        SCOPED_TRACE(row.name);
        // Stops at the first row where the tables have drifted apart, before looks are checked
        // against the wrong type.
        ASSERT_STREQ(look.name, row.name);
        const TChord chord = row.make();
        EXPECT_EQ(chord.typeName, row.name);
        EXPECT_EQ(chord.degree, row.degree);
        EXPECT_EQ(chord.toneCount, row.inversion.tones);
        EXPECT_EQ(chord.bassTone, row.inversion.bassTone);
        ASSERT_EQ(chord.doublings.size(), row.doublings.size());
        for (std::size_t i = 0; i < row.doublings.size(); ++i)
            EXPECT_EQ(chord.doublings[i].counts, row.doublings[i]);
        EXPECT_EQ(chord.level, row.level);
        EXPECT_EQ(chord.followsAny, row.followsAny);
        EXPECT_TRUE(chord.inMajor);
        EXPECT_EQ(chord.inMinor, row.inMinor);
        EXPECT_TRUE(chord.IsUsableIn(major));
        // IsUsableIn answers by the key's mode, so a major-only type is refused here.
        EXPECT_EQ(chord.IsUsableIn(minor), row.inMinor);
        EXPECT_EQ(chord.color, look.rgb[0] + 256 * look.rgb[1] + 65536 * look.rgb[2]);
        EXPECT_EQ(chord.degreeGlyph, look.degreeGlyph);
        EXPECT_EQ(chord.figureGlyph, look.figureGlyph);
        EXPECT_EQ(chord.GetArrangementCount(), 0);
        EXPECT_TRUE(chord.arrangements.empty());
        EXPECT_FALSE(chord.IsVoiced());
        EXPECT_EQ(chord.referenceBass, -1);

        const TChord byName = CreateChordByType(row.name);
        EXPECT_TRUE(SameConstructedFields(byName, chord));
    }
}

TEST(ChordCatalogue, NamesMatchExactlyOrGiveTheEmptyChord)
{
    for (const char* name : {"tonic_three_chord", "TONIC_THREE_CHORD ", " TONIC_THREE_CHORD", "TONIC_THREE", "",
                             "Tonic_Three_Chord", "TONIC_THREE_CHORD\n"}) {
        SCOPED_TRACE(name);
        const TChord chord = CreateChordByType(name);
        ExpectEmptyChord(chord);
    }
    // The name has 16 characters; with the length 18 the string also holds the zero and the X, so
    // a comparison that stopped at the zero would wrongly match.
    EXPECT_TRUE(CreateChordByType(std::string("LOWM_THREE_CHORD\0X", 18)).typeName.empty());
}

TEST_F(ChordAudition, VoicesSoundOnTheEditChordChannelInVoiceOrder)
{
    // C major: staff steps 0 to 7 sound 26 28 29 31 33 35 36 38.
    TChord chord = MakeTonicThreeChord();
    chord.SetVoices({14, 11, 9, 7});
    chord.SendNoteOn(&port, C_MAJOR);
    chord.SendNoteOff(&port, C_MAJOR);
    // Step 14 is two octaves above 26, so 50; 11, 9 and 7 give 45, 41 and 38. Status 0x94 is note
    // on, channel 4. The soprano has velocity 100, the inner voices 80 and the bass 120, and the
    // note offs repeat them.
    EXPECT_EQ(recorder.Bytes(), (std::vector<std::uint8_t>{0x94, 50, 100, 0x94, 45, 80, 0x94, 41, 80, 0x94, 38, 120,
                                                           0x84, 50, 100, 0x84, 45, 80, 0x84, 41, 80, 0x84, 38, 120}));
}

TEST_F(ChordAudition, AnUnvoicedChordIsSilentAndVoicesOffTheStaffAreLeftOut)
{
    TChord unvoiced = MakeTonicThreeChord();
    // The missing soprano leaves the chord unvoiced, so the three good voices stay silent too.
    unvoiced.SetVoices({-1, 11, 9, 7});
    unvoiced.SendNoteOn(&port, C_MAJOR);
    unvoiced.SendNoteOff(&port, C_MAJOR);
    EXPECT_TRUE(recorder.Bytes().empty());

    TChord damaged = MakeTonicThreeChord();
    // With the soprano set the chord sounds; 42 and -1 are skipped one by one, and the bass keeps
    // its velocity 120 although it is now the second note sent.
    damaged.SetVoices({14, 42, -1, 7});
    damaged.SendNoteOn(&port, C_MAJOR);
    damaged.SendNoteOff(&port, C_MAJOR);
    EXPECT_EQ(recorder.Bytes(),
              (std::vector<std::uint8_t>{0x94, 50, 100, 0x94, 38, 120, 0x84, 50, 100, 0x84, 38, 120}));
}
