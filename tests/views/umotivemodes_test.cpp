/*
 * Checks what the mouse does on a canvas in its note, chord and rhythm modes, from the mapping of
 * pixels to ticks and pitches up to choosing, deleting and dropping. A canvas has one zone object
 * for the staff and one for the chord strip below; some chord modes put the same object in both.
 * Most tests set the modes, send a press, moves and a release, and read the motive, the history
 * and the fake chooser. Points with y 60 lie in the note zone, those with y 170 in the chord zone,
 * and (5, 140) is the back button.
 */
#include <gtest/gtest.h>

#include <QCursor>
#include <QPainter>
#include <algorithm>

#include "notation_support.h"
#include "support/deliveredinput.h"
#include "umotivecanvas_support.h"
#include "views/buttons.h"
#include "views/cursors.h"

namespace {

// Two-four time (240 ticks to the measure): one measure, or an upbeat of an
// eighth (start 180, end 420).
TMotive OneMeasure(std::initializer_list<TTestNote> notes = {})
{
    return MakeMotive(-2, true, 2, 120, 0, notes);
}

TMotive WithUpbeat(std::initializer_list<TTestNote> notes = {})
{
    return MakeMotive(-2, true, 2, 120, 60, notes);
}

// Gives the three-note tonic chord a start time, since a motive places its chords by time.
TChord ChordAt(int time)
{
    TChord chord = MakeTonicThreeChord();
    chord.time = time;
    return chord;
}

// Reduces a motive to the start times of its notes, enough to see which notes were written or
// removed.
std::vector<int> NoteTimes(const TMotive& motive)
{
    std::vector<int> times;
    for (const TNote& note : motive.notes)
        times.push_back(note.time);
    return times;
}

// Pixel of the middle of the cell of a tick on a one-measure canvas.
int CellX(int tick)
{
    // Whole-number division picks the cell: tick 60 gives 8 + 2 * 23 + 11 = 65, and so does tick
    // 75. It does not hold with an upbeat, where the main measure begins elsewhere.
    return 8 + tick / 30 * 23 + 11;
}

} // namespace

using UMotiveCanvasModes = UMotiveCanvasTest;

TEST_F(UMotiveCanvasModes, PixelsMapToTicksInsideTheMotive)
{
    struct Case
    {
        bool upbeat;
        int x;
        int tick;
    };
    // Worked through: x 54 is (54 - 8) / 23 = 2 cells in, tick 60. With an upbeat, x 65 would
    // reach 240 by the same count but is held at 210, left of the bar line, and x 300 is held at
    // 390, the last cell before the end at 420.
    const Case cases[] = {
        // One measure: 23-pixel cells after an 8-pixel margin, the last cell
        // catching everything to the right.
        {false, 0, 0},
        {false, 30, 0},
        {false, 31, 30},
        {false, 54, 60},
        {false, 191, 210},
        {false, 400, 210},
        // With an upbeat the main measure begins at x 66: left of it the
        // cells of the upbeat, kept between its start and the bar line.
        {true, 0, 180},
        {true, 40, 210},
        {true, 65, 210},
        {true, 66, 240},
        {true, 100, 270},
        {true, 300, 390},
    };
    for (const Case& c : cases) {
        TMotive& motive = Keep(c.upbeat ? WithUpbeat() : OneMeasure());
        TUMotiveCanvas& canvas = Show(motive);
        // Starts at a value no case expects, so a call that writes nothing fails.
        int tick = -1;
        int pitch = -1;
        canvas.GetNoteZoneObject()->GetNotePosition(c.x, 50, tick, pitch);
        EXPECT_EQ(tick, c.tick) << "upbeat " << c.upbeat << ", x " << c.x;
    }
}

