/*
 * Checks how a canvas keeps earlier states of its motive and how it shows the note that is
 * sounding. The history tests edit the motive, click the two arrow buttons and compare pitches,
 * version ids and the browse index. The highlight tests follow a note message from the player's
 * thread to the panel, then hand version and note index to the canvas directly. Both halves rest
 * on the version id: a stored snapshot keeps the id its state had, and the state edited next goes
 * on under a new one.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <thread>

#include "notation_support.h"
#include "services/panelmessages.h"
#include "umotivecanvas_support.h"
#include "views/buttons.h"

namespace {

// Two-four time, one measure.
TMotive MakeTwoFour(std::initializer_list<TTestNote> notes)
{
    return MakeMotive(-2, true, 2, 120, 0, notes);
}

// The pitch names the state: Version(14) holds the pitches 14 and 15, half a measure each, and
// FirstPitch reads the 14 back.
TMotive Version(int pitch)
{
    return MakeTwoFour({{0, pitch, 120}, {120, pitch + 1, 120}});
}

// Changes the motive the way an editing view does: snapshot first.
void Edit(TUMotiveCanvas& canvas, int pitch)
{
    // The snapshot has to come before the new content, or the state being left would be lost. On a
    // fresh canvas it is stored under id 0 and the motive goes on as id 1.
    canvas.PushSnapshot();
    canvas.motive->CopyContent(Version(pitch));
    canvas.motive->NotifyChanged();
}

int FirstPitch(const TMotive& motive)
{
    // An empty motive gives -1, which no version used here has as its first pitch.
    return motive.notes.empty() ? -1 : motive.notes.front().pitch;
}

// Points inside the buttons: back covers x 3 to 19, forward x 22 to 38, both y 135 to 148.
constexpr int BACK_X = 5;
constexpr int FORWARD_X = 24;
constexpr int BUTTON_Y = 140;

// The step is taken on the press; the release lets the button come up again.
void Click(TUMotiveCanvas& canvas, int x, int y)
{
    UMotiveCanvasTest::Press(canvas, x, y);
    UMotiveCanvasTest::Release(canvas, x, y);
}

// Receives the posted panel messages.
class TPanelDouble : public QWidget
{
public:
    bool event(QEvent* event) override
    {
        if (event->type() != TPanelMessageEvent::EventType())
            return QWidget::event(event);
        const auto* message = static_cast<TPanelMessageEvent*>(event);
        // The fields are copied out because Qt deletes a posted event once it has been delivered.
        received.push_back({message->message, message->wParam, message->lParam});
        return true;
    }
    struct TReceived
    {
        int message;
        int wParam;
        std::int32_t lParam;
    };
    std::vector<TReceived> received;
};

} // namespace

using UMotiveCanvasHistory = UMotiveCanvasTest;

// The history runs from newest to oldest, and the browse index counts from the newest. After the
// edits the states are 14 (id 0), 16 (id 1) and 18 (id 2), and the walk goes 18, 16, 14 and back
// again.
TEST_F(UMotiveCanvasHistory, BackAndForwardWalkThroughTheEditedStates)
{
    TMotive& motive = Keep(Version(14));
    TUMotiveCanvas& canvas = Show(motive);
    EXPECT_EQ(motive.id, 0);
    EXPECT_FALSE(canvas.GetBackButton().IsEnabled());
    EXPECT_FALSE(canvas.GetForwardButton().IsEnabled());

    Edit(canvas, 16);
    Edit(canvas, 18);
    // Only 14 and 16 are stored so far; 18 exists in the motive alone.
    ASSERT_EQ(canvas.GetHistory().size(), 2u);
    EXPECT_TRUE(canvas.GetBackButton().IsEnabled());
    EXPECT_FALSE(canvas.GetForwardButton().IsEnabled());
    EXPECT_EQ(motive.id, 2);

    // The first step back stores the state being left.
    Click(canvas, BACK_X, BUTTON_Y);
    EXPECT_EQ(FirstPitch(motive), 16);
    EXPECT_EQ(canvas.GetHistory().size(), 3u);
    // The history is now 18, 16, 14, so index 1 is the 16 on screen.
    EXPECT_EQ(canvas.GetBrowseIndex(), 1);
    EXPECT_TRUE(canvas.GetForwardButton().IsEnabled());

    Click(canvas, BACK_X, BUTTON_Y);
    EXPECT_EQ(FirstPitch(motive), 14);
    EXPECT_EQ(motive.id, 0);
    // Index 2 is the oldest state, and there is nothing further back.
    EXPECT_FALSE(canvas.GetBackButton().IsEnabled());

    // Two steps, 14 to 16 and 16 to 18, end at index 0, the newest state.
    Click(canvas, FORWARD_X, BUTTON_Y);
    Click(canvas, FORWARD_X, BUTTON_Y);
    EXPECT_EQ(FirstPitch(motive), 18);
    EXPECT_EQ(canvas.GetBrowseIndex(), 0);
    EXPECT_FALSE(canvas.GetForwardButton().IsEnabled());
    EXPECT_FALSE(canvas.GetBackButton().IsDown());
}

// The back and forward buttons are drawn into the chord strip, 17 x 14 at
// x 3 and 22, y 135: raised with the disabled glyphs while there is nothing
// to step to, the enabled ones once there is; held down, a button is sunken
// with its glyph one pixel lower and further right.
TEST_F(UMotiveCanvasHistory, TheButtonsAreDrawnInTheChordStripAsTheHistoryAllows)
{
    TMotive& motive = Keep(Version(14));
    TUMotiveCanvas& canvas = Show(motive);
    struct TLook
    {
        int x;
        int y;
        TGlyphRect glyph;
    };
    const auto shows = [&canvas](std::initializer_list<TLook> looks) {
        for (const TLook& look : looks)
            if (!ShowsGlyph(canvas.Canvas(), look.x, look.y, look.glyph))
                return false;
        return true;
    };
    // A raised button has a light top left corner and a grey bottom right one; a sunken button has
    // them the other way round. For the back button at (3, 135) the far corner is 3 + 16 = 19 and
    // 135 + 13 = 148.
    const TColor light = 0xE3E3E3;
    // A glyph sits 3 pixels right of and 2 below its button's corner. Entries 0 and 1 of
    // GLYPH_HISTORY are the enabled back and forward arrows, 2 and 3 the disabled ones.
    EXPECT_TRUE(shows({{6, 137, GLYPH_HISTORY[2]}, {25, 137, GLYPH_HISTORY[3]}}));
    EXPECT_EQ(canvas.Canvas().GetPixel(3, 135), light);
    EXPECT_EQ(canvas.Canvas().GetPixel(19, 148), clGray);

    Edit(canvas, 16);
    EXPECT_TRUE(shows({{6, 137, GLYPH_HISTORY[0]}, {25, 137, GLYPH_HISTORY[3]}}));

    // Held: the back step is taken on the press, so the back button now has
    // nothing further back and the forward button has a step.
    UMotiveCanvasTest::Press(canvas, BACK_X, BUTTON_Y);
    EXPECT_TRUE(shows({{7, 138, GLYPH_HISTORY[2]}, {25, 137, GLYPH_HISTORY[1]}}));
    EXPECT_EQ(canvas.Canvas().GetPixel(3, 135), clGray);
    EXPECT_EQ(canvas.Canvas().GetPixel(19, 148), light);
    // The forward button stays raised while the back button is held.
    EXPECT_EQ(canvas.Canvas().GetPixel(22, 135), light);

    UMotiveCanvasTest::Release(canvas, BACK_X, BUTTON_Y);
    EXPECT_TRUE(shows({{6, 137, GLYPH_HISTORY[2]}, {25, 137, GLYPH_HISTORY[1]}}));
    EXPECT_EQ(canvas.Canvas().GetPixel(3, 135), light);
}

TEST_F(UMotiveCanvasHistory, KeepsTwentySnapshotsAndNeverTheSameStateTwiceInARow)
{
    TMotive& motive = Keep(Version(13));
    TUMotiveCanvas& canvas = Show(motive);
    // Pitches 14 and 15 take turns after the 13 at the start, so no state equals the one stored
    // before it and 25 snapshots with ids 0 to 24 are offered.
    for (int i = 0; i < 25; ++i)
        Edit(canvas, 14 + i % 2);
    ASSERT_EQ(canvas.GetHistory().size(), 20u);
    // The oldest five went: the oldest kept is the sixth stored.
    EXPECT_EQ(canvas.GetHistory().back().id, 5);
    EXPECT_EQ(canvas.GetHistory().front().id, 24);

    const std::size_t before = canvas.GetHistory().size();
    // The first call stores the current state, id 25, and the oldest snapshot makes room for it.
    // The second finds the same state in front and adds nothing.
    canvas.PushSnapshot();
    canvas.PushSnapshot();
    EXPECT_EQ(canvas.GetHistory().size(), before);
    EXPECT_EQ(canvas.GetHistory().front().id, 25) << "the current state is stored once";
}

// A snapshot without an edit leaves the stored state and the shown one equal, so there is no other
// state to step to and the click must not store a second copy.
TEST_F(UMotiveCanvasHistory, OneSnapshotEqualToTheMotiveIsShownWithBothButtonsDisabled)
{
    TMotive& motive = Keep(Version(14));
    TUMotiveCanvas& canvas = Show(motive);
    canvas.PushSnapshot();
    Click(canvas, BACK_X, BUTTON_Y);
    EXPECT_EQ(canvas.GetBrowseIndex(), 0);
    EXPECT_EQ(canvas.GetHistory().size(), 1u);
    EXPECT_FALSE(canvas.GetBackButton().IsEnabled());
    EXPECT_FALSE(canvas.GetForwardButton().IsEnabled());
}

// Both steps back leave 14 on screen with 18, 16 and 14 stored. The edit to 20 starts from a state
// the history already has, so nothing is added, and index -1 says that the canvas no longer
// browses.
TEST_F(UMotiveCanvasHistory, AnEditWhileBrowsingKeepsEverySnapshot)
{
    TMotive& motive = Keep(Version(14));
    TUMotiveCanvas& canvas = Show(motive);
    Edit(canvas, 16);
    Edit(canvas, 18);
    Click(canvas, BACK_X, BUTTON_Y);
    Click(canvas, BACK_X, BUTTON_Y);
    ASSERT_EQ(canvas.GetHistory().size(), 3u);
    // Read before the edit, because the edited state takes this number as its id.
    const int counter = canvas.GetSnapshotCounter();

    Edit(canvas, 20);
    EXPECT_EQ(canvas.GetHistory().size(), 3u);
    EXPECT_EQ(canvas.GetBrowseIndex(), -1);
    EXPECT_EQ(motive.id, counter) << "the edited state gets an id of its own";
    EXPECT_EQ(FirstPitch(motive), 20);
    for (const TMotive& snapshot : canvas.GetHistory())
        EXPECT_NE(snapshot.id, motive.id);
}

TEST_F(UMotiveCanvasHistory, ClearingEmptiesTheMotiveAndRestartsTheIds)
{
    TMotive& motive = Keep(Version(14));
    TUMotiveCanvas& canvas = Show(motive);
    Edit(canvas, 16);
    Edit(canvas, 18);
    canvas.ClearHistory();
    EXPECT_TRUE(canvas.GetHistory().empty());
    EXPECT_TRUE(motive.IsEmpty());
    EXPECT_EQ(motive.id, 0);
    EXPECT_FALSE(canvas.GetBackButton().IsEnabled());

    // The snapshot taken here is the emptied motive, stored under id 0; the new content goes on as
    // id 1.
    Edit(canvas, 15);
    EXPECT_EQ(canvas.GetHistory().front().id, 0);
    EXPECT_EQ(motive.id, 1);
}

// A history copied out of a canvas is taken by a canvas that shows its
// motive again, as a document read back gives it: the arrows step from
// where the copy stood and the motive keeps the id of the version shown. A
// canvas showing another motive, or the same notes in another key, meter or
// upbeat, keeps its own empty history.
TEST_F(UMotiveCanvasHistory, ACopiedHistoryGoesOnlyToTheMotiveItWasCopiedWith)
{
    TMotive& edited = Keep(Version(14));
    TUMotiveCanvas& source = Show(edited);
    Edit(source, 16);
    Edit(source, 18);
    Click(source, BACK_X, BUTTON_Y);
    ASSERT_EQ(FirstPitch(edited), 16);
    const TCanvasHistory copied = source.CopyHistory();
    // The 16 on screen was stored by the second edit under id 1, so this is the id a taker must
    // end up with, not the 0 of a freshly shown motive.
    const int shownId = edited.id;

    // The same notes as Version(16), so that the last three cases differ from it in key, meter or
    // upbeat alone.
    const std::initializer_list<TTestNote> notesOf16 = {{0, 16, 120}, {120, 17, 120}};
    const struct
    {
        const char* name;
        TMotive motive;
        bool takes;
    } cases[] = {
        {"the same motive", Version(16), true},
        {"other notes", Version(18), false},
        {"another key", MakeMotive(-1, true, 2, 120, 0, notesOf16), false},
        {"another meter", MakeMotive(-2, true, 3, 120, 0, notesOf16), false},
        {"an upbeat", MakeMotive(-2, true, 2, 120, 60, notesOf16), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases are const, so the canvas gets a copy that RestoreHistory and the clicks may
        // change.
        TMotive& motive = Keep(c.motive);
        TUMotiveCanvas& canvas = Show(motive);
        canvas.RestoreHistory(copied);
        if (!c.takes) {
            EXPECT_TRUE(canvas.GetHistory().empty());
            EXPECT_EQ(motive.id, 0);
            EXPECT_FALSE(canvas.GetBackButton().IsEnabled());
            continue;
        }
        EXPECT_EQ(motive.id, shownId);
        EXPECT_TRUE(canvas.GetBackButton().IsEnabled());
        EXPECT_TRUE(canvas.GetForwardButton().IsEnabled());
        // One step back and two forward pass through 14, 16 and 18, which shows that the states on
        // both sides of the copied position came along.
        Click(canvas, BACK_X, BUTTON_Y);
        EXPECT_EQ(FirstPitch(motive), 14);
        Click(canvas, FORWARD_X, BUTTON_Y);
        Click(canvas, FORWARD_X, BUTTON_Y);
        EXPECT_EQ(FirstPitch(motive), 18);
        EXPECT_FALSE(canvas.GetForwardButton().IsEnabled());
    }
    // The copy was the canvas's own to give: the source is as it was.
    EXPECT_EQ(FirstPitch(edited), 16);
    EXPECT_EQ(source.GetBrowseIndex(), 1);
}

TEST_F(UMotiveCanvasHistory, ADisabledButtonSwallowsThePressAndChangesNothing)
{
    TMotive& motive = Keep(Version(14));
    TUMotiveCanvas& canvas = Show(motive);
    // The mark shows that the press did not even cause a repaint.
    Mark(canvas);
    Press(canvas, BACK_X, BUTTON_Y);
    EXPECT_FALSE(Repainted(canvas));
    EXPECT_EQ(service.popup.shows, 0) << "no mode object sees the press";
    EXPECT_TRUE(canvas.GetHistory().empty());
    Move(canvas, 60, 60, Qt::LeftButton);
    Release(canvas, BACK_X, BUTTON_Y);
    EXPECT_EQ(service.popup.hides, 0);
    EXPECT_EQ(canvas.GetInsertPosition(), -1);
    EXPECT_FALSE(canvas.GetBackButton().IsDown());
}

// The counterpart of the test before: the same press at the same point now opens the chooser,
// because the buttons no longer catch it.
TEST_F(UMotiveCanvasHistory, HiddenButtonsLeaveTheirPlaceToTheChordZone)
{
    TMotive& motive = Keep(Version(14));
    TUMotiveCanvas& canvas = Show(motive);
    canvas.SetShowHistoryButtons(false);
    Press(canvas, BACK_X, BUTTON_Y);
    EXPECT_EQ(service.popup.shows, 1);
    Release(canvas, BACK_X, BUTTON_Y);
}

using UMotiveCanvasHighlight = UMotiveCanvasTest;

TEST_F(UMotiveCanvasHighlight, NoteMessagesArePostedWithTheCanvasNumberAndTheVersion)
{
    TMotive& motive = Keep(Version(14));
    TPanelDouble panel;
    service.postMessagePanel = &panel;
    TUMotiveCanvas& canvas = Show(motive);
    canvas.canvasNumber = 50;

    // The player calls from its timer thread.
    std::thread timer([&canvas] {
        canvas.NoteStarted(7, 3);
        canvas.NoteStopped(7, 3);
    });
    // After the join both messages have been posted, yet they wait in the queue of the thread the
    // panel lives in until sendPostedEvents delivers them here.
    timer.join();
    EXPECT_TRUE(panel.received.empty()) << "nothing runs before the user-interface thread takes the messages";
    QCoreApplication::sendPostedEvents(&panel);

    ASSERT_EQ(panel.received.size(), 2u);
    EXPECT_EQ(panel.received[0].message, 0x0207);
    EXPECT_EQ(panel.received[0].wParam, 1);
    // The note index fills the low byte, the canvas number the next one and the version the upper
    // half: 3 + 12800 + 458752 = 471555.
    EXPECT_EQ(panel.received[0].lParam, 3 | 50 << 8 | 7 << 16);
    EXPECT_EQ(panel.received[1].wParam, 2);
    EXPECT_EQ(panel.received[1].lParam, 3 | 50 << 8 | 7 << 16);
}

TEST_F(UMotiveCanvasHighlight, TheSoundingNoteOfTheShownVersionIsMarkedAndUnmarked)
{
    TMotive& motive = Keep(Version(14));
    TUMotiveCanvas& canvas = Show(motive);
    // A copy, because the front image is drawn over when the note lights up.
    const QImage plain = canvas.FrontImage().copy();

    canvas.ProcessNoteStarted(motive.id, 1);
    EXPECT_TRUE(std::next(motive.notes.begin())->isHighlighted);
    EXPECT_FALSE(motive.notes.front().isHighlighted);
    EXPECT_NE(canvas.FrontImage(), plain) << "the sounding note is drawn";
    EXPECT_TRUE(canvas.GetHistory().empty());

    canvas.ProcessNoteStopped(motive.id + 1, 1);
    EXPECT_TRUE(std::next(motive.notes.begin())->isHighlighted) << "another version's stop changes nothing";
    canvas.ProcessNoteStopped(motive.id, 1);
    EXPECT_FALSE(std::next(motive.notes.begin())->isHighlighted);
    EXPECT_EQ(canvas.FrontImage(), plain);

    // Indices past the notes or below zero mark nothing.
    canvas.ProcessNoteStarted(motive.id, 2);
    canvas.ProcessNoteStarted(motive.id, -1);
    for (const TNote& note : motive.notes)
        EXPECT_FALSE(note.isHighlighted);
}

TEST_F(UMotiveCanvasHighlight, AnOlderVersionThatPlaysComesBackOnScreen)
{
    TMotive& motive = Keep(Version(14));
    TUMotiveCanvas& canvas = Show(motive);
    const int playing = motive.id;
    Edit(canvas, 20);

    // The message names version 0 while the motive shows 20 as version 1. The canvas stores the
    // 20, finds version 0 behind it and shows it at index 1.
    canvas.ProcessNoteStarted(playing, 0);
    EXPECT_EQ(FirstPitch(motive), 14);
    EXPECT_TRUE(motive.notes.front().isHighlighted);
    EXPECT_EQ(motive.id, playing);
    // The edited state was stored, and the canvas browses the old version.
    ASSERT_EQ(canvas.GetHistory().size(), 2u);
    EXPECT_EQ(FirstPitch(canvas.GetHistory().front()), 20);
    EXPECT_EQ(canvas.GetBrowseIndex(), 1);
    EXPECT_FALSE(canvas.GetBackButton().IsEnabled());
    EXPECT_TRUE(canvas.GetForwardButton().IsEnabled());
}

TEST_F(UMotiveCanvasHighlight, AVersionNoLongerKeptHighlightsNothing)
{
    TMotive& motive = Keep(Version(14));
    TUMotiveCanvas& canvas = Show(motive);
    Edit(canvas, 16);

    // No state ever had the id 99, so the motive on screen stays and no note lights up, although
    // index 0 would exist in it.
    canvas.ProcessNoteStarted(99, 0);
    EXPECT_EQ(FirstPitch(motive), 16);
    for (const TNote& note : motive.notes)
        EXPECT_FALSE(note.isHighlighted);
}

TEST_F(UMotiveCanvasHighlight, WrappedIdsStillFindTheirVersion)
{
    TMotive& motive = Keep(Version(14));
    TUMotiveCanvas& canvas = Show(motive);
    // More snapshots than 16 bits can number.
    for (int i = 0; i < 65540; ++i) {
        canvas.PushSnapshot();
        // Changes the pitch in place, between 14 and 15. Only the first round leaves the state as
        // it was stored, and the few rounds beyond 65536 make up for it.
        motive.notes.front().pitch = 14 + i % 2;
    }
    ASSERT_GT(motive.id, 65535);
    const std::size_t kept = canvas.GetHistory().size();
    const std::int32_t front = canvas.GetHistory().front().id;
    // The message carries the id as a signed 16-bit quantity.
    const int posted = static_cast<std::int16_t>(motive.id);

    canvas.ProcessNoteStarted(posted, 0);
    EXPECT_TRUE(motive.notes.front().isHighlighted);
    // The short id has to be recognised as the version on screen; taken for an older one, it would
    // have made the canvas store the shown state first.
    EXPECT_EQ(canvas.GetHistory().size(), kept);
    EXPECT_EQ(canvas.GetHistory().front().id, front) << "no snapshot is added";
    canvas.ProcessNoteStopped(posted, 0);
    EXPECT_FALSE(motive.notes.front().isHighlighted);
}
