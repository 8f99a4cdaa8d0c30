/*
 * Follows a chord from its doublings to four chosen voices. BuildArrangements files, for each
 * doubling, the spacings of the three upper voices under their soprano, with up to three basses an
 * octave apart. FilterArrangements then judges those in a soprano range against the previous
 * chord's voices and clears the flag of a bass that breaks a voice-leading rule.
 * ChooseArrangementNear copies one that is still allowed into the voices. The calls need that
 * order, since each works on what the one before left in the chord.
 */
#include <gtest/gtest.h>

#include <map>

#include "model/chords.h"
#include "model/key.h"

namespace {

// D major: staff step 0 is scale degree 1.
const TKey D_MAJOR(2, false);

// An arrangement in a form that compares and prints as a whole; basses and allowed have one entry
// for each valid bass.
struct Row
{
    int soprano;
    int alto;
    int tenor;
    std::vector<int> basses;
    std::vector<bool> allowed;
    int position;

    bool operator==(const Row&) const = default;
};

// Lets the test framework print a failing row; a bass is followed by + if allowed and - if not, as
// in basses 11- 4+.
std::ostream& operator<<(std::ostream& out, const Row& row)
{
    out << "{" << row.soprano << " " << row.alto << " " << row.tenor << " basses";
    for (std::size_t i = 0; i < row.basses.size(); ++i)
        out << " " << row.basses[i] << (row.allowed[i] ? "+" : "-");
    return out << " position " << row.position << "}";
}

Row ToRow(const TChordArrangement& arrangement)
{
    Row row{arrangement.upper[0], arrangement.upper[1], arrangement.upper[2], {}, {}, arrangement.position};
    for (int i = 0; i < arrangement.bassCount; ++i) {
        row.basses.push_back(arrangement.basses[i]);
        row.allowed.push_back(arrangement.bassAllowed[i]);
    }
    return row;
}

// Every arrangement of one doubling in map order; the key must be the soprano.
std::vector<Row> Rows(const TArrangementMap& map)
{
    std::vector<Row> rows;
    // Several entries may share a soprano; they come in the order they were filed, which the
    // expected tables rely on.
    for (const auto& [soprano, arrangement] : map) {
        EXPECT_EQ(soprano, arrangement.upper[0]);
        rows.push_back(ToRow(arrangement));
    }
    return rows;
}

constexpr int CLOSE = POSITION_CLOSE;
constexpr int OPEN = POSITION_OPEN;
constexpr int MIXED = POSITION_MIXED;

// Index of the first rule the candidate fails, in the filter's order; 0 when
// it passes all six.
int FirstFailingRule(const TVoices& prev, const TVoices& next, const TKey& key)
{
    using Rule = bool (*)(const TVoices&, const TVoices&, const TKey&);
    // The place in this list, counted from 1, is the number returned, so the names below have to
    // follow it. A candidate that breaks several rules is reported under the first.
    const Rule rules[] = {CheckLeapCount,      CheckVoiceOverlap,       CheckMixedMotion, CheckParallelFifthsOctaves,
                          CheckAugmentedSteps, CheckHiddenFifthsOctaves};
    for (int i = 0; i < 6; ++i)
        if (!rules[i](prev, next, key))
            return i + 1;
    return 0;
}

// The third rule, mixed motion, has no name here; the table of cases writes 3.
constexpr int PASSES = 0, LEAP = 1, OVERLAP = 2, PAIR = 4, AUGMENTED = 5, HIDDEN = 6;

// allowed needs an entry for each bass, and three basses are the most an arrangement takes. The
// position keeps its default.
TChordArrangement Arrangement(int soprano, int alto, int tenor, std::vector<int> basses, std::vector<bool> allowed)
{
    TChordArrangement arrangement;
    arrangement.upper = {soprano, alto, tenor};
    arrangement.bassCount = static_cast<int>(basses.size());
    for (std::size_t i = 0; i < basses.size(); ++i) {
        arrangement.basses[i] = basses[i];
        arrangement.bassAllowed[i] = allowed[i];
    }
    return arrangement;
}

// The chord-tone index (0 root ... 3 seventh) of a step.
int ToneIndex(const TChord& chord, const TKey& key, int step)
{
    int degree = chord.degree;
    for (int tone = 0; tone < chord.toneCount; ++tone) {
        if (key.GetDegree(step) == degree)
            return tone;
        // The next tone is two degrees up, wrapped into 1 to 7: a chord on 5 goes 5, 7, then 7 - 5
        // = 2, then 4.
        degree = degree + 2 > 7 ? degree - 5 : degree + 2;
    }
    return -1;
}

// The tonic triad in D major followed by the dominant triad, built and
// filtered for sopranos 13 to 21.
class DominantAfterTonic : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dominant.BuildArrangements(D_MAJOR, 13, 21);
        dominant.FilterArrangements(PREVIOUS, D_MAJOR, 13, 21);
    }

    const TVoices PREVIOUS{14, 11, 9, 7};
    TChord dominant = MakeDominantThreeChord();
};

} // namespace