// The step is 6 plus the number of whole rows above y 153, kept between 13 and 34. At y 98 that is
// 55 / 5 = 11 rows and step 17; at y 120 it is 6 rows, and the 12 is raised to 13; at y 3 it is 30
// rows, and the 36 is cut to 34.
TEST_F(UMotiveCanvasModes, RowsMapToMelodySteps)
{
    struct Case
    {
        int y;
        int pitch;
    };
    // Rows of 5 pixels counted up from y 153; the staff area gives steps 13
    // to 34, the strip below it none.
    const Case cases[] = {{154, -1}, {179, -1}, {153, 13}, {120, 13}, {100, 16}, {98, 17}, {40, 28}, {3, 34}, {0, 34}};
    TMotive& motive = Keep(OneMeasure());
    TUMotiveCanvas& canvas = Show(motive);
    for (const Case& c : cases) {
        int tick = -1;
        // Starts at 0, not -1, so that the rows without a pitch must really have -1 written to
        // them.
        int pitch = 0;
        canvas.GetNoteZoneObject()->GetNotePosition(50, c.y, tick, pitch);
        EXPECT_EQ(pitch, c.pitch) << "y " << c.y;
    }
}

TEST_F(UMotiveCanvasModes, TicksMapBackToTheMiddleOfTheirCells)
{
    struct Case
    {
        bool upbeat;
        int tick;
        int x;
    };
    // In the main measure after an upbeat the first middle is 66 + 19 = 85, so tick 390, five
    // cells on, gives 85 + 5 * 23 = 200. Tick 480 lies past the end at 420 and gives 0.
    const Case cases[] = {
        {false, 0, 19},  {false, 60, 65}, {false, 210, 180}, {true, 180, 19},
        {true, 210, 42}, {true, 240, 85}, {true, 390, 200},  {true, 480, 0},
    };
    for (const Case& c : cases) {
        TMotive& motive = Keep(c.upbeat ? WithUpbeat() : OneMeasure());
        TUMotiveCanvas& canvas = Show(motive);
        // GetPixelForTick is reached through the editing type, so the object in the note zone of a
        // fresh canvas has to be one.
        auto* edit = dynamic_cast<TEditUMInterface*>(canvas.GetNoteZoneObject());
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->GetPixelForTick(c.tick), c.x) << "upbeat " << c.upbeat << ", tick " << c.tick;
    }
}

TEST_F(UMotiveCanvasModes, EachModeHasItsZoneObjectsAndCursors)
{
    struct Case
    {
        int noteMode;
        int chordMode;
        std::int16_t noteCursor;
        std::int16_t chordCursor;
    };
    // Chord modes 2 and 3 rule both zones, so there the two cursors are the same and the note mode
    // does not show. In the other cases the note zone follows the note mode and the chord zone the
    // chord mode.
    const Case cases[] = {
        {0, 0, -27, -28}, {4, 1, -27, -29}, {5, 0, -30, -28}, {5, 1, -30, -29}, {3, 2, -28, -28}, {3, 3, -29, -29},
    };
    for (const Case& c : cases) {
        TMotive& motive = Keep(OneMeasure());
        TUMotiveCanvas& canvas = Show(motive);
        // The note mode goes first: set after chord mode 2 or 3, it would take the note zone back
        // from it.
        canvas.SetNoteMode(c.noteMode);
        canvas.SetChordMode(c.chordMode);
        Move(canvas, 50, 60);
        EXPECT_EQ(canvas.GetCursorId(), c.noteCursor) << c.noteMode << "/" << c.chordMode;
        EXPECT_EQ(canvas.cursor().pixmap().isNull(), false);
        Move(canvas, 50, 170);
        EXPECT_EQ(canvas.GetCursorId(), c.chordCursor) << c.noteMode << "/" << c.chordMode;
    }
}

TEST_F(UMotiveCanvasModes, SettingAModeAgainDoesNotRepaintAndANoteModeEndsAChordModeOfBothZones)
{
    TMotive& motive = Keep(OneMeasure());
    TUMotiveCanvas& canvas = Show(motive);
    Mark(canvas);
    // Note mode 3, chord mode 0 and no insert position are what a new canvas starts with, so these
    // calls change nothing and the mark must stay.
    canvas.SetNoteMode(3);
    canvas.SetChordMode(0);
    canvas.ClearInsertPosition();
    EXPECT_FALSE(Repainted(canvas));

    canvas.SetChordMode(2);
    EXPECT_TRUE(Repainted(canvas));
    EXPECT_EQ(canvas.GetNoteZoneObject(), canvas.GetChordZoneObject());
    // Leaving chord mode 2 gives the zones separate objects again, but the note zone still shows a
    // chord cursor until a note mode is set.
    canvas.ApplyChordMode(0);
    EXPECT_NE(canvas.GetNoteZoneObject(), canvas.GetChordZoneObject()) << "chord mode 0 serves the chord zone only";
    EXPECT_EQ(canvas.GetNoteZoneObject()->GetCursorId(), -28);
    canvas.SetNoteMode(1);
    EXPECT_EQ(canvas.GetNoteZoneObject()->GetCursorId(), -27);

    Mark(canvas);
    canvas.SetInsertPosition(60);
    EXPECT_TRUE(Repainted(canvas));
    Mark(canvas);
    canvas.ClearInsertPosition();
    EXPECT_TRUE(Repainted(canvas));
    EXPECT_EQ(canvas.GetInsertPosition(), -1);
}

