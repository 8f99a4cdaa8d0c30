/*
 * Checks the way from a posted panel message to the canvas that shows it. Posting just queues; the
 * canvas is found by its number when DeliverPostedMessages runs the queue. Numbers 0 to 38 are the
 * result holders, 48 and up the cells of the strip, and 255 the designated editor canvas. The fake
 * canvases note each call as text, so the tests compare both the calls and their order.
 */
#include <thread>

#include "mainwindow_fixture.h"
#include "model/notelist.h"
#include "services/panelmessages.h"

// The note index takes the low 8 bits, the canvas number the next 8 and the motive id the upper
// 16. For example, note 5, canvas 48 (0x30) and motive 7 give 0x00073005.
TEST(NoteMessagePacking, PackingAndUnpackingTable)
{
    const struct
    {
        int noteIndex;
        int canvasNumber;
        int motiveId;
        std::uint32_t lParam;
        int x;
        int y;
    } cases[] = {
        {5, 48, 7, 0x00073005u, 0x3005, 7},
        {255, 47, 0, 0x00002FFFu, 0x2FFF, 0},
        {0, 255, 32767, 0x7FFFFF00u, -256, 32767},
        // A motive id above 32767 arrives negative.
        {1, 49, 40000, 0x9C403101u, 0x3101, -25536},
        {3, 200, -1, 0xFFFFC803u, -14333, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lParam);
        const std::int32_t lParam = PackNoteMessage(c.noteIndex, c.canvasNumber, c.motiveId);
        EXPECT_EQ(static_cast<std::uint32_t>(lParam), c.lParam);
        // Each half is read as a signed 16-bit number, so canvas 255 with note 0, 0xFF00, arrives
        // as -256.
        const int x = TPostMessagePanel::LowHalf(lParam);
        const int y = TPostMessagePanel::HighHalf(lParam);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        // The masks undo the sign: -256 >> 8 is -1, and -1 & 255 is 255 again. Without them,
        // canvas numbers from 128 up would come out negative.
        EXPECT_EQ((x >> 8) & 255, c.canvasNumber);
        EXPECT_EQ(x & 255, c.noteIndex);
    }
}

TEST_F(MainWindowTest, ThePanelLiesOutsideTheClientArea)
{
    TMainWindow window(parts);
    QWidget* panel = window.GetPostMessagePanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->objectName(), "post_message_panel");
    // Covers -5 to -2 in both directions, so no pixel of it reaches the client area, which starts
    // at 0.
    EXPECT_EQ(panel->geometry(), QRect(-5, -5, 4, 4));
}

TEST_F(MainWindowTest, MessagesReachTheNumberedCanvases)
{
    TMainWindow window(parts);
    QWidget* panel = window.GetPostMessagePanel();
    PostPanelMessage(panel, PANEL_MESSAGE_NOTE, PANEL_STARTED, PackNoteMessage(4, 48 + 7, 12));
    PostPanelMessage(panel, PANEL_MESSAGE_NOTE, PANEL_STOPPED, PackNoteMessage(4, 48 + 7, 12));
    // A play state carries the bare canvas number; notes carry the packed one.
    PostPanelMessage(panel, PANEL_MESSAGE_PLAY_STATE, PANEL_STARTED, 17);
    PostPanelMessage(panel, PANEL_MESSAGE_NOTE, PANEL_STARTED, PackNoteMessage(255, 38, 3));
    PostPanelMessage(panel, PANEL_MESSAGE_PLAY_STATE, PANEL_STOPPED, 48);
    DeliverPostedMessages();
    // The fakes write the motive id first and the note index second, so "note on 12 4" is note 4
    // of motive 12.
    EXPECT_EQ(parts.strip->canvases[7].calls, (std::vector<std::string>{"note on 12 4", "note off 12 4"}));
    EXPECT_EQ(parts.holders[17].calls, (std::vector<std::string>{"started"}));
    EXPECT_EQ(parts.holders[38].calls, (std::vector<std::string>{"note on 3 255"}));
    EXPECT_EQ(parts.strip->canvases[0].calls, (std::vector<std::string>{"stopped"}));
}

