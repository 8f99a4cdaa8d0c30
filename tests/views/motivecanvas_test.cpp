/*
 * Tests how a motive is drawn on its canvas and how the canvas reacts to changes, note marks,
 * playback and unusual meters. A test builds a motive, Show creates and paints a canvas that
 * refers to it, and the finished bitmap is searched for note heads, bar lines, outlines and chord
 * boxes. The fixture prepares the glyph sheet and the shared buffer before a canvas exists and
 * frees them once the test's canvases are gone. Expected positions come from notation columns and
 * staff steps, both shifted by one pixel on the canvas.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <atomic>
#include <chrono>
#include <thread>

#include "notation_support.h"
#include "playback/instruments.h"
#include "playback/motiveplayer.h"
#include "support/glyphsheet.h"
#include "support/recordingport.h"
#include "views/buttons.h"
#include "views/motivecanvas.h"
#include "views/resources.h"

namespace {

// Given to the test chords so that the inside of a chord box can be told from the strip around it.
constexpr TColor TONIC_COLOUR = 0x00FFFF;

// Counts what the canvas passes on and where.
class TChainedListener : public TMotivePlayerListener
{
public:
    void NoteStarted(int, int) override {}
    void NoteStopped(int, int) override {}
    void MotiveStarted() override { ++started; }
    void MotiveFinished() override { ++finished; }

    // Atomic because the playback test polls in a loop that handles no Qt events, so the player's
    // report has to arrive from another thread.
    std::atomic<int> started = 0;
    std::atomic<int> finished = 0;
};

class MotiveCanvas : public RecordingPortTest
{
protected:
    void SetUp() override
    {
        RecordingPortTest::SetUp();
        InstallGlyphSheet();
        TMotiveCanvas::CreateSharedBuffer(TMeasure(3, 120));
    }
    void TearDown() override
    {
        TMotiveCanvas::FreeSharedBuffer();
        TCommonBufferedPanel::FreeSharedBuffer();
        TResourceFactory::ClearCache();
        RecordingPortTest::TearDown();
    }

    // A shown canvas of the motive, painted.
    std::unique_ptr<TMotiveCanvas> Show(TMotive& motive, TMotivePlayer* player = nullptr)
    {
        // The canvas gets the motive's address and keeps reading from it, so the motive must
        // outlive the canvas, and a test may edit it and paint again.
        auto canvas = std::make_unique<TMotiveCanvas>(nullptr, player, &motive);
        canvas->show();
        // Painted directly, so that the bitmap can be read without waiting for a paint event.
        canvas->Paint();
        return canvas;
    }

    // Canvas y of a staff step: the notation is copied one row down.
    static int Y(int step) { return 180 - 5 * step + 1; }
};

// True for a column that is black from the top staff line, across the gap between the staves, down
// to y 130. A column crossed by nothing but staff lines already fails at y 32.
bool IsBarLine(const TCanvas& canvas, int x)
{
    for (int y = 31; y <= 130; ++y)
        if (canvas.GetPixel(x, y) != clBlack)
            return false;
    return true;
}

TChord TonicAt(int time)
{
    TChord chord = MakeTonicThreeChord();
    chord.time = time;
    chord.color = TONIC_COLOUR;
    return chord;
}

} // namespace

TEST_F(MotiveCanvas, AMeasureWithoutUpbeatFillsTheCanvasFromXOne)
{
    TMotive motive = MakeMotive(0, false, 2, 120, 0, {{0, 24, 120}, {120, 27, 120}});
    motive.chords = {TonicAt(0)};
    auto canvas = Show(motive);
    EXPECT_EQ(canvas->width(), 224);
    EXPECT_EQ(canvas->height(), 180);
    EXPECT_EQ(canvas->GetCanvasWidth(), 224);
    const TCanvas& picture = canvas->Canvas();
    // Notation columns 0 to 202 at x 1 to 203: the bar line at 1, the first
    // head centred on x 20, the staff lines up to 203.
    EXPECT_TRUE(IsBarLine(picture, 1));
    // The position is the head's top-left corner, 4 pixels left of and above its centre, so 16
    // stands for the centre at x 20.
    EXPECT_TRUE(ShowsHead(picture, 16, Y(24) - 4, GLYPH_HEAD_STEM_UP[0]));
    // A quarter of 120 ticks takes 92 columns, so the second head is centred on x 20 + 92 = 112.
    EXPECT_TRUE(ShowsHead(picture, 112 - 4, Y(27) - 4, GLYPH_HEAD_STEM_DOWN[0]));
    EXPECT_EQ(picture.GetPixel(203, 31), clBlack);
    EXPECT_EQ(picture.GetPixel(204, 31), clWhite);
    // The raised white box of the notation, grey outline on the right and
    // the bottom, the chord strip below.
    EXPECT_EQ(picture.GetPixel(0, 0), clWhite);
    EXPECT_EQ(picture.GetPixel(223, 100), clGray);
    EXPECT_EQ(picture.GetPixel(100, 152), clGray);
    EXPECT_EQ(picture.GetPixel(100, 153), FACE_COLOR);
    EXPECT_EQ(picture.GetPixel(100, 179), FACE_COLOR);
    // The chord box at (0, 156), as large as its label and 3 pixels more.
    const TChord& chord = motive.chords.front();
    // The box starts at x 0 and is the label's width plus 3 wide, so its last column is one less:
    // a label of 20 pixels would give 22.
    const int right = GetChordLabelWidth(chord) + 3 - 1;
    const int bottom = 156 + GetRectHeight(chord.degreeGlyph) + 3 - 1;
    EXPECT_EQ(picture.GetPixel(0, 156), clGray);
    EXPECT_EQ(picture.GetPixel(right, bottom), clGray);
    EXPECT_EQ(picture.GetPixel(right + 1, bottom), FACE_COLOR);
    EXPECT_EQ(picture.GetPixel(right, bottom + 1), FACE_COLOR);
    EXPECT_EQ(picture.GetPixel(1, 157), TONIC_COLOUR);
    EXPECT_EQ(picture.GetPixel(0, 155), FACE_COLOR);
}

TEST_F(MotiveCanvas, AnUpbeatStandsBeforeTheSecondBarLine)
{
    // 2/4 with an eighth upbeat: split at column 138, 66 pixels after it.
    TMotive motive = MakeMotive(0, false, 2, 120, 60, {{180, 27, 60}, {240, 24, 240}});
    motive.chords = {TonicAt(0), TonicAt(240)};
    auto canvas = Show(motive);
    int splitX = 0;
    int widthAfter = 0;
    canvas->GetMeasureSplit(splitX, widthAfter);
    EXPECT_EQ(splitX, 138);
    EXPECT_EQ(widthAfter, 66);
    EXPECT_EQ(canvas->width(), 224);
    const TCanvas& picture = canvas->Canvas();
    EXPECT_TRUE(ShowsHead(picture, 16, Y(27) - 4, GLYPH_HEAD_STEM_DOWN[0])) << "the upbeat where a first note stands";
    // The second bar line is notation column 203. With 138 columns cut off and the shift of one it
    // lands at 203 - 138 + 1 = 66, and the head after it keeps its distance of 19.
    EXPECT_TRUE(IsBarLine(picture, 66));
    EXPECT_FALSE(IsBarLine(picture, 1)) << "the first measure's bar line is cut off";
    EXPECT_TRUE(ShowsHead(picture, 66 + 19 - 4, Y(24) - 4, GLYPH_HEAD_LONG[0]));
    // No rests drawn in the hidden lead: the first columns hold staff lines only.
    for (int x = 2; x < 12; ++x)
        for (int y = 20; y < 140; ++y) {
            // Two staves of five lines, at y 31 to 71 and 91 to 131 in steps of ten; taking off
            // the shift of one leaves multiples of ten.
            const bool staffRow = ((y >= 31 && y <= 71) || (y >= 91 && y <= 131)) && (y - 1) % 10 == 0;
            if (!staffRow) {
                ASSERT_EQ(picture.GetPixel(x, y), clWhite) << x << "," << y;
            }
        }
    // The first box starts at the left edge and the second at the bar line's x, 66, with its
    // coloured inside from 67.
    EXPECT_EQ(picture.GetPixel(0, 156), clGray);
    EXPECT_EQ(picture.GetPixel(66, 156), clGray);
    EXPECT_EQ(picture.GetPixel(67, 157), TONIC_COLOUR);
    EXPECT_EQ(picture.GetPixel(65, 157), FACE_COLOR);
}

TEST_F(MotiveCanvas, ATwoMeasureMotiveWithOneChordShowsOneBox)
{
    TMotive motive = MakeMotive(0, false, 2, 120, 60, {{180, 27, 60}});
    motive.chords = {TonicAt(0)};
    auto canvas = Show(motive);
    // A second box would have its corner here; with one chord the strip keeps its own colour.
    EXPECT_EQ(canvas->Canvas().GetPixel(66, 156), FACE_COLOR);
    motive.chords.clear();
    // Clearing the chords directly notifies nobody, so the test has to ask for the repaint.
    canvas->Paint();
    EXPECT_EQ(canvas->Canvas().GetPixel(0, 156), FACE_COLOR);
}

TEST_F(MotiveCanvas, AThreeFourCanvasIsThreeHundredSixteenWide)
{
    TMotive motive = MakeMotive(0, false, 3, 120, 0, {{240, 24, 120}});
    auto canvas = Show(motive);
    // One quarter more than the 2/4 canvas: 224 + 92 = 316.
    EXPECT_EQ(canvas->width(), 316);
    EXPECT_TRUE(ShowsHead(canvas->Canvas(), TicksToWidth(240) + 1 - 4, Y(24) - 4, GLYPH_HEAD_STEM_UP[0]));
}

TEST_F(MotiveCanvas, ChangesOfTheMotiveRepaintAtOnceAndTheCanvasStaysItsListener)
{
    TMotive motive = MakeMotive(0, false, 2, 120, 0, {});
    auto canvas = Show(motive);
    EXPECT_EQ(motive.listener, canvas.get());
    EXPECT_FALSE(ShowsHead(canvas->Canvas(), 16, Y(24) - 4, GLYPH_HEAD_STEM_UP[0]));
    // No Paint call follows here or after NotifyChanged, so the canvas has to repaint by itself.
    // The new content lands in the test's own motive, whose first note is edited below, while its
    // listener stays set.
    canvas->SetMotive(MakeMotive(0, false, 2, 120, 0, {{0, 24, 120}}));
    EXPECT_TRUE(ShowsHead(canvas->Canvas(), 16, Y(24) - 4, GLYPH_HEAD_STEM_UP[0]));
    EXPECT_EQ(motive.listener, canvas.get());

    motive.notes.front().pitch = 22;
    motive.NotifyChanged();
    EXPECT_TRUE(ShowsHead(canvas->Canvas(), 16, Y(22) - 4, GLYPH_HEAD_STEM_UP[0]));

    // A new meter takes effect with UpdateWidth.
    motive.measure = TMeasure(3, 120);
    canvas->UpdateWidth();
    EXPECT_EQ(canvas->width(), 316);
}

TEST_F(MotiveCanvas, TheSoundingNoteIsMarked)
{
    TMotive motive = MakeMotive(0, false, 2, 120, 0, {{0, 24, 120}, {120, 24, 120}});
    auto canvas = Show(motive);
    canvas->MarkNoteSounding(true, 1);
    // The motive has notes 0 and 1, so 2 and -1 name no note; they must not take the mark from
    // note 1.
    canvas->MarkNoteSounding(true, 2);
    canvas->MarkNoteSounding(true, -1);
    canvas->Paint();
    EXPECT_TRUE(ShowsHead(canvas->Canvas(), 16, Y(24) - 4, GLYPH_HEAD_STEM_UP[0]));
    // Element 2 of the head group is the form of a sounding note, element 0 the plain one.
    EXPECT_TRUE(ShowsHead(canvas->Canvas(), 112 - 4, Y(24) - 4, GLYPH_HEAD_STEM_UP[2]));
    canvas->MarkNoteSounding(false, 1);
    canvas->Paint();
    EXPECT_TRUE(ShowsHead(canvas->Canvas(), 112 - 4, Y(24) - 4, GLYPH_HEAD_STEM_UP[0]));
}

TEST_F(MotiveCanvas, PlayerNotificationsPassToTheChainedListenerWhenThereIsOne)
{
    TMotive motive = MakeMotive(0, false, 2, 120, 0, {});
    auto canvas = Show(motive);
    // With no listener chained, both calls must simply return; the counts of 1 below come from the
    // second pair.
    canvas->MotiveStarted();
    canvas->MotiveFinished();
    TChainedListener chained;
    canvas->chainedListener = &chained;
    canvas->MotiveStarted();
    canvas->MotiveFinished();
    EXPECT_EQ(chained.started, 1);
    EXPECT_EQ(chained.finished, 1);
}

TEST_F(MotiveCanvas, APressPlaysTheMotiveWithTheCanvasAsListener)
{
    TInstrumentConf set;
    TMotivePlayer player(&port, &set);
    TMotive motive = MakeMotive(0, false, 2, 120, 0, {{0, 24, 60}});
    auto canvas = Show(motive, &player);
    TChainedListener chained;
    canvas->chainedListener = &chained;
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(50, 50), QPointF(50, 50), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QApplication::sendEvent(canvas.get(), &press);
    // The motive lasts 1.3 s; the deadline only ends the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (chained.finished == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Locals are destroyed in reverse order, chained and canvas before player, so the player has
    // to let go of its listeners first.
    player.DetachListenersAndStop();
    EXPECT_EQ(chained.started, 1);
    EXPECT_EQ(chained.finished, 1);
}

TEST_F(MotiveCanvas, MetersAndUpbeatsBeyondTheBitmapsNeverDrawOutside)
{
    // Six quarters: a canvas wider than the scratch bitmap; its last note
    // still shows.
    TMotive wide = MakeMotive(0, false, 6, 120, 0, {{690, 24, 30}});
    auto wideCanvas = Show(wide);
    // The canvas is 21 pixels wider than the notation, as in 2/4, where 203 + 21 = 224.
    EXPECT_EQ(wideCanvas->width(), TMeasure(6, 120).GetPixelWidth() + 21);
    EXPECT_TRUE(ShowsHead(wideCanvas->Canvas(), TicksToWidth(690) + 1 - 4, Y(24) - 4, GLYPH_HEAD_STEM_UP[0]));
    EXPECT_EQ(wideCanvas->Canvas().GetPixel(wideCanvas->width() - 1, 100), clGray);

    // Upbeats as long as the measure or longer, as a file may hold them.
    for (short upbeat : {240, 300, 480}) {
        SCOPED_TRACE(upbeat);
        TMotive motive = MakeMotive(0, false, 2, 120, upbeat, {{0, 24, 120}, {240, 26, 120}});
        motive.chords = {TonicAt(0), TonicAt(240)};
        auto canvas = Show(motive);
        int splitX = 0;
        int widthAfter = 0;
        canvas->GetMeasureSplit(splitX, widthAfter);
        // The measure is 240 ticks long, so these upbeats leave no lead to hide: the split is 0,
        // where an upbeat of 60 gave 138, and the width stays that of a plain 2/4 canvas.
        EXPECT_EQ(splitX, 0);
        EXPECT_EQ(canvas->width(), 224);
        EXPECT_EQ(canvas->Canvas().GetPixel(100, 170), FACE_COLOR);
    }
}