TEST_F(UMotiveCanvasModes, PressesWithTheRightOrMiddleButtonHeldAreIgnored)
{
    struct Case
    {
        Qt::MouseButton button;
        Qt::MouseButtons alsoHeld;
    };
    // A right or middle button rules the press out both when it is the one pressed and when it is
    // merely held while the left one goes down.
    const Case cases[] = {
        {Qt::RightButton, Qt::NoButton},
        {Qt::MiddleButton, Qt::NoButton},
        {Qt::LeftButton, Qt::RightButton},
        {Qt::LeftButton, Qt::MiddleButton},
    };
    for (const Case& c : cases) {
        TMotive& motive = Keep(OneMeasure({{0, 20, 120}}));
        TUMotiveCanvas& canvas = Show(motive);
        // One press in the note zone and one in the chord zone.
        for (int y : {60, 170}) {
            Press(canvas, 50, y, c.button, c.alsoHeld);
            Release(canvas, 50, y, c.button);
        }
        EXPECT_EQ(service.popup.shows, 0);
        EXPECT_TRUE(canvas.GetHistory().empty());
    }
}

TEST_F(UMotiveCanvasModes, APressStaysWithTheZoneWhereItBegan)
{
    TMotive& motive = Keep(OneMeasure({{0, 20, 120}, {120, 21, 120}}));
    motive.chords.push_back(ChordAt(0));
    TUMotiveCanvas& canvas = Show(motive);
    // In this mode a press in the chord strip opens the chooser with a chord model.
    canvas.SetChordMode(1);

    Press(canvas, 50, 170);
    EXPECT_EQ(service.popup.shows, 1);
    EXPECT_EQ(listener.editsStarting, 1);
    ASSERT_EQ(canvas.GetHistory().size(), 1u) << "the state before the edit is stored";
    ASSERT_NE(service.popup.model, nullptr);
    EXPECT_TRUE(service.popup.model->IsChordMode());
    EXPECT_EQ(service.popup.shownScheme, &service.ownScheme);

    // The pointer is now over the staff, but the press began in the chord strip, so the move goes
    // on to the chooser.
    Move(canvas, 60, 40, Qt::LeftButton);
    ASSERT_EQ(service.popup.forwarded.size(), 1u);
    // The chooser gets screen coordinates, since it is a window of its own and not placed within
    // the canvas.
    const QPoint global = canvas.mapToGlobal(QPoint(60, 40));
    EXPECT_EQ(service.popup.forwarded[0].x, global.x());
    EXPECT_EQ(service.popup.forwarded[0].y, global.y());
    EXPECT_EQ(canvas.GetInsertPosition(), -1) << "the note zone's object saw nothing";
    EXPECT_EQ(listener.insertMoves, 0);

    // Let go over the staff, the button still ends the chord press: the chooser closes and the
    // motive is played in its context.
    Release(canvas, 60, 40);
    EXPECT_EQ(service.popup.hides, 1);
    ASSERT_EQ(service.playedInContext.size(), 1u);
    EXPECT_EQ(service.playedInContext[0], &motive);

    // A chooser that stays open plays nothing.
    service.popup.closes = false;
    Press(canvas, 50, 170);
    Release(canvas, 50, 170);
    EXPECT_EQ(service.playedInContext.size(), 1u);
}