TEST(Voicing, GapClasses)
{
    // Up to 3 steps is class 1, 4 to 7 is class 2 and 8 or more is class 3; a negative gap, where
    // voices would cross, falls into 3 as well.
    const std::pair<int, int> cases[] = {{0, 1}, {3, 1}, {4, 2}, {7, 2}, {8, 3}, {30, 3}, {-1, 3}};
    for (auto [steps, gapClass] : cases)
        EXPECT_EQ(TChord::GetGapClass(steps), gapClass) << steps;
}

TEST(Voicing, TonicTriadOnOneSoprano)
{
    TChord tonic = MakeTonicThreeChord();
    tonic.BuildArrangements(D_MAJOR, 14, 14);
    ASSERT_EQ(tonic.arrangements.size(), 2u);
    // Soprano 14 is the root. In the first row the gaps are 14 - 11 = 3 and 11 - 9 = 2, both class
    // 1, so close; in the second they are 5 and 5, so open. The root at or below tenor 9 is 7 or
    // 0, below tenor 4 just 0.
    EXPECT_EQ(Rows(tonic.arrangements[0]), (std::vector<Row>{
                                               {14, 11, 9, {7, 0}, {true, true}, CLOSE},
                                               {14, 9, 4, {0}, {true}, OPEN},
                                           }));
    // Two roots and a third. Gaps of different classes give a mixed position, as 0 and 5 in {14,
    // 14, 9}. With tenor 7 the bass may be 7 too, so the two may meet on one step.
    EXPECT_EQ(Rows(tonic.arrangements[1]), (std::vector<Row>{
                                               {14, 7, 2, {0}, {true}, OPEN},
                                               {14, 14, 9, {7, 0}, {true, true}, MIXED},
                                               {14, 9, 7, {7, 0}, {true, true}, MIXED},
                                           }));
    EXPECT_EQ(tonic.arrangementCounts, (std::vector<std::int32_t>{2, 3}));
    EXPECT_EQ(tonic.GetArrangementCount(), 5);
    for (bool motion : tonic.sopranoMotions)
        EXPECT_TRUE(motion);
}

TEST(Voicing, SopranoRangesThatFileLittleOrNothing)
{
    // Step 18 is the fifth, which the second doubling {2,1,0,0} leaves out.
    TChord tonic = MakeTonicThreeChord();
    tonic.BuildArrangements(D_MAJOR, 18, 18);
    EXPECT_FALSE(tonic.arrangements[0].empty());
    EXPECT_TRUE(tonic.arrangements[1].empty());
    EXPECT_EQ(tonic.arrangementCounts[1], 0);
    EXPECT_EQ(tonic.GetArrangementCount(), tonic.arrangementCounts[0]);

    // Step 15 is no chord tone.
    tonic.BuildArrangements(D_MAJOR, 15, 15);
    ASSERT_EQ(tonic.arrangements.size(), 2u);
    EXPECT_TRUE(tonic.arrangements[0].empty() && tonic.arrangements[1].empty());
    EXPECT_EQ(tonic.arrangementCounts, (std::vector<std::int32_t>{0, 0}));
    for (bool motion : tonic.sopranoMotions)
        EXPECT_TRUE(motion);

    // Soprano 4 of the tonic sixth chord: the spacings that place a tenor
    // leave no room for the third in the bass.
    TChord sixth = MakeTonicSixthChord();
    // Soprano 4 is the fifth and both doublings still need a root, which can only be step 0; the
    // lowest third is step 2, above such a tenor.
    sixth.BuildArrangements(D_MAJOR, 4, 4);
    EXPECT_TRUE(sixth.arrangements[0].empty() && sixth.arrangements[1].empty());
    EXPECT_EQ(sixth.GetArrangementCount(), 0);

    TChord bare(1, 3, 0);
    bare.BuildArrangements(D_MAJOR, 13, 34);
    EXPECT_TRUE(bare.arrangements.empty());
    EXPECT_TRUE(bare.arrangementCounts.empty());
    EXPECT_TRUE(bare.sopranoMotions[MOTION_TONIC_SOPRANO]);

    TChord malformed = MakeTonicThreeChord();
    // With five tones the chord counts as having none, so nothing is filed, but its two doublings
    // still get a count of 0.
    malformed.toneCount = 5;
    malformed.BuildArrangements(D_MAJOR, 13, 34);
    EXPECT_EQ(malformed.arrangementCounts, (std::vector<std::int32_t>{0, 0}));

    // Every voice has to sound, so no soprano lies above the staff.
    tonic.BuildArrangements(D_MAJOR, 35, 60);
    ASSERT_FALSE(tonic.arrangements[0].empty());
    EXPECT_EQ(tonic.arrangements[0].rbegin()->first, 39);
}

