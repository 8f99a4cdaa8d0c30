/*
 * Checks the models that put chords into a motive, running them over a TPeriodDouble and comparing
 * the chords, the position and the period's log afterwards. Chords and notes are filled in before
 * a model is opened, because opening may already copy the previous motive's last chord into an
 * upbeat motive. Times are ticks in measures of 240, and an upbeat of 60 moves a motive's start to
 * 180 and its end to 420. The last tests compare regenerated melodies, which works only with the
 * same random seed on both sides.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "engine/analysis.h"
#include "engine/generator.h"
#include "model/notelist.h"
#include "model_fixture.h"
#include "platform/random.h"
#include "variantmodels/chordmodels.h"

using namespace chooser_test;

namespace {

using Log = std::vector<std::string>;

// Counts the calls, so that a test can tell an announced chord from one that was refused silently.
struct ChordListener : TForHarmEffectVariantModelListener
{
    void HandleChordChosen() override { ++chosen; }
    int chosen = 0;
};

// A chord model as its creators make it: on motive i at its start, with the
// motive's context, and with the upbeat chord taken at once.
template <typename Model>
std::unique_ptr<Model> OpenOn(TPeriodDouble& period, int i)
{
    TMotive& motive = period[i];
    const TMotiveAndListenerPair pair = period.GetMotiveContext(&motive);
    auto model = std::make_unique<Model>(&period, &motive, pair.motive, motive.GetStartTime(), pair.kind);
    // This may write a chord into motive i and move the position past the upbeat, so the
    // neighbour's chords must be in place before OpenOn. The log is emptied afterwards and holds
    // only what the test itself sets off.
    model->TakeUpbeatChord();
    period.log.clear();
    return model;
}

TEST(ChordModel, EndPositionReachesIntoTheNextMotive)
{
    struct Case
    {
        short upbeat;
        bool nextMotive;
        int end;
        int boundary;
    };
    // Alone, a motive ends at 240, or at 420 with an upbeat of 60; a next motive adds one measure,
    // giving 480 and 660. The boundary is a bar line and does not depend on the next motive: 240
    // without an upbeat, 480 with one.
    const Case cases[] = {
        {0, false, 240, 240},
        {0, true, 480, 240},
        {60, false, 420, 480},
        {60, true, 660, 480},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "upbeat " << c.upbeat << ", next motive " << c.nextMotive);
        TPeriodDouble period(2, c.upbeat);
        const auto model = OpenOn<TRawVariantModel>(period, c.nextMotive ? 0 : 1);
        EXPECT_EQ(model->GetEndPosition(), c.end);
        EXPECT_TRUE(model->IsAtEndBoundary(c.boundary));
        EXPECT_FALSE(model->IsAtEndBoundary(c.boundary - L));
        EXPECT_TRUE(model->IsChordMode());
        EXPECT_FALSE(model->IsNoteMode());
    }
}

TEST(ChordModel, ChordAtTheEndBoundaryLandsInTheNextMotive)
{
    TPeriodDouble period(2);
    period[0].chords = {Tonic(0)};
    const auto model = OpenOn<TChordMotiveVariantModel>(period, 0);

    // 240 here is 0 in the next motive. The model moves there too, so later calls on it act on the
    // second motive.
    model->SetChord(Dominant(240));

    EXPECT_EQ(Shapes(period[0].chords), Shapes({Tonic(0)}));
    EXPECT_EQ(Shapes(period[1].chords), Shapes({Dominant(0)}));
    EXPECT_EQ(model->GetMotive(), &period[1]);
    EXPECT_EQ(model->GetPosition(), 0);
    // One snapshot of the next motive, before anything of it changed.
    EXPECT_EQ(period.log, (Log{"M1 position 0", "M1 snapshot", "scroll M1 from M0", "M1 changed"}));
    ASSERT_EQ(period.canvases[1].snapshots.size(), 1u);
    EXPECT_TRUE(period.canvases[1].snapshots[0].chords.empty());
}

TEST(ChordModel, ChordPastAnUpbeatMotiveGoesToTheNextMotivesSecondMeasure)
{
    TPeriodDouble period(2, 60);
    period[0].chords = {Tonic(0), Dominant(240)};
    const auto model = OpenOn<TRawVariantModel>(period, 0);

    // Motives with an upbeat overlap by one measure, so a time here is 240 less in the next
    // motive, and 480 lands at 240. On the way the Dominant at 240 is taken over as the next
    // motive's chord at 0, which is why one call leaves two chords there.
    model->SetChord(Subdominant(480));

    // The next motive's upbeat measure is the last measure of this one.
    EXPECT_EQ(Shapes(period[1].chords), Shapes({Dominant(0), Subdominant(240)}));
    EXPECT_EQ(Shapes(period[0].chords), Shapes({Tonic(0), Dominant(240)}));
    EXPECT_EQ(model->GetPosition(), 240);
    // The move took the next motive's snapshot; neither the upbeat chord
    // nor the chord itself takes another.
    ASSERT_EQ(period.canvases[1].snapshots.size(), 1u);
    EXPECT_TRUE(period.canvases[1].snapshots[0].chords.empty());
}

TEST(ChordModel, ChordsWithoutAPlaceAreRefused)
{
    // Without a next motive the end boundary has no chord to take; times off
    // the bar lines or outside the motive are never stored.
    struct Case
    {
        short upbeat;
        int time;
    };
    // 240 without an upbeat and 480 with one are the end boundary of a lone motive. 120 and 60 are
    // off the bar lines; -240, 480 without an upbeat and 720 lie outside the motive.
    const Case cases[] = {{0, 240}, {0, -240}, {0, 120}, {0, 480}, {60, 480}, {60, 60}, {60, 720}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "upbeat " << c.upbeat << ", time " << c.time);
        TPeriodDouble period(1, c.upbeat);
        period[0].chords = {Tonic(0)};
        const auto model = OpenOn<TRawVariantModel>(period, 0);

        model->SetChord(Dominant(c.time));

        EXPECT_EQ(Shapes(period[0].chords), Shapes({Tonic(0)}));
        EXPECT_EQ(model->GetMotive(), &period[0]);
        EXPECT_TRUE(period.log.empty());
    }
}

TEST(ChordModel, ChordInsideTheMotiveIsStoredWithoutASnapshotOfItsOwn)
{
    TPeriodDouble period(1, 60);
    period[0].chords = {Tonic(0), Tonic(240)};
    const auto model = OpenOn<TChordMotiveVariantModel>(period, 0);

    model->SetChord(Dominant(240));

    EXPECT_EQ(Shapes(period[0].chords), Shapes({Tonic(0), Dominant(240)}));
    // The press that started the gesture took the snapshot.
    EXPECT_EQ(period.log, (Log{"M0 changed"}));
}

TEST(ChordModel, UpbeatChordComesFromTheNeighbour)
{
    struct Case
    {
        const char* name;
        short upbeat;
        bool neighbour;
        std::list<TChord> neighbourChords;
        std::vector<ChordShape> chords;
        int position;
        Log log;
    };
    const std::list<TChord> twoChords{Tonic(0), Dominant(240)};
    // The neighbour's chord at 240 is stored at 0, since the upbeat measure is the neighbour's
    // last, and the position goes from 180 to the bar line at 240. In the other rows nothing is
    // taken, so the position stays at the motive's start and no change is logged.
    const Case cases[] = {
        {"neighbour with chords", 60, true, twoChords, {Shape(Dominant(0))}, 240, {"M1 position 240", "M1 changed"}},
        {"neighbour without chords", 60, true, {}, {}, 180, {}},
        {"no neighbour", 60, false, twoChords, {}, 180, {}},
        {"no upbeat", 0, true, {Tonic(0)}, {}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPeriodDouble period(2, c.upbeat);
        period[0].chords = c.neighbourChords;
        TMotive& motive = period[1];
        TChordMotiveVariantModel model(&period, &motive, c.neighbour ? &period[0] : nullptr, motive.GetStartTime(),
                                       CONTEXT_SAME_SENTENCE);

        model.TakeUpbeatChord();

        EXPECT_EQ(Shapes(motive.chords), c.chords);
        EXPECT_EQ(model.GetPosition(), c.position);
        EXPECT_EQ(period.log, c.log);
    }
}

TEST(ChordModel, ChordContextPutsTheNeighboursChordsBeforeTheMotives)
{
    TPeriodDouble period(2, 60);
    period[0].chords = {Tonic(0), Dominant(240)};
    const auto model = OpenOn<TChordMotiveVariantModel>(period, 1);
    // Added after OpenOn, which has already put the Dominant at 0, so the list stays in order of
    // time.
    period[1].chords.push_back(Subdominant(240));

    // The neighbour's last chord was taken as the upbeat chord: shown once.
    EXPECT_EQ(Shapes(model->GetChords()), Shapes({Tonic(-240), Dominant(0), Subdominant(240)}));

    // Another upbeat harmony: all of the neighbour's chords come first.
    period[1].chords.front() = Tonic(0, {27, 22, 18, 4});
    // The shift depends on whether the two lists share a chord. With the shared Dominant the
    // neighbour's times drop by 240, to -240 and 0; here they drop by 480, to -480 and -240, which
    // leaves 0 to the motive's own chord.
    EXPECT_EQ(Shapes(model->GetChords()),
              Shapes({Tonic(-480), Dominant(-240), Tonic(0, {27, 22, 18, 4}), Subdominant(240)}));

    // Without a neighbour the list is the motive's own.
    TChordMotiveVariantModel alone(&period, &period[1], nullptr, 180, CONTEXT_NO_PREVIOUS);
    // Addresses are compared, not contents: with nothing to put in front, the motive's own list is
    // handed back. A neighbour without chords counts the same as none.
    EXPECT_EQ(&alone.GetChords(), &period[1].chords);
    period[0].chords.clear();
    EXPECT_EQ(&model->GetChords(), &period[1].chords);
}

TEST(ChordModel, WalksToNeighbouringMotives)
{
    TPeriodDouble period(2, 60);
    period[0].chords = {Tonic(0), Dominant(240)};
    const auto model = OpenOn<TRawVariantModel>(period, 1);

    EXPECT_FALSE(model->MoveToNextMotive());
    EXPECT_EQ(model->GetMotive(), &period[1]);
    EXPECT_TRUE(period.log.empty());

    ASSERT_TRUE(model->MoveToPreviousMotive());
    EXPECT_EQ(model->GetMotive(), &period[0]);
    EXPECT_EQ(model->GetMotiveIdentity(), &period[0]);
    // Nothing stands before the first motive, so no upbeat chord is taken and the position is the
    // start of the upbeat.
    EXPECT_EQ(model->GetPosition(), 180);
    EXPECT_EQ(model->GetContextKind(0), 0);
    EXPECT_EQ(period.log, (Log{"M0 position 180", "M0 snapshot", "M0 changed", "scroll M0 from M1"}));

    ASSERT_TRUE(model->MoveToNextMotive());
    EXPECT_EQ(model->GetMotive(), &period[1]);
    EXPECT_EQ(model->GetPosition(), 240) << "the upbeat chord was taken again";
    EXPECT_FALSE(model->MoveToPreviousNote());
    EXPECT_FALSE(model->MoveToNextNote());
}

TEST(ChordModel, BackToTheMotiveStart)
{
    struct Case
    {
        short upbeat;
        bool neighbour;
        int position;
    };
    // With an upbeat and a neighbour the model goes to the bar line at 240, even though the
    // neighbour has no chords here; it is enough that there is one. Without a neighbour it goes to
    // the upbeat itself, at 180.
    const Case cases[] = {{60, false, 180}, {60, true, 240}, {0, false, 0}, {0, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "upbeat " << c.upbeat << ", neighbour " << c.neighbour);
        TPeriodDouble period(2, c.upbeat);
        TMotive& motive = period[1];
        TChordMotiveVariantModel model(&period, &motive, c.neighbour ? &period[0] : nullptr, 240,
                                       CONTEXT_SAME_SENTENCE);

        model.MoveToMotiveStart();

        EXPECT_EQ(model.GetPosition(), c.position);
        EXPECT_EQ(period.log, (Log{"M1 changed"}));
    }
}

TEST(ChordModel, ContextKindAtTheEndBoundaryIsTheNextMotives)
{
    TPeriodDouble period(2);
    period.contexts[&period[1]].kind = CONTEXT_OTHER_SENTENCE;
    const auto first = OpenOn<TChordMotiveVariantModel>(period, 0);
    const auto last = OpenOn<TChordMotiveVariantModel>(period, 1);

    EXPECT_EQ(first->GetContextKind(0), 1);
    // A chord at 240 would go to the second motive, so that motive's kind is given and not the
    // first one's 1.
    EXPECT_EQ(first->GetContextKind(240), 2);
    EXPECT_EQ(last->GetContextKind(0), 2);
    EXPECT_EQ(last->GetContextKind(240), 2) << "no next motive: its own kind";
}

TEST(ChordModel, PositionsOutsideTheChordRangeAreRefused)
{
    struct Case
    {
        short upbeat;
        int motives;
        int ticks;
        bool accepted;
    };
    // The highest accepted position is the end position rounded up to a bar line: 420 gives 480
    // and 660 gives 720, while 240 and 480 are bar lines already. A position 30 ticks further is
    // refused and leaves the model where OpenOn put it.
    const Case cases[] = {
        {0, 1, -30, false},
        {0, 1, 240, true},
        {0, 1, 270, false},
        {0, 2, 480, true},
        {0, 2, 510, false},
        // The chord column steps to the bar line after the last measure.
        {60, 1, 480, true},
        {60, 1, 510, false},
        {60, 2, 720, true},
        {60, 2, 750, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "upbeat " << c.upbeat << ", motives " << c.motives << ", ticks " << c.ticks);
        TPeriodDouble period(c.motives, c.upbeat);
        const auto model = OpenOn<TChordMotiveVariantModel>(period, 0);
        const int start = model->GetPosition();

        model->SetPosition(c.ticks);

        EXPECT_EQ(model->GetPosition(), c.accepted ? c.ticks : start);
        EXPECT_EQ(period.log, (c.accepted ? Log{"M0 position " + std::to_string(c.ticks)} : Log{}));
    }

    TPeriodDouble period(1);
    TChordMotiveVariantModel model(&period, &period[0], nullptr, -60, CONTEXT_FIRST_WITHOUT_UPBEAT);
    EXPECT_EQ(model.GetPosition(), 0) << "a refused start position becomes the motive's start";
}

TEST(RawVariantModel, OffersOnlyChordsThatFitTheMeasuresNotes)
{
    // Step 18 is A, 20 C, 21 D, 23 F: A and C fit the tonic triad only;
    // D and F, a leap apart, fit neither triad.
    struct Case
    {
        const char* name;
        std::list<TNote> firstMeasure;
        std::list<TNote> nextMotive;
        int ticks;
        std::vector<std::string> kept;
    };
    const std::list<TNote> tonicTones = {TNote(0, 18, 120), TNote(120, 20, 120)};
    const std::list<TNote> strangers = {TNote(0, 21, 60), TNote(60, 23, 60), TNote(120, 21, 120)};
    const std::string tonic = MakeTonicThreeChord().typeName;
    const std::string dominant = MakeDominantThreeChord().typeName;
    // A measure without notes rules out nothing, while notes that suit neither triad leave an
    // empty list, so a caller may end up with no chord to offer. A refused position filters
    // nothing, although the first measure's notes would have ruled out the dominant.
    const Case cases[] = {
        {"no notes", {}, {}, 0, {tonic, dominant}},
        {"tonic tones", tonicTones, {}, 120, {tonic}},
        {"no fitting chord", strangers, {}, 0, {}},
        {"end boundary reads the next motive", {}, tonicTones, 240, {tonic}},
        {"refused position", tonicTones, {}, -240, {tonic, dominant}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPeriodDouble period(2);
        period[0].notes = c.firstMeasure;
        period[1].notes = c.nextMotive;
        const auto model = OpenOn<TRawVariantModel>(period, 0);
        std::vector<TChord> candidates = {Tonic(0), Dominant(0)};

        // The vector is changed in place. The candidates carry time 0 in every row, so it is the
        // ticks argument that picks the measure.
        model->FilterChordCandidates(candidates, c.ticks);

        std::vector<std::string> kept;
        for (const TChord& chord : candidates)
            kept.push_back(chord.typeName);
        EXPECT_EQ(kept, c.kept);
    }

    TPeriodDouble period(1);
    period[0].notes = strangers;
    std::vector<TChord> candidates = {Tonic(0)};
    // The motive's own notes would have removed the Tonic, so a size of 1 shows that they were not
    // read in place of a next motive's.
    OpenOn<TRawVariantModel>(period, 0)->FilterChordCandidates(candidates, 240);
    EXPECT_EQ(candidates.size(), 1u) << "no next motive at the end boundary: untouched";
}

TEST(RawVariantModel, ChordSetsTheChordToneFlagsOfTheNotes)
{
    TPeriodDouble period(1);
    period[0].notes = {TNote(0, 18, 120), TNote(120, 19, 120)};
    const auto model = OpenOn<TRawVariantModel>(period, 0);

    // Pitch 18 belongs to the tonic and 19 to the dominant, so the change from one chord to the
    // other must both set and clear flags on notes that are already there.
    model->SetChord(Dominant(0));
    EXPECT_FALSE(period[0].notes.front().isChordNote);
    EXPECT_TRUE(period[0].notes.back().isChordNote);

    model->SetChord(Tonic(0));
    EXPECT_TRUE(period[0].notes.front().isChordNote);
    EXPECT_FALSE(period[0].notes.back().isChordNote);
}

TEST(EffectModels, KeepNoUndoHistory)
{
    ChordListener listener;
    TPeriodDouble period(1);
    TRawVariantModelForEffect raw(&period, &period[0], nullptr, 0, CONTEXT_FIRST_WITHOUT_UPBEAT);
    TForHarmEffectVariantModel harm(&listener, &period, &period[0], nullptr, 0, CONTEXT_FIRST_WITHOUT_UPBEAT);

    raw.SetChord(Tonic(0));
    // Written to the same motive and time as the Tonic, which it replaces.
    harm.SetChord(Dominant(0));

    EXPECT_EQ(Shapes(period[0].chords), Shapes({Dominant(0)}));
    EXPECT_TRUE(period.canvases[0].snapshots.empty());
    EXPECT_EQ(period.log.back(), "M0 changed");
}

TEST(ForHarmEffectVariantModel, TellsItsListenerOfEveryChord)
{
    ChordListener listener;
    TPeriodDouble period(2, 60);
    TForHarmEffectVariantModel model(&listener, &period, &period[1], &period[0], 180, CONTEXT_SAME_SENTENCE);

    // The neighbour has no chords, so nothing can be taken, yet the listener is called. A call is
    // therefore no proof that the motive changed.
    model.TakeUpbeatChord();
    EXPECT_EQ(listener.chosen, 1) << "also when no chord was taken";
    model.SetChord(Dominant(240));
    EXPECT_EQ(listener.chosen, 2);
    model.SetChord(Dominant(120));
    EXPECT_EQ(listener.chosen, 2) << "a refused chord tells nobody";

    // A null listener is allowed. The Tonic set at 0 goes in front of the Dominant stored earlier,
    // so the list stays in order of time.
    TForHarmEffectVariantModel alone(nullptr, &period, &period[1], nullptr, 180, CONTEXT_NO_PREVIOUS);
    alone.TakeUpbeatChord();
    alone.SetChord(Tonic(0));
    EXPECT_EQ(Shapes(period[1].chords), Shapes({Tonic(0), Dominant(240)}));
}

// Start, pitch and duration of every note.
std::vector<std::array<int, 3>> Melody(const std::list<TNote>& notes)
{
    // Flags are left out, so a difference in them alone does not show.
    std::vector<std::array<int, 3>> melody;
    for (const TNote& note : notes)
        melody.push_back({note.time, note.pitch, note.duration});
    return melody;
}

// The melody regenerated as the generator makes it from the given figures.
std::list<TNote> Regenerated(const TMotive& figuresFrom, TMotive motive, unsigned seed)
{
    // The figures come from figuresFrom, while key, measure and chords come from motive, so the
    // two may stand under different chords. motive is a copy, and the caller's notes are kept.
    dur_vector rhythm;
    std::vector<TTurnWithDirVector> turns;
    std::vector<TLight> lights;
    MakeRhythmScheme(figuresFrom, rhythm);
    AnalyseTurnScheme(turns, figuresFrom);
    MakeLightScheme(figuresFrom, lights);
    // Seeded right before Generate, so that equal input and an equal seed give the same melody.
    // The tests seed in the same way just before they call the model.
    SeedRandom(seed);
    TMGenerator(motive.key, motive.measure).Generate(rhythm, turns, lights, motive);
    return motive.notes;
}

TEST(WithTransparentVariantModel, KeepsTheFiguresTheMelodyHadUnderTheOldChord)
{
    // F, F, A, D: under the subdominant every note is a chord tone, so the
    // figures would be read differently.
    TPeriodDouble period(1);
    TMotive& motive = period[0];
    motive.chords = {Tonic(0)};
    motive.notes = {TNote(0, 16, 60), TNote(60, 16, 60), TNote(120, 18, 60), TNote(180, 21, 60)};
    // The figures depend on which notes are chord tones, so the flags must fit the tonic before
    // the melody is analysed.
    UpdateChordingFlags(motive);
    TMotive underNewChord = motive;
    underNewChord.chords = {Subdominant(0)};
    // Worked out before the model runs, because SetChord rewrites the notes of this same motive
    // and the old figures would be lost.
    const std::list<TNote> expected = Regenerated(motive, underNewChord, 7);
    ASSERT_NE(Melody(expected), Melody(Regenerated(underNewChord, underNewChord, 7)))
        << "the case must tell the old figures from the new";
    TWithTransparentVariantModel model(&period, &motive, nullptr, 0, CONTEXT_FIRST_WITHOUT_UPBEAT);
    period.log.clear();

    SeedRandom(7);
    model.SetChord(Subdominant(0));

    EXPECT_EQ(Shapes(motive.chords), Shapes({Subdominant(0)}));
    EXPECT_EQ(Melody(motive.notes), Melody(expected));
    EXPECT_TRUE(period.canvases[0].snapshots.empty()) << "the gesture's press takes it";
}

TEST(WithTransparentVariantModel, TakingTheUpbeatChordRegeneratesTheMelody)
{
    TPeriodDouble period(2, 60);
    period[0].chords = {Tonic(0), Dominant(240)};
    TMotive& motive = period[1];
    motive.chords = {Tonic(240)};
    motive.notes = {TNote(180, 22, 60), TNote(240, 18, 120), TNote(360, 20, 60)};
    // The copy gets the neighbour's Dominant at 0, in front of the Tonic, as the model should
    // leave the motive. The figures are still read from the motive without that chord.
    TMotive withUpbeatChord = motive;
    withUpbeatChord.chords.push_front(Dominant(0));
    const std::list<TNote> expected = Regenerated(motive, withUpbeatChord, 3);
    TWithTransparentVariantModel model(&period, &motive, &period[0], 180, CONTEXT_SAME_SENTENCE);

    SeedRandom(3);
    model.TakeUpbeatChord();

    EXPECT_EQ(Shapes(motive.chords), Shapes({Dominant(0), Tonic(240)}));
    EXPECT_EQ(Melody(motive.notes), Melody(expected));
}

} // namespace