TEST_F(MainWindowTest, StartsQueuedBeforeStopAreDroppedStopsStillApply)
{
    TMainWindow window(parts);
    QWidget* panel = window.GetPostMessagePanel();
    PostPanelMessage(panel, PANEL_MESSAGE_PLAY_STATE, PANEL_STARTED, 48);
    PostPanelMessage(panel, PANEL_MESSAGE_NOTE, PANEL_STARTED, PackNoteMessage(0, 48, 1));
    PostPanelMessage(panel, PANEL_MESSAGE_PLAY_STATE, PANEL_STARTED, 5);
    // The three starts above are still in the queue at this point. They must have no effect when
    // they are delivered later, or a canvas would show playback that has ended.
    window.StopPlaying();
    PostPanelMessage(panel, PANEL_MESSAGE_NOTE, PANEL_STOPPED, PackNoteMessage(0, 48, 1));
    PostPanelMessage(panel, PANEL_MESSAGE_PLAY_STATE, PANEL_STOPPED, 48);
    PostPanelMessage(panel, PANEL_MESSAGE_PLAY_STATE, PANEL_STOPPED, 5);
    DeliverPostedMessages();
    EXPECT_FALSE(window.IsPlayEnabled());
    EXPECT_EQ(parts.strip->canvases[0].calls, (std::vector<std::string>{"note off 1 0", "stopped"}));
    EXPECT_EQ(parts.holders[5].calls, (std::vector<std::string>{"stopped"}));

    // The next queued motive opens the gate again.
    TMotive motive(TKey(0, false), TMeasure(2, 120));
    // An empty motive is enough, since being queued is what enables playing again.
    window.PlayMotiveInContext(&motive, nullptr);
    EXPECT_TRUE(window.IsPlayEnabled());
    window.StopPlaying();
}

TEST_F(MainWindowTest, NumbersOfAbsentCanvasesAreIgnored)
{
    TMainWindow window(parts);
    QWidget* panel = window.GetPostMessagePanel();
    // Eight cells: 48 + 8 is past the strip; 39 to 47 are never given out;
    // 255 has no designated editor canvas.
    for (int number : {48 + 8, 39, 47, 255})
        PostPanelMessage(panel, PANEL_MESSAGE_NOTE, PANEL_STARTED, PackNoteMessage(0, number, 1));
    PostPanelMessage(panel, PANEL_MESSAGE_PLAY_STATE, PANEL_STARTED, 48 + 8);
    PostPanelMessage(panel, PANEL_MESSAGE_PLAY_STATE, PANEL_STARTED, 40);
    // Neither button bit: nothing.
    PostPanelMessage(panel, PANEL_MESSAGE_NOTE, 0, PackNoteMessage(0, 48, 1));
    DeliverPostedMessages();
    // Cells and holders are both checked, so a number that is wrongly mapped into the other range
    // is noticed too.
    for (const TFakeCanvas& canvas : parts.strip->canvases)
        EXPECT_TRUE(canvas.calls.empty());
    for (const TFakeCanvas& holder : parts.holders)
        EXPECT_TRUE(holder.calls.empty());
}

TEST_F(MainWindowTest, TheEditorCanvasTakesNotesButNoPlayState)
{
    QWidget editorControl;
    QWidget otherControl;
    parts.editorControl = &editorControl;
    TMainWindow window(parts);
    // Returns the canvas that belongs to the control, or null if it has none. The failed call
    // below does not take the designation away, as the note delivered afterwards shows.
    EXPECT_NE(window.SetEditorCanvas(&editorControl), nullptr);
    // Another control keeps the designated canvas.
    EXPECT_EQ(window.SetEditorCanvas(&otherControl), nullptr);
    QWidget* panel = window.GetPostMessagePanel();
    PostPanelMessage(panel, PANEL_MESSAGE_NOTE, PANEL_STARTED, PackNoteMessage(2, 255, 9));
    PostPanelMessage(panel, PANEL_MESSAGE_PLAY_STATE, PANEL_STARTED, 255);
    DeliverPostedMessages();
    EXPECT_EQ(parts.editorCanvas.calls, (std::vector<std::string>{"note on 9 2"}));

    // Null does end the designation, so the note-off finds no receiver and the count stays at 1.
    window.SetEditorCanvas(nullptr);
    PostPanelMessage(panel, PANEL_MESSAGE_NOTE, PANEL_STOPPED, PackNoteMessage(2, 255, 9));
    DeliverPostedMessages();
    EXPECT_EQ(parts.editorCanvas.calls.size(), 1u);
}

