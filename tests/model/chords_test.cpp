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
const TKey C_MAJOR(0, false);

TChord Triad(int degree, int toneCount)
{
    return TChord(static_cast<std::int8_t>(degree), static_cast<std::int8_t>(toneCount), 0);
}

std::vector<int> StepsWithRemainders(std::initializer_list<int> remainders)
{
    std::vector<int> steps;
    for (int step = 0; step < PITCH_COUNT; ++step)
        for (int r : remainders)
            if (step % 7 == r)
                steps.push_back(step);
    return steps;
}

struct CatalogueRow
{
    const char* name;
    TChord (*make)();
    int degree;
    int tones;
    int bassTone;
    std::vector<std::array<int, 4>> doublings;
    int level;
    bool followsAny;
    bool inMinor;
    std::array<std::uint32_t, 3> rgb;
    TGlyphRect degreeGlyph;
    TGlyphRect figureGlyph;
};

// Label rectangles of the catalogue.
constexpr TGlyphRect D1{49, 102, 56, 118}, D2{57, 102, 62, 118}, D3{66, 102, 75, 118}, D4{78, 102, 85, 118},
    D5{49, 122, 56, 138}, D6{59, 122, 70, 138}, D7{73, 122, 86, 138}, K{94, 98, 101, 114}, D2_SIXTH{102, 2, 114, 18},
    D3_SIXTH{116, 2, 128, 18}, TRIAD{48, 142, 62, 150}, SIXTH{65, 142, 70, 150}, SIX_FOUR{73, 142, 87, 150},
    SEVENTH{48, 154, 53, 162}, SIX_FIVE{56, 154, 70, 162}, FOUR_THREE{72, 154, 86, 162}, SECOND{48, 165, 53, 173},
    SMALL{48, 69, 49, 70};