TEST(Voicing, RebuildingReplacesAndRepeatsExactly)
{
    TChord first = MakeDominantFourChord();
    first.BuildArrangements(D_MAJOR, 20, 30);
    // The second range contains the first, so arrangements left over from the first build would
    // show up as extra rows against the chord built once.
    first.BuildArrangements(D_MAJOR, 13, 34);
    TChord second = MakeDominantFourChord();
    second.BuildArrangements(D_MAJOR, 13, 34);
    ASSERT_EQ(first.arrangements.size(), second.arrangements.size());
    for (std::size_t d = 0; d < first.arrangements.size(); ++d)
        EXPECT_EQ(Rows(first.arrangements[d]), Rows(second.arrangements[d]));
    EXPECT_EQ(first.arrangementCounts, second.arrangementCounts);
    EXPECT_EQ(first.arrangements[0].begin()->first, 13);
}

// What the rest of the program relies on, for every type in keys of both
// modes: chord tones only, no crossing, the doubling exactly, the bass on its
// tone with octave alternatives, the order of spacings and the counts.
TEST(Voicing, EveryArrangementKeepsTheRulesOfTheGenerator)
{
    const char* names[] = {"TONIC_THREE_CHORD",
                           "TONIC_SIXTH_CHORD",
                           "TONIC_FOUR_CHORD",
                           "TOPM_THREE_CHORD",
                           "LOWM_THREE_CHORD",
                           "TOPM_FOUR_CHORD",
                           "SUBDOMINANT_THREE_CHORD",
                           "SUBDOMINANT_SIXTH_CHORD",
                           "SUBDOMINANT_FOUR_CHORD",
                           "LOWINTRO_THREE_CHORD",
                           "LOWINTRO_SIXTH_CHORD",
                           "LOWINTRO_FOUR_CHORD",
                           "LOWINTRO_SIXTH_FIFTH_CHORD",
                           "LOWINTRO_FOURTH_THIRD_CHORD",
                           "LOWINTRO_SECOND_CHORD",
                           "K_SIXTH_FOURTH_CHORD",
                           "LOWM_FOUR_CHORD",
                           "DOMINANT_THREE_CHORD",
                           "LOWM_SIXTH_CHORD",
                           "DOMINANT_SIXTH_CHORD",
                           "DOMINANT_FOUR_CHORD",
                           "DOMINANT_SIXTH_FIFTH_CHORD",
                           "DOMINANT_FOURTH_THIRD_CHORD",
                           "DOMINANT_SECOND_CHORD",
                           "TOPINTRO_SIXTH_CHORD",
                           "TOPINTRO_FOUR_CHORD",
                           "TOPINTRO_SIXTH_FIFTH_CHORD",
                           "TOPINTRO_FOURTH_THIRD_CHORD",
                           "TOPINTRO_SECOND_CHORD"};
    // Major and minor keys with sharps and flats put the degrees on other steps, so a rule that
    // held by chance in D major would show.
    for (const TKey& key : {D_MAJOR, TKey(0, false), TKey(-4, true), TKey(4, false), TKey(-6, true)}) {
        for (const char* name : names) {
            SCOPED_TRACE(::testing::Message() << name << " sign " << key.GetSign() << " minor " << key.IsMinor());
            TChord chord = CreateChordByType(name);
            chord.BuildArrangements(key, 13, 34);
            ASSERT_EQ(chord.arrangements.size(), chord.doublings.size());
            int total = 0;
            for (std::size_t d = 0; d < chord.arrangements.size(); ++d) {
                std::map<int, int> perSoprano;
                int lastSoprano = -1;
                int lastPosition = -1;
                for (const auto& [soprano, arrangement] : chord.arrangements[d]) {
                    const Row row = ToRow(arrangement);
                    SCOPED_TRACE(::testing::Message() << row);
                    ++perSoprano[soprano];
                    EXPECT_GE(soprano, 13);
                    EXPECT_LE(soprano, 34);
                    if (soprano != lastSoprano)
                        lastPosition = -1;
                    EXPECT_GE(row.position, lastPosition);
                    lastSoprano = soprano;
                    lastPosition = row.position;

                    EXPECT_GE(row.soprano, row.alto);
                    EXPECT_GE(row.alto, row.tenor);
                    ASSERT_GE(arrangement.bassCount, 1);
                    ASSERT_LE(arrangement.bassCount, 3);
                    EXPECT_GE(row.tenor, row.basses[0]);
                    // Fewer than three basses means the next octave would leave the staff: {7, 0}
                    // ends at 0, and 0 - 7 is below step 0.
                    if (arrangement.bassCount < 3) {
                        EXPECT_LT(row.basses.back(), 7);
                    }
                    std::array<int, 4> counts{};
                    for (int step : {row.soprano, row.alto, row.tenor}) {
                        ASSERT_TRUE(chord.IsChordTone(step, key)) << step;
                        ++counts[ToneIndex(chord, key, step)];
                    }
                    EXPECT_EQ(counts, chord.doublings[d].counts);
                    for (std::size_t i = 0; i < row.basses.size(); ++i) {
                        EXPECT_TRUE(row.allowed[i]);
                        EXPECT_GE(row.basses[i], 0);
                        // An octave is 7 steps, so the alternatives go down as 18, 11, 4.
                        EXPECT_EQ(row.basses[i], row.basses[0] - 7 * static_cast<int>(i));
                        EXPECT_EQ(ToneIndex(chord, key, row.basses[i]), chord.bassTone);
                    }
                }
                // The count of a doubling is not the size of its map but the most arrangements
                // found at one soprano.
                int largest = 0;
                for (auto [soprano, count] : perSoprano)
                    largest = std::max(largest, count);
                EXPECT_EQ(chord.arrangementCounts[d], largest);
                total += largest;
            }
            EXPECT_EQ(chord.GetArrangementCount(), total);
        }
    }
}