TEST_F(MainWindowTest, CanvasesAreLookedUpWhenTheMessageArrives)
{
    TMainWindow window(parts);
    QWidget* panel = window.GetPostMessagePanel();
    // Stops are used because the rebuild ends playback, after which queued starts would be dropped
    // whatever their number.
    PostPanelMessage(panel, PANEL_MESSAGE_PLAY_STATE, PANEL_STOPPED, 48 + 5);
    PostPanelMessage(panel, PANEL_MESSAGE_PLAY_STATE, PANEL_STOPPED, 48 + 1);
    // The period is rebuilt with two cells before the messages come due.
    parts.cellCount = 2;
    window.GetPeriodData()->NotifyChanged();
    DeliverPostedMessages();
    // Cell 5 existed when its message was posted but not when it arrived, so that message is
    // dropped. Cell 1 is found in the rebuilt strip.
    EXPECT_EQ(parts.strip->canvases[1].calls, (std::vector<std::string>{"stopped"}));
}

TEST_F(MainWindowTest, MessagesOfAThreadArriveInPostingOrder)
{
    TMainWindow window(parts);
    QWidget* panel = window.GetPostMessagePanel();
    std::thread poster([panel] {
        for (int note = 0; note < 100; ++note) {
            PostPanelMessage(panel, PANEL_MESSAGE_NOTE, PANEL_STARTED, PackNoteMessage(note, 48, 1));
            PostPanelMessage(panel, PANEL_MESSAGE_NOTE, PANEL_STOPPED, PackNoteMessage(note, 48, 1));
        }
    });
    // Joining first makes sure that all 200 messages are queued before delivery begins.
    poster.join();
    DeliverPostedMessages();
    std::vector<std::string> expected;
    for (int note = 0; note < 100; ++note) {
        expected.push_back("note on 1 " + std::to_string(note));
        expected.push_back("note off 1 " + std::to_string(note));
    }
    EXPECT_EQ(parts.strip->canvases[0].calls, expected);
}

TEST_F(MainWindowTest, EveryTickMessageRunsOneChooserTick)
{
    {
        TMainWindow window(parts);
        PostPanelMessage(window.GetPostMessagePanel(), PANEL_MESSAGE_TICK, 1, 0);
        // Other values than in the line above, yet still one tick: the arguments of a tick message
        // do not matter.
        PostPanelMessage(window.GetPostMessagePanel(), PANEL_MESSAGE_TICK, 0, 12345);
        DeliverPostedMessages();
        EXPECT_EQ(parts.ticks, 2);
    }
    // Set before the second window is made, because the parts are created in its constructor.
    // Without the floating form there is no chooser to tick, so the count stays at 2.
    parts.withFloatingForm = false;
    TMainWindow window(parts);
    PostPanelMessage(window.GetPostMessagePanel(), PANEL_MESSAGE_TICK, 1, 0);
    DeliverPostedMessages();
    EXPECT_EQ(parts.ticks, 2);
}

TEST_F(MainWindowTest, MessagesStillQueuedWhenTheWindowGoesAreDropped)
{
    {
        TMainWindow window(parts);
        // A stop is posted because a start could also be dropped for another reason, playback
        // being off.
        PostPanelMessage(window.GetPostMessagePanel(), PANEL_MESSAGE_NOTE, PANEL_STOPPED, PackNoteMessage(0, 0, 1));
    }
    // Qt discards the events still posted to an object when it is destroyed. The holders belong to
    // the fixture, so they can be checked after the window is gone.
    DeliverPostedMessages();
    for (const TFakeCanvas& holder : parts.holders)
        EXPECT_TRUE(holder.calls.empty());
}
