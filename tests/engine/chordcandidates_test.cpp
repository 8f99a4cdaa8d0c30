#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scheme.h"

namespace {

using Names = std::vector<std::string>;

Names TypeNames(const std::vector<TChord>& chords)
{
    Names names;
    for (const TChord& chord : chords)
        names.push_back(chord.typeName);
    return names;
}

const TKey C_MAJOR(0, false);
const TKey A_MINOR(0, true);

const Names ALL_MAJOR{TONIC_THREE_CHORD,      TONIC_SIXTH_CHORD,    TONIC_FOUR_CHORD,           TOPM_THREE_CHORD,
                      LOWM_THREE_CHORD,       TOPM_FOUR_CHORD,      SUBDOMINANT_THREE_CHORD,    SUBDOMINANT_SIXTH_CHORD,
                      SUBDOMINANT_FOUR_CHORD, LOWINTRO_THREE_CHORD, LOWINTRO_SIXTH_CHORD,       LOWINTRO_FOUR_CHORD,
                      K_SIXTH_FOURTH_CHORD,   LOWM_FOUR_CHORD,      DOMINANT_THREE_CHORD,       LOWM_SIXTH_CHORD,
                      DOMINANT_SIXTH_CHORD,   DOMINANT_FOUR_CHORD,  DOMINANT_SIXTH_FIFTH_CHORD, TOPINTRO_SIXTH_CHORD,
                      TOPINTRO_FOUR_CHORD};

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

struct CandidateCase
{
    const char* name;
    const TKey* key;
    int threshold;
    Names main;
    Names extra;
};

class ChordCandidatesTest : public ::testing::TestWithParam<CandidateCase>
{
};

TEST_P(ChordCandidatesTest, SplitsTheVocabularyByLevelInVocabularyOrder)
{
    const CandidateCase& c = GetParam();
    TScheme scheme;
    std::vector<TChord> mainList{MakeDominantSecondChord()};
    std::vector<TChord> extraList;
    scheme.CollectChordCandidates(mainList, extraList, c.threshold, *c.key);
    EXPECT_EQ(TypeNames(mainList), c.main);
    EXPECT_EQ(TypeNames(extraList), c.extra);
}

INSTANTIATE_TEST_SUITE_P(
    Thresholds, ChordCandidatesTest,
    ::testing::Values(
        CandidateCase{"major15",
                      &C_MAJOR,
                      15,
                      FROM_DOMINANT,
                      {TONIC_THREE_CHORD, TONIC_SIXTH_CHORD, TONIC_FOUR_CHORD, TOPM_THREE_CHORD, LOWM_THREE_CHORD}},
        CandidateCase{"minor15",
                      &A_MINOR,
                      15,
                      FROM_DOMINANT,
                      {TONIC_THREE_CHORD, TONIC_SIXTH_CHORD, TONIC_FOUR_CHORD, TOPM_THREE_CHORD}},
        CandidateCase{"major13",
                      &C_MAJOR,
                      13,
                      {LOWM_THREE_CHORD, LOWM_FOUR_CHORD, DOMINANT_THREE_CHORD, LOWM_SIXTH_CHORD, DOMINANT_SIXTH_CHORD,
                       DOMINANT_FOUR_CHORD, DOMINANT_SIXTH_FIFTH_CHORD, TOPINTRO_SIXTH_CHORD, TOPINTRO_FOUR_CHORD},
                      {TONIC_THREE_CHORD, TONIC_SIXTH_CHORD, TONIC_FOUR_CHORD, TOPM_THREE_CHORD}},
        CandidateCase{"minor13",
                      &A_MINOR,
                      13,
                      {LOWM_FOUR_CHORD, DOMINANT_THREE_CHORD, LOWM_SIXTH_CHORD, DOMINANT_SIXTH_CHORD,
                       DOMINANT_FOUR_CHORD, DOMINANT_SIXTH_FIFTH_CHORD, TOPINTRO_SIXTH_CHORD, TOPINTRO_FOUR_CHORD},
                      {TONIC_THREE_CHORD, TONIC_SIXTH_CHORD, TONIC_FOUR_CHORD, TOPM_THREE_CHORD}},
        CandidateCase{"major9",
                      &C_MAJOR,
                      9,
                      {LOWM_THREE_CHORD, LOWINTRO_THREE_CHORD, LOWINTRO_SIXTH_CHORD, LOWINTRO_FOUR_CHORD,
                       K_SIXTH_FOURTH_CHORD, LOWM_FOUR_CHORD, DOMINANT_THREE_CHORD, LOWM_SIXTH_CHORD,
                       DOMINANT_SIXTH_CHORD, DOMINANT_FOUR_CHORD, DOMINANT_SIXTH_FIFTH_CHORD, TOPINTRO_SIXTH_CHORD,
                       TOPINTRO_FOUR_CHORD},
                      {TONIC_THREE_CHORD, TONIC_SIXTH_CHORD, TONIC_FOUR_CHORD, TOPM_THREE_CHORD}},
        CandidateCase{"minor9",
                      &A_MINOR,
                      9,
                      {LOWINTRO_SIXTH_CHORD, LOWINTRO_FOUR_CHORD, K_SIXTH_FOURTH_CHORD, LOWM_FOUR_CHORD,
                       DOMINANT_THREE_CHORD, LOWM_SIXTH_CHORD, DOMINANT_SIXTH_CHORD, DOMINANT_FOUR_CHORD,
                       DOMINANT_SIXTH_FIFTH_CHORD, TOPINTRO_SIXTH_CHORD, TOPINTRO_FOUR_CHORD},
                      {TONIC_THREE_CHORD, TONIC_SIXTH_CHORD, TONIC_FOUR_CHORD, TOPM_THREE_CHORD}},
        CandidateCase{"major0", &C_MAJOR, 0, ALL_MAJOR, {}}, CandidateCase{"minor1", &A_MINOR, 1, ALL_MINOR, {}},
        CandidateCase{"major20",
                      &C_MAJOR,
                      20,
                      {},
                      {TONIC_THREE_CHORD, TONIC_SIXTH_CHORD, TONIC_FOUR_CHORD, TOPM_THREE_CHORD, LOWM_THREE_CHORD}},
        CandidateCase{
            "minor20", &A_MINOR, 20, {}, {TONIC_THREE_CHORD, TONIC_SIXTH_CHORD, TONIC_FOUR_CHORD, TOPM_THREE_CHORD}}),
    [](const ::testing::TestParamInfo<CandidateCase>& info) { return std::string(info.param.name); });

TEST(ChordCandidates, ExtraListIsAppendedToAndVocabularyStaysUnchanged)
{
    TScheme scheme;
    std::vector<TChord> mainList;
    std::vector<TChord> extraList;
    scheme.CollectChordCandidates(mainList, extraList, 15, A_MINOR);
    mainList.front().time = 240;
    scheme.CollectChordCandidates(mainList, extraList, 15, A_MINOR);
    EXPECT_EQ(TypeNames(mainList), FROM_DOMINANT);
    EXPECT_EQ(mainList.front().time, 0);
    EXPECT_EQ(TypeNames(extraList), (Names{TONIC_THREE_CHORD, TONIC_SIXTH_CHORD, TONIC_FOUR_CHORD, TOPM_THREE_CHORD,
                                           TONIC_THREE_CHORD, TONIC_SIXTH_CHORD, TONIC_FOUR_CHORD, TOPM_THREE_CHORD}));
    EXPECT_EQ(scheme.vocabulary.size(), 21u);
    EXPECT_EQ(scheme.vocabulary[14].time, 0);
}

} // namespace