TEST(VoiceLeading, MotionDirections)
{
    // 0 is up, 1 held and 2 down, seen from the first step to the second.
    EXPECT_EQ(GetMotionDirection(3, 5), 0);
    EXPECT_EQ(GetMotionDirection(5, 5), 1);
    EXPECT_EQ(GetMotionDirection(5, 3), 2);
}

TEST(VoiceLeading, EachRuleOnItsEdge)
{
    const TKey minor(-1, true); // D minor: steps 5 and 6 sound 34 and 37
    struct Case
    {
        const char* what;
        TVoices prev;
        TVoices next;
        const TKey& key;
        // The first rule to fail, so HIDDEN also says that the five rules before it pass.
        int failing;
    };
    // The rows lie close to either side of a rule. {20, 16, 12, 5} to {23, 16, 9, 2} moves three
    // voices by 3 and fails, while holding the tenor leaves two leaps and passes. An octave, 14
    // over 7, that becomes a double octave, 16 over 2, still counts as a repeated octave although
    // the voices move apart.
    const Case cases[] = {
        {"two voices leap by 3", {20, 16, 12, 5}, {23, 16, 12, 2}, D_MAJOR, PASSES},
        {"three voices leap by 3", {20, 16, 12, 5}, {23, 16, 9, 2}, D_MAJOR, LEAP},
        {"soprano below the alto before", {20, 16, 12, 5}, {15, 14, 12, 5}, D_MAJOR, OVERLAP},
        {"alto above the soprano before", {20, 16, 12, 5}, {21, 21, 12, 5}, D_MAJOR, OVERLAP},
        {"bass above the tenor before", {20, 16, 12, 5}, {20, 16, 14, 13}, D_MAJOR, OVERLAP},
        {"all four voices up a step", {20, 16, 12, 5}, {21, 17, 13, 6}, D_MAJOR, 3},
        {"all four voices held", {20, 16, 12, 5}, {20, 16, 12, 5}, D_MAJOR, 3},
        {"fifth to fifth, tenor and bass up", {20, 16, 4, 0}, {20, 16, 5, 1}, D_MAJOR, PAIR},
        {"fifth held by tenor and bass", {20, 16, 4, 0}, {21, 16, 4, 0}, D_MAJOR, PASSES},
        {"octave to octave, soprano and bass up", {14, 12, 10, 7}, {16, 12, 10, 9}, D_MAJOR, PAIR},
        {"octave to double octave in contrary motion", {14, 12, 10, 7}, {16, 12, 10, 2}, D_MAJOR, PAIR},
        {"octave reached in similar motion", {15, 12, 10, 7}, {16, 12, 10, 9}, D_MAJOR, HIDDEN},
        {"octave reached in contrary motion", {15, 12, 10, 9}, {16, 12, 10, 2}, D_MAJOR, PASSES},
        {"degree 6 up to the raised 7 in minor", {21, 19, 16, 14}, {21, 20, 16, 14}, minor, AUGMENTED},
        {"the same step in major", {21, 19, 16, 14}, {21, 20, 16, 14}, D_MAJOR, PASSES},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FirstFailingRule(c.prev, c.next, c.key), c.failing) << c.what;
}

