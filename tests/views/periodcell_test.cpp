/*
 * Drives single strip cells without a strip around them: a motive cell with its play bar,
 * selection bar, drag handle and canvas, and a header cell with its coloured box. Mouse events are
 * sent straight to a control, and the result is read from its geometry, from pixels of its canvas
 * and from small logs set as listeners. The playback tests run the fixture's player by hand and
 * read the recorded MIDI messages. Canvas numbers reach the relay as posted events, so these must
 * be delivered before its list is compared.
 */
#include <gtest/gtest.h>

#include "notation_support.h"
#include "strip_support.h"
#include "views/buttons.h"

namespace {

// Records what the cells and header cells report.
// Counts what a period tells its listener of edits of its motives.
class TContentLog : public TPeriodDataListener
{
public:
    void PeriodChanged() override {}
    void TempoChanged(int) override {}
    void TitleChanged(std::string) override {}
    void ContentChanged() override { ++changes; }
    int changes = 0;
};

// Keeps every sender in order, null included, so that a test can compare the whole sequence of
// reports, not just the last one.
class TPressLog : public TButtonListener
{
public:
    void HandleButtonPress(QWidget* sender) override { senders.push_back(sender); }
    std::vector<QWidget*> senders;
};

// The default point (5, 5) lies inside both the 28 pixel play bar and the 21 pixel selection bar.
// Tests that look at the state between press and release call the two halves themselves.
void Click(QWidget& widget, int x = 5, int y = 5)
{
    UMotiveCanvasTest::Press(widget, x, y);
    UMotiveCanvasTest::Release(widget, x, y);
}

// Plants a colour that painting would overwrite. It must be planted anew before each check,
// because a repaint wipes it.
void Mark(TPaintBox& box)
{
    box.Canvas().SetPixel(0, 0, 0x123456);
}

bool Repainted(TPaintBox& box)
{
    return box.Canvas().GetPixel(0, 0) != 0x123456;
}

} // namespace

using PeriodCell = StripTest;

TEST_F(PeriodCell, ATwoFourCellLaysOutItsBarsHandleAndCanvas)
{
    TMotive motive(TKey(0, false), TMeasure(2, 120));
    TUMotiveSet cell(nullptr, &service, &motive);
    // Without a parent strip nothing gives the cell its place, so the test sizes it. The parts
    // then add up: 11 + 224 = 235 across, and 28 + 21 + 180 = 229 down.
    cell.resize(cell.GetCellWidth(), TUMotiveSet::GetCellHeight());
    cell.show();
    EXPECT_EQ(cell.GetCellWidth(), 235);
    EXPECT_EQ(TUMotiveSet::GetCellHeight(), 229);
    EXPECT_EQ(cell.GetPlayPanel()->geometry(), QRect(0, 0, 235, 28));
    EXPECT_EQ(cell.GetSelectionPanel()->geometry(), QRect(0, 28, 235, 21));
    EXPECT_EQ(cell.GetDragHandle()->geometry(), QRect(0, 49, 11, 153));
    EXPECT_EQ(cell.GetCanvas()->geometry(), QRect(11, 49, 224, 180));
    EXPECT_EQ(cell.GetMotive(), &motive);

    const TCanvas& play = cell.GetPlayPanel()->Canvas();
    // Glyph 0 is the unlit one, glyph 1 the lit one. Its x of 109 in a 235 pixel bar and of 3 in a
    // 23 pixel bar both leave 17 pixels between equal margins.
    EXPECT_TRUE(ShowsGlyph(play, 109, 4, GLYPH_PLAY_PANEL[0]));
    EXPECT_EQ(play.GetPixel(0, 0), clGray);
    EXPECT_EQ(play.GetPixel(100, 27), clGray);
    EXPECT_EQ(play.GetPixel(3, 10), TUMotiveSet::FACE_COLOR);

    // The selection mark: a 0xB1B1B1 outline from (97, 6) to (137, 14).
    const TCanvas& selection = cell.GetSelectionPanel()->Canvas();
    EXPECT_EQ(selection.GetPixel(97, 6), TColor(0xB1B1B1));
    EXPECT_EQ(selection.GetPixel(137, 14), TColor(0xB1B1B1));
    // One pixel inside the corner and one pixel to its left must still be bare face, which pins
    // the outline to one pixel of thickness.
    EXPECT_EQ(selection.GetPixel(98, 7), TUMotiveSet::FACE_COLOR);
    EXPECT_EQ(selection.GetPixel(96, 6), TUMotiveSet::FACE_COLOR);
}