const std::vector<CatalogueRow> CATALOGUE = {
    {"TONIC_THREE_CHORD",
     MakeTonicThreeChord,
     1,
     3,
     0,
     {{1, 1, 1, 0}, {2, 1, 0, 0}},
     1,
     true,
     true,
     {185, 255, 255},
     D1,
     TRIAD},
    {"TONIC_SIXTH_CHORD",
     MakeTonicSixthChord,
     1,
     3,
     1,
     {{2, 0, 1, 0}, {1, 0, 2, 0}},
     2,
     true,
     true,
     {223, 224, 255},
     D1,
     SIXTH},
    {"TONIC_FOUR_CHORD", MakeTonicFourChord, 1, 4, 0, {{0, 1, 1, 1}}, 3, true, true, {185, 220, 255}, D1, SEVENTH},
    {"TOPM_THREE_CHORD",
     MakeTopmThreeChord,
     6,
     3,
     0,
     {{1, 1, 1, 0}, {0, 2, 1, 0}},
     4,
     true,
     true,
     {208, 235, 199},
     D6,
     TRIAD},
    {"TOPM_FOUR_CHORD", MakeTopmFourChord, 6, 4, 0, {{0, 1, 1, 1}}, 5, false, true, {191, 231, 188}, D6, SEVENTH},
    {"SUBDOMINANT_THREE_CHORD",
     MakeSubdominantThreeChord,
     4,
     3,
     0,
     {{1, 1, 1, 0}, {0, 1, 2, 0}},
     6,
     false,
     true,
     {208, 235, 199},
     D4,
     TRIAD},
    {"SUBDOMINANT_SIXTH_CHORD",
     MakeSubdominantSixthChord,
     4,
     3,
     1,
     {{2, 0, 1, 0}, {1, 0, 2, 0}},
     7,
     false,
     true,
     {193, 255, 200},
     D4,
     SIXTH},
    {"SUBDOMINANT_FOUR_CHORD",
     MakeSubdominantFourChord,
     4,
     4,
     0,
     {{0, 1, 1, 1}},
     8,
     false,
     true,
     {198, 255, 183},
     D4,
     SEVENTH},
    {"LOWINTRO_THREE_CHORD",
     MakeLowintroThreeChord,
     2,
     3,
     0,
     {{1, 1, 1, 0}, {0, 2, 1, 0}},
     9,
     false,
     false,
     {189, 232, 217},
     D2,
     TRIAD},
    {"LOWINTRO_SIXTH_CHORD",
     MakeLowintroSixthChord,
     2,
     3,
     1,
     {{1, 1, 1, 0}},
     10,
     false,
     true,
     {165, 226, 197},
     D2_SIXTH,
     SMALL},
    {"LOWINTRO_FOUR_CHORD",
     MakeLowintroFourChord,
     2,
     4,
     0,
     {{0, 1, 1, 1}},
     11,
     false,
     true,
     {165, 226, 197},
     D2,
     SEVENTH},
    {"LOWINTRO_SIXTH_FIFTH_CHORD",
     MakeLowintroSixthFifthChord,
     2,
     4,
     1,
     {{1, 0, 1, 1}},
     11,
     false,
     true,
     {165, 226, 197},
     D2,
     SIX_FIVE},
    {"LOWINTRO_FOURTH_THIRD_CHORD",
     MakeLowintroFourthThirdChord,
     2,
     4,
     2,
     {{1, 1, 0, 1}},
     11,
     false,
     true,
     {165, 226, 197},
     D2,
     FOUR_THREE},
    {"LOWINTRO_SECOND_CHORD",
     MakeLowintroSecondChord,
     2,
     4,
     3,
     {{1, 1, 1, 0}},
     11,
     false,
     true,
     {165, 226, 197},
     D2,
     SECOND},
    {"K_SIXTH_FOURTH_CHORD",
     MakeKSixthFourthChord,
     1,
     3,
     2,
     {{1, 1, 1, 0}},
     12,
     false,
     true,
     {243, 203, 254},
     K,
     SIX_FOUR},
    {"LOWM_THREE_CHORD",
     MakeLowmThreeChord,
     3,
     3,
     0,
     {{1, 1, 1, 0}, {0, 1, 2, 0}},
     13,
     true,
     false,
     {250, 216, 244},
     D3,
     TRIAD},
    {"LOWM_FOUR_CHORD", MakeLowmFourChord, 3, 4, 0, {{0, 1, 1, 1}}, 14, false, true, {249, 208, 241}, D3, SEVENTH},
    {"DOMINANT_THREE_CHORD",
     MakeDominantThreeChord,
     5,
     3,
     0,
     {{1, 1, 1, 0}, {0, 1, 2, 0}},
     15,
     false,
     true,
     {253, 204, 227},
     D5,
     TRIAD},
    {"LOWM_SIXTH_CHORD",
     MakeLowmSixthChord,
     3,
     3,
     1,
     {{1, 1, 1, 0}},
     15,
     false,
     true,
     {253, 204, 228},
     D3_SIXTH,
     SMALL},
    {"DOMINANT_SIXTH_CHORD",
     MakeDominantSixthChord,
     5,
     3,
     1,
     {{2, 0, 1, 0}, {1, 0, 2, 0}},
     16,
     false,
     true,
     {251, 206, 227},
     D5,
     SIXTH},
    {"DOMINANT_FOUR_CHORD",
     MakeDominantFourChord,
     5,
     4,
     0,
     {{0, 1, 1, 1}, {1, 1, 0, 1}},
     17,
     false,
     true,
     {252, 194, 222},
     D5,
     SEVENTH},
    {"DOMINANT_SIXTH_FIFTH_CHORD",
     MakeDominantSixthFifthChord,
     5,
     4,
     1,
     {{1, 0, 1, 1}},
     17,
     false,
     true,
     {252, 194, 222},
     D5,
     SIX_FIVE},
    {"DOMINANT_FOURTH_THIRD_CHORD",
     MakeDominantFourthThirdChord,
     5,
     4,
     2,
     {{1, 1, 0, 1}},
     17,
     false,
     true,
     {252, 194, 222},
     D5,
     FOUR_THREE},
    {"DOMINANT_SECOND_CHORD",
     MakeDominantSecondChord,
     5,
     4,
     3,
     {{1, 1, 1, 0}},
     17,
     false,
     true,
     {252, 194, 222},
     D5,
     SECOND},
    {"TOPINTRO_SIXTH_CHORD",
     MakeTopintroSixthChord,
     7,
     3,
     1,
     {{1, 1, 1, 0}},
     18,
     false,
     true,
     {252, 214, 215},
     D7,
     SIXTH},
    {"TOPINTRO_FOUR_CHORD",
     MakeTopintroFourChord,
     7,
     4,
     0,
     {{0, 1, 1, 1}},
     19,
     false,
     true,
     {252, 207, 208},
     D7,
     SEVENTH},
    {"TOPINTRO_SIXTH_FIFTH_CHORD",
     MakeTopintroSixthFifthChord,
     7,
     4,
     1,
     {{1, 0, 1, 1}},
     19,
     false,
     true,
     {252, 207, 208},
     D7,
     SIX_FIVE},
    {"TOPINTRO_FOURTH_THIRD_CHORD",
     MakeTopintroFourthThirdChord,
     7,
     4,
     2,
     {{1, 1, 0, 1}},
     19,
     false,
     true,
     {252, 207, 208},
     D7,
     FOUR_THREE},
    {"TOPINTRO_SECOND_CHORD",
     MakeTopintroSecondChord,
     7,
     4,
     3,
     {{1, 1, 1, 0}},
     19,
     false,
     true,
     {252, 207, 208},
     D7,
     SECOND},
};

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
    for (const Case& c : {Case{6, {6, 1, 3, 5}}, Case{7, {7, 2, 4, 6}}}) {
        for (const TKey& key : {D_MAJOR, C_MAJOR, TKey(-4, true)}) {
            const TChord chord = Triad(c.degree, 4);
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
    EXPECT_EQ(tonic.GetChordToneAbove(4, D_MAJOR, 1), 7);
    EXPECT_EQ(tonic.GetChordToneAbove(4, D_MAJOR, 2), 9);
    EXPECT_EQ(tonic.GetChordToneAbove(5, D_MAJOR, 1), 7);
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

    EXPECT_EQ(tonic.CountChordTonesBetween(9, 9, D_MAJOR), 0);
    EXPECT_EQ(tonic.CountChordTonesBetween(9, 11, D_MAJOR), 1);
    EXPECT_EQ(tonic.CountChordTonesBetween(0, 14, D_MAJOR), 6);
    EXPECT_EQ(tonic.CountChordTonesBetween(14, 0, D_MAJOR), 6);
    // 37, 39, then the move that finds nothing.
    EXPECT_EQ(tonic.CountChordTonesBetween(35, 41, D_MAJOR), 3);
    EXPECT_EQ(tonic.CountChordTonesBetween(2, -5, D_MAJOR), 2);
    EXPECT_EQ(tonic.CountNonChordStepsBetween(0, 6, D_MAJOR), 4);
    EXPECT_EQ(tonic.CountNonChordStepsBetween(6, 1, D_MAJOR), 3);
}

TEST(Chord, StepsOffTheStaffAndMalformedChordsEndEverySearch)
{
    const TChord tonic = Triad(1, 3);
    for (int step : {-1, -100, 42, 1000})
        EXPECT_FALSE(tonic.IsChordTone(step, D_MAJOR)) << step;
    EXPECT_EQ(tonic.GetChordToneAbove(-1000, D_MAJOR, 1), 0);
    EXPECT_EQ(tonic.GetChordToneBelow(1000000, D_MAJOR, 1), 39);
    EXPECT_EQ(tonic.GetChordToneAbove(3, D_MAJOR, 1000000000), NO_STEP);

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
    EXPECT_FALSE(CompareChordsByTime(a, b));
    TChord early = a;
    early.time = -30;
    EXPECT_TRUE(CompareChordsByTime(early, a));
}

TEST(Chord, CopiesAreDeepAndSelfAssignmentChangesNothing)
{
    TChord source = MakeTonicThreeChord();
    source.BuildArrangements(D_MAJOR, 14, 14);
    source.SetVoices({14, 11, 9, 7});

    TChord copy = source;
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
    const TKey major(0, false);
    const TKey minor(0, true);
    for (const CatalogueRow& row : CATALOGUE) {
        SCOPED_TRACE(row.name);
        const TChord chord = row.make();
        EXPECT_EQ(chord.typeName, row.name);
        EXPECT_EQ(chord.degree, row.degree);
        EXPECT_EQ(chord.toneCount, row.tones);
        EXPECT_EQ(chord.bassTone, row.bassTone);
        ASSERT_EQ(chord.doublings.size(), row.doublings.size());
        for (std::size_t i = 0; i < row.doublings.size(); ++i)
            EXPECT_EQ(chord.doublings[i].counts, row.doublings[i]);
        EXPECT_EQ(chord.level, row.level);
        EXPECT_EQ(chord.followsAny, row.followsAny);
        EXPECT_TRUE(chord.inMajor);
        EXPECT_EQ(chord.inMinor, row.inMinor);
        EXPECT_TRUE(chord.IsUsableIn(major));
        EXPECT_EQ(chord.IsUsableIn(minor), row.inMinor);
        EXPECT_EQ(chord.color, row.rgb[0] + 256 * row.rgb[1] + 65536 * row.rgb[2]);
        EXPECT_EQ(chord.degreeGlyph, row.degreeGlyph);
        EXPECT_EQ(chord.figureGlyph, row.figureGlyph);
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
    EXPECT_TRUE(CreateChordByType(std::string("LOWM_THREE_CHORD\0X", 18)).typeName.empty());
}

TEST_F(ChordAudition, VoicesSoundOnTheEditChordChannelInVoiceOrder)
{
    // C major: staff steps 0 to 7 sound 26 28 29 31 33 35 36 38.
    TChord chord = MakeTonicThreeChord();
    chord.SetVoices({14, 11, 9, 7});
    chord.SendNoteOn(&port, C_MAJOR);
    chord.SendNoteOff(&port, C_MAJOR);
    EXPECT_EQ(recorder.Bytes(), (std::vector<std::uint8_t>{0x94, 50, 100, 0x94, 45, 80, 0x94, 41, 80, 0x94, 38, 120,
                                                           0x84, 50, 100, 0x84, 45, 80, 0x84, 41, 80, 0x84, 38, 120}));
}

TEST_F(ChordAudition, AnUnvoicedChordIsSilentAndVoicesOffTheStaffAreLeftOut)
{
    TChord unvoiced = MakeTonicThreeChord();
    unvoiced.SetVoices({-1, 11, 9, 7});
    unvoiced.SendNoteOn(&port, C_MAJOR);
    unvoiced.SendNoteOff(&port, C_MAJOR);
    EXPECT_TRUE(recorder.Bytes().empty());

    TChord damaged = MakeTonicThreeChord();
    damaged.SetVoices({14, 42, -1, 7});
    damaged.SendNoteOn(&port, C_MAJOR);
    damaged.SendNoteOff(&port, C_MAJOR);
    EXPECT_EQ(recorder.Bytes(),
              (std::vector<std::uint8_t>{0x94, 50, 100, 0x94, 38, 120, 0x84, 50, 100, 0x84, 38, 120}));
}