TEST_F(DominantAfterTonic, EveryCandidateJudged)
{
    // Each candidate with its first failing rule.
    const std::pair<TVoices, int> judged[] = {
        {{13, 11, 8, 4}, PASSES},  {{13, 8, 4, 4}, LEAP},    {{15, 13, 11, 11}, OVERLAP}, {{15, 13, 11, 4}, PASSES},
        {{15, 11, 6, 4}, OVERLAP}, {{18, 15, 13, 11}, LEAP}, {{18, 15, 13, 4}, LEAP},     {{18, 13, 8, 4}, PAIR},
        {{20, 18, 15, 11}, LEAP},  {{20, 18, 15, 4}, LEAP},  {{20, 15, 11, 11}, LEAP},    {{20, 15, 11, 4}, LEAP},
        {{13, 8, 8, 4}, OVERLAP},  {{15, 15, 13, 11}, LEAP}, {{15, 15, 13, 4}, LEAP},     {{15, 13, 8, 4}, PASSES},
        {{15, 8, 6, 4}, LEAP},     {{20, 15, 8, 4}, LEAP},   {{20, 15, 15, 11}, LEAP},    {{20, 15, 15, 4}, LEAP},
    };
    // {13, 8, 4, 4} moves by 1, 3, 5 and 3 and so fails on leaps; {18, 13, 8, 4} has two leaps,
    // which are allowed, but takes the octave 14 over 7 to the double octave 18 over 4.
    for (const auto& [next, failing] : judged)
        EXPECT_EQ(FirstFailingRule(PREVIOUS, next, D_MAJOR), failing)
            << next[0] << " " << next[1] << " " << next[2] << " " << next[3];

    ASSERT_EQ(dominant.arrangements.size(), 2u);
    // The same verdicts as flags, one for each bass. For {15, 13, 11} the bass 11 lies above the
    // previous tenor 9 and is refused, while 4 passes. Refused arrangements stay in the map with
    // their flags cleared.
    EXPECT_EQ(Rows(dominant.arrangements[0]), (std::vector<Row>{
                                                  {13, 11, 8, {4}, {true}, CLOSE},
                                                  {13, 8, 4, {4}, {false}, OPEN},
                                                  {15, 13, 11, {11, 4}, {false, true}, CLOSE},
                                                  {15, 11, 6, {4}, {false}, OPEN},
                                                  {18, 15, 13, {11, 4}, {false, false}, CLOSE},
                                                  {18, 13, 8, {4}, {false}, OPEN},
                                                  {20, 18, 15, {11, 4}, {false, false}, CLOSE},
                                                  {20, 15, 11, {11, 4}, {false, false}, OPEN},
                                              }));
    EXPECT_EQ(Rows(dominant.arrangements[1]), (std::vector<Row>{
                                                  {13, 8, 8, {4}, {false}, MIXED},
                                                  {15, 15, 13, {11, 4}, {false, false}, CLOSE},
                                                  {15, 13, 8, {4}, {true}, MIXED},
                                                  {15, 8, 6, {4}, {false}, MIXED},
                                                  {20, 15, 8, {4}, {false}, OPEN},
                                                  {20, 15, 15, {11, 4}, {false, false}, MIXED},
                                              }));
    // Sopranos 13 and 15 alone kept an allowed bass, one step below and one above 14, and these
    // set the two flags.
    EXPECT_EQ(dominant.sopranoMotions, (std::array<bool, 6>{false, true, false, true, false, false}));
}