TEST_F(PeriodCell, TheSelectionBarSwitchesOnAndOffAndReportsTheCellOrNothing)
{
    TMotive motive(TKey(0, false), TMeasure(2, 120));
    TUMotiveSet cell(nullptr, &service, &motive);
    cell.resize(cell.GetCellWidth(), TUMotiveSet::GetCellHeight());
    cell.show();
    TPressLog log;
    cell.buttonListener = &log;

    Click(*cell.GetSelectionPanel());
    EXPECT_TRUE(cell.GetSelectionPanel()->IsSelected());
    const TCanvas& bar = cell.GetSelectionPanel()->Canvas();
    EXPECT_EQ(bar.GetPixel(0, 0), TColor(0xFFA0C0));
    EXPECT_EQ(bar.GetPixel(1, 1), clWhite);
    // The same corner pixel is grey while the bar is unselected, so this shows that the mark
    // changes colour with the selection.
    EXPECT_EQ(bar.GetPixel(97, 6), clWhite);

    Click(*cell.GetSelectionPanel());
    EXPECT_FALSE(cell.GetSelectionPanel()->IsSelected());
    EXPECT_EQ(bar.GetPixel(1, 1), TUMotiveSet::FACE_COLOR);
    // Switching off reports null instead of the cell, which is how a listener learns that nothing
    // is selected any more.
    EXPECT_EQ(log.senders, (std::vector<QWidget*>{&cell, nullptr}));

    // An edit about to start selects the cell being edited.
    cell.HandleEditStarting(cell.GetCanvas());
    EXPECT_TRUE(cell.GetSelectionPanel()->IsSelected());
    EXPECT_EQ(log.senders.back(), &cell);
}

TEST_F(PeriodCell, BarsRepaintOnlyWhenTheirStateChanges)
{
    TPlayPanel play(nullptr);
    play.resize(23, 28);
    play.show();
    TSelectionPanel selection(nullptr);
    selection.resize(100, 21);
    selection.show();

    Mark(play);
    // A new bar is unlit, so this call changes nothing and must leave the planted pixel alone.
    play.SetHighlighted(false);
    EXPECT_FALSE(Repainted(play));
    play.SetHighlighted(true);
    EXPECT_TRUE(Repainted(play));
    // Lit: the orange face with a white frame and the lit glyph at x 3.
    EXPECT_EQ(play.Canvas().GetPixel(1, 2), clWhite);
    EXPECT_EQ(play.Canvas().GetPixel(0, 5), TColor(0xEEC580));
    EXPECT_TRUE(ShowsGlyph(play.Canvas(), 3, 4, GLYPH_PLAY_PANEL[1]));
    Mark(play);
    play.SetHighlighted(true);
    EXPECT_FALSE(Repainted(play));

    Mark(selection);
    selection.SetSelected(false);
    EXPECT_FALSE(Repainted(selection));
    selection.SetSelected(true);
    EXPECT_TRUE(Repainted(selection));
}

TEST_F(PeriodCell, PressingThePlayBarTwiceQueuesTheMotiveTwiceAndLightsTheBar)
{
    TMotive motive = MakeMotive(0, false, 2, 120, 0, {{0, 24, 240}});
    TUMotiveSet cell(nullptr, &service, &motive);
    cell.resize(cell.GetCellWidth(), TUMotiveSet::GetCellHeight());
    cell.show();
    // This number is what the canvas posts when its motive starts and when it finishes, so two
    // plays give 2 x 2 = 4 entries of 50.
    cell.GetCanvas()->canvasNumber = 50;

    TPlayPanel& bar = *cell.GetPlayPanel();
    // Press and release are separate here because the bar is orange only while it is held down.
    UMotiveCanvasTest::Press(bar, 5, 5);
    EXPECT_TRUE(bar.IsDown());
    EXPECT_EQ(bar.Canvas().GetPixel(0, 5), TColor(0xEEC580));
    UMotiveCanvasTest::Release(bar, 5, 5);
    EXPECT_FALSE(bar.IsDown());
    EXPECT_EQ(bar.Canvas().GetPixel(0, 5), TUMotiveSet::FACE_COLOR);
    // No tick has run since the first press, so the second copy is queued before the first has
    // sounded.
    Click(bar);

    // The second copy starts when the first ends: two note-ons, one after
    // the other's note-off.
    std::vector<int> starts;
    // The limit of 2000 ticks keeps a player that does not stop from hanging the test.
    for (int tick = 0; tick < 2000 && player.GetTimer()->IsRunning(); ++tick)
        Tick();
    QCoreApplication::sendPostedEvents(&relay);
    // A note-on with velocity 0 counts as a note-off in MIDI, hence the test of the third byte.
    for (const auto& message : recorder.Messages())
        if (message.bytes.size() == 3 && message.bytes[0] == (0x90 | CHANNEL_MELODY) && message.bytes[2] > 0)
            starts.push_back(message.bytes[1]);
    EXPECT_EQ(starts.size(), 2u);
    EXPECT_EQ(relay.numbers, (std::vector<int>{50, 50, 50, 50}));
}

