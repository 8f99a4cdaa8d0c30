#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <stdexcept>

#include "chooser/floatingform.h"
#include "chooser/notecolumn.h"
#include "chooser/variantview.h"
#include "help/democontrols.h"
#include "help/helpform.h"
#include "midiport/player.h"
#include "selftest/varviewtest.h"
#include "support/fakepointer.h"
#include "support/noterows.h"
#include "variantmodels/variantmodel.h"
#include "view_fixture.h"

namespace {

// The main window's real variant view as the replay's controls; asking for
// it throws while the test says so.
class TViewControls : public TDemoControls
{
public:
    explicit TViewControls(TMainWindow* window) : window(window) {}

    std::vector<TDemoCell> GetCellControls() override { return {}; }
    QWidget* GetVariantViewControl() override
    {
        if (throwOnView)
            throw std::runtime_error("no view");
        return window->GetVariantView();
    }
    QWidget* GetSequenceUpCanvas() override { return nullptr; }
    QWidget* GetSequenceUpHandle() override { return nullptr; }
    QWidget* GetRelSequenceUpCanvas() override { return nullptr; }
    QWidget* GetRelSequenceUpHandle() override { return nullptr; }
    void SetInsertPosition(QWidget*, int) override {}
    void CloseChooser() override {}
    void ParkCellHistories() override {}
    void RestoreCellHistories() override {}
    void KeepChooserClearOf(QWidget*) override {}

    TMainWindow* window;
    std::atomic<bool> throwOnView{false};
};

// The replay against the main window's chooser, on a fake pointer.
class ReplayTest : public ViewSelfTestTest
{
protected:
    void SetUp() override
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        pointer = std::make_unique<TFakePointerService>(TPoint{screen.width(), screen.height()});
        SetPointerServiceForTests(pointer.get());
        ViewSelfTestTest::SetUp();
        controls = std::make_unique<TViewControls>(window.get());
    }
    void TearDown() override
    {
        replay.reset();
        controls.reset();
        ViewSelfTestTest::TearDown();
        SetPointerServiceForTests(nullptr);
    }

    TTestVariantViewThread& MakeReplay(std::vector<TDo> steps)
    {
        replay = std::make_unique<TTestVariantViewThread>(window.get(), window.get(), controls.get());
        replay->steps = std::move(steps);
        return *replay;
    }

    static THelpForm* Overlay()
    {
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* overlay = dynamic_cast<THelpForm*>(widget))
                return overlay;
        return nullptr;
    }

    // The user's state after any ending of a replay.
    void ExpectHostBack()
    {
        EXPECT_TRUE(window->isEnabled());
        EXPECT_EQ(Overlay(), nullptr);
    }

    TVariantView* View() const { return window->GetVariantView(); }
    TPoint ViewOrigin() const { return View()->GetScreenOrigin(); }

    // Opens the chooser on the motive as a press and a release on its
    // canvas do: it stays open for clicking.
    void OpenChooser(TMotive* motive, bool chordMode)
    {
        TColorPanelListener* popup = window->GetVariantPopup();
        ASSERT_NE(popup, nullptr);
        pointer->SetCursorPos(200, 600);
        popup->ShowVariants(
            window->GetScheme(),
            chordMode ? window->CreateChordVariantModel(motive) : window->CreateNoteVariantModel(motive), 200, 600);
        window->GetFloatingForm()->StopTimer();
        popup->HideVariants();
        ASSERT_TRUE(window->GetFloatingForm()->GetControl()->isVisible());
    }

    void RunReplay(std::vector<TDo> steps)
    {
        TTestVariantViewThread& thread = MakeReplay(std::move(steps));
        thread.Start();
        ASSERT_TRUE(RunUntil([&] { return thread.HasEnded(); }));
    }

    // The point the replay presses a button at.
    static TPoint ButtonPoint(QWidget* button)
    {
        const QPoint at = button->mapToGlobal(QPoint(3, 3));
        return {at.x(), at.y()};
    }

    int MovesTo(TPoint where) const
    {
        const std::vector<TPoint>& moves = pointer->Moves();
        return static_cast<int>(std::count(moves.begin(), moves.end(), where));
    }

    bool PointerWentTo(TPoint where) const
    {
        const std::vector<TPoint>& moves = pointer->Moves();
        return std::find(moves.begin(), moves.end(), where) != moves.end();
    }

    std::vector<int> NotesOn(int channel) const
    {
        std::vector<int> keys;
        for (const TRecordedMidiMessage& message : recorder.Messages())
            if (message.bytes.size() == 3 && message.bytes[0] == (0x90 | channel) && message.bytes[2] > 0)
                keys.push_back(message.bytes[1]);
        return keys;
    }

    std::unique_ptr<TFakePointerService> pointer;
    std::unique_ptr<TViewControls> controls;
    std::unique_ptr<TTestVariantViewThread> replay;
};