TEST_F(UMotiveCanvasModes, HoveringMovesTheInsertPositionToTheCellOrTheRhythmElement)
{
    struct Case
    {
        int rhythmMode;
        int x;
        int y;
        int position;
    };
    // A half-length note, then two eighths.
    const Case cases[] = {
        {0, CellX(60), 60, 60},   {1, CellX(90), 60, 90},   {3, CellX(60), 60, 0},
        {3, CellX(150), 60, 120}, {3, CellX(210), 60, 180},
    };
    for (const Case& c : cases) {
        TMotive& motive = Keep(OneMeasure({{0, 20, 120}, {120, 21, 60}, {180, 22, 60}}));
        TUMotiveCanvas& canvas = Show(motive);
        canvas.SetRhythmMode(c.rhythmMode);
        // The listener is shared by the canvases of the loop, so its count is compared with where
        // it stood and not with zero.
        const int moves = listener.insertMoves;
        Move(canvas, c.x, c.y);
        EXPECT_EQ(canvas.GetInsertPosition(), c.position) << "rhythm mode " << c.rhythmMode << ", x " << c.x;
        EXPECT_EQ(listener.insertMoves, moves + 1);
        // One pixel on is still the same cell, so the position does not change, yet the listener
        // hears of the move.
        Move(canvas, c.x + 1, c.y);
        EXPECT_EQ(listener.insertMoves, moves + 2) << "told on every move";
    }
    // Below the staff there is no pitch, yet the position moves.
    TMotive& motive = Keep(OneMeasure());
    TUMotiveCanvas& canvas = Show(motive);
    // Called on the object directly, because a mouse event at y 170 would go to the chord zone.
    canvas.GetNoteZoneObject()->HandleMouseMove(0, CellX(150), 170);
    EXPECT_EQ(canvas.GetInsertPosition(), 150);
}

// The scheme belongs to the service and is shared, so creating a note model has to write into it
// whatever the modes ask for. Rhythm modes 0, 1 and 2 offer the multiples of 30, 60 and 120 ticks
// up to the 240 of the measure; mode 3 offers the note lengths of the motive in their order.
TEST_F(UMotiveCanvasModes, TheNoteModelSetsTheSchemeUpForTheRhythmAndNoteModes)
{
    struct Case
    {
        int rhythmMode;
        int noteMode;
        dur_vector rhythm;
        bool rhythmInOrder;
        int rhythmPosition;
        std::vector<TURN_ROUND> turns;
        int schemeMode;
    };
    const std::vector<TURN_ROUND> classic = {TURN_CHORD_REPEAT, TURN_CHORD_LEAP_1,  TURN_CHORD_LEAP_2,
                                             TURN_CHORD_LEAP_3, TURN_NEIGHBOUR,     TURN_STEP_RUN,
                                             TURN_TWO_NONCHORD, TURN_LEAP_NONCHORD, TURN_STEP_LEAP};
    const std::vector<TURN_ROUND> arpeggio = {TURN_CHORD_REPEAT, TURN_CHORD_LEAP_1, TURN_CHORD_LEAP_2,
                                              TURN_CHORD_LEAP_3};
    const Case cases[] = {
        {0, 0, {30, 60, 90, 120, 150, 180, 210, 240}, false, 0, {TURN_STEP_RUN}, 0},
        {1, 1, {60, 120, 180, 240}, false, 0, arpeggio, 0},
        {2, 2, {120, 240}, false, 0, classic, 0},
        // The motive's own rhythm, standing at the element under the insert
        // position (150, inside the second note).
        {3, 3, {120, 60, 60}, true, 1, {TURN_STEP_RUN}, 1},
        {3, 4, {120, 60, 60}, true, 1, {TURN_STEP_RUN}, 2},
    };
    for (const Case& c : cases) {
        TMotive& motive = Keep(OneMeasure({{0, 20, 120}, {120, 21, 60}, {180, 22, 60}}));
        TUMotiveCanvas& canvas = Show(motive);
        // Modes 3 and 4 leave the turn scheme as the mode before set it.
        service.ownScheme.SetTurnScheme({TURN_STEP_RUN}, false);
        // A position no case expects, so that a value left over from before would show.
        service.ownScheme.rhythmPosition = 5;
        canvas.SetRhythmMode(c.rhythmMode);
        canvas.SetNoteMode(c.noteMode);
        canvas.SetInsertPosition(150);
        // Making the model fills in the scheme, so the scheme is read only after this call.
        std::unique_ptr<TVariantModel> model = canvas.CreateNoteVariantModel();
        ASSERT_NE(model, nullptr);
        EXPECT_TRUE(model->IsNoteMode());
        EXPECT_EQ(model->GetPosition(), 150);
        // Sorted in a copy, unless the order itself is part of the expectation, as with the
        // motive's own rhythm.
        dur_vector rhythm = service.ownScheme.rhythmScheme;
        if (!c.rhythmInOrder)
            std::sort(rhythm.begin(), rhythm.end());
        EXPECT_EQ(rhythm, c.rhythm) << "rhythm mode " << c.rhythmMode;
        EXPECT_EQ(service.ownScheme.rhythmInOrder, c.rhythmInOrder);
        EXPECT_EQ(service.ownScheme.rhythmPosition, c.rhythmPosition);
        std::vector<TURN_ROUND> turns = service.ownScheme.turnScheme;
        std::sort(turns.begin(), turns.end());
        EXPECT_EQ(turns, c.turns) << "note mode " << c.noteMode;
        EXPECT_EQ(service.ownScheme.mode, c.schemeMode);
    }
}

