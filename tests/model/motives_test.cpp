/*
 * Exercises the motive and period data model: time spans, equality, copying and change
 * notification. Periods hold sentences, sentences hold phrases, and phrases hold motives, while a
 * raw listener pointer on a motive or period links it to a view. Copy construction drops that link
 * and assignment keeps the target's own, so data can be replaced beneath an attached view.
 * Recording listeners count the callbacks, which shows both missing and surplus notifications.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "model/composition.h"
#include "model/motives.h"

namespace {

// Counts calls instead of setting a flag, so a change that notifies twice fails the test.
struct MotiveEvents : TMotiveListener
{
    void MotiveChanged() override { ++changed; }
    void InsertPositionChanged(int ticks) override { positions.push_back(ticks); }
    void MotiveAboutToChange() override { ++aboutToChange; }

    int changed = 0;
    int aboutToChange = 0;
    std::vector<int> positions;
};

struct PeriodEvents : TPeriodDataListener
{
    void PeriodChanged() override { ++changed; }
    void TempoChanged(int tempo) override { tempos.push_back(tempo); }
    void TitleChanged(std::string title) override { titles.push_back(title); }
    void ContentChanged() override { ++contentChanges; }

    int changed = 0;
    int contentChanges = 0;
    std::vector<int> tempos;
    std::vector<std::string> titles;
};

// The second argument selects minor, and the first is negative for flats: -2 is two flats.
// TWO_FOUR is 240 ticks long.
const TKey G_MINOR(-2, true);
const TMeasure TWO_FOUR(2, 120);

TChord VoicedTonic(int time)
{
    TChord chord = MakeTonicThreeChord();
    chord.time = time;
    chord.SetVoices({24, 19, 14, 10});
    return chord;
}

// The notes last 120 + 60 + 60 = 240 ticks, one full 2/120 measure. They stay the same whatever
// key, measure or upbeat is passed, which lets the equality test vary those alone.
TMotive MotiveWithContent(TKey key, TMeasure measure, short upbeat)
{
    TMotive motive(key, measure, upbeat);
    motive.notes = {TNote(0, 24, 120), TNote(120, 23, 60), TNote(180, 24, 60)};
    motive.chords = {VoicedTonic(0)};
    return motive;
}

} // namespace

TEST(Motive, SpanMeasuresAndCompleteHarmony)
{
    const TMotive plain(G_MINOR, TWO_FOUR);
    EXPECT_EQ(plain.GetStartTime(), 0);
    EXPECT_EQ(plain.GetEndTime(), 240);
    EXPECT_EQ(plain.GetMeasureCount(), 1);

    // An upbeat of 60 starts the motive 60 ticks before the bar line at 240, so at 180. It still
    // lasts one measure length, ending at 420, and therefore touches two measures.
    TMotive upbeat(G_MINOR, TWO_FOUR, 60);
    EXPECT_EQ(upbeat.GetStartTime(), 180);
    EXPECT_EQ(upbeat.GetEndTime(), 420);
    EXPECT_EQ(upbeat.GetMeasureCount(), 2);

    EXPECT_TRUE(upbeat.IsEmpty());
    upbeat.chords = {VoicedTonic(0)};
    EXPECT_FALSE(upbeat.IsEmpty());
    // Complete harmony needs a chord for both measures touched, here at 0 and 240. One chord is
    // enough for the motive without upbeat below.
    EXPECT_FALSE(upbeat.HasAllChords());
    upbeat.chords.push_back(VoicedTonic(240));
    EXPECT_TRUE(upbeat.HasAllChords());

    TMotive one(G_MINOR, TWO_FOUR);
    one.chords = {VoicedTonic(0)};
    EXPECT_TRUE(one.HasAllChords());

    const TMotive defaults;
    EXPECT_EQ(defaults.key, TKey(0, false));
    EXPECT_EQ(defaults.measure.GetLength(), 240);
    EXPECT_EQ(defaults.upbeat, 0);
    EXPECT_EQ(defaults.id, -1);
    EXPECT_EQ(defaults.listener, nullptr);
}

TEST(Motive, EqualityLooksAtChordsAndNotesOnly)
{
    const TMotive a = MotiveWithContent(G_MINOR, TWO_FOUR, 0);
    // Key, measure, upbeat and id all differ from a, yet the motives compare equal because their
    // notes and chords match.
    TMotive b = MotiveWithContent(TKey(3, false), TMeasure(3, 120), 60);
    b.id = 7;
    EXPECT_TRUE(a == b);

    // These two flags do not count as musical content, whereas isSharp does.
    b.notes.back().isChordNote = false;
    b.notes.back().isHighlighted = true;
    EXPECT_TRUE(a == b);
    b.notes.back().isSharp = true;
    EXPECT_FALSE(a == b);

    TMotive fewer = a;
    fewer.notes.pop_back();
    EXPECT_FALSE(a == fewer);
    TMotive revoiced = a;
    revoiced.chords.front().voices[0] = 26;
    EXPECT_FALSE(a == revoiced);
}

// There are three ways to copy, differing in what the target keeps: construction starts without
// listener or id, assignment keeps both but takes key, measure and upbeat, and CopyContent keeps
// those as well and takes just notes and chords.
TEST(Motive, CopiesStartDetachedWhileAssignmentKeepsTheView)
{
    MotiveEvents view;
    TMotive shown(G_MINOR, TWO_FOUR, 60);
    shown.listener = &view;
    shown.id = 12;

    TMotive source = MotiveWithContent(TKey(1, false), TMeasure(3, 120), 0);
    source.listener = &view;
    source.id = 5;
    source.notes.front().isHighlighted = true;

    const TMotive copy(source);
    EXPECT_EQ(copy.listener, nullptr);
    EXPECT_EQ(copy.id, -1);
    // Highlighting belongs to the shown source, so the copy drops it and the source keeps it.
    EXPECT_FALSE(copy.notes.front().isHighlighted);
    EXPECT_TRUE(source.notes.front().isHighlighted);
    EXPECT_EQ(copy.key, source.key);
    EXPECT_EQ(copy.upbeat, 0);

    shown = source;
    EXPECT_EQ(shown.listener, &view);
    EXPECT_EQ(shown.id, 12);
    EXPECT_EQ(shown.key, TKey(1, false));
    EXPECT_EQ(shown.measure.GetLength(), 360);
    EXPECT_EQ(shown.upbeat, 0);
    EXPECT_TRUE(shown == source);
    EXPECT_FALSE(shown.notes.front().isHighlighted);
    // Assignment is silent even with a view attached; a caller that wants a redraw must notify
    // separately.
    EXPECT_EQ(view.changed, 0);

    TMotive target(G_MINOR, TWO_FOUR, 60);
    target.listener = &view;
    target.CopyContent(source);
    EXPECT_TRUE(target == source);
    EXPECT_EQ(target.key, G_MINOR);
    EXPECT_EQ(target.upbeat, 60);
    EXPECT_EQ(target.listener, &view);
    EXPECT_EQ(view.changed, 0);
}

TEST(Motive, EachChangeNotifiesOnce)
{
    MotiveEvents view;
    TMotive motive = MotiveWithContent(G_MINOR, TWO_FOUR, 0);
    motive.listener = &view;

    // Clear empties notes and chords together but reports one change, not two. Two setters bring
    // the count to 3, and the three calls after them to 6.
    motive.Clear();
    EXPECT_EQ(view.changed, 1);
    EXPECT_TRUE(motive.IsEmpty());
    motive.SetNotes({TNote(0, 20, 60)});
    motive.SetChords({VoicedTonic(0)});
    EXPECT_EQ(view.changed, 3);
    EXPECT_EQ(motive.notes.size(), 1u);
    motive.ClearNotes();
    motive.ClearChords();
    motive.SetUpbeat(90);
    EXPECT_EQ(view.changed, 6);
    EXPECT_EQ(motive.upbeat, 90);

    motive.NotifyInsertPosition(330);
    motive.NotifyAboutToChange();
    EXPECT_EQ(view.positions, std::vector<int>{330});
    EXPECT_EQ(view.aboutToChange, 1);

    // Without a listener the notifying calls do nothing, so the count stays at 6.
    motive.listener = nullptr;
    motive.Clear();
    motive.NotifyInsertPosition(1);
    motive.NotifyAboutToChange();
    EXPECT_EQ(view.changed, 6);
}

TEST(Motive, DebugText)
{
    TMotive motive(TKey(-2, true), TMeasure(2, 120), 60);
    motive.chords = {VoicedTonic(0)};
    motive.notes = {TNote(180, 24, 60)};
    std::ostringstream text;
    motive.PrintDebug(text);
    // Chords are printed before notes, although the note was given a later time than the chord.
    EXPECT_EQ(text.str(), "MOTIVE:\nMeasure:2/120\nTonalnost: Minor -2\nZatakt:60\n"
                          "Chord: Base:1 Tone Count:3 Bass:0\nNote: time:180 pitch:24 duration:60\n");
}

TEST(Period, DefaultsAndNotifications)
{
    TPeriodData period;
    EXPECT_TRUE(period.sentences.empty());
    EXPECT_EQ(period.GetTempo(), 100);
    EXPECT_EQ(period.title, "Untitled");
    EXPECT_EQ(period.key, TKey(0, false));
    EXPECT_EQ(period.measure.beats, 2);
    EXPECT_EQ(period.measure.beatValue, 120);
    EXPECT_EQ(period.upbeat, 0);
    EXPECT_EQ(period.listener, nullptr);
    period.SetTempo(80); // no listener: nothing to tell

    PeriodEvents window;
    period.listener = &window;
    // Setting the title it already has still notifies, hence two equal entries below.
    period.SetTitle("Untitled");
    period.SetTitle("Untitled");
    period.SetTempo(120);
    period.NotifyChanged();
    EXPECT_EQ(window.titles, (std::vector<std::string>{"Untitled", "Untitled"}));
    EXPECT_EQ(window.tempos, std::vector<int>{120});
    EXPECT_EQ(window.changed, 1);

    period.sentences.emplace_back();
    period.key = G_MINOR;
    period.upbeat = 60;
    // ClearSentences removes the music but keeps key, upbeat and tempo, and it tells the listener
    // nothing: the counts stay as they were.
    period.ClearSentences();
    EXPECT_TRUE(period.sentences.empty());
    EXPECT_EQ(period.key, G_MINOR);
    EXPECT_EQ(period.upbeat, 60);
    EXPECT_EQ(period.GetTempo(), 120);
    EXPECT_EQ(window.changed, 1);
    EXPECT_EQ(window.titles.size(), 2u);
}

TEST(Period, PhrasesAreBuiltFromThePeriodsKeyMeterAndUpbeat)
{
    const TPhraseData phrase(2, 10, G_MINOR, TWO_FOUR, 60);
    EXPECT_EQ(phrase.motiveCount, 2);
    EXPECT_EQ(phrase.suffix, 10);
    ASSERT_EQ(phrase.motives.size(), 2u);
    // The upbeat applies to each motive in the phrase, not just the first, so both span 180 to
    // 420.
    for (const TMotive& motive : phrase.motives) {
        EXPECT_EQ(motive.key, G_MINOR);
        EXPECT_EQ(motive.GetStartTime(), 180);
        EXPECT_EQ(motive.GetEndTime(), 420);
        EXPECT_TRUE(motive.IsEmpty());
        EXPECT_EQ(motive.id, -1);
    }
}

// Views point at the motives of the shown period; these pointers must stay
// valid, and the views attached, however the period's containers change.
TEST(Period, CopiesAreDetachedAndAssignmentKeepsShownMotivesInPlace)
{
    PeriodEvents window;
    MotiveEvents view;
    TPeriodData shown;
    shown.listener = &window;
    shown.sentences.resize(1);
    shown.sentences[0].phrases.emplace_back(1, 5, G_MINOR, TWO_FOUR, 0);
    // The raw pointer stands in for what a view holds. It must survive the assignments and growth
    // below.
    TMotive* cell = &shown.sentences[0].phrases[0].motives[0];
    cell->listener = &view;
    cell->id = 48;

    const TPeriodData copy(shown);
    EXPECT_EQ(copy.listener, nullptr);
    EXPECT_EQ(copy.sentences[0].phrases[0].motives[0].listener, nullptr);
    EXPECT_EQ(copy.sentences[0].phrases[0].motives[0].id, -1);

    TPeriodData bigger;
    bigger.tempo = 90;
    bigger.title = "other.ptt";
    for (int s = 0; s < 3; ++s) {
        TSentenceData sentence;
        for (int p = 0; p < 4; ++p)
            sentence.phrases.emplace_back(40, 6, G_MINOR, TWO_FOUR, 0);
        bigger.sentences.push_back(sentence);
    }
    // Content in the first motive shows later that assignment filled the existing cell instead of
    // replacing it.
    bigger.sentences[0].phrases[0].motives[0] = MotiveWithContent(G_MINOR, TWO_FOUR, 0);

    // Assignment has to reuse the sentences, phrases and motives already there and add the rest
    // behind them. Rebuilding the containers would leave cell dangling and lose its listener and
    // id.
    shown = bigger;
    EXPECT_EQ(shown.listener, &window);
    EXPECT_EQ(shown.tempo, 90);
    EXPECT_EQ(shown.title, "other.ptt");
    EXPECT_EQ(shown.sentences.size(), 3u);
    EXPECT_EQ(&shown.sentences[0].phrases[0].motives[0], cell);
    EXPECT_EQ(cell->listener, &view);
    EXPECT_EQ(cell->id, 48);
    EXPECT_EQ(cell->notes.size(), 3u);
    EXPECT_EQ(shown.sentences[0].phrases[0].motiveCount, 40);
    EXPECT_EQ(shown.sentences[0].phrases[0].suffix, 6);
    // Motives added by the assignment start without a view.
    EXPECT_EQ(shown.sentences[2].phrases[3].motives[39].listener, nullptr);
    // The title changed from its default, yet neither listener was told.
    EXPECT_TRUE(window.titles.empty());
    EXPECT_EQ(view.changed, 0);

    // Growing a phrase in place keeps the cell where it is.
    TPhraseData& phrase = shown.sentences[0].phrases[0];
    // Growing from 40 to 540 motives would move the elements of a std::vector, so motives needs a
    // container whose appends leave references valid.
    for (int i = 0; i < 500; ++i)
        phrase.motives.emplace_back(G_MINOR, TWO_FOUR, 0);
    EXPECT_EQ(&phrase.motives[0], cell);
    // A notification through the old pointer proves that the cell is both alive and still
    // attached.
    cell->Clear();
    EXPECT_EQ(view.changed, 1);

    // Shrinking keeps the motives that stay.
    TPeriodData smaller;
    smaller.sentences.resize(1);
    smaller.sentences[0].phrases.emplace_back(1, 5, G_MINOR, TWO_FOUR, 0);
    // Three sentences shrink to one and the first phrase from 540 motives to one. Surplus must be
    // cut from the end, because the first motive is the one being shown.
    shown = smaller;
    EXPECT_EQ(&shown.sentences[0].phrases[0].motives[0], cell);
    EXPECT_EQ(shown.sentences[0].phrases[0].motives.size(), 1u);
    EXPECT_EQ(cell->listener, &view);
}