TEST_F(DominantAfterTonic, ChoosesTheLowerOfTwoEquallyNearSopranos)
{
    dominant.SetBassReference(PREVIOUS[3], false);
    // 13 and 15 are both one step away. At 13 just one arrangement is still allowed, so it gives
    // all four voices.
    dominant.ChooseArrangementNear(14);
    EXPECT_EQ(dominant.voices, (TVoices{13, 11, 8, 4}));
}

TEST_F(DominantAfterTonic, OnlyTheRangeIsJudged)
{
    TChord partly = MakeDominantThreeChord();
    partly.BuildArrangements(D_MAJOR, 13, 21);
    // Filters up to 15 although the arrangements reach 21; those above keep the flags they were
    // built with.
    partly.FilterArrangements(PREVIOUS, D_MAJOR, 13, 15);
    for (const auto& map : partly.arrangements)
        for (const auto& [soprano, arrangement] : map)
            if (soprano > 15) {
                EXPECT_TRUE(arrangement.bassAllowed[0]) << soprano;
            }
    EXPECT_FALSE(std::next(partly.arrangements[0].find(13))->second.bassAllowed[0]);
}

TEST_F(DominantAfterTonic, APreviousChordOffTheStaffConstrainsNothing)
{
    for (const TVoices& prev : {TVoices{-1, -1, -1, -1}, TVoices{14, 11, 9, -1}, TVoices{14, 11, 9, 42}}) {
        // The copy comes with flags already cleared by the fixture's filter, so the call has to
        // set them to true again and not just leave them.
        TChord chord = dominant;
        chord.FilterArrangements(prev, D_MAJOR, 13, 21);
        for (bool motion : chord.sopranoMotions)
            EXPECT_TRUE(motion);
        for (const auto& map : chord.arrangements)
            for (const auto& [soprano, arrangement] : map)
                for (int i = 0; i < arrangement.bassCount; ++i)
                    EXPECT_TRUE(arrangement.bassAllowed[i]) << soprano;
    }
}

TEST(VoiceLeading, TonicMotionNeedsATonicChordAndSoprano)
{
    TChord tonic = MakeTonicThreeChord();
    tonic.MarkSopranoMotion(D_MAJOR, 16, 21); // up 5, onto degree 1
    EXPECT_EQ(tonic.sopranoMotions, (std::array<bool, 6>{true, false, false, false, false, true}));
    TChord dominant = MakeDominantThreeChord();
    dominant.MarkSopranoMotion(D_MAJOR, 16, 14); // down 2, onto degree 1
    // Calls add up: the motion down stays marked beside the held soprano. Step 14 is degree 1, but
    // the chord is the dominant, so the tonic flag stays off.
    dominant.MarkSopranoMotion(D_MAJOR, 16, 16);
    EXPECT_EQ(dominant.sopranoMotions, (std::array<bool, 6>{false, false, true, true, false, false}));
}