TEST_F(UMotiveCanvasModes, TheChooserOpensBesideTheCanvasWhereItHidesLeast)
{
    struct Case
    {
        int left;
        int formWidth;
        int x;
    };
    // A screen 1280 wide and a canvas 224 wide.
    const Case cases[] = {
        {100, 300, 324},  // room on the right
        {756, 300, 980},  // just fits on the right
        {1000, 300, 700}, // left of the canvas
        {550, 600, 0},    // cut on the left, but less than on the right
        {500, 600, 680},  // cut more on the left than on the right: flush right
        {100, 1100, 180}, // flush with the right edge of the screen
    };
    for (const Case& c : cases) {
        TMotive& motive = Keep(OneMeasure());
        TUMotiveCanvas& canvas = Show(motive);
        ASSERT_EQ(canvas.width(), 224);
        // The window system may put a frame around the top-level canvas.
        canvas.move(c.left, 200);
        // Takes the width of a frame off again: if the first move to 100 puts the picture at 104,
        // this one moves to 200 - 104 = 96 and the picture lands on 100.
        canvas.move(2 * c.left - canvas.mapToGlobal(QPoint(0, 0)).x(), 200);
        const QPoint origin = canvas.mapToGlobal(QPoint(0, 0));
        ASSERT_EQ(origin.x(), c.left);
        service.floatingFormWidth = c.formWidth;
        int x = -1;
        int y = -1;
        canvas.GetNoteZoneObject()->GetPopupPosition(x, y);
        EXPECT_EQ(x, c.x) << "left " << c.left << ", form " << c.formWidth;
        EXPECT_EQ(y, origin.y() + 153);
    }
}

TEST_F(UMotiveCanvasModes, ReleasingTheNoteChooserMovesThePointerToTheNewInsertPosition)
{
    TMotive& motive = Keep(OneMeasure({{0, 20, 60}}));
    TUMotiveCanvas& canvas = Show(motive);
    canvas.move(40, 30);
    Move(canvas, CellX(60), 60);
    ASSERT_EQ(canvas.GetInsertPosition(), 60);

    Press(canvas, CellX(60), 60);
    ASSERT_NE(service.popup.model, nullptr);
    EXPECT_EQ(service.popup.model->GetPosition(), 60);
    // The chooser wrote a note and moved on.
    service.popup.model->PutNote(TNote(60, 22, 60));
    service.popup.model->SetPosition(120);
    // Puts the pointer somewhere else, so that the release has to bring x to the new cell, while
    // the odd y of 321 shows that the height is left alone.
    pointer.SetCursorPos(500, 321);
    Release(canvas, CellX(60), 60);

    EXPECT_EQ(canvas.GetInsertPosition(), 120);
    // Tick 120 is four cells of 30 ticks in, and the middle of the first cell is at 19.
    EXPECT_EQ(pointer.GetCursorPos().x, canvas.mapToGlobal(QPoint(0, 0)).x() + 19 + 4 * 23);
    EXPECT_EQ(pointer.GetCursorPos().y, 321);
    EXPECT_EQ(service.playedInContext.size(), 1u);
    EXPECT_EQ(NoteTimes(motive), (std::vector<int>{0, 60}));

    // Back undoes the written note.
    Press(canvas, 5, 140);
    Release(canvas, 5, 140);
    EXPECT_EQ(NoteTimes(motive), (std::vector<int>{0}));
}

