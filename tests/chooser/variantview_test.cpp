#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <chrono>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "chooser/chordcolumn.h"
#include "chooser/floatingform.h"
#include "chooser/menus.h"
#include "chooser/notecolumn.h"
#include "chooser/variantstrategy.h"
#include "chooser/variantview.h"
#include "engine/scheme.h"
#include "model/messagebundle.h"
#include "platform/systeminfo.h"
#include "playback/instruments.h"
#include "playback/motiveplayer.h"
#include "playback/timer.h"
#include "shell/messagepanel.h"
#include "support/deliveredinput.h"
#include "support/emptyviewparts.h"
#include "support/fakenotemodel.h"
#include "support/fakepointer.h"
#include "support/glyphsheet.h"
#include "support/recordingport.h"
#include "support/service_doubles.h"
#include "variantmodels/variantmodel.h"
#include "views/motivecanvas.h"
#include "views/resources.h"
#include "views/umotivecanvas.h"

namespace {

using TLog = std::vector<std::string>;

// A motive's model: notes, chords and a position the test sets; it tells
// when it is deleted.
class TTestModel : public TFakeNoteModel
{
public:
    TTestModel(bool noteMode, TMotive* motive, int position, bool* deleted = nullptr)
        : TFakeNoteModel(motive, position),
          deleted(deleted)
    {
        chordMode = !noteMode;
        endPosition = 480;
    }
    ~TTestModel() override
    {
        if (deleted != nullptr)
            *deleted = true;
    }

    TNote GetPrecedingNote() const override { return preceding; }

    TNote preceding;

private:
    bool* deleted;
};

// A column that paints itself in one colour, confines the pointer to the
// whole view and records what the view asks of it.
class TTestStrategy : public TVariantStrategy
{
public:
    TTestStrategy(TVariantView* view, int interval, TLog* log, int* ticks)
        : view(view),
          interval(interval),
          log(log),
          ticks(ticks)
    {}

    void HandlePushThrough(int, int, bool) override {}
    void DrawColumn(int column) override
    {
        TCanvas* canvas = view->GetBackCanvas();
        canvas->brush.color = column == view->GetActiveColumn() ? 0xC0FFC0 : 0xFFE0C0;
        canvas->pen.color = clBlack;
        canvas->Rectangle(0, 0, TVariantView::COLUMN_WIDTH, TVariantView::VIEW_HEIGHT);
        canvas->brush.color = column == 0 ? 0x0000FF : 0xFF0000;
        canvas->FillRect({100, 200, 140, 240});
    }
    void ClearItems() override { Record("ClearItems"); }
    bool FillForPosition(int ticks) override
    {
        Record("FillForPosition " + std::to_string(ticks));
        empty = false;
        return true;
    }
    void LeaveColumn(int column) override
    {
        Record("LeaveColumn " + std::to_string(column));
        empty = true;
    }
    void EnterColumn(int column) override { Record("EnterColumn " + std::to_string(column)); }
    bool IsEmpty() override { return empty; }
    int GetItemAtY(int) override { return -1; }
    void ApplyHoveredItem() override {}
    bool ActivateCursorClip() override
    {
        Record("ActivateCursorClip");
        view->ActivateViewClip();
        return view->GetClipMaker().ActivateClip(0);
    }
    void PrepareColumn(int column) override { Record("PrepareColumn " + std::to_string(column)); }
    void DrawInnerStrip(int) override {}
    void HighlightPitch(int, int) override {}
    void ClearHighlight(int) override {}
    void HandleMouseMove(TShiftState, int x, int y, int column) override
    {
        Record("HandleMouseMove " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(column));
    }
    bool HandleMouseDown(int x, int, int column, bool columnChanged) override
    {
        Record("HandleMouseDown " + std::to_string(x) + " " + std::to_string(column) + " "
               + (columnChanged ? "changed" : "same"));
        return true;
    }
    void UpdateMenuPlace(int column) override { Record("UpdateMenuPlace " + std::to_string(column)); }
    void HoverMenu(int x, int y) override { Record("HoverMenu " + std::to_string(x) + " " + std::to_string(y)); }
    void ShowMenuTitle() override { Record("ShowMenuTitle"); }
    int GetTimerInterval() override { return interval; }
    void Tick() override { ++*ticks; }
    int GetSwitchStartLevel() override { return 0; }
    int GetLengthenStartLevel() override { return 0; }
    int GetLengthenStepCut() override { return 0; }

    bool empty = true;

private:
    void Record(const std::string& text) { log->push_back(text); }

    TVariantView* view;
    int interval;
    TLog* log;
    int* ticks;
};

// A piano roll that records what the view hands it.
class TTestPianoRoll : public TPianoRollPart
{
public:
    explicit TTestPianoRoll(TLog* log) : log(log) {}
    void HandlePushThrough(int, int, bool) override {}
    void SetCanvas(TCanvas* newCanvas) override { canvas = newCanvas; }
    void ClearHitAreas() override { log->push_back("roll ClearHitAreas"); }
    void Reset() override { log->push_back("roll Reset"); }
    void Redraw() override { log->push_back("roll Redraw"); }
    void Tick() override { log->push_back("roll Tick"); }
    void HandleMouseDown(TShiftState, int x, int y) override
    {
        log->push_back("roll Down " + std::to_string(x) + " " + std::to_string(y));
    }
    void HandleMouseMove(TShiftState, int x, int y) override
    {
        log->push_back("roll Move " + std::to_string(x) + " " + std::to_string(y));
    }
    void HandleMouseUp(int x, int y) override
    {
        log->push_back("roll Up " + std::to_string(x) + " " + std::to_string(y));
    }