TEST_F(PeriodCell, CellsPastNumber254PostNoPlayState)
{
    TMotive motive(TKey(0, false), TMeasure(2, 120));
    TUMotiveSet cell(nullptr, &service, &motive);
    // Number 254 is the last that is posted, once for the start and once for the finish; 255 and
    // 300 add nothing to the list.
    for (const int number : {254, 255, 300}) {
        cell.GetCanvas()->canvasNumber = number;
        cell.MotiveStarted();
        cell.MotiveFinished();
    }
    QCoreApplication::sendPostedEvents(&relay);
    EXPECT_EQ(relay.numbers, (std::vector<int>{254, 254}));
}

TEST_F(PeriodCell, AHeaderCellReportsItselfAndKeepsItsMark)
{
    TColoredBoxSet header(nullptr, 11, 2);
    header.resize(TColoredBoxSet::GetCellWidth(), TColoredBoxSet::GetCellHeight());
    header.show();
    EXPECT_EQ(header.GetPlayPanel()->geometry(), QRect(0, 0, 23, 28));
    EXPECT_EQ(header.GetBox()->geometry(), QRect(0, 49, 23, 153));
    EXPECT_EQ(header.GetBox()->GetMark(), 11);
    EXPECT_EQ(TColoredBoxSet::GetCellHeight(), 229);

    // No listener: only the bar's own painting.
    Click(*header.GetPlayPanel());
    EXPECT_FALSE(header.GetPlayPanel()->IsDown());
    TPressLog log;
    header.SetListener(&log);
    Click(*header.GetPlayPanel());
    // The sender is the header cell, not the bar that was clicked, and the earlier click without a
    // listener leaves no entry.
    EXPECT_EQ(log.senders, (std::vector<QWidget*>{&header}));
    EXPECT_TRUE(ShowsGlyph(header.GetPlayPanel()->Canvas(), 3, 4, GLYPH_PLAY_PANEL[0]));
}

TEST_F(PeriodCell, ColouredBoxesShowTheirLevelsColourAndGlyph)
{
    struct TCase
    {
        std::uint8_t level;
        TColor fill;
    };
    for (const TCase c : {TCase{0, 0x9393FD}, TCase{1, 0x9DE4F7}, TCase{2, 0x96F5DE}}) {
        TColoredBox box(nullptr, 0, c.level);
        box.resize(23, 153);
        box.show();
        // The level picks both glyph and fill. It is printed as an int because a uint8_t would go
        // to the stream as a character.
        EXPECT_TRUE(ShowsGlyph(box.Canvas(), 2, 2, GLYPH_LEVEL_BOXES[c.level])) << int(c.level);
        EXPECT_EQ(box.Canvas().GetPixel(15, 140), c.fill) << int(c.level);
    }
}

// A change of a cell's motive reaches the period's listener, whatever made
// it: an edit, a step back or forward through the canvas's history.
TEST_F(PeriodCell, EveryChangeOfItsMotiveTellsThePeriod)
{
    TPeriodData period;
    period.sentences.resize(1);
    period.sentences[0].phrases.emplace_back(1, 5, period.key, period.measure, 0);
    TMotive& motive = period.sentences[0].phrases[0].motives[0];
    TContentLog log;
    period.listener = &log;
    // The service holds a plain pointer to this local period, so it is set back to null before the
    // test ends.
    service.periodData = &period;
    TUMotiveSet cell(nullptr, &service, &motive);
    cell.resize(cell.GetCellWidth(), TUMotiveSet::GetCellHeight());
    cell.show();
    TUMotiveCanvas& canvas = *cell.GetCanvas();
    // Makes the present content the reference for IsModified.
    period.MarkUnmodified();

    // The snapshot has to come before the edit, or the back button would have no earlier state to
    // return to.
    canvas.PushSnapshot();
    motive.notes = {TNote(0, 20, 120)};
    // Writing to the notes directly tells nobody; this call sends the change on its way to the
    // period's listener.
    motive.NotifyChanged();
    EXPECT_EQ(log.changes, 1);
    EXPECT_TRUE(period.IsModified());

    // The history's back and forward buttons at the chord strip's left.
    Click(canvas, 5, 140);
    // Stepping back counts as one more change, yet the period is unmodified again because its
    // content matches the marked state.
    EXPECT_EQ(log.changes, 2);
    EXPECT_FALSE(period.IsModified());
    Click(canvas, 24, 140);
    EXPECT_EQ(log.changes, 3);
    EXPECT_TRUE(period.IsModified());
    service.periodData = nullptr;
}