TEST_F(UMotiveCanvasModes, DraggingInDeleteModeRemovesTheNotesWhoseCellsThePointerEnters)
{
    TMotive& motive = Keep(OneMeasure({{0, 20, 60}, {60, 21, 60}, {120, 22, 60}, {180, 23, 60}}));
    TUMotiveCanvas& canvas = Show(motive);
    canvas.SetNoteMode(5);
    // The press itself already removes the note whose cell it hits.
    Press(canvas, CellX(0), 60);
    EXPECT_EQ(NoteTimes(motive), (std::vector<int>{60, 120, 180}));
    // Cell 30 belonged to the note that is already gone, so this move removes nothing. The next
    // one enters the note at 120, at another height, which does not matter.
    Move(canvas, CellX(30), 60, Qt::LeftButton);
    Move(canvas, CellX(120), 100, Qt::LeftButton);
    Release(canvas, CellX(120), 100);
    // With no button held the pointer only hovers, and the note at 180 stays.
    Move(canvas, CellX(180), 60);
    EXPECT_EQ(NoteTimes(motive), (std::vector<int>{60, 180}));
    EXPECT_EQ(service.popup.shows, 0);
    EXPECT_EQ(listener.editsStarting, 0);
    // The whole drag counts as one edit: a single snapshot, taken before the first note went,
    // holds the four notes.
    ASSERT_EQ(canvas.GetHistory().size(), 1u);
    EXPECT_EQ(canvas.GetHistory().front().notes.size(), 4u);
}

TEST_F(UMotiveCanvasModes, ChoosingChordsAnewEmptiesTheResultAndKeepsTheStateBefore)
{
    TMotive& motive = Keep(OneMeasure({{0, 20, 120}, {120, 21, 120}}));
    motive.chords.push_back(ChordAt(0));
    // Taken by value before the canvas touches the motive, for comparison with the snapshot later.
    const TMotive before = motive;
    TUMotiveCanvas& canvas = Show(motive);
    canvas.SetDropEnabled(false);
    canvas.ApplyChordMode(2);

    // Pressed over the staff, because chord mode 2 serves both zones. The motive is emptied when
    // the chooser opens, not when it closes.
    Press(canvas, 50, 60);
    EXPECT_EQ(service.popup.shows, 1);
    EXPECT_TRUE(motive.notes.empty());
    EXPECT_TRUE(motive.chords.empty());
    ASSERT_EQ(canvas.GetHistory().size(), 1u);
    EXPECT_EQ(canvas.GetHistory().front(), before);
    Release(canvas, 50, 60);

    // Made without a press, the model still leaves the state before undoable.
    motive.CopyContent(before);
    canvas.PushSnapshot();
    // Creating the model empties the motive, so the newest snapshot has to be the full state and
    // not the empty one.
    std::unique_ptr<TVariantModel> model = canvas.CreateChordVariantModel();
    EXPECT_TRUE(motive.IsEmpty());
    EXPECT_EQ(canvas.GetHistory().front(), before);
}

TEST_F(UMotiveCanvasModes, ADroppedMotiveIsCopiedAndCanBeUndone)
{
    TMotive& source = Keep(OneMeasure({{0, 25, 240}}));
    source.chords.push_back(ChordAt(0));
    TMotive& target = Keep(MakeMotive(1, false, 2, 120, 0, {{0, 18, 120}, {120, 17, 120}}));
    TUMotiveCanvas& from = Show(source);
    TUMotiveCanvas& to = Show(target);
    // A handle carries the canvas whose motive it drags. The empty handle has none and the plain
    // widget is no handle, so neither may be dropped.
    TDragged handle(nullptr, &from);
    TDragged emptyHandle(nullptr);
    QWidget other;

    EXPECT_TRUE(to.DragOver(&handle, {}));
    EXPECT_FALSE(to.DragOver(&emptyHandle, {}));
    EXPECT_FALSE(to.DragOver(&other, {}));
    to.DragDrop(&emptyHandle, {});
    to.DragDrop(&other, {});
    EXPECT_EQ(target.notes.front().pitch, 18);

    to.DragDrop(&handle, {});
    // Passes although the two motives have different keys, so the comparison leaves the key out
    // and the line below looks at it separately.
    EXPECT_EQ(target, source);
    EXPECT_EQ(target.key.GetSign(), 1) << "the target keeps its key";
    // The two refused drops before did not announce an edit; only the real one did.
    EXPECT_EQ(listener.editsStarting, 1);

    to.SetDropEnabled(false);
    EXPECT_FALSE(to.DragOver(&handle, {}));

    // The press is on the back button: one step brings back the two notes and the empty chord list
    // from before the drop.
    Press(to, 5, 140);
    Release(to, 5, 140);
    EXPECT_EQ(target.notes.size(), 2u);
    EXPECT_TRUE(target.chords.empty());
}