    TCanvas* canvas = nullptr;

private:
    TLog* log;
};

class TTestParts : public TEmptyViewParts
{
public:
    std::unique_ptr<TVariantStrategy> CreateChordStrategy(TVariantView* view) override
    {
        return std::make_unique<TTestStrategy>(view, chordInterval, &log, &ticks);
    }
    std::unique_ptr<TVariantStrategy> CreateNoteStrategy(TVariantView* view) override
    {
        return std::make_unique<TTestStrategy>(view, noteInterval, &log, &ticks);
    }
    std::unique_ptr<TPianoRollPart> CreatePianoRoll(TVariantView*) override
    {
        if (!withPianoRoll)
            return nullptr;
        auto roll = std::make_unique<TTestPianoRoll>(&log);
        pianoRoll = roll.get();
        return roll;
    }

    bool withPianoRoll = false;
    TTestPianoRoll* pianoRoll = nullptr;
    int chordInterval = 50;
    int noteInterval = 2;
    TLog log;
    int ticks = 0;
};

// The main window's side: records which window the chooser disables.
class TViewService : public TFakeBaseService
{
public:
    void EnableMainWindow(bool enabled) override { mainWindowEnabled.push_back(enabled); }
    std::unique_ptr<TVariantModel> CreateNoteVariantModel(TMotive* motive) override
    {
        return std::make_unique<TTestModel>(true, motive, 180);
    }
    std::unique_ptr<TVariantModel> CreateChordVariantModel(TMotive* motive) override
    {
        return std::make_unique<TTestModel>(false, motive, 240);
    }
    TColorPanelListener* GetVariantPopup() override { return popup; }
    TVariantModelAsistent* GetVariantModelAsistent() override { return &assistant; }
    std::vector<bool> mainWindowEnabled;
    TColorPanelListener* popup = nullptr;

    TLoneAssistant assistant;
};

// Hands the panel's ticks to the view, as the main window does.
class TTickReceiver : public TPanelMessageReceiver
{
public:
    void DispatchNoteHighlight(int, int, int) override {}
    void DispatchPlayState(int, int) override {}
    void DispatchVariantViewTick() override
    {
        ++dispatched;
        if (view != nullptr)
            view->HandleTick();
    }
    TVariantView* view = nullptr;
    int dispatched = 0;
};

QRect ScreenArea()
{
    return QGuiApplication::primaryScreen()->geometry();
}

// The floating form with a real variant view over test columns, a motive in
// 2/4 with a chord on each bar line, the fake pointer on a screen as large as
// Qt's, the port on a recorder and the real message panel.
class VariantView : public RecordingPortTest
{
protected:
    void SetUp() override
    {
        RecordingPortTest::SetUp();
        InstallGlyphSheet();
        pointer = std::make_unique<TFakePointerService>(TPoint{ScreenArea().width(), ScreenArea().height()});
        SetPointerServiceForTests(pointer.get());
        service.player = &port;
        service.bundle = &bundle;
        service.instrumentConf = &instruments;
        motivePlayer = std::make_unique<TMotivePlayer>(&port, &instruments);
        service.motivePlayer = motivePlayer.get();
        panel = std::make_unique<TPostMessagePanel>(nullptr, &receiver);
        service.postMessagePanel = panel.get();
        motive.SetNotes({TNote(0, 20, 120), TNote(120, 21, 60), TNote(180, 22, 60)});
        TChord first(1, 3, 0);
        first.time = 0;
        first.SetVoices({27, 23, 20, 13});
        TChord second(5, 3, 0);
        second.time = 240;
        second.SetVoices({26, 22, 18, 11});
        motive.SetChords({first, second});
        MakeForm(nullptr);
        recorder.Clear();
    }
    // The form, kept above the owner (null: none).
    void MakeForm(QWidget* owner)
    {
        form.reset();
        form = std::make_unique<TWMorvane>(owner, &service, &actions,
                                           [this](TWMorvane* window, TBaseService* s, TBaseActionInterface* a) {
                                               view = new TVariantView(window, s, a, &parts);
                                               return view;
                                           });
        receiver.view = view;
    }
    void TearDown() override
    {
        receiver.view = nullptr;
        form.reset();
        panel.reset();
        motivePlayer.reset();
        SetPointerServiceForTests(nullptr);
        TResourceFactory::ClearCache();
        RecordingPortTest::TearDown();
    }

    void Open(bool noteMode, int position, QPoint at = QPoint(300, 560))
    {
        pointer->SetCursorPos(at.x(), at.y());
        auto model = std::make_unique<TTestModel>(noteMode, &motive, position, &modelDeleted);
        model->preceding = preceding;
        view->ShowVariants(&scheme, std::move(model), at.x(), at.y());
    }

    // Moves the fake pointer and forwards the move as the canvas does.
    void MoveTo(int viewX, int viewY)
    {
        const TPoint origin = view->GetScreenOrigin();
        pointer->SetCursorPos(origin.x + viewX, origin.y + viewY);
        const TPoint at = pointer->GetCursorPos();
        view->ForwardMouseMove(ssLeft, at.x, at.y);
    }

    bool PointerConfined()
    {
        return pointer->GetClipCursor() != TRect{0, 0, ScreenArea().width(), ScreenArea().height()};
    }

    // The channel-voice messages of the recorder as (status, key, velocity).
    std::vector<std::vector<int>> Messages()
    {
        std::vector<std::vector<int>> out;
        for (const TRecordedMidiMessage& message : recorder.Messages())
            if (message.bytes.size() == 3)
                out.push_back({message.bytes[0], message.bytes[1], message.bytes[2]});
        return out;
    }

    bool Has(const std::string& entry) const
    {
        return std::find(parts.log.begin(), parts.log.end(), entry) != parts.log.end();
    }

