/*
 * Checks the comparison of a written period with the one read back. Both sides come from
 * MakePeriod and are therefore equal until a test alters the read one; FindPeriodDifference must
 * then name the place of the first difference, or return an empty text if there is none that
 * counts. Sentences, phrases, motives, chords and notes are numbered from 0 in these texts.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "model/chords.h"
#include "model/composition.h"
#include "selftest/periodcompare.h"

namespace {

// Two sentences of one and two phrases; the last motive holds two chords and
// two notes.
TPeriodData MakePeriod()
{
    TPeriodData period;
    period.key = TKey(-2, false);
    period.measure = TMeasure(2, 120);
    period.upbeat = 60;
    period.SetTempo(100);
    period.sentences.resize(2);
    period.sentences[0].phrases.emplace_back(1, 5, period.key, period.measure, period.upbeat);
    period.sentences[1].phrases.emplace_back(1, 6, period.key, period.measure, period.upbeat);
    period.sentences[1].phrases.emplace_back(2, 7, period.key, period.measure, period.upbeat);
    // Bound only after the last phrase has been added, since growing the containers could leave
    // the reference dangling.
    TMotive& motive = period.sentences[1].phrases[1].motives[1];
    TChord first = CreateChordByType("DOMINANT_THREE_CHORD");
    first.voices = {25, 22, 18, 11};
    TChord second = CreateChordByType("TONIC_THREE_CHORD");
    second.time = 240;
    second.voices = {23, 20, 16, 9};
    motive.chords = {first, second};
    // The first note fills the upbeat, from 180 to the bar line at 240, where the second note and
    // the second chord start. The cases below rely on these values: a change to the same value
    // would make no difference to find.
    motive.notes = {TNote(180, 25, 60), TNote(240, 23, 120)};
    return period;
}

// Valid only while the second sentence still has its second phrase and that phrase its second
// motive, so a change that removes one of them must not call this afterwards.
TMotive& LastMotive(TPeriodData& period)
{
    return period.sentences[1].phrases[1].motives[1];
}

// One alteration of the period read back and the exact text it must lead to; an empty text means
// that the periods count as equal.
struct TDifferenceCase
{
    const char* name;
    std::function<void(TPeriodData&)> change;
    std::string expected;
};

} // namespace

TEST(PeriodCompare, ThePeriodReadBackIsComparedFieldByFieldInOrder)
{
    // The cases go from the period's own fields down to single notes. Where an element is removed,
    // the differing count is reported at the level that holds it: without its last phrase,
    // sentence 1 differs in its number of phrases.
    const std::vector<TDifferenceCase> cases = {
        {"nothing", [](TPeriodData&) {}, ""},
        {"key", [](TPeriodData& p) { p.key = TKey(-2, true); }, "key, meter, upbeat or tempo"},
        {"beats", [](TPeriodData& p) { p.measure.beats = 3; }, "key, meter, upbeat or tempo"},
        {"beat length", [](TPeriodData& p) { p.measure.beatValue = 60; }, "key, meter, upbeat or tempo"},
        {"upbeat", [](TPeriodData& p) { p.upbeat = 0; }, "key, meter, upbeat or tempo"},
        {"tempo", [](TPeriodData& p) { p.SetTempo(120); }, "key, meter, upbeat or tempo"},
        {"sentences", [](TPeriodData& p) { p.sentences.pop_back(); }, "number of sentences"},
        {"phrases", [](TPeriodData& p) { p.sentences[1].phrases.pop_back(); }, "sentence 1: number of phrases"},
        {"letter", [](TPeriodData& p) { p.sentences[1].phrases[0].suffix = 8; }, "sentence 1, phrase 0: letter"},
        {"motives", [](TPeriodData& p) { p.sentences[1].phrases[1].motives.pop_back(); },
         "sentence 1, phrase 1: number of motives"},
        {"chords", [](TPeriodData& p) { LastMotive(p).chords.pop_back(); },
         "sentence 1, phrase 1, motive 1: number of chords"},
        {"voices", [](TPeriodData& p) { LastMotive(p).chords.back().voices[3] = 2; },
         "sentence 1, phrase 1, motive 1, chord 1: voices"},
        {"type", [](TPeriodData& p) { LastMotive(p).chords.front().typeName = "DOMINANT_FOUR_CHORD"; },
         "sentence 1, phrase 1, motive 1, chord 0: type"},
        {"notes", [](TPeriodData& p) { LastMotive(p).notes.pop_front(); },
         "sentence 1, phrase 1, motive 1: number of notes"},
        {"time", [](TPeriodData& p) { LastMotive(p).notes.back().time = 270; },
         "sentence 1, phrase 1, motive 1, note 1: time"},
        {"step", [](TPeriodData& p) { LastMotive(p).notes.front().pitch = 24; },
         "sentence 1, phrase 1, motive 1, note 0: step"},
        {"duration", [](TPeriodData& p) { LastMotive(p).notes.front().duration = 30; },
         "sentence 1, phrase 1, motive 1, note 0: duration"},
        {"chording", [](TPeriodData& p) { LastMotive(p).notes.back().isChordNote = false; },
         "sentence 1, phrase 1, motive 1, note 1: chording flag"},
        {"sharp", [](TPeriodData& p) { LastMotive(p).notes.back().isSharp = true; },
         "sentence 1, phrase 1, motive 1, note 1: sharp flag"},
        // Only the first difference is named.
        {"tempo before notes",
         [](TPeriodData& p) {
             // Two differences at once: the tempo is compared before the notes, so the missing
             // notes go unmentioned.
             p.SetTempo(90);
             LastMotive(p).notes.clear();
         },
         "key, meter, upbeat or tempo"},
    };
    const TPeriodData written = MakePeriod();
    for (const TDifferenceCase& c : cases) {
        // Built anew for each case, so that changes do not pile up.
        TPeriodData read = MakePeriod();
        c.change(read);
        EXPECT_EQ(FindPeriodDifference(written, read), c.expected) << c.name;
    }
}

TEST(PeriodCompare, TheTitleAndTheHighlightAreNotPartOfTheDocument)
{
    const TPeriodData written = MakePeriod();
    TPeriodData read = MakePeriod();
    read.title = "/somewhere/else.ptt";
    // Set on a note, the deepest level compared, to show that the walk through the notes passes
    // over this field.
    LastMotive(read).notes.front().isHighlighted = true;
    EXPECT_EQ(FindPeriodDifference(written, read), "");
}
