/*
 * Checks how TScheme::CollectChordCandidates splits the chord vocabulary into a main list and an
 * extra list for a given threshold and key. The expected lists are written out by hand as type
 * names, and a parameterised test compares them with the result for thresholds from 0 to 20 in C
 * major and A minor. A separate test calls the collector twice on the same vectors, to pin down
 * that the main list is replaced, the extra list grows, and the scheme's own vocabulary is left as
 * it was.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scheme.h"

namespace {

using Names = std::vector<std::string>;

// Reduces chords to their type names in list order, so a comparison covers content, order and
// duplicates but ignores other fields such as time.
Names TypeNames(const std::vector<TChord>& chords)
{
    Names names;
    for (const TChord& chord : chords)
        names.push_back(chord.typeName);
    return names;
}

const TKey C_MAJOR(0, false);
const TKey A_MINOR(0, true);

// All 21 vocabulary entries in their stored order, which is not sorted by level: LOWM_THREE_CHORD
// has level 13 yet stands before the subdominant types.
const Names ALL_MAJOR{TONIC_THREE_CHORD,      TONIC_SIXTH_CHORD,    TONIC_FOUR_CHORD,           TOPM_THREE_CHORD,
                      LOWM_THREE_CHORD,       TOPM_FOUR_CHORD,      SUBDOMINANT_THREE_CHORD,    SUBDOMINANT_SIXTH_CHORD,
                      SUBDOMINANT_FOUR_CHORD, LOWINTRO_THREE_CHORD, LOWINTRO_SIXTH_CHORD,       LOWINTRO_FOUR_CHORD,
                      K_SIXTH_FOURTH_CHORD,   LOWM_FOUR_CHORD,      DOMINANT_THREE_CHORD,       LOWM_SIXTH_CHORD,
                      DOMINANT_SIXTH_CHORD,   DOMINANT_FOUR_CHORD,  DOMINANT_SIXTH_FIFTH_CHORD, TOPINTRO_SIXTH_CHORD,
                      TOPINTRO_FOUR_CHORD};

// The same order without LOWM_THREE_CHORD and LOWINTRO_THREE_CHORD, which are offered in major
// only, leaving 19 types.
const Names ALL_MINOR{TONIC_THREE_CHORD,
                      TONIC_SIXTH_CHORD,
                      TONIC_FOUR_CHORD,
                      TOPM_THREE_CHORD,
                      TOPM_FOUR_CHORD,
                      SUBDOMINANT_THREE_CHORD,
                      SUBDOMINANT_SIXTH_CHORD,
                      SUBDOMINANT_FOUR_CHORD,
                      LOWINTRO_SIXTH_CHORD,
                      LOWINTRO_FOUR_CHORD,
                      K_SIXTH_FOURTH_CHORD,
                      LOWM_FOUR_CHORD,
                      DOMINANT_THREE_CHORD,
                      LOWM_SIXTH_CHORD,
                      DOMINANT_SIXTH_CHORD,
                      DOMINANT_FOUR_CHORD,
                      DOMINANT_SIXTH_FIFTH_CHORD,
                      TOPINTRO_SIXTH_CHORD,
                      TOPINTRO_FOUR_CHORD};

const Names FROM_DOMINANT{DOMINANT_THREE_CHORD,       LOWM_SIXTH_CHORD,     DOMINANT_SIXTH_CHORD, DOMINANT_FOUR_CHORD,
                          DOMINANT_SIXTH_FIFTH_CHORD, TOPINTRO_SIXTH_CHORD, TOPINTRO_FOUR_CHORD};

// The types of a level from 13 and from 9 up, in vocabulary order.
const Names FROM_LEVEL_13_MAJOR{LOWM_THREE_CHORD,           LOWM_FOUR_CHORD,      DOMINANT_THREE_CHORD,
                                LOWM_SIXTH_CHORD,           DOMINANT_SIXTH_CHORD, DOMINANT_FOUR_CHORD,
                                DOMINANT_SIXTH_FIFTH_CHORD, TOPINTRO_SIXTH_CHORD, TOPINTRO_FOUR_CHORD};
const Names FROM_LEVEL_13_MINOR{LOWM_FOUR_CHORD,      DOMINANT_THREE_CHORD, LOWM_SIXTH_CHORD,
                                DOMINANT_SIXTH_CHORD, DOMINANT_FOUR_CHORD,  DOMINANT_SIXTH_FIFTH_CHORD,
                                TOPINTRO_SIXTH_CHORD, TOPINTRO_FOUR_CHORD};
// Adds the LOWINTRO types and K_SIXTH_FOURTH_CHORD to the level 13 list. With FOLLOWING_ANY that
// makes 13 + 4 = 17 of the 21 types; TOPM_FOUR_CHORD and the three subdominant types land in
// neither list.
const Names FROM_LEVEL_9_MAJOR{LOWM_THREE_CHORD,     LOWINTRO_THREE_CHORD,       LOWINTRO_SIXTH_CHORD,
                               LOWINTRO_FOUR_CHORD,  K_SIXTH_FOURTH_CHORD,       LOWM_FOUR_CHORD,
                               DOMINANT_THREE_CHORD, LOWM_SIXTH_CHORD,           DOMINANT_SIXTH_CHORD,
                               DOMINANT_FOUR_CHORD,  DOMINANT_SIXTH_FIFTH_CHORD, TOPINTRO_SIXTH_CHORD,
                               TOPINTRO_FOUR_CHORD};
const Names FROM_LEVEL_9_MINOR{LOWINTRO_SIXTH_CHORD, LOWINTRO_FOUR_CHORD,  K_SIXTH_FOURTH_CHORD,
                               LOWM_FOUR_CHORD,      DOMINANT_THREE_CHORD, LOWM_SIXTH_CHORD,
                               DOMINANT_SIXTH_CHORD, DOMINANT_FOUR_CHORD,  DOMINANT_SIXTH_FIFTH_CHORD,
                               TOPINTRO_SIXTH_CHORD, TOPINTRO_FOUR_CHORD};

// The types that may follow any chord, in vocabulary order: the four of
// levels 1 to 4, and with them the major-only one of level 13.
const Names FOLLOWING_ANY{TONIC_THREE_CHORD, TONIC_SIXTH_CHORD, TONIC_FOUR_CHORD, TOPM_THREE_CHORD};
// Applies only while the threshold is above 13; at 13 or lower LOWM_THREE_CHORD reaches the main
// list itself and must not appear twice.
const Names FOLLOWING_ANY_WITH_LOWM{TONIC_THREE_CHORD, TONIC_SIXTH_CHORD, TONIC_FOUR_CHORD, TOPM_THREE_CHORD,
                                    LOWM_THREE_CHORD};

// The lists the vocabulary splits into: the types that reach the threshold,
// and the others that may follow any chord; a list a case leaves out is empty.
struct CandidateCase
{
    const char* name;
    const TKey* key;
    int threshold;
    Names main = {};
    Names extra = {};
};

class ChordCandidatesTest : public ::testing::TestWithParam<CandidateCase>
{
};

TEST_P(ChordCandidatesTest, SplitsTheVocabularyByLevelInVocabularyOrder)
{
    const CandidateCase& c = GetParam();
    TScheme scheme;
    // Starts with a chord already in the list, so a collector that appended instead of replacing
    // would fail, even at threshold 20 where nothing qualifies and the result must be empty.
    std::vector<TChord> mainList{MakeDominantSecondChord()};
    std::vector<TChord> extraList;
    scheme.CollectChordCandidates(mainList, extraList, c.threshold, *c.key);
    EXPECT_EQ(TypeNames(mainList), c.main);
    EXPECT_EQ(TypeNames(extraList), c.extra);
}

// Must stay below the keys and name lists, since it copies the lists during initialisation, which
// runs in order of definition within a source file. The thresholds are inclusive: 13 still admits
// the type of level 13, while 20 lies above every level.
const std::vector<CandidateCase> CANDIDATE_CASES = {
    {.name = "major15", .key = &C_MAJOR, .threshold = 15, .main = FROM_DOMINANT, .extra = FOLLOWING_ANY_WITH_LOWM},
    {.name = "minor15", .key = &A_MINOR, .threshold = 15, .main = FROM_DOMINANT, .extra = FOLLOWING_ANY},
    {.name = "major13", .key = &C_MAJOR, .threshold = 13, .main = FROM_LEVEL_13_MAJOR, .extra = FOLLOWING_ANY},
    {.name = "minor13", .key = &A_MINOR, .threshold = 13, .main = FROM_LEVEL_13_MINOR, .extra = FOLLOWING_ANY},
    {.name = "major9", .key = &C_MAJOR, .threshold = 9, .main = FROM_LEVEL_9_MAJOR, .extra = FOLLOWING_ANY},
    {.name = "minor9", .key = &A_MINOR, .threshold = 9, .main = FROM_LEVEL_9_MINOR, .extra = FOLLOWING_ANY},
    {.name = "major0", .key = &C_MAJOR, .threshold = 0, .main = ALL_MAJOR},
    {.name = "minor1", .key = &A_MINOR, .threshold = 1, .main = ALL_MINOR},
    {.name = "major20", .key = &C_MAJOR, .threshold = 20, .extra = FOLLOWING_ANY_WITH_LOWM},
    {.name = "minor20", .key = &A_MINOR, .threshold = 20, .extra = FOLLOWING_ANY},
};

// Names each run after its case, so the names must be unique and contain only characters that
// GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(Thresholds, ChordCandidatesTest, ::testing::ValuesIn(CANDIDATE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ChordCandidates, ExtraListIsAppendedToAndVocabularyStaysUnchanged)
{
    TScheme scheme;
    std::vector<TChord> mainList;
    std::vector<TChord> extraList;
    scheme.CollectChordCandidates(mainList, extraList, 15, A_MINOR);
    // Marks the first collected chord, DOMINANT_THREE_CHORD, so that the second call shows whether
    // it delivers fresh copies with time 0.
    mainList.front().time = 240;
    scheme.CollectChordCandidates(mainList, extraList, 15, A_MINOR);
    EXPECT_EQ(TypeNames(mainList), FROM_DOMINANT);
    EXPECT_EQ(mainList.front().time, 0);
    // The same four types appear twice because the extra list is neither cleared nor checked for
    // duplicates; a caller wanting a fresh list has to empty it first.
    EXPECT_EQ(TypeNames(extraList), (Names{TONIC_THREE_CHORD, TONIC_SIXTH_CHORD, TONIC_FOUR_CHORD, TOPM_THREE_CHORD,
                                           TONIC_THREE_CHORD, TONIC_SIXTH_CHORD, TONIC_FOUR_CHORD, TOPM_THREE_CHORD}));
    // The major-only types are skipped for a minor key, not removed, so the count stays 21. Index
    // 14 is the entry the marked chord came from.
    EXPECT_EQ(scheme.vocabulary.size(), 21u);
    EXPECT_EQ(scheme.vocabulary[14].time, 0);
}

} // namespace
