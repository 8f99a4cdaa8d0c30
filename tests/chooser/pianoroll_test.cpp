#include <gtest/gtest.h>

#include <QCursor>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "chooser/menus.h"
#include "chooser/pianoroll.h"
#include "chooser/variantstrategy.h"
#include "chooser/variantview.h"
#include "engine/scheme.h"
#include "midiport/player.h"
#include "model/messagebundle.h"
#include "playback/instruments.h"
#include "playback/timer.h"
#include "support/deliveredinput.h"
#include "support/emptyviewparts.h"
#include "support/fakepointer.h"
#include "support/glyphsheet.h"
#include "support/recordingport.h"
#include "support/service_doubles.h"
#include "variantmodels/editmotivemodel.h"
#include "variantmodels/model_fixture.h"
#include "views/buttons.h"
#include "views/cursors.h"
#include "views/resources.h"

using namespace chooser_test;

namespace {

// The view's parts as far as the roll needs them: no columns, the real roll.
class TRollParts : public TEmptyViewParts
{
public:
    std::unique_ptr<TPianoRollPart> CreatePianoRoll(TVariantView* view) override
    {
        auto made = ::CreatePianoRoll(view);
        roll = static_cast<TPianoRollStrategy*>(made.get());
        return made;
    }
    TPianoRollStrategy* roll = nullptr;
};

using Box4 = std::array<int, 4>;
Box4 Box(const TRectWithCheck& r)
{
    return {r.left, r.top, r.right, r.bottom};
}

// Keeps every caption the chooser shows.
class TCaptionService : public TFakeBaseService
{
public:
    void SetFloatingFormCaption(std::string key) override
    {
        TFakeBaseService::SetFloatingFormCaption(key);
        captions.push_back(key);
    }
    std::vector<std::string> captions;
};

// A variant view in simple mode over one motive of a period in A minor, 2/4,
// with the note model that a canvas would open it with. MIDI goes to a
// recorder, the pointer is a fake one.
class PianoRoll : public RecordingPortTest
{
protected:
    void SetUp() override
    {
        RecordingPortTest::SetUp();
        InstallGlyphSheet();
        SetPointerServiceForTests(&pointer);
        service.player = &port;
        service.bundle = &bundle;
        service.instrumentConf = &instruments;
        service.cursorDelay = 10;
        view = std::make_unique<TVariantView>(nullptr, &service, &actions, &parts);
        view->resize(480, 450);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        delivered::ResetPointer();
        roll = parts.roll;
    }
    void TearDown() override
    {
        view.reset();
        SetPointerServiceForTests(nullptr);
        TResourceFactory::ClearCache();
        RecordingPortTest::TearDown();
    }

    // Opens the roll on motive 0 of a period with the upbeat.
    void Open(short upbeat, std::list<TNote> notes = {}, std::list<TChord> chords = {})
    {
        period = std::make_unique<TPeriodDouble>(2, upbeat);
        TMotive& motive = (*period)[0];
        motive.notes = std::move(notes);
        motive.chords = std::move(chords);
        const TMotiveAndListenerPair pair = period->GetMotiveContext(&motive);
        auto model = std::make_unique<TEditMotiveVariantModel>(period.get(), &motive, pair.motive,
                                                               motive.GetStartTime(), pair.kind, pair.previousMotive);
        view->ShowVariants(&scheme, std::move(model), 100, 600);
        ASSERT_TRUE(view->IsPianoRollMode());
        recorder.Clear();
    }
    TMotive& Motive() { return (*period)[0]; }
    TVariantModel& Model() { return *view->GetVariantModel(); }

    // The user's mouse over the roll's window.
    void Move(int x, int y) { delivered::Move(view.get(), QPoint(x, y)); }
    void Press(int x, int y)
    {
        Move(x, y);
        delivered::Press(view.get(), QPoint(x, y));
    }
    void Release(int x, int y) { delivered::Release(view.get(), QPoint(x, y)); }
    void Click(int x, int y)
    {
        Press(x, y);
        Release(x, y);
    }
    // The middle of the cell of a time and a step.
    int CellX(int ticks) { return roll->TimeToX(ticks) + 14; }
    static int RowY(int step) { return TPianoRollStrategy::RowTop(step) + 9; }