    TEngMessageBundle bundle;
    TInstrumentConf instruments;
    TScheme scheme;
    TMotive motive{TKey(0, false), TMeasure(2, 120)};
    TNote preceding;
    std::unique_ptr<TFakePointerService> pointer;
    std::unique_ptr<TMotivePlayer> motivePlayer;
    TTickReceiver receiver;
    std::unique_ptr<TPostMessagePanel> panel;
    TViewService service;
    TFakeBaseActionInterface actions;
    TTestParts parts;
    TVariantView* view = nullptr;
    std::unique_ptr<TWMorvane> form;
    bool modelDeleted = false;
};

} // namespace

TEST_F(VariantView, ColumnsMeetAtTheSharedPixelColumn)
{
    EXPECT_EQ(view->GetBackBuffer()->Width(), 479);
    EXPECT_EQ(view->GetBackBuffer()->Height(), 450);
    EXPECT_EQ(TVariantView::GetColumnBitmapHeight(), 430);
    EXPECT_EQ(view->GetPianoStripBitmap().Height(), 430);
    EXPECT_EQ(view->GetPianoStripBitmap().Width(), 30);

    Open(false, 240);
    ASSERT_EQ(view->GetActiveColumn(), 0);
    const struct
    {
        int x;
        int column;
    } cases[] = {{0, 0}, {238, 0}, {239, 0}, {240, 1}, {478, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(view->ColumnAtX(c.x), c.column) << c.x;

    // The left column's picture lands at x 0, the right one's at x 239, its
    // own left edge over the shared column.
    const QImage& image = view->FrontImage();
    form->grab().save(MORVANE_BUILD_DIR "/variant_view_open.png");
    EXPECT_EQ(QColor(image.pixel(120, 220)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(image.pixel(239 + 120, 220)), QColor(0, 0, 255));
    EXPECT_EQ(QColor(image.pixel(239, 10)), QColor(Qt::black));
    EXPECT_EQ(QColor(image.pixel(238, 10)), QColor(192, 255, 192));
    EXPECT_EQ(QColor(image.pixel(240, 10)), QColor(192, 224, 255));
    view->HideVariants();
    view->Close();
}

TEST_F(VariantView, OpeningPlacesTheFormBesideThePressAndThePointerInTheActiveColumn)
{
    // The window's frame counts: it is known once the form was shown.
    form->show();
    form->hide();
    const QRect screen = ScreenArea();
    const QSize frame = form->frameGeometry().size();
    ASSERT_GE(frame.width(), 490);
    const struct
    {
        QPoint press;
        QPoint topLeft;
    } cases[] = {
        {{100, 560}, {100, 560 - frame.height()}},
        // Near the right edge: the form keeps on the screen.
        {{screen.width() - 50, 560}, {screen.width() - frame.width(), 560 - frame.height()}},
        // Near the top: top clamped to the screen.
        {{100, 40}, {100, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.press.x());
        Open(false, 240, c.press);
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->frameGeometry().topLeft(), c.topLeft);
        const TPoint origin = view->GetScreenOrigin();
        const QPoint client = form->geometry().topLeft();
        EXPECT_EQ(origin, (TPoint{client.x() + 5, client.y() + 5}));
        // Chord mode: 50 pixels left of the centre line, half way down.
        EXPECT_EQ(pointer->Moves().back(), (TPoint{origin.x + 190, origin.y + 225}));
        // Confined to the whole view.
        EXPECT_EQ(pointer->GetClipCursor(), (TRect{origin.x, origin.y, origin.x + 479, origin.y + 450}));
        view->Close();
        EXPECT_FALSE(PointerConfined());
    }
}

// The first time it opens, before the window system has framed it, the
// chooser keeps on the screen by the frame it is about to get, its owner's,
// not by its client area alone.
TEST_F(VariantView, OpeningTheFirstTimeKeepsTheWholeFrameOnTheScreen)
{
    QWidget owner;
    owner.setGeometry(10, 40, 300, 200);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    MakeForm(&owner);
    const QRect screen = ScreenArea();
    Open(false, 240, {screen.right() - 50, 560});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    ASSERT_NE(form->frameGeometry(), form->geometry());
    EXPECT_EQ(form->frameGeometry().right(), screen.right());
    EXPECT_EQ(form->frameGeometry().bottom(), 560 - 1);
    view->Close();
}

// A window the chooser keeps clear of (a demonstration's explanations) stays
// uncovered while it shows: the chooser opens beside it, on the side that the
// screen has room for (the nearer one when both have: TFramePlacement's own
// tests), at the height it always has; the pointer and its clip go with the
// view. A window apart from the chooser, hidden or deleted changes nothing,
// nor does one that leaves no room on either side.
TEST_F(VariantView, OpeningKeepsClearOfTheWindowItIsToLeaveVisible)
{
    form->show();
    form->hide();
    const QSize frame = form->frameGeometry().size();
    const QRect screen = ScreenArea();
    const QPoint press(260, 560);
    const int top = press.y() - frame.height();
    enum class TKept { Shown, Hidden, Deleted };
    enum class TSide { LeftOfIt, RightOfIt, AtThePress };
    const struct
    {
        const char* what;
        QRect kept; // its client area
        TKept state;
        TSide side; // where the chooser's frame goes
    } cases[] = {
        {"over its right part", {screen.right() - 120, 100, 100, 150}, TKept::Shown, TSide::LeftOfIt},
        {"no room on the left", {50, 100, 250, 150}, TKept::Shown, TSide::RightOfIt},
        {"no room on either side", {0, 100, screen.width(), 150}, TKept::Shown, TSide::AtThePress},
        {"below the chooser", {screen.right() - 120, press.y() + 10, 100, 150}, TKept::Shown, TSide::AtThePress},
        {"hidden", {screen.right() - 120, 100, 100, 150}, TKept::Hidden, TSide::AtThePress},
        {"deleted", {screen.right() - 120, 100, 100, 150}, TKept::Deleted, TSide::AtThePress},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto kept = std::make_unique<QWidget>(nullptr, Qt::Window);
        kept->setGeometry(c.kept);
        if (c.state != TKept::Hidden)
            kept->show();
        const QRect keptFrame = kept->frameGeometry();
        view->KeepChooserClearOf(kept.get());
        if (c.state == TKept::Deleted)
            kept.reset();
        Open(false, 240, press);
        const int left = c.side == TSide::LeftOfIt    ? keptFrame.left() - frame.width()
                         : c.side == TSide::RightOfIt ? keptFrame.right() + 1
                                                      : press.x();
        EXPECT_EQ(form->frameGeometry().topLeft(), QPoint(left, top));
        if (c.side != TSide::AtThePress) {
            EXPECT_FALSE(form->frameGeometry().intersects(keptFrame));
        }
        const TPoint origin = view->GetScreenOrigin();
        EXPECT_EQ(pointer->Moves().back(), (TPoint{origin.x + 190, origin.y + 225}));
        EXPECT_EQ(pointer->GetClipCursor(), (TRect{origin.x, origin.y, origin.x + 479, origin.y + 450}));
        view->Close();
    }
    view->KeepChooserClearOf(nullptr);
}

TEST_F(VariantView, OpeningFillsTheInactiveColumnAndStartsTheTimerBeforeConfining)
{
    // In note mode the pointer goes to the row of the note that ends at the
    // position: pitch 21 ends at 180.
    Open(true, 180);
    const TPoint origin = view->GetScreenOrigin();
    EXPECT_EQ(pointer->GetCursorPos(), (TPoint{origin.x + 190, origin.y + 430 - 19 * (21 - 13) + 9}));
    EXPECT_EQ(parts.log, (TLog{"FillForPosition 180", "PrepareColumn 1", "ActivateCursorClip", "ShowMenuTitle"}));
    EXPECT_TRUE(view->GetTimer().IsRunning());
    EXPECT_EQ(view->GetTimer().period, 2);
    EXPECT_EQ(form->GetModeButton()->toolTip(), "To 'Chord Editor' mode");
    // The chord of the measure and the note before the position sound.
    const auto& pitch = motive.key.GetPitchTable();
    EXPECT_EQ(Messages(), (std::vector<std::vector<int>>{{0x94, pitch[27], VELOCITY_EDIT_CHORD_FIRST},
                                                         {0x94, pitch[23], VELOCITY_EDIT_CHORD_INNER},
                                                         {0x94, pitch[20], VELOCITY_EDIT_CHORD_INNER},
                                                         {0x94, pitch[13], VELOCITY_EDIT_CHORD_BASS},
                                                         {0x93, pitch[21], VELOCITY_EDIT_NOTE}}));
    view->Close();
}

TEST_F(VariantView, ATimerThatCannotStartLeavesThePointerFree)
{
    parts.chordInterval = 0;
    try {
        Open(false, 240);
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Unable to start Multimedia Timer");
        // Already free when the error reaches the user.
        EXPECT_FALSE(PointerConfined());
    }
    EXPECT_FALSE(Has("ActivateCursorClip"));
    EXPECT_FALSE(view->GetTimer().IsRunning());
    bool changed = false;
    EXPECT_FALSE(view->GetClipMaker().StepMouse(changed, true));
    view->Close();
}

TEST_F(VariantView, TicksComeBackThroughTheMessagePanelOneAtATime)
{
    Open(true, 180);
    // The real timer at 2 ms: ticks reach the active column on this thread
    // (the deadline only ends the wait).
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (parts.ticks < 5 && std::chrono::steady_clock::now() < until) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_GE(parts.ticks, 5);

    // However often the timer fires, one tick waits at a time.
    view->StopTimer();
    QCoreApplication::processEvents();
    view->GetTimer().period = 100000;
    view->GetTimer().Start();
    receiver.dispatched = 0;
    for (int i = 0; i < 20; ++i)
        view->GetTimer().TickNow();
    QCoreApplication::processEvents();
    EXPECT_EQ(receiver.dispatched, 1);

    // A tick still queued when the timer stops is dropped.
    const int ticks = parts.ticks;
    view->GetTimer().TickNow();
    view->StopTimer();
    QCoreApplication::processEvents();
    EXPECT_EQ(receiver.dispatched, 2);
    EXPECT_EQ(parts.ticks, ticks);

    // With the form hidden the next tick stops the timer.
    view->GetTimer().Start();
    form->hide();
    view->GetTimer().TickNow();
    QCoreApplication::processEvents();
    EXPECT_FALSE(view->GetTimer().IsRunning());
    EXPECT_EQ(parts.ticks, ticks);
    view->Close();
}

TEST_F(VariantView, ReleaseWithoutCrossingKeepsTheChooserOpenForClicking)
{
    Open(false, 240);
    MoveTo(100, 100);
    EXPECT_TRUE(Has("HandleMouseMove 100 100 0"));
    EXPECT_FALSE(view->HideVariants());
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(PointerConfined());
    EXPECT_FALSE(view->GetTimer().IsRunning());
    EXPECT_EQ(service.mainWindowEnabled, std::vector<bool>{false});
    EXPECT_TRUE(Has("UpdateMenuPlace 0"));
    EXPECT_NE(view->GetVariantModel(), nullptr);

    // Moves without the button go to the menu in column coordinates.
    delivered::SendMouse(view, QEvent::MouseMove, QPoint(300, 40), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(parts.log.back(), "HoverMenu 300 40");

    // The close button enables the main window and hides the form.
    delivered::SendMouse(form->GetCloseButton(), QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton,
                         Qt::LeftButton);
    EXPECT_EQ(service.mainWindowEnabled, (std::vector<bool>{false, true}));
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(view->GetVariantModel(), nullptr);
    EXPECT_TRUE(modelDeleted);
    EXPECT_EQ(view->GetStrategy(0), nullptr);
}

TEST_F(VariantView, ReleaseAfterCrossingClosesAndPutsThePointerBack)
{
    const QPoint press(300, 560);
    Open(true, 180, press);
    MoveTo(200, 100);
    MoveTo(239, 100);
    EXPECT_EQ(view->GetActiveColumn(), 0);
    MoveTo(240, 100);
    EXPECT_EQ(view->GetActiveColumn(), 1);
    EXPECT_TRUE(Has("LeaveColumn 0"));
    EXPECT_TRUE(Has("EnterColumn 1"));
    EXPECT_EQ(parts.log.back(), "HandleMouseMove 240 100 1");

    EXPECT_TRUE(view->HideVariants());
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(PointerConfined());
    EXPECT_EQ(pointer->GetCursorPos(), (TPoint{press.x(), press.y()}));
    EXPECT_TRUE(modelDeleted);
    EXPECT_TRUE(service.mainWindowEnabled.empty());
    // Every sounding note is switched off: the chord and the note before.
    int on = 0;
    int off = 0;
    for (const auto& message : Messages())
        ((message[0] & 0xF0) == 0x90 ? on : off) += 1;
    EXPECT_EQ(on, 5);
    EXPECT_EQ(off, 5);
    // Nothing is left to act on.
    view->HandleMouseDown(ssLeft, 100, 100);
    view->HandleMouseMove(ssLeft, 100, 100);
    view->HandleMouseUp(100, 100);
    view->ForwardMouseMove(ssLeft, 100, 100);
    view->HandleTick();
    view->Refresh();
    EXPECT_FALSE(view->HideVariants());
}

TEST_F(VariantView, ReopensInTheColumnAOneSwitchLedInto)
{
    const struct
    {
        bool noteMode;
        int position;
        int changes;
        bool forget;
        int column;
    } cases[] = {
        {true, 180, 1, false, 1},  {true, 180, 2, false, 0}, {true, 120, 1, false, 0},
        {false, 180, 1, false, 0}, {true, 180, 1, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.position) + " " + std::to_string(c.changes));
        view->ForgetLastPlace();
        Open(true, 180);
        ASSERT_EQ(view->GetActiveColumn(), 0);
        view->SetColumnChanges(c.changes);
        view->Close();
        if (c.forget)
            view->ForgetLastPlace();
        Open(c.noteMode, c.position);
        EXPECT_EQ(view->GetActiveColumn(), c.column);
        view->Close();
    }
}

TEST_F(VariantView, MetronomeClickAndItsSilencing)
{
    Open(true, 180);
    recorder.Clear();
    view->GetAudition().SoundClick(true);
    view->GetAudition().SoundClick(false);
    view->SilenceClick();
    view->SilenceClick();
    EXPECT_EQ(Messages(),
              (std::vector<std::vector<int>>{{0x99, 62, 100}, {0x89, 62, 100}, {0x99, 60, 80}, {0x89, 60, 80}}));
    view->GetAudition().SoundClick(false);
    recorder.Clear();
    view->Close();
    const auto messages = Messages();
    EXPECT_EQ(std::count(messages.begin(), messages.end(), std::vector<int>{0x89, 60, 80}), 1);
}

TEST_F(VariantView, SoundsTheChordAndTheNoteOnTheEditingChannels)
{
    Open(false, 240);
    recorder.Clear();
    // The same voices again send nothing; a rest is not sounded.
    view->GetAudition().SoundChord(motive.chords.front());
    TNote rest(0, 20, -30);
    view->GetAudition().SoundNote(rest);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(view->GetAudition().GetSoundingNote().pitch, -1);
    // In chord mode at a bar line the chord of the measure before sounds.
    EXPECT_TRUE(view->GetAudition().GetSoundingChord().HasVoices(motive.chords.front().voices));
    // At the next bar line the chord at it sounds.
    view->GetVariantModel()->SetPosition(240);
    view->GetAudition().SoundChordAtMeasureStart();
    EXPECT_TRUE(view->GetAudition().GetSoundingChord().HasVoices(motive.chords.back().voices));
    // Inside the first measure in chord mode there is no measure before.
    view->GetVariantModel()->SetPosition(120);
    view->GetAudition().SoundChordBeforePosition();
    EXPECT_FALSE(view->GetAudition().GetSoundingChord().IsVoiced());
    view->Close();
}

TEST_F(VariantView, APressInTheOtherColumnMovesThereAndStartsTheTimer)
{
    Open(false, 240);
    view->HideVariants();
    parts.log.clear();
    delivered::SendMouse(view, QEvent::MouseButtonPress, QPoint(300, 100), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(view->GetActiveColumn(), 1);
    EXPECT_EQ(parts.log, (TLog{"LeaveColumn 0", "HandleMouseDown 300 1 changed", "ShowMenuTitle"}));
    EXPECT_TRUE(view->IsPressed());
    EXPECT_TRUE(view->GetTimer().IsRunning());
    delivered::SendMouse(view, QEvent::MouseButtonRelease, QPoint(300, 100), Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(view->GetTimer().IsRunning());
    EXPECT_FALSE(view->IsPressed());
    // Both columns are empty now: a press is ignored.
    parts.log.clear();
    delivered::SendMouse(view, QEvent::MouseButtonPress, QPoint(100, 100), Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(parts.log.empty());
    view->Close();
}

TEST_F(VariantView, TheModeButtonSwitchesToTheOtherEditorOfTheSameMotive)
{
    Open(true, 180);
    view->HideVariants();
    ASSERT_EQ(form->GetModeButton()->toolTip(), "To 'Chord Editor' mode");
    ASSERT_NE(view->GetStrategy(0), nullptr);
    EXPECT_EQ(view->GetStrategy(0)->GetTimerInterval(), parts.noteInterval);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(form->GetModeButton(), &press);
    EXPECT_TRUE(modelDeleted);
    ASSERT_NE(view->GetVariantModel(), nullptr);
    EXPECT_TRUE(view->GetVariantModel()->IsChordMode());
    EXPECT_EQ(view->GetVariantModel()->GetMotive(), &motive);
    // A chord column now; the note column's was freed, so the new one may
    // take its address.
    ASSERT_NE(view->GetStrategy(0), nullptr);
    EXPECT_EQ(view->GetStrategy(0)->GetTimerInterval(), parts.chordInterval);
    EXPECT_EQ(view->GetTimer().period, 50);
    EXPECT_EQ(form->GetModeButton()->toolTip(), "To 'Motive Editor' mode");
    // The new columns are filled for the new model's position.
    EXPECT_EQ(TLog(parts.log.end() - 2, parts.log.end()), (TLog{"FillForPosition 240", "PrepareColumn 1"}));
    view->Close();
}

TEST_F(VariantView, InDemonstrationsTheTimerNeverStarts)
{
    view->SetDemoMode(true);
    Open(true, 180);
    EXPECT_FALSE(view->GetTimer().IsRunning());
    EXPECT_FALSE(view->IsPianoRollMode());
    view->Close();
}

TEST_F(VariantView, ShutdownFreesThePointer)
{
    Open(false, 240);
    ASSERT_TRUE(PointerConfined());
    view->StopTimer();
    view->ReleaseModel();
    EXPECT_FALSE(PointerConfined());
    EXPECT_TRUE(modelDeleted);

    // Deleted while its 2 ms timer runs: the timer's thread ends first.
    Open(true, 180);
    ASSERT_TRUE(PointerConfined());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // As the main window does, ticks still queued find no view any more.
    receiver.view = nullptr;
    form.reset();
    EXPECT_FALSE(PointerConfined());
    QCoreApplication::processEvents();
}

// Simple mode: a piano roll over the whole view instead of the two columns.
class VariantViewPianoRoll : public VariantView
{
protected:
    void SetUp() override
    {
        parts.withPianoRoll = true;
        VariantView::SetUp();
    }
};

TEST_F(VariantViewPianoRoll, NoteEditingInSimpleModeShowsThePianoRoll)
{
    ASSERT_NE(parts.pianoRoll, nullptr);
    EXPECT_EQ(parts.pianoRoll->canvas, view->GetBackCanvas());
    const int moves = static_cast<int>(pointer->Moves().size());
    Open(true, 180);
    EXPECT_TRUE(view->IsPianoRollMode());
    EXPECT_TRUE(form->isVisible());
    // No pointer placed, no clip, no timer.
    EXPECT_EQ(static_cast<int>(pointer->Moves().size()), moves + 1);
    EXPECT_FALSE(PointerConfined());
    EXPECT_FALSE(view->GetTimer().IsRunning());
    // Showing the form paints the roll; then it is laid out afresh.
    ASSERT_GE(parts.log.size(), 3u);
    EXPECT_EQ(TLog(parts.log.end() - 3, parts.log.end()), (TLog{"roll ClearHitAreas", "roll Reset", "roll Redraw"}));
    EXPECT_EQ(service.floatingFormCaptionKey, "motive editor");

    // Mouse events, ticks and painting go to the roll.
    parts.log.clear();
    delivered::SendMouse(view, QEvent::MouseButtonPress, QPoint(70, 20), Qt::LeftButton, Qt::LeftButton);
    delivered::SendMouse(view, QEvent::MouseMove, QPoint(90, 20), Qt::NoButton, Qt::LeftButton);
    view->GetTimer().period = 100000;
    view->GetTimer().Start();
    view->GetTimer().TickNow();
    QCoreApplication::processEvents();
    delivered::SendMouse(view, QEvent::MouseButtonRelease, QPoint(90, 20), Qt::LeftButton, Qt::NoButton);
    view->Paint();
    EXPECT_EQ(parts.log, (TLog{"roll Down 70 20", "roll Move 90 20", "roll Tick", "roll Up 90 20", "roll Redraw"}));
    EXPECT_FALSE(view->GetTimer().IsRunning());

    // Release keeps the roll open, frees the pointer and disables the main
    // window; the close button ends it.
    view->GetClipMaker().AddClip(1, 10, 10, 50, 50);
    view->GetClipMaker().ActivateClip(1);
    ASSERT_TRUE(PointerConfined());
    EXPECT_FALSE(view->HideVariants());
    EXPECT_FALSE(PointerConfined());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(service.mainWindowEnabled, std::vector<bool>{false});
    view->Close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(service.mainWindowEnabled, (std::vector<bool>{false, true}));
    EXPECT_TRUE(modelDeleted);
}

TEST_F(VariantViewPianoRoll, ColumnsWhereSimpleModeDoesNotApply)
{
    const struct
    {
        bool noteMode;
        bool advanced;
        bool demo;
    } cases[] = {{false, false, false}, {true, true, false}, {true, false, true}};
    for (const auto& c : cases) {
        service.advancedMode = c.advanced;
        view->SetDemoMode(c.demo);
        Open(c.noteMode, 180);
        EXPECT_FALSE(view->IsPianoRollMode());
        EXPECT_NE(view->GetStrategy(0), nullptr);
        view->Close();
    }
}

// A view without columns opens and closes but acts on nothing.
TEST(VariantViewWithoutColumns, HandlersDoNothing)
{
    InstallGlyphSheet();
    TFakePointerService pointer;
    SetPointerServiceForTests(&pointer);
    TViewService service;
    TFakeBaseActionInterface actions;
    TEngMessageBundle bundle;
    service.bundle = &bundle;
    TVariantView* view = nullptr;
    {
        TWMorvane form(nullptr, &service, &actions, [&](TWMorvane* owner, TBaseService* s, TBaseActionInterface* a) {
            view = new TVariantView(owner, s, a, nullptr);
            return view;
        });
        TMotive motive(TKey(0, false), TMeasure(2, 120));
        view->ShowVariants(nullptr, nullptr, 100, 600);
        EXPECT_EQ(view->GetVariantModel(), nullptr);
        view->ShowVariants(nullptr, std::make_unique<TTestModel>(true, &motive, 0), 100, 600);
        EXPECT_EQ(view->GetStrategy(0), nullptr);
        EXPECT_FALSE(view->GetTimer().IsRunning());
        view->ForwardMouseMove(ssLeft, 150, 300);
        view->HandleMouseDown(ssLeft, 100, 100);
        view->HandleMouseMove(ssLeft, 300, 100);
        view->HandleMouseUp(300, 100);
        view->HandleTick();
        view->Refresh();
        EXPECT_EQ(view->GetActiveColumn(), 0);
        EXPECT_FALSE(view->HideVariants());
        view->Close();
        EXPECT_EQ(view->GetVariantModel(), nullptr);
    }
    SetPointerServiceForTests(nullptr);
    TResourceFactory::ClearCache();
}

// A press in the chord zone of a real canvas in a headless window opens the
// view with the canvas's own chord model; crossing the centre line and
// releasing closes it and the canvas plays its motive.
TEST_F(VariantView, APressOnACanvasOpensTheView)
{
    TMotiveCanvas::CreateSharedBuffer(TMeasure(3, 120));
    service.popup = view;
    service.scheme = &scheme;
    {
        TUMotiveCanvas canvas(nullptr, &service, &motive);
        canvas.SetChordMode(1);
        canvas.move(20, 600);
        canvas.show();
        canvas.Paint();
        const QPoint pressAt(50, 170);
        pointer->SetCursorPos(canvas.mapToGlobal(pressAt).x(), canvas.mapToGlobal(pressAt).y());
        const TPoint pressed = pointer->GetCursorPos();
        const auto send = [&canvas](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
            QMouseEvent event(type, QPointF(at), QPointF(canvas.mapToGlobal(at)), button, held, Qt::NoModifier);
            QApplication::sendEvent(&canvas, &event);
        };
        send(QEvent::MouseButtonPress, pressAt, Qt::LeftButton, Qt::LeftButton);
        ASSERT_NE(view->GetVariantModel(), nullptr);
        EXPECT_TRUE(view->GetVariantModel()->IsChordMode());
        EXPECT_EQ(view->GetVariantModel()->GetMotive(), &motive);
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(PointerConfined());
        EXPECT_TRUE(view->GetTimer().IsRunning());
        // The chord of the model's measure sounds on the editing channel.
        recorder.Clear();
        view->GetAudition().SoundChordOfMeasure();
        const auto& pitch = motive.key.GetPitchTable();
        EXPECT_EQ(Messages().front(), (std::vector<int>{0x94, pitch[27], VELOCITY_EDIT_CHORD_FIRST}));

        // The canvas forwards the moves while it holds the button.
        const TPoint origin = view->GetScreenOrigin();
        const auto moveTo = [&](int viewX) {
            const QPoint local = canvas.mapFromGlobal(QPoint(origin.x + viewX, origin.y + 100));
            send(QEvent::MouseMove, local, Qt::NoButton, Qt::LeftButton);
        };
        moveTo(200);
        moveTo(300);
        EXPECT_EQ(view->GetActiveColumn(), 1);
        send(QEvent::MouseButtonRelease, canvas.mapFromGlobal(QPoint(origin.x + 300, origin.y + 100)), Qt::LeftButton,
             Qt::NoButton);
        EXPECT_EQ(view->GetVariantModel(), nullptr);
        EXPECT_FALSE(form->isVisible());
        EXPECT_FALSE(PointerConfined());
        EXPECT_EQ(pointer->GetCursorPos(), pressed);
        EXPECT_EQ(service.playedInContext, std::vector<TMotive*>{&motive});
    }
    service.popup = nullptr;
    TMotiveCanvas::FreeSharedBuffer();
    TCommonBufferedPanel::FreeSharedBuffer();
}

// A press on a real canvas, its moves and the release that closes the
// chooser reach the view's trace hook as the lines of a drag script, in view
// client coordinates; a release that leaves the chooser open ends nothing.
TEST_F(VariantView, TheTraceHookGetsTheGestureAsADragScript)
{
    std::vector<std::string> lines;
    view->SetTraceSink([&lines](const std::string& line) { lines.push_back(line); });
    TMotiveCanvas::CreateSharedBuffer(TMeasure(3, 120));
    service.popup = view;
    service.scheme = &scheme;
    {
        TUMotiveCanvas canvas(nullptr, &service, &motive);
        canvas.SetChordMode(1);
        canvas.move(20, 600);
        canvas.show();
        canvas.Paint();
        const QPoint pressAt(50, 170);
        pointer->SetCursorPos(canvas.mapToGlobal(pressAt).x(), canvas.mapToGlobal(pressAt).y());
        const auto send = [&canvas](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
            QMouseEvent event(type, QPointF(at), QPointF(canvas.mapToGlobal(at)), button, held, Qt::NoModifier);
            QApplication::sendEvent(&canvas, &event);
        };
        send(QEvent::MouseButtonPress, pressAt, Qt::LeftButton, Qt::LeftButton);
        ASSERT_NE(view->GetVariantModel(), nullptr);
        EXPECT_EQ(lines, std::vector<std::string>{"<DYNAMIC_HELP>\n"});
        const TPoint origin = view->GetScreenOrigin();
        const auto moveTo = [&](int viewX, int viewY) {
            pointer->SetCursorPos(origin.x + viewX, origin.y + viewY);
            send(QEvent::MouseMove, canvas.mapFromGlobal(QPoint(origin.x + viewX, origin.y + viewY)), Qt::NoButton,
                 Qt::LeftButton);
        };
        moveTo(200, 100);
        moveTo(239, 7);
        moveTo(300, 449);
        send(QEvent::MouseButtonRelease, canvas.mapFromGlobal(QPoint(origin.x + 300, origin.y + 449)), Qt::LeftButton,
             Qt::NoButton);
        ASSERT_EQ(view->GetVariantModel(), nullptr);
        EXPECT_EQ(lines, (std::vector<std::string>{"<DYNAMIC_HELP>\n", "    <MOVE X=\"200\" Y=\"100\"/>\n",
                                                   "    <MOVE X=\"239\" Y=\"7\"/>\n",
                                                   "    <MOVE X=\"300\" Y=\"449\"/>\n", "</DYNAMIC_HELP>\n"}));
    }
    service.popup = nullptr;
    TMotiveCanvas::FreeSharedBuffer();
    TCommonBufferedPanel::FreeSharedBuffer();

    // Released without crossing: the chooser stays open and the script is
    // not ended.
    lines.clear();
    Open(false, 240);
    MoveTo(100, 60);
    EXPECT_FALSE(view->HideVariants());
    EXPECT_EQ(lines, (std::vector<std::string>{"<DYNAMIC_HELP>\n", "    <MOVE X=\"100\" Y=\"60\"/>\n"}));
    view->Close();
    EXPECT_EQ(lines.size(), 2u);
}

// The view's columns are real chord and note columns with their menus.
class TMenuParts : public TEmptyViewParts
{
public:
    std::unique_ptr<TVariantStrategy> CreateChordStrategy(TVariantView* view) override
    {
        return std::make_unique<TChordVariantStrategy>(view);
    }
    std::unique_ptr<TVariantStrategy> CreateNoteStrategy(TVariantView* view) override
    {
        std::unique_ptr<TNoteVariantStrategy> column = ::CreateNoteStrategy(view);
        auto menu = std::make_unique<TNoteMenuController>(view);
        noteMenus[column.get()] = menu.get();
        column->SetMenu(std::move(menu));
        return column;
    }

    // The menu of each note column made.
    std::map<TVariantStrategy*, TNoteMenuController*> noteMenus;
};

class VariantViewMenus : public VariantView
{
protected:
    void SetUp() override
    {
        VariantView::SetUp();
        form = std::make_unique<TWMorvane>(nullptr, &service, &actions,
                                           [this](TWMorvane* owner, TBaseService* s, TBaseActionInterface* a) {
                                               view = new TVariantView(owner, s, a, &menuParts);
                                               return view;
                                           });
        receiver.view = view;
    }

    // Lays the active column's menu out where the chord menu stands or at
    // the note menu's fixed place.
    void LayOutMenu()
    {
        TVariantStrategy* active = view->GetStrategy(view->GetActiveColumn());
        if (auto* chords = dynamic_cast<TChordVariantStrategy*>(active))
            chords->GetMenu().Draw(nullptr, 0, 0);
        if (dynamic_cast<TNoteVariantStrategy*>(active) != nullptr)
            menuParts.noteMenus.at(active)->Draw(nullptr, 90, 91);
    }

    TMenuParts menuParts;
};

// The point of a menu item is 29 right of and 19 below its area's corner, in
// view coordinates; items the active column does not have give (-1, -1).
TEST_F(VariantViewMenus, ItemPointsOfTheActiveColumnsMenu)
{
    constexpr TPoint NONE{-1, -1};
    EXPECT_EQ(view->GetItemScreenPoint(0, 0), NONE) << "no model";

    const struct
    {
        bool noteMode;
        int column;
        int noteItem;
        int chordItem;
        TPoint expected;
    } cases[] = {
        // The chord menu stands at (0, 316); 60 x 40 images, 38 apart.
        {false, 0, 5, 0, {29, 335}},
        {false, 0, 0, 1, {29, 373}},
        {false, 0, 0, 2, {29, 411}},
        {false, 0, 0, 3, NONE},
        {false, 0, 0, -1, NONE},
        // The note menu at its fixed place (90, 91), seven items.
        {true, 0, 0, 2, {119, 110}},
        {true, 0, 5, 0, {119, 300}},
        {true, 0, 6, 0, {119, 338}},
        {true, 0, 7, 0, NONE},
        {true, 0, -1, 0, NONE},
        // In the right column 239 further right.
        {true, 1, 0, 0, {358, 110}},
        {true, 1, 4, 0, {358, 262}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.noteMode) + " column " + std::to_string(c.column) + " items "
                     + std::to_string(c.noteItem) + "/" + std::to_string(c.chordItem));
        view->ForgetLastPlace();
        Open(c.noteMode, 180);
        if (c.column == 1) {
            // Reopened where one switch led: the right column is active.
            view->Close();
            view->SetColumnChanges(1);
            Open(c.noteMode, 180);
        }
        ASSERT_EQ(view->GetActiveColumn(), c.column);
        LayOutMenu();
        EXPECT_EQ(view->GetItemScreenPoint(c.noteItem, c.chordItem), c.expected);
        view->Close();
    }
}

// Columns of neither kind have no items.
TEST_F(VariantView, NoItemPointsWithoutMenuColumns)
{
    Open(true, 180);
    EXPECT_EQ(view->GetItemScreenPoint(0, 0), (TPoint{-1, -1}));
    view->Close();
    Open(false, 240);
    EXPECT_EQ(view->GetItemScreenPoint(0, 0), (TPoint{-1, -1}));
}