// A motive dragged by its handle onto a cell that may not hold it (a note
// off the staff, a note past the cell's measure) is refused while it is
// dragged and at the drop: the cell keeps its notes and takes no snapshot.
TEST_F(UMotiveCanvasModes, AMotiveTheCellMayNotHoldIsRefusedAtTheDrop)
{
    struct TCase
    {
        const char* what;
        TMotive dragged;
        bool taken;
    };
    // Pitches 0 and 41 are the outermost ones taken. In the last case the motive is in three-four
    // time and its second note starts at 240, just where the measure of the two-four cell ends.
    const TCase cases[] = {
        {"a melody of the staff's edges", OneMeasure({{0, 0, 120}, {120, 41, 120}}), true},
        {"a note a step above the staff", OneMeasure({{0, 41, 120}, {120, 42, 120}}), false},
        {"a note a step below the staff", OneMeasure({{0, -2, 120}, {120, 0, 120}}), false},
        {"a note past the cell's measure", MakeMotive(-2, true, 3, 120, 0, {{0, 20, 120}, {240, 22, 120}}), false},
    };
    // Starts the delivered input from a known pointer state, so that nothing held over from an
    // earlier test joins in.
    delivered::ResetPointer();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TMotive dragged = c.dragged;
        TMotive cell = OneMeasure({{0, 18, 120}, {120, 17, 120}});
        const TMotive before = cell;
        // Declared before the canvases and the handle, so that these are destroyed first and leave
        // their parent. Otherwise the window would delete children that live on the stack.
        QWidget window;
        window.setGeometry(20, 20, 760, 200);
        TUMotiveCanvas holder(&window, &service, &dragged);
        holder.move(TDragged::GetHandleWidth(), 0);
        TDragged handle(&window, &holder);
        handle.setGeometry(0, 0, TDragged::GetHandleWidth(), TMotiveCanvas::GetCanvasHeight());
        TUMotiveCanvas target(&window, &service, &cell);
        target.move(400, 0);
        window.show();
        // The drag is driven by delivered input, so the window has to be on the screen before the
        // first press.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

        delivered::Press(&handle, QPoint(5, 20));
        ASSERT_TRUE(TDragManager::IsDragging());
        delivered::Move(&target, QPoint(40, 40));
        // Checked first because the next line reads the shape through this pointer. The cursor
        // shows already during the drag whether the cell would take the motive.
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), c.taken ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
        delivered::Release(&target, QPoint(40, 40));
        EXPECT_FALSE(TDragManager::IsDragging());
        if (c.taken) {
            EXPECT_EQ(cell, dragged);
            EXPECT_FALSE(target.GetHistory().empty());
        } else {
            EXPECT_EQ(cell, before);
            // An unneeded snapshot would give the back button a step that changes nothing.
            EXPECT_TRUE(target.GetHistory().empty());
        }
    }
}

