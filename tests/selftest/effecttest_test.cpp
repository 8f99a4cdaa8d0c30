/*
 * Checks the self-test's helpers for motives and random chords. A table of small note lists is run
 * through CheckMotiveValid, one fresh motive per case, and the chord fillers are checked for the
 * number, the times and the types of the chords they produce.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scheme.h"
#include "model/motives.h"
#include "selftest/effecttest.h"

namespace {

struct TValidityCase
{
    const char* name;
    bool minor;
    std::vector<TNote> notes;
    bool valid;
};

TNote Sharp(TNote note)
{
    note.isSharp = true;
    return note;
}

} // namespace

// A 2/4 motive with an upbeat of an eighth: it runs from tick 180 to 420,
// the bar line at 240. In A minor step 17 (a G) is the raised seventh.
TEST(EffectTest, MotivesAreCheckedAgainstTheNotationRules)
{
    // A note is given as start, staff step and duration. 210 + 60 = 270 crosses the bar line at
    // 240, 360 + 90 = 450 passes the end at 420, and a note from 240 to 360 overlaps one at 300.
    // Steps 13 and 34 are the lowest and highest allowed.
    const std::vector<TValidityCase> cases = {
        {"no notes", false, {}, true},
        {"ends on the bar line", false, {TNote(180, 20, 60)}, true},
        {"crosses the bar line by 30", false, {TNote(210, 20, 60)}, false},
        {"starts before the motive", false, {TNote(150, 20, 30)}, false},
        {"ends after the motive", false, {TNote(360, 20, 90)}, false},
        {"fills the motive", false, {TNote(180, 20, 60), TNote(240, 21, 180)}, true},
        {"overlap", false, {TNote(240, 20, 120), TNote(300, 21, 60)}, false},
        {"below the range", false, {TNote(240, 12, 30)}, false},
        {"above the range", false, {TNote(240, 35, 30)}, false},
        {"range ends", false, {TNote(240, 13, 30), TNote(270, 34, 30)}, true},
        {"raised seventh with its sharp", true, {Sharp(TNote(240, 17, 30))}, true},
        {"raised seventh without its sharp", true, {TNote(240, 17, 30)}, false},
        {"seventh in major with a sharp", false, {Sharp(TNote(240, 17, 30))}, false},
        {"seventh in major", false, {TNote(240, 17, 30)}, true},
    };
    for (const TValidityCase& c : cases) {
        TMotive motive(TKey(0, c.minor), TMeasure(2, 120), 60);
        motive.notes.assign(c.notes.begin(), c.notes.end());
        EXPECT_EQ(CheckMotiveValid(motive), c.valid) << c.name;
    }
}

TEST(EffectTest, RandomChordsStartOneMeasureApartFromTheVocabulary)
{
    const TScheme scheme;
    // Starts with three chords although two are asked for, so entries left over from before would
    // show in the size.
    std::list<TChord> chords(3);
    FillRandomChords(scheme.vocabulary, chords, 2, TMeasure(2, 120));
    ASSERT_EQ(chords.size(), 2u);
    EXPECT_EQ(chords.front().time, 0);
    EXPECT_EQ(chords.back().time, 240);
    for (const TChord& chord : chords) {
        bool known = false;
        for (const TChord& word : scheme.vocabulary)
            known = known || word.typeName == chord.typeName;
        EXPECT_TRUE(known) << chord.typeName;
    }

    // A motive with an upbeat gets a chord for each of its two measures.
    TMotive motive(TKey(1, false), TMeasure(3, 60), 30);
    FillMotiveRandomChords(scheme.vocabulary, motive);
    ASSERT_EQ(motive.chords.size(), 2u);
    // Three beats of 60 make a measure of 180, where the second chord starts.
    EXPECT_EQ(motive.chords.back().time, 180);
    // The motive has no notes, which the rules allow.
    EXPECT_TRUE(CheckMotiveValid(motive));
}
