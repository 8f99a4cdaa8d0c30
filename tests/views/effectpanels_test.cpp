/*
 * Drives the development area as a user does: a motive is dropped on a tab, the tab's panel fills
 * its three result holders, and buttons play, replace or restore from there. The fixture builds
 * the area over a fake service whose scheme, period and player the tests share with the panels.
 * Panels are addressed by creation order and tabs by their place in the bar, with TAB_OF_PANEL
 * between the two. The period must be set before a drop, since changing it empties the holders.
 * Random draws start from a fixed seed, and counts of rejected results are compared as
 * differences.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/scheme.h"
#include "model/composition.h"
#include "model/messagebundle.h"
#include "model/notelist.h"
#include "platform/gui/drag.h"
#include "platform/random.h"
#include "playback/motiveplayer.h"
#include "support/deliveredinput.h"
#include "support/glyphsheet.h"
#include "support/motivebuilders.h"
#include "support/service_doubles.h"
#include "views/chordchoice.h"
#include "views/developmentarea.h"
#include "views/resources.h"

namespace {

const TKey C_MAJOR(0, false);
const TKey G_MINOR(-2, true);
const TMeasure TWO_FOUR(2, 120);
const TMeasure THREE_FOUR(3, 120);
const TMeasure FOUR_FOUR(4, 120);

// Panel positions in creation order, as the holders are numbered.
using enum TDevelopmentArea::TPanelIndex;

// Tab positions of the panels above (the tab bar's order differs).
constexpr int TAB_OF_PANEL[13] = {0, 1, 2, 3, 4, 6, 5, 7, 8, 10, 11, 9, 12};

// Owns the whole window with its tab bar, development area and drag source. The service holds
// plain pointers to the members below, so they have to outlive the area, which TearDown therefore
// destroys first.
class EffectPanels : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallGlyphSheet();
        SeedRandom(5);
        // The shared buffer is made for 4/4, the widest meter used in these tests, before any
        // canvas exists.
        TMotiveCanvas::CreateSharedBuffer(FOUR_FOUR);
        period.key = C_MAJOR;
        period.measure = TWO_FOUR;
        // The service is filled in before the area is built, because the area receives it in its
        // constructor.
        service.scheme = &scheme;
        service.bundle = &bundle;
        service.periodData = &period;
        service.motivePlayer = &player;
        window.resize(1020, 320);
        tabBar = new QWidget(&window);
        tabBar->setGeometry(0, 220, 1020, 57);
        area = std::make_unique<TDevelopmentArea>(&window, tabBar, &service, &scheme, QRect(3, 0, 1011, 215));
        // The inner call runs first and lays out tabs 0 to 6 from position 6; the value it
        // returns, plus a gap of 160, is where tabs 7 to 12 begin.
        area->LayOutTabPairs(7, 12, area->LayOutTabPairs(0, 6, 6) + 160);
        holders = area->NumberResultHolders();
        window.show();
    }
    void TearDown() override
    {
        // The order matters. The area was built on the tab bar, so it goes before it; the handle
        // points at the source canvas, so it goes before that; the shared buffers are freed once
        // the canvases using them are gone. Deleting the tab bar by hand also takes it off its
        // parent window, so it is not deleted twice.
        area.reset();
        delete tabBar;
        sourceHandle.reset();
        sourceCanvas.reset();
        TMotiveCanvas::FreeSharedBuffer();
        TCommonBufferedPanel::FreeSharedBuffer();
        TResourceFactory::ClearCache();
    }

    void UsePeriod(const TKey& key, const TMeasure& meter, short upbeat)
    {
        // The period object and the area are given the same values, so that what the service
        // reports and what the panels use agree.
        period.key = key;
        period.measure = meter;
        period.upbeat = upbeat;
        area->ApplyPeriodSettings(meter, key, upbeat);
    }

    // The motive on a canvas of its own with a drag handle, dropped on the
    // panel's tab as the user drags it there.
    void Drop(int panel, const TMotive& motive)
    {
        // The canvas keeps a pointer to the motive, so it is given the fixture's copy and not the
        // argument, which may be a temporary.
        sourceMotive = motive;
        // The old handle refers to the old canvas, which the next line destroys, so it must be
        // gone first.
        sourceHandle.reset();
        sourceCanvas = std::make_unique<TUMotiveCanvas>(nullptr, &service, &sourceMotive);
        sourceHandle = std::make_unique<TDragged>(nullptr, sourceCanvas.get());
        DropHandle(panel, sourceHandle.get());
    }
    void DropHandle(int panel, TDragged* handle)
    {
        TPanelChooser* tab = area->GetTab(TAB_OF_PANEL[panel]);
        // A failed ASSERT leaves only this helper: the drop is skipped but the calling test goes
        // on and fails at its own checks.
        ASSERT_TRUE(area->GetGroup().HandleDragOver(tab, handle, {}));
        area->GetGroup().HandleDragDrop(tab, handle, {});
    }

    // Takes the position in creation order, not the tab's: for "Rhythm" that is 5 while its tab is
    // 6.
    TEffectMotivePanel& Panel(int index) { return *area->GetPanels()[static_cast<std::size_t>(index)]; }
    const TMotive& Result(int panel, int i) { return Panel(panel).GetHolder(i)->motive; }

    TMotive Harmonised(TMotive motive)
    {
        // Works on its own copy of the motive. The chords are chosen first and the flags of the
        // notes updated after them.
        TMotiveAndListenerPair context;
        context.kind = motive.upbeat != 0 ? CONTEXT_FIRST_WITH_UPBEAT : CONTEXT_FIRST_WITHOUT_UPBEAT;
        ChooseChordsForMotive(motive, scheme, context);
        UpdateChordingFlags(motive);
        return motive;
    }

    TScheme scheme;
    TEngMessageBundle bundle;
    TPeriodData period;
    TMotivePlayer player;
    TFakeBaseService service;
    QWidget window;
    QWidget* tabBar = nullptr;
    std::unique_ptr<TDevelopmentArea> area;
    std::vector<TRawPanel*> holders;
    // The drag source. The motive must stay in place while the canvas shows it, and the canvas
    // while the handle refers to it.
    TMotive sourceMotive;
    std::unique_ptr<TUMotiveCanvas> sourceCanvas;
    std::unique_ptr<TDragged> sourceHandle;
};

// A source motive: its notes (time, pitch, duration), in 2/4 without an
// upbeat in C major unless the row says otherwise.
struct TSourceCase
{
    std::string name;
    // Three plain numbers per note, turned into notes by MakeMotive together with the meter,
    // upbeat and key below.
    std::vector<std::array<int, 3>> notes;
    TMeasure meter = TWO_FOUR;
    short upbeat = 0;
    TKey key = C_MAJOR;
};

std::vector<TSourceCase> SourceCases()
{
    return {
        {"two-four", {{0, 20, 60}, {60, 22, 60}, {120, 24, 60}, {180, 23, 60}}},
        {"three-four", {{0, 27, 120}, {120, 25, 60}, {180, 24, 60}, {240, 22, 120}}, THREE_FOUR},
        {"minor with upbeat", {{180, 21, 60}, {240, 24, 60}, {300, 23, 60}, {360, 22, 60}}, TWO_FOUR, 60, G_MINOR},
        {"three-four with upbeat", {{240, 20, 120}, {360, 24, 120}, {480, 27, 60}, {540, 26, 60}}, THREE_FOUR, 120},
    };
}

// Sources whose note is held across the bar line into the main measure:
// a sixteenth upbeat held for a quarter, as a user writes it; a held note
// after a rest in the upbeat; an upbeat held to the motive's end; and 3/4 with
// two notes of the upbeat, the second held.
std::vector<TSourceCase> HeldSourceCases()
{
    // In the first row the upbeat of 30 starts at 240 - 30 = 210, and its note lasts 120 ticks to
    // 330, which is 90 past the bar line at 240. In the second the upbeat runs from 150, with a
    // rest from 180 to 210. In the third the held note ends at 210 + 210 = 420, the end of a 2/4
    // motive with an upbeat of 60.
    return {
        {"two-four, a sixteenth upbeat held for a quarter",
         {{210, 20, 120}, {330, 22, 30}, {360, 24, 60}, {420, 23, 30}},
         TWO_FOUR,
         30},
        {"two-four, held after a rest",
         {{150, 21, 30}, {210, 24, 90}, {300, 23, 30}, {360, 22, 30}},
         TWO_FOUR,
         90,
         G_MINOR},
        {"two-four, held to the end", {{180, 27, 30}, {210, 25, 210}}, TWO_FOUR, 60},
        {"three-four, the upbeat's second note held",
         {{240, 20, 60}, {300, 24, 120}, {420, 27, 60}, {480, 26, 120}},
         THREE_FOUR,
         120},
    };
}

TEST_F(EffectPanels, EveryTabDevelopsThreeResultsInTheSourcesMeterAndKey)
{
    // Methods whose three results cannot coincide with the source or each
    // other (repeat and relative repeat keep the source's height in one).
    const std::set<int> distinct = {SEQUENCE_UP, SEQUENCE_DOWN, VARIATION, PIECE, RHYTHM, REL_PIECE, REL_RHYTHM};
    for (const TSourceCase& c : SourceCases()) {
        // Comes before the drops of this source: the results have to be in its meter, key and
        // upbeat, and the call empties what the source before it left in the holders.
        UsePeriod(c.key, c.meter, c.upbeat);
        const TMotive source = Harmonised(MakeMotive(c.key, c.meter, c.upbeat, c.notes));
        for (int panel = 0; panel < TDevelopmentArea::PANEL_COUNT; ++panel) {
            SCOPED_TRACE(c.name + ", panel " + std::to_string(panel));
            Drop(panel, source);
            EXPECT_TRUE(area->GetTab(TAB_OF_PANEL[panel])->IsDown());
            EXPECT_EQ(area->GetGroup().GetShownPanel(), &Panel(panel));
            // The relative panels come last in creation order, so one comparison separates them
            // from the plain ones.
            const bool relative = panel >= REL_SEQUENCE_UP;
            for (int i = 0; i < RESULT_COUNT; ++i) {
                const TMotive& result = Result(panel, i);
                EXPECT_FALSE(result.notes.empty()) << "result " << i;
                EXPECT_TRUE(result.key == c.key);
                EXPECT_EQ(result.measure.GetLength(), c.meter.GetLength());
                EXPECT_EQ(result.upbeat, c.upbeat);
                for (const TNote& note : result.notes) {
                    EXPECT_TRUE(IsPitchInRange(note.pitch)) << note.pitch;
                    EXPECT_GE(note.time, source.GetStartTime());
                    EXPECT_LT(note.time, source.GetEndTime());
                }
                if (relative) {
                    // Guards the std::equal below, which would run past the end of a shorter chord
                    // list.
                    ASSERT_EQ(result.chords.size(), source.chords.size());
                    EXPECT_TRUE(std::equal(result.chords.begin(), result.chords.end(), source.chords.begin()));
                } else {
                    EXPECT_TRUE(result.chords.empty());
                }
                if (distinct.count(panel)) {
                    EXPECT_FALSE(result == source) << "result " << i << " repeats the source";
                    for (int j = 0; j < i; ++j)
                        EXPECT_FALSE(result == Result(panel, j)) << "results " << j << " and " << i;
                }
            }
        }
    }
}

// A result that breaks the rule of what a motive may hold is never shown: its
// holder keeps what it showed, and the refusal is counted. Only a source that
// breaks the rule itself gives such results: here a second note that runs
// past the motive's end, which the sequence keeps, and which New Rhythm keeps
// in each of its ten draws for each result (both orders of the two lengths
// end past the end), so that it falls back on the source.
TEST_F(EffectPanels, AHolderKeepsWhatItShowedForAResultADocumentMayNotHold)
{
    const TMotive valid = MakeMotive(C_MAJOR, TWO_FOUR, 0, {{0, 20, 120}, {120, 24, 120}});
    // The second note ends at 120 + 240 = 360, while a 2/4 motive without an upbeat ends at 240.
    const TMotive pastTheEnd = MakeMotive(C_MAJOR, TWO_FOUR, 0, {{0, 20, 120}, {120, 24, 240}});
    ASSERT_NE(FindMotiveFault(pastTheEnd), nullptr);
    struct TCase
    {
        int panel;
        int rejected;
    };
    // The sequence offers each result once, so three are refused. New Rhythm counts ten failed
    // draws for each of its three results, and then the source it falls back on is refused by the
    // holder as well: 3 * 10 + 3 = 33.
    const TCase cases[] = {
        {SEQUENCE_UP, RESULT_COUNT},
        {RHYTHM, RESULT_COUNT * RESULT_ATTEMPTS + RESULT_COUNT},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.panel);
        Drop(c.panel, valid);
        // Copies, not references, since the second drop works on the same holders.
        std::vector<TMotive> shown;
        for (int i = 0; i < RESULT_COUNT; ++i)
            shown.push_back(Result(c.panel, i));
        const int rejected = RejectedResultCount();
        Drop(c.panel, pastTheEnd);
        for (int i = 0; i < RESULT_COUNT; ++i) {
            EXPECT_TRUE(Result(c.panel, i) == shown[static_cast<std::size_t>(i)]) << "result " << i;
            // Keeps the comparison above from passing merely because the holder was empty both
            // times.
            EXPECT_FALSE(Result(c.panel, i).notes.empty()) << "result " << i;
        }
        EXPECT_EQ(RejectedResultCount() - rejected, c.rejected);
    }
}

TEST_F(EffectPanels, HoldersAreNumberedInPanelOrder)
{
    // Thirteen panels with three holders each.
    ASSERT_EQ(holders.size(), 39u);
    for (std::size_t i = 0; i < holders.size(); ++i)
        EXPECT_EQ(holders[i]->canvas->canvasNumber, static_cast<int>(i));
    // The third holder of "Rhythm" (tab 6) and the first of "Other" (tab 5).
    auto* rhythm = dynamic_cast<TEffectMotivePanel*>(area->GetGroup().GetPanel(6));
    auto* other = dynamic_cast<TEffectMotivePanel*>(area->GetGroup().GetPanel(5));
    // Numbers run three to a panel in creation order, whatever the tabs say: 5 * 3 + 2 = 17 for
    // the third holder of "Rhythm", 6 * 3 = 18 for the first of "Other".
    EXPECT_EQ(rhythm->GetHolder(2)->canvas->canvasNumber, 17);
    EXPECT_EQ(other->GetHolder(0)->canvas->canvasNumber, 18);
    EXPECT_EQ(bundle.GetText("rhythm"), area->GetTab(6)->caption);
}

TEST_F(EffectPanels, ATabCanBePressedWithAMotiveForItsFirstResult)
{
    const TMotive motive = MakeMotive(C_MAJOR, TWO_FOUR, 0, {{0, 20, 120}});
    // The argument is a tab position, and tab 5 belongs to OTHER. The motive is shown as it is in
    // the first holder, not developed, and the second stays empty.
    area->SelectEffectTabWithMotive(5, motive);
    EXPECT_TRUE(area->GetTab(5)->IsDown());
    EXPECT_TRUE(Panel(OTHER).isVisible());
    EXPECT_TRUE(Result(OTHER, 0) == motive);
    EXPECT_TRUE(Result(OTHER, 1).IsEmpty());
    // The last tab is 12, so 13 names none and the pressed tab stays as it was.
    area->SelectEffectTabWithMotive(13, motive);
    EXPECT_TRUE(area->GetTab(5)->IsDown());
}

TEST_F(EffectPanels, HolderLayoutFollowsTheMeter)
{
    struct TLayout
    {
        TMeasure meter;
        std::array<int, 3> holderX;
        int holderWidth;
        int moreX;
        int playAllX;
    };
    // A measure of b beats of 120 ticks is 92 b + 19 pixels wide; the canvas
    // adds 21, the handle 11.
    const TLayout layouts[] = {
        {TWO_FOUR, {6, 246, 486}, 235, 721, 749},
        {THREE_FOUR, {6, 338, 670}, 327, 953, 981},
        {FOUR_FOUR, {6, 430, 854}, 419, 953, 981},
    };
    for (const TLayout& layout : layouts) {
        SCOPED_TRACE(layout.meter.GetLength());
        UsePeriod(C_MAJOR, layout.meter, 0);
        TEffectMotivePanel& panel = Panel(VARIATION);
        for (int i = 0; i < RESULT_COUNT; ++i) {
            const TRawPanel* holder = panel.GetHolder(i);
            EXPECT_EQ(holder->geometry(), QRect(layout.holderX[i], 6, layout.holderWidth, 180));
            EXPECT_EQ(holder->canvas->geometry(), QRect(11, 0, layout.holderWidth - 11, 180));
            EXPECT_EQ(holder->handle->geometry(), QRect(0, 0, 11, 153));
            EXPECT_EQ(panel.GetPlayButton(i)->geometry(), QRect(layout.holderX[i] + 7, 186, 27, 26));
        }
        EXPECT_EQ(panel.GetMoreButton()->geometry(), QRect(layout.moreX, 186, 27, 26));
        EXPECT_EQ(panel.GetPlayAllButton()->x(), layout.playAllX);
        // Without "more", "play all" follows the last holder.
        const int lastRight = layout.holderX[2] + layout.holderWidth;
        EXPECT_EQ(Panel(SEQUENCE_UP).GetMoreButton(), nullptr);
        // The same limit without "more": 721 in 2/4, but 981 in the two wider meters, where the
        // third holder ends beyond it.
        EXPECT_EQ(Panel(SEQUENCE_UP).GetPlayAllButton()->x(), std::min(lastRight, 981));
    }
}

TEST_F(EffectPanels, PeriodSettingsEmptyTheResultsAndTheirHistories)
{
    Drop(VARIATION, MakeMotive(C_MAJOR, TWO_FOUR, 0, {{0, 20, 120}, {120, 22, 120}}));
    delivered::Click(Panel(VARIATION).GetMoreButton());
    // Makes sure there is a history to lose, or the checks for empty ones below would show
    // nothing.
    ASSERT_FALSE(Panel(VARIATION).GetHolder(0)->canvas->GetHistory().empty());
    UsePeriod(G_MINOR, THREE_FOUR, 60);
    for (TRawPanel* holder : holders) {
        EXPECT_TRUE(holder->motive.IsEmpty());
        EXPECT_TRUE(holder->canvas->GetHistory().empty());
        EXPECT_FALSE(holder->canvas->GetBackButton().IsEnabled());
        EXPECT_EQ(holder->motive.upbeat, 60);
        EXPECT_TRUE(holder->motive.key == G_MINOR);
        // The canvas takes the width of the new meter at once: 92 * 3 + 19 = 295 for the measure
        // and 21 more.
        EXPECT_EQ(holder->canvas->width(), THREE_FOUR.GetPixelWidth() + 21);
    }
    // "more" brings nothing of the old period back.
    Panel(VARIATION).Regenerate();
    EXPECT_TRUE(Panel(VARIATION).GetHolder(0)->motive.IsEmpty());
}

TEST_F(EffectPanels, AHolderDroppedOnItsOwnPanelIsDevelopedFromACopy)
{
    const TMotive source = MakeMotive(C_MAJOR, TWO_FOUR, 0, {{0, 20, 120}, {120, 24, 120}});
    Drop(SEQUENCE_UP, source);
    const std::vector<int> second = Pitches(Result(SEQUENCE_UP, 1));
    // The three results lie 1, 2 and 3 steps above the source, so the second is 20 + 2 and 24 + 2.
    ASSERT_EQ(second, (std::vector<int>{22, 26}));
    DropHandle(SEQUENCE_UP, Panel(SEQUENCE_UP).GetHolder(1)->handle);
    EXPECT_EQ(Pitches(Result(SEQUENCE_UP, 0)), (std::vector<int>{23, 27}));
    // The dropped holder is itself the second target and is overwritten with 24, 28 before the
    // third result is written. Without a copy, the third would be built on that and come out as
    // 27, 31 instead of 22 + 3 and 26 + 3.
    EXPECT_EQ(Pitches(Result(SEQUENCE_UP, 2)), (std::vector<int>{25, 29}));
}

TEST_F(EffectPanels, AResultDraggedByItsHandleOntoATabIsDevelopedThere)
{
    Drop(SEQUENCE_UP, MakeMotive(C_MAJOR, TWO_FOUR, 0, {{0, 20, 120}, {120, 24, 120}}));
    TRawPanel* result = Panel(SEQUENCE_UP).GetHolder(0);
    TPanelChooser* repeatTab = area->GetTab(TAB_OF_PANEL[REPEAT]);
    // Press on the handle, move over the tab, release there.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 20), result->handle->mapToGlobal(QPointF(5, 20)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // Sent to the handle directly. The drag then belongs to TDragManager, which is given global
    // positions for the move and the release.
    QApplication::sendEvent(result->handle, &press);
    ASSERT_TRUE(TDragManager::IsDragging());
    const QPoint onTab = repeatTab->mapToGlobal(QPoint(10, 10));
    EXPECT_TRUE(TDragManager::DragMove(onTab));
    EXPECT_TRUE(TDragManager::Drop(onTab));
    EXPECT_TRUE(repeatTab->IsDown());
    EXPECT_FALSE(area->GetTab(TAB_OF_PANEL[SEQUENCE_UP])->IsDown());
    EXPECT_TRUE(Panel(REPEAT).isVisible());
    EXPECT_FALSE(Panel(SEQUENCE_UP).isVisible());
    // The dragged result is 21, 25, one step above the first source. Repeat gives it at the same
    // height, then seven steps lower and seven steps higher.
    EXPECT_EQ(Pitches(Result(REPEAT, 0)), (std::vector<int>{21, 25}));
    EXPECT_EQ(Pitches(Result(REPEAT, 1)), (std::vector<int>{14, 18}));
    EXPECT_EQ(Pitches(Result(REPEAT, 2)), (std::vector<int>{28, 32}));
    // Anything but a drag handle is refused, and its drop changes nothing.
    TPanelChooser* otherTab = area->GetTab(TAB_OF_PANEL[OTHER]);
    // The tab bar is a plain widget. The drop is called even after the refusal, so it has to check
    // what it is given by itself and not rely on the drag-over answer.
    EXPECT_FALSE(area->GetGroup().HandleDragOver(otherTab, tabBar, {}));
    area->GetGroup().HandleDragDrop(otherTab, tabBar, {});
    EXPECT_FALSE(otherTab->IsDown());
    EXPECT_TRUE(Result(OTHER, 0).IsEmpty());
}

TEST_F(EffectPanels, PlayQueuesOnlyResultsWithNotesInOrder)
{
    // A one-note source leaves the piece results empty.
    Drop(PIECE, MakeMotive(C_MAJOR, TWO_FOUR, 0, {{0, 20, 120}}));
    TEffectMotivePanel& piece = Panel(PIECE);
    delivered::Click(piece.GetPlayButton(0));
    delivered::Click(piece.GetPlayAllButton());
    EXPECT_TRUE(player.CopySchedule().empty());

    Drop(REPEAT, MakeMotive(C_MAJOR, TWO_FOUR, 0, {{0, 20, 120}}));
    TEffectMotivePanel& repeat = Panel(REPEAT);
    // Leaves a gap between two results with notes, which "play all" has to pass over without
    // stopping.
    repeat.GetHolder(1)->ClearNotes();
    delivered::Click(repeat.GetPlayAllButton());
    // A result can queue several units in a row, so runs with the same listener are folded into
    // one entry, and units without a listener are skipped. What remains is the order in which the
    // canvases sound.
    std::vector<TMotivePlayerListener*> order;
    for (const TPlayUnit& unit : player.CopySchedule())
        if (unit.listener != nullptr && (order.empty() || order.back() != unit.listener))
            order.push_back(unit.listener);
    EXPECT_EQ(order, (std::vector<TMotivePlayerListener*>{repeat.GetHolder(0)->canvas, repeat.GetHolder(2)->canvas}));
}

TEST_F(EffectPanels, APlayButtonIsCheckedWhileItsResultSounds)
{
    TEffectMotivePanel& panel = Panel(SEQUENCE_DOWN);
    TRawPanel* holder = panel.GetHolder(2);
    // Calls the holder as playback would, without the player, so only the link from holder to
    // button is tested. The button next to it must not change.
    holder->ShowPlaybackStarted();
    EXPECT_TRUE(panel.GetPlayButton(2)->IsChecked());
    EXPECT_FALSE(panel.GetPlayButton(1)->IsChecked());
    holder->ShowPlaybackStopped();
    EXPECT_FALSE(panel.GetPlayButton(2)->IsChecked());
}

TEST_F(EffectPanels, MoreStoresTheShownResultsThenShowsNewOnes)
{
    const TMotive source = MakeMotive(C_MAJOR, TWO_FOUR, 0, {{0, 20, 60}, {60, 22, 60}, {120, 24, 120}});
    for (int panel : {VARIATION, PIECE, RHYTHM}) {
        SCOPED_TRACE(panel);
        Drop(panel, source);
        std::vector<TMotive> before;
        // Taken before the click, because the holders are overwritten by the new results.
        for (int i = 0; i < RESULT_COUNT; ++i)
            before.push_back(Result(panel, i));
        delivered::Click(Panel(panel).GetMoreButton());
        for (int i = 0; i < RESULT_COUNT; ++i) {
            const auto& history = Panel(panel).GetHolder(i)->canvas->GetHistory();
            ASSERT_FALSE(history.empty());
            // The last entry of the history is the result that was shown just before the click, so
            // going back returns to it.
            EXPECT_TRUE(history.back() == before[static_cast<std::size_t>(i)]);
            EXPECT_FALSE(Result(panel, i).notes.empty());
        }
    }
}

TEST_F(EffectPanels, RelativeResultsWaitForChordsThenShareThem)
{
    const TMotive plain = MakeMotive(C_MAJOR, TWO_FOUR, 0, {{0, 20, 60}, {60, 22, 60}, {120, 24, 120}});
    // Without chords on the source there is no harmony to develop under, so all three holders show
    // the source itself.
    Drop(REL_RHYTHM, plain);
    auto& panel = dynamic_cast<THarmEffectPanel&>(Panel(REL_RHYTHM));
    for (int i = 0; i < RESULT_COUNT; ++i)
        EXPECT_TRUE(Result(REL_RHYTHM, i) == plain);
    // "more" does nothing while the first result has no chords.
    panel.Regenerate();
    EXPECT_TRUE(Result(REL_RHYTHM, 0) == plain);
    EXPECT_TRUE(Panel(REL_RHYTHM).GetHolder(0)->canvas->GetHistory().empty());

    // The user presses the second result and commits a chord on it.
    TUMotiveCanvas* pressed = panel.GetHolder(1)->canvas;
    // Follows the order of a real edit: the snapshot is stored while the old notes are still
    // there, and only then does the start of the edit clear all three results.
    pressed->PushSnapshot();
    panel.HandleEditStarting(pressed);
    for (int i = 0; i < RESULT_COUNT; ++i)
        EXPECT_TRUE(Result(REL_RHYTHM, i).notes.empty());
    const TMotive harmonised = Harmonised(plain);
    // Chords are set on the pressed canvas alone. HandleChordsChanged then carries them to the
    // other two holders and fills all three with notes.
    pressed->motive->SetChords(harmonised.chords);
    panel.HandleChordsChanged(pressed);
    for (int i = 0; i < RESULT_COUNT; ++i) {
        const TMotive& result = Result(REL_RHYTHM, i);
        EXPECT_TRUE(
            std::equal(result.chords.begin(), result.chords.end(), harmonised.chords.begin(), harmonised.chords.end()));
        EXPECT_FALSE(result.notes.empty());
    }
    // New period settings forget the analysis: "more" does nothing.
    UsePeriod(C_MAJOR, TWO_FOUR, 0);
    // The first result now has chords, so the earlier reason for doing nothing is gone. If the
    // motive still stays unchanged, it is because the analysis was cleared with the period
    // settings.
    Panel(REL_RHYTHM).GetHolder(0)->SetMotive(harmonised);
    panel.Regenerate();
    EXPECT_TRUE(Result(REL_RHYTHM, 0) == harmonised);
}

TEST_F(EffectPanels, ScreenshotOfAPanelWithThreeResults)
{
    UsePeriod(G_MINOR, TWO_FOUR, 60);
    Drop(REL_SEQUENCE_UP,
         Harmonised(MakeMotive(G_MINOR, TWO_FOUR, 60, {{180, 21, 60}, {240, 24, 60}, {300, 23, 60}, {360, 22, 60}})));
    TEffectMotivePanel& panel = Panel(REL_SEQUENCE_UP);
    panel.GetHolder(1)->ShowPlaybackStarted();
    // Lets pending layout and paint events run before the window is captured.
    QApplication::processEvents();
    const QImage shot = window.grab().toImage();
    shot.save(QString(MORVANE_BUILD_DIR) + "/effect_panel.png");
    // Every holder's staff shows notes: dark pixels in the notation area.
    for (int i = 0; i < RESULT_COUNT; ++i) {
        // The canvas's place is relative to its holder and the holder's to the panel, so both
        // offsets are added to find it in the picture of the window.
        const QRect place = panel.GetHolder(i)->canvas->geometry().translated(panel.GetHolder(i)->pos() + panel.pos());
        // Counts pixels darker than gray 80, leaving out the leftmost 40 columns and the rows from
        // 150 down.
        int dark = 0;
        for (int y = place.top(); y < place.top() + 150; ++y)
            for (int x = place.left() + 40; x < place.right(); ++x)
                if (qGray(shot.pixel(x, y)) < 80)
                    ++dark;
        EXPECT_GT(dark, 200) << "holder " << i;
    }
}

// Each panel's results as the user meets them: the source dropped on each
// tab in turn, and "more" pressed where the panel has it. Every holder shows
// a motive a document may hold, and no draw broke that rule, not even one
// drawn again (RejectedResultCount).
class PanelResults : public EffectPanels
{
protected:
    // FindMotiveFault returns null for a legal motive. That is turned into an empty string, since
    // a std::string cannot be built from null, and a failure then prints the fault's own text.
    void ExpectOnlyMotivesADocumentMayHold(int panel, const std::string& what)
    {
        for (int i = 0; i < RESULT_COUNT; ++i) {
            const char* fault = FindMotiveFault(Result(panel, i));
            EXPECT_EQ(std::string(fault ? fault : ""), "") << what << ", result " << i;
        }
    }
};

TEST_F(PanelResults, EveryPanelOffersOnlyMotivesADocumentMayHold)
{
    std::vector<TSourceCase> cases = SourceCases();
    const std::vector<TSourceCase> held = HeldSourceCases();
    cases.insert(cases.end(), held.begin(), held.end());
    for (const TSourceCase& c : cases) {
        UsePeriod(c.key, c.meter, c.upbeat);
        const TMotive plain = MakeMotive(c.key, c.meter, c.upbeat, c.notes);
        // A faulty source would cause rejections by itself, and the count below could no longer be
        // blamed on the panels.
        ASSERT_EQ(FindMotiveFault(plain), nullptr) << c.name;
        for (unsigned seed = 1; seed <= 8; ++seed) {
            // Set once for each pass, before the chords are chosen, so the draws of a panel depend
            // on the panels before it. To repeat a failure, run the pass from its first panel.
            SeedRandom(seed);
            const TMotive source = Harmonised(plain);
            for (int panel = 0; panel < TDevelopmentArea::PANEL_COUNT; ++panel) {
                const std::string what = c.name + ", "
                                         + bundle.GetText(DEVELOPMENT_METHODS[static_cast<std::size_t>(panel)].caption)
                                         + ", seed " + std::to_string(seed);
                // Read before the drop and compared after "more", so it covers both. The check of
                // the holders is not enough: a refused result leaves the older legal motive on
                // show, and only the count gives it away.
                const int rejected = RejectedResultCount();
                Drop(panel, source);
                ExpectOnlyMotivesADocumentMayHold(panel, what);
                // Some panels, such as SEQUENCE_UP, have no such button and return null; for them
                // the drop is the whole test.
                if (TFlatButtonWithID* more = Panel(panel).GetMoreButton()) {
                    delivered::Click(more);
                    ExpectOnlyMotivesADocumentMayHold(panel, what + ", more");
                }
                EXPECT_EQ(RejectedResultCount() - rejected, 0)
                    << what << ": results broke the rule (drawn again or refused)";
            }
        }
    }
}

} // namespace