    // Note-ons with a velocity, as (channel, key).
    std::vector<std::pair<int, int>> NoteOns()
    {
        std::vector<std::pair<int, int>> ons;
        for (const TRecordedMidiMessage& message : recorder.Messages())
            if (message.bytes.size() == 3 && (message.bytes[0] & 0xF0) == 0x90 && message.bytes[2] > 0)
                ons.emplace_back(message.bytes[0] & 0x0F, message.bytes[1]);
        return ons;
    }
    std::set<int> KeysOn(int channel)
    {
        std::set<int> keys;
        for (const auto& [c, key] : NoteOns())
            if (c == channel)
                keys.insert(key);
        return keys;
    }
    static std::set<int> ChordKeys(const TChord& chord)
    {
        std::set<int> keys;
        for (int voice : chord.voices)
            keys.insert(A_MINOR.GetPitchTable()[voice]);
        return keys;
    }

    TFakePointerService pointer;
    TEngMessageBundle bundle;
    TInstrumentConf instruments;
    TScheme scheme;
    TCaptionService service;
    TFakeBaseActionInterface actions;
    TRollParts parts;
    std::unique_ptr<TVariantView> view;
    TPianoRollStrategy* roll = nullptr;
    std::unique_ptr<TPeriodDouble> period;
};

TEST_F(PianoRoll, GridGeometryFollowsTheMeterAndTheUpbeat)
{
    struct Case
    {
        const char* name;
        TMeasure meter;
        short upbeat;
        int start;
        std::vector<std::pair<int, int>> timeToX;
        int gridRight;
    };
    const Case cases[] = {
        {"2/4 with an upbeat of 60", TMeasure(2, 120), 60, 180, {{180, 58}, {210, 87}, {240, 130}, {390, 275}}, 304},
        {"2/4 without upbeat", TMeasure(2, 120), 0, 0, {{0, 58}, {120, 174}, {210, 261}, {240, 290}}, 290},
        {"3/4 without upbeat", TMeasure(3, 120), 0, 0, {{0, 58}, {360, 406}}, 406},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        period = std::make_unique<TPeriodDouble>(1, c.upbeat);
        TMotive& motive = (*period)[0];
        motive.measure = c.meter;
        motive.SetUpbeat(c.upbeat);
        view->ShowVariants(&scheme,
                           std::make_unique<TEditMotiveVariantModel>(period.get(), &motive, nullptr,
                                                                     motive.GetStartTime(),
                                                                     CONTEXT_FIRST_WITHOUT_UPBEAT, nullptr),
                           100, 600);
        ASSERT_EQ(Model().GetStartPosition(), c.start);
        for (const auto& [ticks, x] : c.timeToX)
            EXPECT_EQ(roll->TimeToX(ticks), x) << ticks;
        EXPECT_EQ(roll->GetGridRight(), c.gridRight);
        // The buttons and the history buttons follow the grid's end.
        EXPECT_EQ(roll->GetInsertButton().GetArea().left, c.gridRight + 15);
        EXPECT_EQ(roll->GetBackButton()->x(), c.gridRight + 11);
        EXPECT_EQ(roll->GetForwardButton()->x(), c.gridRight + 30);
        view->Close();
    }
}

TEST_F(PianoRoll, TimeUnderXCountsTheBarGapAsTheBarLine)
{
    Open(60);
    const std::pair<int, int> cases[] = {{57, -1},   {58, 180},  {87, 210},  {116, 240}, {120, 240},
                                         {129, 240}, {130, 240}, {159, 270}, {303, 390}, {304, -1}};
    for (const auto& [x, ticks] : cases)
        EXPECT_EQ(roll->TimeAtX(x), ticks) << x;
    // The gap holds no cell.
    EXPECT_EQ(roll->NoteAt(120, RowY(20)).pitch, NO_PITCH);
    EXPECT_EQ(roll->NoteAt(CellX(240), RowY(20)).pitch, 20);
    EXPECT_EQ(roll->NoteAt(CellX(240), 30).pitch, NO_PITCH);
}

TEST_F(PianoRoll, RulerPressesMoveThePosition)
{
    Open(60);
    Click(120, 8); // in the gap: the bar line
    EXPECT_EQ(Model().GetPosition(), 240);
    Click(CellX(300), 8);
    EXPECT_EQ(Model().GetPosition(), 300);
    // Dragging along the ruler follows the pointer.
    Press(CellX(180), 8);
    Move(CellX(210), 8);
    EXPECT_EQ(Model().GetPosition(), 210);
    Release(CellX(210), 8);
    EXPECT_TRUE(Motive().notes.empty());
}

TEST_F(PianoRoll, InsertingByDrag)
{
    struct Case
    {
        const char* name;
        int pressTime;
        int dragTime;
        Span written;
    };
    const Case cases[] = {
        {"a click writes one grid step", 270, 270, {270, 30}},
        {"a drag reaches to the end of the cell under the pointer", 270, 330, {270, 90}},
        {"a drag over the bar line is cut there", 210, 270, {210, 30}},
        {"a drag back before the start keeps the length", 300, 240, {300, 30}},
        {"a drag to the last cell reaches the motive's end", 360, 390, {360, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(60, {}, {Tonic(0), Dominant(240)});
        Press(CellX(c.pressTime), RowY(22));
        Move(CellX(c.dragTime), RowY(22));
        Move(CellX(c.dragTime), RowY(22) + 2);
        Release(CellX(c.dragTime), RowY(22));
        ASSERT_EQ(Motive().notes.size(), 1u);
        EXPECT_EQ(Spans(Motive().notes), std::vector<Span>{c.written});
        EXPECT_EQ(Motive().notes.front().pitch, 22);
        view->Close();
    }
}

TEST_F(PianoRoll, StretchingMovingAndDeleting)
{
    Open(0, Notes({{0, 60}, {120, 60}}, 20), {Tonic(0)});
    // The handle at the first note's right end stretches it.
    const int end = roll->TimeToX(60) + 1;
    Move(end, RowY(20));
    EXPECT_EQ(roll->GetHoverKind(), TPianoRollStrategy::HIT_STRETCH);
    Press(end, RowY(20));
    Move(CellX(90), RowY(20));
    Release(CellX(90), RowY(20));
    EXPECT_EQ(Spans(Motive().notes), (std::vector<Span>{{0, 120}, {120, 60}}));

    // The body moves the note, keeping its length.
    Press(CellX(120), RowY(20));
    EXPECT_EQ(roll->GetHoverKind(), TPianoRollStrategy::HIT_MOVE);
    Move(CellX(180), RowY(24));
    Release(CellX(180), RowY(24));
    EXPECT_EQ(Spans(Motive().notes), (std::vector<Span>{{0, 120}, {180, 60}}));
    EXPECT_EQ(Motive().notes.back().pitch, 24);

    // Delete mode erases what the drag passes.
    Click(roll->GetDeleteButton().GetArea().left + 5, roll->GetDeleteButton().GetArea().top + 5);
    EXPECT_EQ(roll->GetEditMode(), 1);
    EXPECT_FALSE(roll->GetInsertButton().IsDown());
    Press(CellX(0), RowY(20));
    EXPECT_EQ(roll->GetHoverKind(), TPianoRollStrategy::HIT_DELETE);
    Move(CellX(180), RowY(24));
    Release(CellX(180), RowY(24));
    EXPECT_TRUE(Motive().notes.empty());
}

// The canvas under the roll stores one snapshot for each press, the state
// before it, however many notes the drag changes.
TEST_F(PianoRoll, EveryEditingPressIsOneSnapshotOfTheCanvas)
{
    const std::list<TNote> three = Notes({{0, 60}, {60, 60}, {120, 60}}, 20);
    Open(0, three, {Tonic(0)});
    const std::vector<TMotive>& snapshots = period->canvases[0].snapshots;

    // A move: the note leaves its place and is written at the new one.
    Press(CellX(120), RowY(20));
    ASSERT_EQ(roll->GetHoverKind(), TPianoRollStrategy::HIT_MOVE);
    Move(CellX(180), RowY(22));
    Release(CellX(180), RowY(22));
    ASSERT_EQ(Spans(Motive().notes), (std::vector<Span>{{0, 60}, {60, 60}, {180, 60}}));
    ASSERT_EQ(snapshots.size(), 1u);
    EXPECT_EQ(Spans(snapshots[0].notes), Spans(three));

    // One drag in delete mode erases all three notes.
    const std::list<TNote> moved = Motive().notes;
    Click(roll->GetDeleteButton().GetArea().left + 5, roll->GetDeleteButton().GetArea().top + 5);
    Press(CellX(0), RowY(20));
    Move(CellX(60), RowY(20));
    Move(CellX(180), RowY(22));
    Release(CellX(180), RowY(22));
    ASSERT_TRUE(Motive().notes.empty());
    ASSERT_EQ(snapshots.size(), 2u);
    EXPECT_EQ(Spans(snapshots[1].notes), Spans(moved));
}

TEST_F(PianoRoll, TwentyOneEditsKeepTheTwentyNewestSnapshots)
{
    Open(0);
    for (int i = 0; i < 21; ++i)
        Click(CellX(30 * (i % 8)), RowY(13 + i));
    ASSERT_EQ(roll->GetHistory().size(), 20u);
    // Newest first: the state before the last edit; the first state (empty)
    // is gone.
    EXPECT_EQ(roll->GetHistory().back().notes.size(), 1u);
    EXPECT_FALSE(roll->GetHistory().front() == Motive());

    // A press while the motive equals the newest snapshot adds none.
    Open(0);
    Click(CellX(0), RowY(20));
    Click(CellX(0), RowY(20)); // writes the same note again
    const std::size_t before = roll->GetHistory().size();
    Click(CellX(0), RowY(20));
    EXPECT_EQ(roll->GetHistory().size(), before);
}

TEST_F(PianoRoll, BackAndForwardThroughTheHistory)
{
    Open(0);
    TRealButton* back = roll->GetBackButton();
    TRealButton* forward = roll->GetForwardButton();
    const auto pressButton = [&](TRealButton* button) { Click(button->x() + 8, button->y() + 7); };
    EXPECT_FALSE(back->isEnabled());
    EXPECT_FALSE(forward->isEnabled());

    Click(CellX(0), RowY(20));  // history: [empty]
    Click(CellX(60), RowY(22)); // history: [one note, empty]
    ASSERT_EQ(Motive().notes.size(), 2u);
    EXPECT_TRUE(back->isEnabled());
    EXPECT_FALSE(forward->isEnabled());

    // Back from the live state saves it first and restores the entry
    // before it.
    pressButton(back);
    EXPECT_EQ(Spans(Motive().notes), (std::vector<Span>{{0, 30}}));
    EXPECT_EQ(roll->GetHistoryIndex(), 1);
    EXPECT_TRUE(back->isEnabled());
    EXPECT_TRUE(forward->isEnabled());
    pressButton(back);
    EXPECT_TRUE(Motive().notes.empty());
    EXPECT_FALSE(back->isEnabled());
    EXPECT_TRUE(forward->isEnabled());
    pressButton(back); // disabled: swallowed, nothing changes
    EXPECT_TRUE(Motive().notes.empty());
    pressButton(forward);
    pressButton(forward);
    EXPECT_EQ(Motive().notes.size(), 2u);
    EXPECT_FALSE(forward->isEnabled());

    // An edit after stepping back takes no snapshot and makes the browsed
    // state the live one.
    pressButton(back);
    const std::size_t entries = roll->GetHistory().size();
    Click(CellX(120), RowY(24));
    EXPECT_EQ(roll->GetHistory().size(), entries);
    EXPECT_EQ(roll->GetHistoryIndex(), -1);
    EXPECT_EQ(Spans(Motive().notes), (std::vector<Span>{{0, 30}, {120, 30}}));
}

TEST_F(PianoRoll, BackWithOneEntryEqualToTheLiveStateRestoresIt)
{
    Open(0, Notes({{0, 60}}));
    Click(CellX(0), RowY(30) - 400); // nothing: the ruler row above the grid is not an edit
    // Make the history hold exactly the live state.
    Press(CellX(120), RowY(22));
    Release(CellX(120), RowY(22)); // history [one note]; live: two notes
    const std::list<TNote> live = Motive().notes;
    Click(roll->GetBackButton()->x() + 8, roll->GetBackButton()->y() + 7);
    EXPECT_EQ(Motive().notes.size(), 1u);
    EXPECT_FALSE(roll->GetBackButton()->isEnabled());
    EXPECT_TRUE(roll->GetForwardButton()->isEnabled());
}

TEST_F(PianoRoll, StepCursorPushAdvancesAndSoundsTheMeasuresChord)
{
    const TChord tonic = Tonic(0);
    const TChord dominant = Dominant(240);
    Open(60, Notes({{180, 60}, {240, 120}}, 20), {tonic, dominant});
    Press(CellX(180), 24);
    ASSERT_EQ(roll->GetHoverKind(), TPianoRollStrategy::HIT_STEP);
    EXPECT_EQ(Model().GetPosition(), 180);
    EXPECT_TRUE(view->GetTimer().IsRunning());
    // The measure's chord, the upbeat click and the note under the cursor.
    EXPECT_EQ(KeysOn(CHANNEL_EDIT_CHORD), ChordKeys(tonic));
    EXPECT_EQ(KeysOn(CHANNEL_METRONOME), std::set<int>{instruments.drumKey});
    EXPECT_EQ(KeysOn(CHANNEL_EDIT_MELODY), std::set<int>{A_MINOR.GetPitchTable()[20]});
    // The cell's clip confines the pointer.
    const TPoint origin = view->GetScreenOrigin();
    EXPECT_EQ(pointer.GetClipCursor(), (TRect{origin.x + 58, origin.y + 16, origin.x + 88, origin.y + 32}));

    // Pushing against the right edge, the user bringing the pointer back
    // each time, goes through after (255 - 80) / 10 counted steps.
    const auto pushThrough = [&] {
        const int position = Model().GetPosition();
        for (int i = 0; i < 60 && Model().GetPosition() == position; ++i) {
            const TRect clip = pointer.GetClipCursor();
            pointer.SetCursorPos(clip.right - 1, 20);
            roll->Tick();
        }
    };
    pushThrough();
    EXPECT_EQ(Model().GetPosition(), 210);
    // Half a push: the cell's edge is drawn lighter than the start grey.
    for (int i = 0; i < 4; ++i) {
        pointer.SetCursorPos(pointer.GetClipCursor().right - 1, 20);
        roll->Tick();
    }
    const QImage& image = view->FrontImage();
    image.save(QString(MORVANE_BUILD_DIR) + "/piano_roll_step.png");
    const int edge = roll->TimeToX(240);
    EXPECT_GT(qRed(image.pixel(edge, 20)), 0x50);
    EXPECT_EQ(qRed(image.pixel(edge, 20)), qBlue(image.pixel(edge, 20)));
    recorder.Clear();
    pushThrough();
    EXPECT_EQ(Model().GetPosition(), 240);
    EXPECT_EQ(KeysOn(CHANNEL_EDIT_CHORD), ChordKeys(dominant));
    EXPECT_EQ(KeysOn(CHANNEL_METRONOME), std::set<int>{instruments.upBeatDrumKey});
    EXPECT_EQ(KeysOn(CHANNEL_EDIT_MELODY), std::set<int>{A_MINOR.GetPitchTable()[20]});

    // The last grid step cannot be pushed further.
    for (int i = 0; i < 5; ++i)
        pushThrough();
    EXPECT_EQ(Model().GetPosition(), 390);
    pushThrough();
    EXPECT_EQ(Model().GetPosition(), 390);

    Release(CellX(390), 24);
    EXPECT_FALSE(view->GetTimer().IsRunning());
    EXPECT_EQ(pointer.GetClipCursor(), (TRect{0, 0, 1280, 1024}));
}

// While the step press rests inside its cell the ticks change nothing and the
// view's timer ticks slowly; held against the cell's right edge the pointer
// is pushed on ticks alone, set back a pixel each time, until it rests one
// pixel inside the edge zone.
TEST_F(PianoRoll, AStepPressTicksSlowlyAtRestAndIsPushedOnTicksAtTheEdge)
{
    Open(0, Notes({{0, 120}}), {Tonic(0)});
    // The period of the note columns, which the program's roll runs at.
    view->SetTimerInterval(1);
    Press(CellX(0), 24);
    ASSERT_TRUE(view->GetTimer().IsRunning());
    const int period = view->GetTimer().period;
    const TRect clip = pointer.GetClipCursor();
    pointer.SetCursorPos(clip.left + 10, 20);
    for (int i = 0; i < 10 && !view->IsTickingIdle(); ++i)
        view->HandleTick();
    ASSERT_TRUE(view->IsTickingIdle());
    EXPECT_EQ(view->GetTimer().period, period);

    pointer.SetCursorPos(clip.right - 1, 20);
    EXPECT_FALSE(view->IsTickingIdle());
    const std::size_t before = pointer.Moves().size();
    std::vector<bool> slowed;
    for (int i = 0; i < 6; ++i) {
        view->HandleTick();
        slowed.push_back(view->IsTickingIdle());
    }
    // Push, its step, push, its step, at rest.
    EXPECT_EQ(slowed, (std::vector<bool>{false, false, false, false, true, true}));
    std::vector<int> xs;
    for (std::size_t i = before; i < pointer.Moves().size(); ++i)
        xs.push_back(pointer.Moves()[i].x - clip.right);
    EXPECT_EQ(xs, (std::vector<int>{-2, -3}));
    EXPECT_EQ(Model().GetPosition(), 0);
    view->Close();
}

TEST_F(PianoRoll, ClosingDuringAStepPressFreesThePointerAndStopsTheTimer)
{
    Open(0, Notes({{0, 120}}), {Tonic(0)});
    Press(CellX(0), 24);
    ASSERT_TRUE(view->GetTimer().IsRunning());
    view->Close();
    EXPECT_FALSE(view->GetTimer().IsRunning());
    EXPECT_EQ(pointer.GetClipCursor(), (TRect{0, 0, 1280, 1024}));
}

TEST_F(PianoRoll, HoverKindsAndTheirCursors)
{
    Open(0, Notes({{0, 60}}, 20));
    const int noteEnd = roll->TimeToX(60) + 1;
    struct Case
    {
        const char* name;
        int x;
        int y;
        TPianoRollStrategy::THitKind kind;
        int cursor;
    };
    const Case cases[] = {
        {"ruler", CellX(120), 8, TPianoRollStrategy::HIT_RULER, -34},
        {"step band", CellX(120), 24, TPianoRollStrategy::HIT_STEP, -25},
        {"handle", noteEnd + 3, RowY(20), TPianoRollStrategy::HIT_STRETCH, -32},
        {"body", CellX(0), RowY(20), TPianoRollStrategy::HIT_MOVE, -33},
        {"empty grid", CellX(120), RowY(20), TPianoRollStrategy::HIT_INSERT, -27},
        {"degree labels", 40, RowY(20), TPianoRollStrategy::HIT_NOTHING, 0},
    };
    // The cursors at their hot spots over the roll, at twice the size for a
    // look.
    QImage sheet = view->FrontImage().copy();
    QPainter painter(&sheet);
    std::vector<QImage> pictures;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Move(c.x, c.y);
        EXPECT_EQ(roll->GetHoverKind(), c.kind);
        EXPECT_EQ(roll->GetCursorId(), c.cursor);
        // The view shows the picture of that cursor, the arrow only where
        // nothing can be done.
        const QCursor shown = view->cursor();
        if (c.cursor == 0) {
            EXPECT_EQ(shown.shape(), Qt::ArrowCursor);
            continue;
        }
        ASSERT_EQ(shown.shape(), Qt::BitmapCursor);
        const QImage picture = shown.pixmap().toImage();
        EXPECT_EQ(picture, GetProgramCursor(c.cursor).pixmap().toImage());
        EXPECT_EQ(shown.hotSpot(), GetProgramCursor(c.cursor).hotSpot());
        for (const QImage& other : pictures)
            EXPECT_NE(picture, other) << "every zone has a cursor of its own";
        pictures.push_back(picture);
        painter.drawPixmap(c.x - shown.hotSpot().x(), c.y - shown.hotSpot().y(), shown.pixmap());
    }
    painter.end();
    sheet.scaled(sheet.size() * 2).save(QString(MORVANE_BUILD_DIR) + "/piano_roll_cursors.png");
    const TCanvasFlatButton& erase = roll->GetDeleteButton();
    Click(erase.GetArea().left + 5, erase.GetArea().top + 5);
    Move(CellX(0), RowY(20));
    EXPECT_EQ(roll->GetHoverKind(), TPianoRollStrategy::HIT_DELETE);
    EXPECT_EQ(roll->GetCursorId(), -30);
    EXPECT_EQ(view->cursor().pixmap().toImage(), GetProgramCursor(-30).pixmap().toImage());
    Move(CellX(120), RowY(20));
    EXPECT_EQ(roll->GetHoverKind(), TPianoRollStrategy::HIT_NOTHING);
    EXPECT_EQ(view->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(PianoRoll, WithoutPlayChordDraggingSoundsNoChordButTheStepCursorDoes)
{
    const TChord tonic = Tonic(0);
    Open(0, {}, {tonic});
    const TCanvasFlatButton& toggle = roll->GetPlayChordButton();
    Click(toggle.GetArea().left + 5, toggle.GetArea().top + 5);
    EXPECT_FALSE(roll->IsPlayChord());
    Press(CellX(60), RowY(22));
    EXPECT_TRUE(KeysOn(CHANNEL_EDIT_CHORD).empty());
    EXPECT_EQ(KeysOn(CHANNEL_EDIT_MELODY).size(), 1u);
    Release(CellX(60), RowY(22));
    Press(CellX(0), 24);
    EXPECT_EQ(KeysOn(CHANNEL_EDIT_CHORD), ChordKeys(tonic));
    Release(CellX(0), 24);
}

TEST_F(PianoRoll, ToggleButtonsStatesAndCaptions)
{
    Open(0);
    const TCanvasFlatButton& playChord = roll->GetPlayChordButton();
    const TCanvasFlatButton& insert = roll->GetInsertButton();
    const TCanvasFlatButton& erase = roll->GetDeleteButton();
    EXPECT_TRUE(playChord.IsDown());
    EXPECT_TRUE(insert.IsDown());
    EXPECT_FALSE(erase.IsDown());
    const auto at = [](const TCanvasFlatButton& button) {
        return std::pair{button.GetArea().left + 5, button.GetArea().top + 5};
    };

    struct Case
    {
        const TCanvasFlatButton* button;
        std::string caption;
    };
    for (const Case& c :
         {Case{&playChord, "Play the Chord"}, Case{&insert, "Edit notes"}, Case{&erase, "Delete notes"}}) {
        const auto [x, y] = at(*c.button);
        Move(x, y);
        EXPECT_TRUE(c.button->IsHovered());
        EXPECT_EQ(bundle.GetText(service.floatingFormCaptionKey), c.caption);
        Move(x, y - 40 < 31 ? 20 : 200);
        Move(2, 2);
        EXPECT_FALSE(c.button->IsHovered());
        EXPECT_EQ(bundle.GetText(service.floatingFormCaptionKey), "Motive Editor");
    }

    // Pressing the insert button while it is down changes nothing.
    TCanvasFlatButton copy = insert;
    EXPECT_FALSE(copy.PressAt(at(insert).first, at(insert).second));
    EXPECT_TRUE(copy.IsDown());
    // The play-chord toggle goes up, then down.
    Click(at(playChord).first, at(playChord).second);
    EXPECT_FALSE(playChord.IsDown());
    Click(at(playChord).first, at(playChord).second);
    EXPECT_TRUE(playChord.IsDown());
    // Insert and delete act as a pair.
    Click(at(erase).first, at(erase).second);
    EXPECT_TRUE(erase.IsDown());
    EXPECT_FALSE(insert.IsDown());
    Click(at(insert).first, at(insert).second);
    EXPECT_TRUE(insert.IsDown());
    EXPECT_FALSE(erase.IsDown());
}

TEST_F(PianoRoll, MenuItemsShowTheirLabelsAndMoveToTheNextMotive)
{
    Open(60);
    TPianoRollMenuController& menu = roll->GetMenu();
    ASSERT_EQ(menu.GetItemAreas().size(), 3u);
    const TRectWithCheck first = menu.GetItemAreas()[0];
    EXPECT_EQ(first.left, roll->GetGridRight());
    EXPECT_EQ(first.top, 31);
    // Neighbours share two rows of pixels but one row of hit area only; the
    // earlier item wins there.
    const TRectWithCheck second = menu.GetItemAreas()[1];
    EXPECT_EQ(second.top, first.top + 38);
    Move(first.left + 10, second.top + 1);
    EXPECT_EQ(menu.GetHoveredItem(), 1);
    Move(first.left + 10, second.top);
    EXPECT_EQ(menu.GetHoveredItem(), 0);
    EXPECT_EQ(bundle.GetText(service.floatingFormCaptionKey), "Move to the Previous Motive");
    Move(2, 2);
    EXPECT_EQ(bundle.GetText(service.floatingFormCaptionKey), "Motive Editor");

    const TRectWithCheck third = menu.GetItemAreas()[2];
    Click(third.left + 10, third.top + 10);
    EXPECT_EQ(Model().GetMotive(), &(*period)[1]);
}

TEST_F(PianoRoll, DrawsTheRollWithItsCellsNotesAndButtons)
{
    const TChord tonic = Tonic(0);
    Open(60, Notes({{180, 60}, {240, 60}, {300, 90}}, 22), {tonic});
    (*period)[0].notes.back().pitch = 25;
    Model().SetPosition(300);
    Press(CellX(390), RowY(18));
    Move(CellX(390), RowY(18));
    const QImage& image = view->FrontImage();
    image.save(QString(MORVANE_BUILD_DIR) + "/piano_roll.png");
    Release(CellX(390), RowY(18));
    view->FrontImage().save(QString(MORVANE_BUILD_DIR) + "/piano_roll_after.png");

    const auto pixel = [&](int x, int y) { return FromRgb(view->FrontImage().pixel(x, y)); };
    // Step 20 (A) is a tonic tone in A minor; step 21 (B) is not. The
    // measure after the bar line has no chord: all its rows are chord-tone
    // coloured.
    EXPECT_EQ(pixel(CellX(180) + 3, RowY(20) - 7), 16765146u);
    EXPECT_EQ(pixel(CellX(180) + 3, RowY(21)), 14400764u);
    EXPECT_EQ(pixel(CellX(330) + 3, RowY(21)), 16765146u);
    // The left band.
    EXPECT_EQ(pixel(40, 5), 15793151u);
    // The position line at the position.
    EXPECT_EQ(pixel(roll->TimeToX(300), 200), 4539717u);
    // A written note's outline in the note colour.
    EXPECT_EQ(pixel(roll->TimeToX(240), TPianoRollStrategy::RowTop(22) + 10), 3815994u);
}

TEST_F(PianoRoll, NoteMenuBesideANoteAndAtItsFixedPlace)
{
    const struct
    {
        int step;
        int duration;
        int column;
        TPoint place;
    } cases[] = {
        {30, 60, 0, {65, 31}},    {30, 60, 1, {116, 31}},  {15, 60, 0, {65, 164}},
        {22, 150, 0, {123, 126}}, {22, 180, 1, {87, 126}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TNoteColumnMenu::PlaceBesideNote(c.step, c.duration, c.column), c.place)
            << c.step << " " << c.duration << " " << c.column;
    EXPECT_EQ(TNoteColumnMenu::PlaceFixed(), (TPoint{90, 91}));

    // Drawn at its place, the stack of seven items overlaps by two rows of
    // pixels and by one row of hit area, where the earlier item wins.
    Open(0);
    TNoteMenuController menu(view.get());
    TNoteColumnMenu& asColumnMenu = menu;
    menu.SetOrigin(TNoteColumnMenu::PlaceBesideNote(30, 60, 0));
    TBitmap column(240, 450);
    asColumnMenu.Draw(column.Canvas());
    ASSERT_EQ(menu.GetItemAreas().size(), 7u);
    EXPECT_EQ(Box(menu.GetItemAreas()[0]), (Box4{65, 31, 124, 70}));
    EXPECT_EQ(menu.GetItemAreas()[1].top, 69);
    service.captions.clear();
    menu.HoverAt(70, 40);
    menu.HoverAt(70, 69);
    menu.HoverAt(70, 71);
    menu.HoverAt(70, 75);
    menu.HoverAt(10, 10);
    std::vector<std::string> texts;
    for (const std::string& key : service.captions)
        texts.push_back(bundle.GetText(key));
    EXPECT_EQ(texts, (std::vector<std::string>{"Move to the Previous Motive", "Move to the Start of the Motive",
                                               "Motive Editor"}));
}

TEST_F(PianoRoll, NoteMenuNavigatesAndSwitchesToTheRollAndBack)
{
    Open(0, Notes({{0, 60}, {60, 60}}));
    TNoteMenuController menu(view.get());
    TNoteColumnMenu& asColumnMenu = menu;
    TBitmap column(240, 450);
    menu.SetOrigin(TNoteColumnMenu::PlaceFixed());
    asColumnMenu.Draw(column.Canvas());
    const auto press = [&](int item) {
        bool keepOpen = false;
        const TRectWithCheck area = menu.GetItemAreas()[item];
        EXPECT_TRUE(asColumnMenu.PressAt(area.left + 5, area.bottom - 10, keepOpen));
        return keepOpen;
    };
    Model().SetPosition(60);
    EXPECT_TRUE(press(5)); // to the next note: none after the last one
    EXPECT_EQ(Model().GetPosition(), 60);
    EXPECT_TRUE(press(4)); // to the previous note
    EXPECT_EQ(Model().GetPosition(), 0);
    EXPECT_TRUE(menu.TakePressedItem());
    EXPECT_FALSE(menu.TakePressedItem());

    // The piano roll and back.
    view->SetPianoRollMode(false);
    EXPECT_FALSE(press(3));
    EXPECT_TRUE(view->IsPianoRollMode());
    EXPECT_EQ(bundle.GetText(service.floatingFormCaptionKey), "Motive Editor");
    EXPECT_TRUE(menu.GetItemAreas().empty());
    const TRectWithCheck split = roll->GetMenu().GetItemAreas()[1];
    Click(split.left + 10, split.top + 10);
    EXPECT_FALSE(view->IsPianoRollMode());

    // The next motive.
    asColumnMenu.Draw(column.Canvas());
    EXPECT_TRUE(press(6));
    EXPECT_EQ(Model().GetMotive(), &(*period)[1]);
}

TEST_F(PianoRoll, ChordMenuStandsAtTheFootOfTheActiveColumn)
{
    Open(0);
    TChordMenuController menu(view.get());
    TBitmap column(240, 450);
    menu.Draw(&column.Canvas(), 50, 50);
    ASSERT_EQ(menu.GetItemAreas().size(), 3u);
    EXPECT_EQ(Box(menu.GetItemAreas()[0]), (Box4{0, 316, 59, 355}));
    menu.HoverAt(5, 320);
    EXPECT_EQ(bundle.GetText(service.floatingFormCaptionKey), "Move to the Previous Motive");
    menu.HoverAt(100, 100);
    EXPECT_EQ(bundle.GetText(service.floatingFormCaptionKey), "Chord Editor");
}

} // namespace
