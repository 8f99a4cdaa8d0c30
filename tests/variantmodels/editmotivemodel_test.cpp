/*
 * Checks the model that edits a motive's notes: placing, removing and replacing them, stepping
 * from note to note and moving to another motive. The tests fill a TPeriodDouble, open the model
 * with EditAt and compare note spans, position and log, where a refused call leaves no entry.
 * Editing is confined to the 240 ticks from the motive's start: 0 to 240 without an upbeat, 180 to
 * 420 with one of 60.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "model_fixture.h"
#include "variantmodels/editmotivemodel.h"

using namespace chooser_test;

namespace {

using Log = std::vector<std::string>;

// The note model as the note-editing canvas makes it: on motive i, at a
// position, with the motive's context.
std::unique_ptr<TEditMotiveVariantModel> EditAt(TPeriodDouble& period, int i, int position)
{
    TMotive& motive = period[i];
    const TMotiveAndListenerPair pair = period.GetMotiveContext(&motive);
    auto model = std::make_unique<TEditMotiveVariantModel>(&period, &motive, pair.motive, position, pair.kind,
                                                           pair.previousMotive);
    // Whatever opening logs is dropped, so a test sees only its own calls. A second EditAt on the
    // same period also wipes what was logged before it.
    period.log.clear();
    return model;
}

TEST(EditMotiveVariantModel, PutNoteMakesRoomForTheNote)
{
    // The notes before and after of the cases whose lists a row does not
    // hold.
    const std::vector<Span> coversIn{{0, 60}, {60, 60}, {120, 120}};
    const std::vector<Span> coversOut{{0, 60}, {60, 120}, {180, 60}};
    const std::vector<Span> samePlaceIn{{0, 60}, {60, 60}};
    const std::vector<Span> samePlaceOut{{0, 60}, {60, 60}};
    const std::vector<Span> severalIn{{0, 30}, {30, 30}, {60, 30}, {90, 90}, {180, 60}};
    const std::vector<Span> severalOut{{0, 30}, {30, 120}, {150, 30}, {180, 60}};
    const std::vector<Span> insideIn{{0, 90}, {90, 60}, {150, 90}};
    const std::vector<Span> insideOut{{0, 60}, {60, 120}, {180, 60}};
    const std::vector<Span> toEndIn{{0, 120}, {120, 120}};
    const std::vector<Span> toEndOut{{0, 120}, {120, 60}, {180, 60}};
    struct Case
    {
        const char* name;
        std::vector<Span> in;
        Span note;
        std::vector<Span> out;
    };
    // The new note keeps its full length and the others give way. A note that starts earlier is
    // cut at the new start and loses its tail: {60, 30} put into {0, 120} leaves {0, 60} and
    // silence from 90. A note that starts at the new start or later keeps what reaches past the
    // new end: {120, 120} under {60, 120} becomes {180, 60}. Notes covered entirely disappear.
    const Case cases[] = {
        {.name = "covers one note and the start of the next", .in = coversIn, .note = {60, 120}, .out = coversOut},
        {.name = "into a gap", .in = {{0, 60}, {180, 60}}, .note = {90, 30}, .out = {{0, 60}, {90, 30}, {180, 60}}},
        {.name = "inside a long note", .in = {{0, 120}}, .note = {60, 30}, .out = {{0, 60}, {60, 30}}},
        {.name = "at the start of a longer note", .in = {{0, 120}}, .note = {0, 60}, .out = {{0, 60}, {60, 60}}},
        {.name = "after the last note", .in = {{0, 60}}, .note = {60, 60}, .out = {{0, 60}, {60, 60}}},
        {.name = "into an empty motive", .in = {}, .note = {120, 30}, .out = {{120, 30}}},
        {.name = "in place of a note of the same time", .in = samePlaceIn, .note = {0, 60}, .out = samePlaceOut},
        {.name = "over several notes", .in = severalIn, .note = {30, 120}, .out = severalOut},
        {.name = "inside one note and over the next", .in = insideIn, .note = {60, 120}, .out = insideOut},
        {.name = "before the first note", .in = {{120, 120}}, .note = {0, 60}, .out = {{0, 60}, {120, 120}}},
        {.name = "to the end of the measure", .in = toEndIn, .note = {180, 60}, .out = toEndOut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPeriodDouble period(1);
        period[0].notes = Notes(c.in);
        const auto model = EditAt(period, 0, 0);
        // Pitch and flags are set so that the checks below can tell that the whole note was
        // stored, not only its time and length.
        TNote note(c.note.time, 27, static_cast<short>(c.note.duration));
        note.isChordNote = false;
        note.isSharp = true;

        model->PutNote(note);

        EXPECT_EQ(Spans(period[0].notes), c.out);
        // The snapshot belongs to the gesture's press, not to the write.
        EXPECT_EQ(period.log, (Log{"M0 changed"}));
        const auto placed = std::find_if(period[0].notes.begin(), period[0].notes.end(),
                                         [&](const TNote& n) { return n.time == c.note.time; });
        ASSERT_NE(placed, period[0].notes.end());
        EXPECT_EQ(placed->pitch, 27);
        EXPECT_FALSE(placed->isChordNote);
        EXPECT_TRUE(placed->isSharp);
    }
}

TEST(EditMotiveVariantModel, PutNoteRefusesNotesOutsideTheMeasure)
{
    struct Case
    {
        const char* name;
        short upbeat;
        int time;
        int pitch;
        int duration;
    };
    // Both ends of the note must lie in the measure: 180 + 90 is 270, past 240, and 390 + 60 is
    // 450, past 420. Ending exactly at the end is allowed, as {180, 60} shows in the test above.
    const Case cases[] = {
        {"negative time", 0, -60, 20, 60},
        {"at the end", 0, 240, 20, 30},
        {"ending past the end", 0, 180, 20, 90},
        {"before an upbeat motive's start", 60, 120, 20, 60},
        {"ending past an upbeat motive's end", 60, 390, 20, 60},
        {"a rest", 0, 0, 20, -60},
        {"no length", 0, 0, 20, 0},
        {"no pitch", 0, 0, -1, 60},
        {"off the staff", 0, 0, 42, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPeriodDouble period(1, c.upbeat);
        // With notes in place, a refused call that had already cut or removed one would show.
        const std::list<TNote> before = Notes({{180, 60}, {240, 60}});
        period[0].notes = before;
        const auto model = EditAt(period, 0, 180);

        model->PutNote(TNote(c.time, c.pitch, static_cast<short>(c.duration)));

        EXPECT_EQ(Spans(period[0].notes), Spans(before));
        EXPECT_TRUE(period.log.empty());
    }
}

TEST(EditMotiveVariantModel, RemoveNoteAt)
{
    struct Case
    {
        int ticks;
        std::vector<Span> after;
        bool notified;
    };
    // Only a note that starts exactly at the given time is removed, so 30, inside {0, 60}, removes
    // nothing. Later notes do not move up: without the first note, {60, 60} stays where it was.
    const Case cases[] = {
        {30, {{0, 60}, {60, 60}}, false},
        {60, {{0, 60}}, true},
        {0, {{60, 60}}, true},
        {-60, {{0, 60}, {60, 60}}, false},
        {300, {{0, 60}, {60, 60}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.ticks);
        TPeriodDouble period(1);
        period[0].notes = Notes({{0, 60}, {60, 60}});
        const auto model = EditAt(period, 0, 0);

        model->RemoveNoteAt(c.ticks);

        EXPECT_EQ(Spans(period[0].notes), c.after);
        EXPECT_EQ(period.log, (c.notified ? Log{"M0 changed"} : Log{}));
    }
}

TEST(EditMotiveVariantModel, SetNotesReplacesAValidMelodyOnly)
{
    TPeriodDouble period(1);
    period[0].notes = Notes({{0, 240}});
    const auto model = EditAt(period, 0, 0);

    model->SetNotes(Notes({{0, 60}, {60, 180}}));
    EXPECT_EQ(Spans(period[0].notes), (std::vector<Span>{{0, 60}, {60, 180}}));
    EXPECT_EQ(period.log, (Log{"M0 changed"}));

    period.log.clear();
    // Each list is refused whole, even though some of its notes would fit. The first has a note
    // from 200 to 260, past the end at 240; the second is not in order of time.
    model->SetNotes(Notes({{0, 60}, {200, 60}}));
    model->SetNotes(Notes({{120, 60}, {0, 60}}));
    EXPECT_EQ(Spans(period[0].notes), (std::vector<Span>{{0, 60}, {60, 180}}));
    EXPECT_TRUE(period.log.empty());
}

TEST(EditMotiveVariantModel, WalksFromNoteToNote)
{
    struct Case
    {
        const char* name;
        short upbeat;
        std::list<TNote> notes;
        int from;
        bool forward;
        int to; // -1: no move
    };
    const std::list<TNote> upbeatNotes = Notes({{180, 60}, {240, 120}, {360, 60}});
    // Both directions skip the current position itself, so going back from 60 gives 0. The
    // position need not be on a note: 90, in a gap, leads on to 120, and 200 leads back to 60. The
    // bar line of an upbeat motive does not stop the walk.
    const Case cases[] = {
        {"next after the last note", 0, Notes({{0, 60}, {60, 60}}), 60, true, -1},
        {"next", 0, Notes({{0, 60}, {60, 60}, {120, 60}}), 60, true, 120},
        {"next from a gap", 0, Notes({{0, 60}, {120, 60}}), 90, true, 120},
        {"next without notes", 0, {}, 0, true, -1},
        {"previous from past the notes", 0, Notes({{0, 60}, {60, 60}}), 200, false, 60},
        {"previous from a note's start", 0, Notes({{0, 60}, {60, 60}}), 60, false, 0},
        {"previous at the start", 0, Notes({{0, 60}, {60, 60}}), 0, false, -1},
        {"previous without notes", 0, {}, 120, false, -1},
        {"next over the bar line", 60, upbeatNotes, 180, true, 240},
        {"next from the bar line", 60, upbeatNotes, 240, true, 360},
        {"previous from the end", 60, upbeatNotes, 420, false, 360},
        {"previous to the upbeat", 60, upbeatNotes, 240, false, 180},
        {"previous at the upbeat", 60, upbeatNotes, 180, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPeriodDouble period(1, c.upbeat);
        period[0].notes = c.notes;
        const auto model = EditAt(period, 0, c.from);
        const std::string start = std::to_string(period[0].GetStartTime());

        const bool moved = c.forward ? model->MoveToNextNote() : model->MoveToPreviousNote();

        EXPECT_EQ(moved, c.to != -1);
        // A move logs the position, the store, the seek with its target and the motive's start,
        // and last the change. A failed move keeps the position and logs nothing.
        EXPECT_EQ(model->GetPosition(), c.to != -1 ? c.to : c.from);
        if (c.to != -1)
            EXPECT_EQ(period.log, (Log{"M0 position " + std::to_string(c.to), "store M0",
                                       "seek " + std::to_string(c.to) + " " + start, "M0 changed"}));
        else
            EXPECT_TRUE(period.log.empty());
    }
}

TEST(EditMotiveVariantModel, MeasureAndMotiveStarts)
{
    struct Case
    {
        short upbeat;
        int from;
        int measureStart;
    };
    // A position already on a bar line goes back to the measure before: 240 leads to 180, where
    // the upbeat starts.
    const Case cases[] = {{60, 300, 240}, {60, 240, 180}, {60, 200, 180}, {0, 150, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "upbeat " << c.upbeat << " from " << c.from);
        TPeriodDouble period(1, c.upbeat);
        const auto model = EditAt(period, 0, c.from);
        const std::string start = std::to_string(period[0].GetStartTime());

        model->MoveToMeasureStart();
        EXPECT_EQ(model->GetPosition(), c.measureStart);
        EXPECT_EQ(period.log, (Log{"store M0", "seek " + std::to_string(c.measureStart) + " " + start, "M0 changed"}));

        period.log.clear();
        // Puts the position back for the second move and logs an entry of its own, the first one
        // expected below. Unlike the move to the measure's start, the move to the motive's start
        // also logs a position.
        model->SetPosition(c.from);
        model->MoveToMotiveStart();
        EXPECT_EQ(model->GetPosition(), period[0].GetStartTime());
        EXPECT_EQ(period.log, (Log{"M0 position " + std::to_string(c.from), "store M0", "M0 position " + start,
                                   "seek " + start + " " + start, "M0 changed"}));
    }
}

TEST(EditMotiveVariantModel, EditsOneMeasureFromTheMotivesStart)
{
    TPeriodDouble period(2, 60);
    const auto model = EditAt(period, 1, 240);
    EXPECT_EQ(model->GetEndPosition(), 420) << "a next motive adds no measure to note editing";
    EXPECT_TRUE(model->IsNoteMode());
    EXPECT_FALSE(model->IsChordMode());
    EXPECT_TRUE(model->ShowsStoredMotive());

    // A refused position is not moved to the nearest valid one; the model stays at 240. The log
    // compared further down shows no trace of these calls.
    for (const int refused : {-30, 150, 450}) {
        model->SetPosition(refused);
        EXPECT_EQ(model->GetPosition(), 240);
    }
    model->SetPosition(420);
    EXPECT_EQ(model->GetPosition(), 420);
    EXPECT_EQ(period.log, (Log{"M1 position 420"}));

    // EditAt empties the log, so this has to follow the comparison above.
    EXPECT_EQ(EditAt(period, 1, 60)->GetPosition(), 180) << "a start outside the measure becomes its start";
}

TEST(EditMotiveVariantModel, PrecedingNoteSoundsUpToThePreviousMotivesEnd)
{
    struct Case
    {
        std::list<TNote> previous;
        int pitch;
    };
    // The last note counts only if it lasts to the previous motive's end: 120 + 120 reaches 240,
    // while 120 + 90 stops at 210. A pitch of -1 stands for no preceding note.
    const Case cases[] = {
        {Notes({{0, 120}, {120, 120}}, 25), 25},
        {Notes({{0, 120}, {120, 90}}, 25), -1},
        {{}, -1},
    };
    for (const Case& c : cases) {
        TPeriodDouble period(2);
        period[0].notes = c.previous;
        EXPECT_EQ(EditAt(period, 1, 0)->GetPrecedingNote().pitch, c.pitch);
    }
    TPeriodDouble period(1);
    EXPECT_EQ(EditAt(period, 0, 0)->GetPrecedingNote().pitch, -1) << "no previous motive";
}

TEST(EditMotiveVariantModel, SwitchesMotivesWithoutSnapshotOrUpbeatChord)
{
    TPeriodDouble period(2, 60);
    // A chord model would take this Dominant over as the upbeat chord, but here the second motive
    // must stay without chords. The note below runs from 180 to 420, the motive's very end, so it
    // precedes the second motive directly.
    period[0].chords = {Tonic(0), Dominant(240)};
    period[0].notes = Notes({{180, 240}}, 25);
    const auto model = EditAt(period, 0, 300);

    EXPECT_FALSE(model->MoveToPreviousMotive());
    ASSERT_TRUE(model->MoveToNextMotive());

    EXPECT_EQ(model->GetMotive(), &period[1]);
    EXPECT_EQ(model->GetPosition(), 180);
    EXPECT_EQ(model->GetContextKind(180), 4);
    EXPECT_EQ(model->GetPrecedingNote().pitch, 25);
    EXPECT_TRUE(period[1].chords.empty());
    EXPECT_EQ(period.log, (Log{"store M1", "M1 position 180", "rhythm of M1 180 180", "scroll M1 from M0",
                               "insert position to start of M1"}));
    EXPECT_FALSE(model->MoveToNextMotive());
}

} // namespace