TEST(VoiceLeading, BassAlternatives)
{
    TChord chord;
    // Basses 2, 9 and 16 steps below the tenor 20.
    const TChordArrangement all = Arrangement(27, 24, 20, {18, 11, 4}, {true, true, true});
    // Without a reference the lowest bass near enough to the tenor is taken: 11 is 9 steps below,
    // while 4 is 16 below and is dropped.
    EXPECT_EQ(chord.ChooseBassAlternative(all), 1);
    chord.SetBassReference(15, false);
    // 18 lies above the reference 15 and is taken here; 11 lies below it and is taken when the
    // lower bass is preferred.
    EXPECT_EQ(chord.ChooseBassAlternative(all), 0);
    chord.SetBassReference(15, true);
    EXPECT_EQ(chord.ChooseBassAlternative(all), 1);
    chord.SetBassReference(20, false); // nothing above it: the lowest kept one
    EXPECT_EQ(chord.ChooseBassAlternative(all), 1);

    chord.SetBassReference(-1, false);
    // The distance gives way when nothing nearer is allowed. With nothing allowed at all the index
    // is 0, which does not mean that this bass is allowed.
    EXPECT_EQ(chord.ChooseBassAlternative(Arrangement(27, 24, 20, {18, 11, 4}, {false, false, true})), 2);
    EXPECT_EQ(chord.ChooseBassAlternative(Arrangement(27, 24, 20, {18, 11, 4}, {false, false, false})), 0);
    // All too far below the tenor: the allowed ones count again.
    EXPECT_EQ(chord.ChooseBassAlternative(Arrangement(34, 32, 30, {15, 8, 1}, {true, true, false})), 1);
    // Flags past the valid alternatives are not looked at.
    TChordArrangement two = Arrangement(27, 24, 20, {18, 11}, {true, true});
    two.basses[2] = 4;
    two.bassAllowed[2] = true;
    EXPECT_EQ(chord.ChooseBassAlternative(two), 1);

    const bool flags[6] = {false, true, false, true, true, false};
    EXPECT_EQ(TChord::CountAllowed(flags, 6), 3);
    EXPECT_EQ(TChord::CountAllowed(flags, 2), 1);
    EXPECT_EQ(TChord::FirstAllowed(flags, 6), 1);
    EXPECT_EQ(TChord::LastAllowed(flags, 6), 4);
    // With none set both searches give 0, the same as for a set first flag, so CountAllowed has to
    // tell the two apart.
    EXPECT_EQ(TChord::LastAllowed(flags, 1), 0);
    EXPECT_EQ(TChord::FirstAllowed(flags, 1), 0);
}

TEST(VoiceLeading, ChoosingNearAWantedSoprano)
{
    const TChordArrangement allowed = Arrangement(0, 0, 0, {0}, {true});
    const TChordArrangement refused = Arrangement(0, 0, 0, {0}, {false});
    // Tenor and bass follow from the alto, so the chosen voices show which arrangement was taken:
    // alto 15 gives tenor 13 and bass 6.
    auto at = [](TChordArrangement arrangement, int soprano, int alto) {
        arrangement.upper = {soprano, alto, alto - 2};
        arrangement.basses[0] = alto - 9;
        return std::make_pair(soprano, arrangement);
    };

    TChord chord;
    // Two arrangements share soprano 22, the refused one first, so the choice has to look past it.
    chord.arrangements = {TArrangementMap{at(allowed, 18, 15), at(refused, 20, 18), at(refused, 22, 20),
                                          at(allowed, 22, 19), at(allowed, 12, 10), at(allowed, 35, 30)},
                          TArrangementMap{at(allowed, 20, 17)}};
    chord.ChooseArrangementNear(20);
    // 20 is refused, and 18 and 22 are both 2 away, so the lower wins. The second doubling has an
    // allowed 20, but it is not used while the first has something eligible.
    EXPECT_EQ(chord.voices, (TVoices{18, 15, 13, 6}));
    chord.ChooseArrangementNear(21);
    EXPECT_EQ(chord.voices, (TVoices{22, 19, 17, 10}));
    chord.ChooseArrangementNear(40);
    // 35 would be nearer to 40 but lies above 34, so 22 is taken.
    EXPECT_EQ(chord.voices, (TVoices{22, 19, 17, 10}));

    // Nothing eligible in 13 to 34 in the first doubling: the second's nearest.
    chord.arrangements[0] = TArrangementMap{at(allowed, 12, 10), at(refused, 20, 18), at(allowed, 35, 30)};
    chord.ChooseArrangementNear(25);
    EXPECT_EQ(chord.voices, (TVoices{20, 17, 15, 8}));

    // Nothing eligible at all: the voices stay.
    chord.arrangements[1].clear();
    chord.ChooseArrangementNear(25);
    EXPECT_EQ(chord.voices, (TVoices{20, 17, 15, 8}));
    TChord empty;
    empty.ChooseArrangementNear(25);
    EXPECT_FALSE(empty.IsVoiced());
}
