#include <gtest/gtest.h>

#include <QApplication>
#include <algorithm>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <stdexcept>

#include "chooser/floatingform.h"
#include "chooser/notecolumn.h"
#include "chooser/variantview.h"
#include "help/democontrols.h"
#include "help/helpform.h"
#include "playback/port/player.h"
#include "selftest/varviewtest.h"
#include "support/fake_pointer.h"
#include "view_fixture.h"

namespace {

using namespace std::chrono_literals;

// The chooser as the replay reaches it: the main window's real variant view
// and the floating window's real buttons; the menu item points are the
// test's, and the asks for them are kept.
class TChooserDoubles : public TDemoControls, public TChooserTestControls
{
public:
    explicit TChooserDoubles(TMainWindow* window) : window(window) {}

    std::vector<TDemoCell> GetCellControls() override { return {}; }
    QWidget* GetVariantViewControl() override { return window->GetVariantView(); }
    QWidget* GetSequenceUpCanvas() override { return nullptr; }
    QWidget* GetSequenceUpHandle() override { return nullptr; }
    QWidget* GetRelSequenceUpCanvas() override { return nullptr; }
    QWidget* GetRelSequenceUpHandle() override { return nullptr; }
    void SetInsertPosition(QWidget*, int) override {}
    void CloseChooser() override {}

    TPoint GetItemScreenPoint(int noteItem, int chordItem) override
    {
        asked.push_back({noteItem, chordItem});
        if (static_cast<int>(asked.size()) - 1 == throwAt)
            throw std::runtime_error("no menu");
        return item;
    }
    QWidget* GetPlayButton() override
    {
        ++buttonAsks;
        return withButtons ? Form()->GetPlayButton() : nullptr;
    }
    QWidget* GetModeButton() override
    {
        ++buttonAsks;
        return withButtons ? Form()->GetModeButton() : nullptr;
    }

    TWMorvane* Form() const { return dynamic_cast<TWMorvane*>(window->floatingForm->GetControl()); }

    TMainWindow* window;
    TPoint item{-1, -1};
    int throwAt = -1;
    bool withButtons = true;
    std::vector<std::pair<int, int>> asked;
    std::atomic<int> buttonAsks{0};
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
        chooser = std::make_unique<TChooserDoubles>(window.get());
    }
    void TearDown() override
    {
        replay.reset();
        chooser.reset();
        ViewSelfTestTest::TearDown();
        SetPointerServiceForTests(nullptr);
    }

    TTestVariantViewThread& MakeReplay(std::vector<TDo> steps)
    {
        replay = std::make_unique<TTestVariantViewThread>(window.get(), window.get(), chooser.get(), chooser.get());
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

    TPoint ViewOrigin() const { return window->GetVariantView()->GetScreenOrigin(); }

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
    std::unique_ptr<TChooserDoubles> chooser;
    std::unique_ptr<TTestVariantViewThread> replay;
};

int RowMiddle(int step)
{
    return TNoteVariantStrategy::GetRowTop(step) + 9;
}

std::vector<TDo> LongSteps(const std::string& type, int count)
{
    return std::vector<TDo>(static_cast<std::size_t>(count), TDo{type, 0, 0});
}

} // namespace