TEST_F(UMotiveCanvasModes, TheMotiveHandsOnInsertPositionsInsideItAndSnapshotsBeforeChanges)
{
    TMotive& motive = Keep(WithUpbeat({{180, 20, 60}}));
    TUMotiveCanvas& canvas = Show(motive);
    // The motive runs from 180 up to but not including 420, so only 180 and 390 are handed on.
    for (int ticks : {-30, 180, 390, 420, 600})
        motive.NotifyInsertPosition(ticks);
    ASSERT_EQ(service.insertPositions.size(), 2u);
    EXPECT_EQ(service.insertPositions[0], std::make_pair(&motive, 180));
    EXPECT_EQ(service.insertPositions[1], std::make_pair(&motive, 390));

    motive.NotifyAboutToChange();
    // The state has not changed since the first call, so the second adds no snapshot.
    motive.NotifyAboutToChange();
    ASSERT_EQ(canvas.GetHistory().size(), 1u);
    EXPECT_EQ(canvas.GetHistory().front(), motive);
}

TEST_F(UMotiveCanvasModes, ScreenshotOfEachModeWithASoundingNote)
{
    struct Case
    {
        const char* title;
        int noteMode;
        int chordMode;
        bool upbeat;
    };
    // The five pictures fill places 0 to 4 of a sheet three wide and two high, which leaves the
    // last place for the cursors.
    const Case cases[] = {
        {"note mode 0, chord mode 0", 0, 0, false},
        {"note mode 5 (delete)", 5, 0, false},
        {"note mode 3, chord mode 1", 3, 1, true},
        {"chord mode 2", 3, 2, false},
        {"chord mode 3", 3, 3, true},
    };
    const int cellWidth = 320;
    const int cellHeight = 210;
    QImage sheet(cellWidth * 3, cellHeight * 2, QImage::Format_RGB32);
    sheet.fill(QColor(240, 240, 240));
    QPainter painter(&sheet);
    int index = 0;
    for (const Case& c : cases) {
        TMotive& motive = Keep(c.upbeat ? WithUpbeat({{180, 22, 60}, {240, 21, 120}, {360, 20, 60}})
                                        : OneMeasure({{0, 20, 60}, {60, 22, 60}, {120, 24, 120}}));
        motive.chords.push_back(ChordAt(0));
        if (c.upbeat)
            motive.chords.push_back(ChordAt(240));
        TUMotiveCanvas& canvas = Show(motive);
        canvas.ApplyNoteMode(c.noteMode);
        canvas.ApplyChordMode(c.chordMode);
        canvas.SetInsertPosition(c.upbeat ? 240 : 120);
        canvas.PushSnapshot();
        // The id is read after the snapshot, because storing the state moves the motive on to a
        // new one; the old id would name the stored version.
        canvas.ProcessNoteStarted(motive.id, 1);
        ASSERT_TRUE(std::next(motive.notes.begin())->isHighlighted);
        // Place 4, for example, is column 1 and row 1, so it starts at (320, 210).
        const int x = index % 3 * cellWidth;
        const int y = index / 3 * cellHeight;
        painter.setPen(Qt::black);
        painter.drawText(x + 6, y + 16, c.title);
        painter.drawImage(x + 6, y + 24, canvas.FrontImage());
        ++index;
    }
    // The four cursors of the modes, at twice their size.
    const int x = 2 * cellWidth;
    const int y = cellHeight;
    painter.drawText(x + 6, y + 16, "cursors -27 -28 -29 -30");
    int cx = x + 6;
    for (std::int16_t id : {-27, -28, -29, -30}) {
        const QPixmap picture = GetProgramCursor(id).pixmap();
        ASSERT_FALSE(picture.isNull());
        // Drawn once on white and once on dark grey, so that light and dark parts of a cursor can
        // both be seen.
        painter.fillRect(cx, y + 30, 64, 64, Qt::white);
        painter.drawPixmap(QRect(cx, y + 30, 64, 64), picture);
        painter.fillRect(cx, y + 100, 64, 64, QColor(60, 60, 60));
        painter.drawPixmap(QRect(cx, y + 100, 64, 64), picture);
        const QPoint hot = GetProgramCursor(id).hotSpot();
        // The hot spot is doubled along with the picture and marked by a red square of one source
        // pixel.
        painter.fillRect(cx + hot.x() * 2, y + 30 + hot.y() * 2, 2, 2, Qt::red);
        cx += 72;
    }
    // The painter has to finish with the image before it is saved.
    painter.end();
    // Only the writing is checked. The picture is there to be looked at and is not compared with
    // anything.
    EXPECT_TRUE(sheet.save(QString(MORVANE_BUILD_DIR) + "/umotivecanvas_modes.png"));
}