std::vector<TDo> LongSteps(const std::string& type, int count)
{
    return std::vector<TDo>(static_cast<std::size_t>(count), TDo{type, 0, 0});
}

} // namespace

// A press in the right column, moves, the release and the play button,
// replayed on the open chooser as a user would do them: the pointer goes to
// each point, the press writes a note, and the play button plays the motive.
TEST_F(ReplayTest, StepsAreReplayedOnTheOpenChooser)
{
    BuildPeriodOf({2});
    TMotive* motive = Cells()[0]->GetMotive();
    OpenChooser(motive, false);
    recorder.Clear();

    const int row = RowMiddle(20);
    TTestVariantViewThread& thread = MakeReplay(
        {{"DOWN", 100, row}, {"MOVE", 101, row}, {"MOVE", 102, row + 1}, {"UP", 102, row + 1}, {"PRESS_PLAY", 0, 0}});
    const TPoint origin = ViewOrigin();
    bool disabledMeanwhile = false;
    thread.Start();
    ASSERT_TRUE(RunUntil([&] {
        disabledMeanwhile = disabledMeanwhile || !window->isEnabled();
        return thread.HasEnded();
    }));
    EXPECT_TRUE(disabledMeanwhile);
    EXPECT_TRUE(messages.empty()) << messages.front();
    ExpectHostBack();

    EXPECT_TRUE(PointerWentTo({origin.x + 100, origin.y + row}));
    EXPECT_TRUE(PointerWentTo({origin.x + 102, origin.y + row + 1}));
    EXPECT_TRUE(PointerWentTo(ButtonPoint(View()->GetPlayButton()))) << "the play button";

    // The press wrote and sounded the note of row 20; the play button
    // played the motive with it on the melody channel.
    EXPECT_TRUE(
        std::any_of(motive->notes.begin(), motive->notes.end(), [](const TNote& note) { return note.pitch == 20; }));
    const int key = motive->key.GetPitchTable()[20];
    ASSERT_FALSE(NotesOn(CHANNEL_EDIT_MELODY).empty());
    EXPECT_EQ(NotesOn(CHANNEL_EDIT_MELODY).front(), key);
    EXPECT_TRUE(RunUntil(
        [&] {
            const std::vector<int> played = NotesOn(CHANNEL_MELODY);
            return std::find(played.begin(), played.end(), key) != played.end();
        },
        5));
}

// A menu-item step presses the active column's item where the view puts it
// and the item acts on the chooser's model; the mode step presses the real
// mode button, which switches the editor.
TEST_F(ReplayTest, MenuItemAndModeStepsActOnTheRealChooser)
{
    enum TExpect { NEXT_NOTE, NEXT_MOTIVE, CHORD_MODE, NOTE_MODE };
    const struct
    {
        const char* step;
        bool chordMode;
        int noteItem;
        int chordItem;
        TExpect expect;
    } cases[] = {
        {"PRESS_TO_NEXT_NOTE", false, 5, 0, NEXT_NOTE},    {"PRESS_TO_NEXT_MOTIVE", false, 6, 2, NEXT_MOTIVE},
        {"PRESS_TO_NEXT_MOTIVE", true, 6, 2, NEXT_MOTIVE}, {"PRESS_CHANGE_MODE", false, -1, -1, CHORD_MODE},
        {"PRESS_CHANGE_MODE", true, -1, -1, NOTE_MODE},
    };
    // Driven by a test the view shows its two note columns, never the piano
    // roll.
    window->SetVariantViewDemoFlag(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.step) + (c.chordMode ? " in chord mode" : " in note mode"));
        BuildPeriodOf({2});
        TMotive* motive = Cells()[0]->GetMotive();
        motive->SetNotes({TNote(0, 20, 60), TNote(60, 22, 60), TNote(120, 21, 120)});
        OpenChooser(motive, c.chordMode);
        TVariantModel* model = View()->GetVariantModel();
        ASSERT_NE(model, nullptr);
        const int position = model->GetPosition();
        // Where the next note lies, as a model of its own finds it.
        std::unique_ptr<TVariantModel> twin = window->CreateNoteVariantModel(motive);
        twin->MoveToNextNote();
        const int nextNote = twin->GetPosition();
        twin.reset();
        const TPoint origin = ViewOrigin();
        TPoint aim = ButtonPoint(View()->GetModeButton());
        if (c.noteItem != -1) {
            const TPoint item = View()->GetItemScreenPoint(c.noteItem, c.chordItem);
            ASSERT_NE(item, (TPoint{-1, -1}));
            aim = {origin.x + item.x, origin.y + item.y};
        }

        RunReplay({{c.step, 0, 0}});
        EXPECT_TRUE(messages.empty());
        EXPECT_TRUE(PointerWentTo(aim));
        model = View()->GetVariantModel();
        ASSERT_NE(model, nullptr);
        switch (c.expect) {
        case NEXT_NOTE:
            EXPECT_NE(nextNote, position);
            EXPECT_EQ(model->GetPosition(), nextNote);
            EXPECT_EQ(model->GetMotive(), motive);
            break;
        case NEXT_MOTIVE:
            EXPECT_EQ(model->GetMotive(), Cells()[1]->GetMotive());
            break;
        case CHORD_MODE:
            EXPECT_TRUE(model->IsChordMode());
            EXPECT_EQ(model->GetMotive(), motive);
            break;
        case NOTE_MODE:
            EXPECT_TRUE(model->IsNoteMode());
            EXPECT_EQ(model->GetMotive(), motive);
            break;
        }
        View()->Close();
    }
}