// A press in the right column, moves, the release, a menu item and the
// play button, replayed on the open chooser as a user would do them: the
// pointer goes to each point, the press writes a note, and the play button
// plays the motive.
TEST_F(ReplayTest, StepsAreReplayedOnTheOpenChooser)
{
    BuildPeriodOf({2});
    TMotive* motive = Cells()[0]->GetMotive();
    TColorPanelListener* popup = window->GetVariantPopup();
    ASSERT_NE(popup, nullptr);
    // The press on the canvas opens the chooser and its release leaves it
    // open.
    pointer->SetCursorPos(200, 600);
    popup->ShowVariants(&window->scheme, window->CreateNoteVariantModel(motive), 200, 600);
    window->floatingForm->StopTimer();
    popup->HideVariants();
    ASSERT_TRUE(window->floatingForm->GetControl()->isVisible());
    recorder.Clear();

    chooser->item = {60, 70};
    const int row = RowMiddle(20);
    TTestVariantViewThread& thread = MakeReplay({{"DOWN", 100, row},
                                                 {"MOVE", 101, row},
                                                 {"MOVE", 102, row + 1},
                                                 {"UP", 102, row + 1},
                                                 {"PRESS_TO_NEXT_MOTIVE", 0, 0},
                                                 {"PRESS_PLAY", 0, 0}});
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
    EXPECT_TRUE(PointerWentTo({origin.x + 60, origin.y + 70})) << "the menu item";
    EXPECT_EQ(chooser->asked, (std::vector<std::pair<int, int>>{{6, 2}}));
    const QPoint play = chooser->Form()->GetPlayButton()->mapToGlobal(QPoint(3, 3));
    EXPECT_TRUE(PointerWentTo({play.x(), play.y()})) << "the play button";

    // The press wrote and sounded the note of row 20; the play button
    // played the motive with it on the melody channel.
    EXPECT_TRUE(std::any_of(motive->notes.begin(), motive->notes.end(),
                            [](const TNote& note) { return note.pitch == 20; }));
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

// A step that throws is reported with its index and the replay goes on;
// steps of no known kind, and menu items the column does not have, do
// nothing.
TEST_F(ReplayTest, AStepThatThrowsIsReportedAndTheNextOneRuns)
{
    chooser->throwAt = 0;
    chooser->withButtons = false;
    TTestVariantViewThread& thread = MakeReplay({{"PRESS_TO_START", 0, 0},
                                                 {"", 5, 5},
                                                 {"NO_SUCH_STEP", 5, 5},
                                                 {"PRESS_TO_NEXT_NOTE", 0, 0},
                                                 {"PRESS_TO_TAKT_START", 0, 0},
                                                 {"PRESS_CHANGE_MODE", 0, 0}});
    const std::size_t movesBefore = pointer->Moves().size();
    thread.Start();
    ASSERT_TRUE(RunUntil([&] { return thread.HasEnded(); }));
    // Reported under the caption "Error".
    EXPECT_EQ(messages, (std::vector<std::string>{"Error|error at 0step."}));
    EXPECT_EQ(chooser->asked, (std::vector<std::pair<int, int>>{{1, 1}, {5, 0}, {2, 0}}));
    EXPECT_EQ(chooser->buttonAsks.load(), 1);
    EXPECT_EQ(pointer->Moves().size(), movesBefore) << "no item, no button: the pointer stays";
    ExpectHostBack();

    chooser->throwAt = 1;
    chooser->asked.clear();
    messages.clear();
    TTestVariantViewThread& again = MakeReplay(
        {{"PRESS_TO_PREVIOUS_MOTIVE", 0, 0}, {"PRESS_TO_PREVIOUS_NOTE", 0, 0}, {"PRESS_TO_NEXT_MOTIVE", 0, 0}});
    again.Start();
    ASSERT_TRUE(RunUntil([&] { return again.HasEnded(); }));
    EXPECT_EQ(messages, (std::vector<std::string>{"Error|error at 1step."}));
    EXPECT_EQ(chooser->asked, (std::vector<std::pair<int, int>>{{0, 0}, {4, 0}, {6, 2}}));
}

// Any key ends the replay after the step that runs; the windows are the
// user's again.
TEST_F(ReplayTest, AKeyCancelsTheReplay)
{
    chooser->withButtons = false;
    TTestVariantViewThread& thread = MakeReplay(LongSteps("PRESS_PLAY", 1000));
    thread.Start();
    ASSERT_TRUE(RunUntil([&] { return chooser->buttonAsks >= 3; }));
    EXPECT_FALSE(window->isEnabled());
    ASSERT_NE(Overlay(), nullptr);
    QTest::keyClick(window.get(), Qt::Key_Space);
    const auto pressed = std::chrono::steady_clock::now();
    ASSERT_TRUE(RunUntil([&] { return thread.HasEnded(); }));
    EXPECT_LT(std::chrono::steady_clock::now() - pressed, 2s);
    EXPECT_LT(chooser->buttonAsks.load(), 100);
    EXPECT_TRUE(messages.empty());
    ExpectHostBack();
}

// Quitting while the replay runs: deleting it ends its thread at once and
// gives the windows back before the main window goes.
TEST_F(ReplayTest, DeletingARunningReplayEndsItCleanly)
{
    chooser->withButtons = false;
    TTestVariantViewThread& thread = MakeReplay(LongSteps("PRESS_PLAY", 1000));
    thread.Start();
    ASSERT_TRUE(RunUntil([&] { return chooser->buttonAsks >= 3; }));
    const auto before = std::chrono::steady_clock::now();
    replay.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 1s);
    ExpectHostBack();
    window.reset();
    QCoreApplication::processEvents();
    EXPECT_TRUE(messages.empty());
}