// A step that throws is reported with its index and the replay goes on;
// steps of no known kind, and menu items and buttons with no chooser open,
// do nothing.
TEST_F(ReplayTest, AStepThatThrowsIsReportedAndTheNextOneRuns)
{
    controls->throwOnView = true;
    TTestVariantViewThread& thread = MakeReplay({{"MOVE", 5, 5},
                                                 {"", 5, 5},
                                                 {"NO_SUCH_STEP", 5, 5},
                                                 {"PRESS_TO_NEXT_NOTE", 0, 0},
                                                 {"PRESS_TO_TAKT_START", 0, 0},
                                                 {"UP", 5, 5},
                                                 {"PRESS_CHANGE_MODE", 0, 0}});
    const std::size_t movesBefore = pointer->Moves().size();
    thread.Start();
    ASSERT_TRUE(RunUntil([&] { return thread.HasEnded(); }));
    // Reported under the caption "Error".
    EXPECT_EQ(messages, (std::vector<std::string>{"Error|error at 0step.", "Error|error at 5step."}));
    // No item to press; only the mode button was pointed at, and without a
    // model it did nothing.
    ASSERT_EQ(pointer->Moves().size(), movesBefore + 1);
    EXPECT_EQ(pointer->Moves().back(), ButtonPoint(View()->GetModeButton()));
    EXPECT_EQ(View()->GetVariantModel(), nullptr);
    ExpectHostBack();
}

// Any key ends the replay after the step that runs: the press that step
// may still make is the last; the windows are the user's again.
TEST_F(ReplayTest, AKeyCancelsTheReplay)
{
    const TPoint play = ButtonPoint(View()->GetPlayButton());
    TTestVariantViewThread& thread = MakeReplay(LongSteps("PRESS_PLAY", 1000));
    thread.Start();
    ASSERT_TRUE(RunUntil([&] { return MovesTo(play) >= 3; }));
    EXPECT_FALSE(window->isEnabled());
    ASSERT_NE(Overlay(), nullptr);
    const int pressesBefore = MovesTo(play);
    QTest::keyClick(window.get(), Qt::Key_Space);
    ASSERT_TRUE(RunUntil([&] { return thread.HasEnded(); }));
    EXPECT_LE(MovesTo(play), pressesBefore + 1);
    EXPECT_TRUE(messages.empty());
    ExpectHostBack();
}

// Asked to stop, as its deletion asks it first, the replay ends where it
// stands: its steps wait for this thread, which ends them here, so it
// presses nothing more and takes at most the one pause it was about to take.
TEST_F(ReplayTest, AStoppedReplayTakesNoFurtherStep)
{
    const TPoint play = ButtonPoint(View()->GetPlayButton());
    TTestVariantViewThread& thread = MakeReplay(LongSteps("PRESS_PLAY", 1000));
    thread.Start();
    ASSERT_TRUE(RunUntil([&] { return MovesTo(play) >= 3; }));
    const int presses = MovesTo(play);
    const int sleeps = thread.GetSleepCount();
    thread.Stop();
    EXPECT_TRUE(thread.HasEnded());
    EXPECT_EQ(MovesTo(play), presses);
    EXPECT_LE(thread.GetSleepCount() - sleeps, 1);
}

// Quitting while the replay runs: deleting it ends its thread and gives the
// windows back before the main window goes.
TEST_F(ReplayTest, DeletingARunningReplayEndsItCleanly)
{
    const TPoint play = ButtonPoint(View()->GetPlayButton());
    TTestVariantViewThread& thread = MakeReplay(LongSteps("PRESS_PLAY", 1000));
    thread.Start();
    ASSERT_TRUE(RunUntil([&] { return MovesTo(play) >= 3; }));
    replay.reset();
    ExpectHostBack();
    window.reset();
    QCoreApplication::processEvents();
    EXPECT_TRUE(messages.empty());
}
