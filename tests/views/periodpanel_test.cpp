/*
 * Tests the strip that shows a whole period: the key box, then header cells and motive cells side
 * by side on an inner panel that a scroll bar moves. Build makes the fixture's strip from period
 * data, and Cells gives its motive cells in period order. The tests then press bars, call the
 * strip's handlers or run the player tick by tick, and compare positions, lights, selection and
 * the queued or recorded playback. The last test swaps the period in a standing strip and demands
 * the same result as a newly made one.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <set>

#include "model/messagebundle.h"
#include "notation_support.h"
#include "strip_support.h"
#include "views/navigationtree.h"
#include "views/notepainter.h"

namespace {

class TScrollLog : public TPeriodPanelScrollerListener
{
public:
    void NotifyScrolled() override { ++scrolls; }
    int scrolls = 0;
};

// The tests use this to make motives complete: a chord at 0 is enough without an upbeat, while one
// with an upbeat of 60 gets chords at 0 and 60.
TChord ChordAt(int time)
{
    TChord chord = MakeTonicThreeChord();
    chord.time = time;
    return chord;
}

// Gives every motive of the period one note, step 14 + its place in
// period order, so that the played keys tell the motives apart.
void NumberMotives(TPeriodData& period)
{
    // The step rises by one from motive to motive, so eight motives get 14 to 21 and a correct
    // playing order shows as rising keys.
    int step = 14;
    for (auto& sentence : period.sentences)
        for (auto& phrase : sentence.phrases)
            for (auto& motive : phrase.motives)
                motive.notes.push_back(TNote(0, step++, 120));
}

// Asks the painter for the width instead of fixing a number, since it depends on the key signature
// and the measure. The key box is 2 pixels wider than this.
int StaffHeadWidth(const TKey& key, const TMeasure& measure)
{
    TCustomBitmap* notation = TMotiveCanvas::SharedNotation();
    TBasePainter painter(&notation->Canvas(), notation->Width(), notation->Height());
    return painter.GetStaffHeadWidth(key.GetSign(), measure);
}

} // namespace

using PeriodStrip = StripTest;

TEST_F(PeriodStrip, TheDefaultPeriodStandsInPeriodOrder)
{
    TPeriodData period = MakeDefaultPeriod();
    TPeriodPanel& panel = Build(period);
    const int key = StaffHeadWidth(period.key, period.measure) + 2;

    EXPECT_EQ(panel.GetKeyBox()->geometry(), QRect(0, 49, key, 153));
    // The default period has 1 + 2 + 4 = 7 header cells of 23 pixels and 8 motive cells of 235, so
    // 161 + 1880 = 2041 pixels follow the key box.
    EXPECT_EQ(panel.GetContentWidth(), key + 2041);
    EXPECT_EQ(panel.GetInnerPanel()->geometry(), QRect(0, 0, key + 2041, 229));
    // The bar stands 10 pixels below the 229 pixel cells, and 239 + 16 gives the panel height of
    // 255.
    EXPECT_EQ(panel.GetScrollBar()->geometry(), QRect(0, 239, 856, 16));
    EXPECT_EQ(TPeriodPanel::GetPanelHeight(), 255);

    const auto cells = Cells();
    ASSERT_EQ(cells.size(), 8u);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        EXPECT_EQ(cells[i]->GetCanvas()->canvasNumber, 48 + static_cast<int>(i));
        EXPECT_EQ(cells[i]->sentenceMark, i < 4 ? 1 : 2);
        // The index splits into sentence, phrase and motive: cell 6 is sentence 6 / 4 = 1, phrase
        // 6 / 2 % 2 = 1, motive 6 % 2 = 0.
        EXPECT_EQ(cells[i]->GetMotive(), &period.sentences[i / 4].phrases[i / 2 % 2].motives[i % 2]);
    }

    // Entries in tree order: period, sentence, phrase, two motives, phrase,
    // two motives, then the second sentence alike.
    const std::vector<int> lefts{key,        key + 23,   key + 46,   key + 69,   key + 304,
                                 key + 539,  key + 562,  key + 797,  key + 1032, key + 1055,
                                 key + 1078, key + 1313, key + 1548, key + 1571, key + 1806};
    // Each left edge is the one before plus the width of that entry: a motive cell at key + 304
    // puts the next header at key + 539, and that header puts its first motive at key + 562.
    for (std::size_t i = 0; i < lefts.size(); ++i)
        EXPECT_EQ(panel.GetView().GetMotiveCellLeft(static_cast<int>(i)), lefts[i]) << i;
    // Fifteen entries are numbered 0 to 14, so 15 is the first index past the end; it and a
    // negative index both give -1.
    EXPECT_EQ(panel.GetView().GetMotiveCellLeft(15), -1);
    EXPECT_EQ(panel.GetView().GetMotiveCellLeft(-1), -1);
    EXPECT_EQ(cells[0]->geometry(), QRect(key + 69, 0, 235, 229));

    // The structure as the structure tree reads it.
    EXPECT_EQ(panel.GetSentenceCount(), 2);
    EXPECT_EQ(panel.GetPhraseLeft(1, 0), key + 1055);
    EXPECT_EQ(panel.GetPhraseMark(1, 1), 11);
    EXPECT_EQ(panel.GetMotiveLeft(1, 1, 1), key + 1806);
    EXPECT_EQ(panel.GetMotiveLeft(2, 0, 0), -1);

    // Phrases are counted through the whole period here, so 3 is the second phrase of the second
    // sentence and 4 is out of range.
    EXPECT_EQ(panel.GetView().GetPhrasePlayPanel(3),
              panel.GetView().sentences[1].phrases[1].headerCell->GetPlayPanel());
    EXPECT_EQ(panel.GetView().GetPhrasePlayPanel(4), nullptr);
}

TEST_F(PeriodStrip, CellsAreCollectedOnceInOrderAndFoundByIdentity)
{
    // The phrases hold 2, 3 and 1 motives, so an index worked out from a regular shape would pick
    // the wrong cell.
    TPeriodData period = MakePeriod({{{2, 5}, {3, 6}}, {{1, 7}}}, TKey(0, false), TMeasure(3, 120), 0);
    TPeriodPanel& panel = Build(period);
    const auto first = panel.GetView().CollectMotiveCells();
    ASSERT_EQ(first.size(), 6u);
    EXPECT_EQ(first[2]->GetMotive(), &period.sentences[0].phrases[1].motives[0]);
    EXPECT_EQ(first[5]->GetMotive(), &period.sentences[1].phrases[0].motives[0]);
    // A second collection must equal the first; cells appended to an old list would show up here
    // as duplicates.
    EXPECT_EQ(panel.GetView().CollectMotiveCells(), first);

    EXPECT_EQ(panel.GetView().FindMotiveCell(&period.sentences[0].phrases[1].motives[2]), first[4]);
    // The copy has the same content at another address, and the search goes by address, so it
    // finds nothing.
    const TMotive copy = period.sentences[0].phrases[1].motives[2];
    EXPECT_EQ(panel.GetView().FindMotiveCell(&copy), nullptr);
}

TEST_F(PeriodStrip, NeighbourKinds)
{
    // One row of the table. In these rows kinds 2 and 4 connect to the previous cell, 3 does not
    // connect, and 0 and 1 belong to the first motive with and without an upbeat.
    struct TCase
    {
        const char* name;
        short upbeat;
        // Which cells of the default shape have both chords.
        std::vector<int> complete;
        int cell;
        std::uint8_t kind;
        // The cell the pair connects to and the previous cell; -1 none.
        int connected;
        // Kept apart from the connected cell because an incomplete previous motive is still
        // reported as the previous one, though nothing connects to it.
        int previous;
    };
    // With two motives in each phrase and two phrases in each sentence, cell 2 opens a new phrase,
    // while cell 3 ends the first sentence and cell 4 opens the second.
    const std::vector<TCase> cases{
        {"first motive with an upbeat", 60, {}, 0, 0, -1, -1},
        {"first motive without one", 0, {}, 0, 1, -1, -1},
        {"same sentence, complete", 60, {0}, 1, 4, 0, 0},
        {"same sentence, incomplete", 60, {}, 1, 3, -1, 0},
        {"across sentences with an upbeat, complete", 60, {3}, 4, 2, 3, 3},
        {"across sentences with an upbeat, incomplete", 60, {}, 4, 3, -1, 3},
        {"across sentences without an upbeat", 0, {3}, 4, 3, -1, 3},
        {"across phrases of one sentence", 0, {1}, 2, 4, 1, 1},
    };
    for (const TCase& c : cases) {
        TPeriodData period =
            MakePeriod({{{2, 5}, {2, 6}}, {{2, 10}, {2, 11}}}, TKey(-2, true), TMeasure(2, 120), c.upbeat);
        TPeriodPanel& panel = Build(period);
        const auto cells = Cells();
        // A motive of two measures also gets a chord where the upbeat ends. Without it the motive
        // would count as incomplete and the pair would not connect.
        for (const int i : c.complete) {
            TMotive& motive = *cells[i]->GetMotive();
            motive.chords = {ChordAt(0)};
            if (motive.GetMeasureCount() == 2)
                motive.chords.push_back(ChordAt(c.upbeat));
        }
        const TMotiveAndListenerPair pair = panel.GetNeighbourContext(cells[c.cell]->GetMotive());
        EXPECT_EQ(pair.kind, c.kind) << c.name;
        EXPECT_EQ(pair.motive, c.connected < 0 ? nullptr : cells[c.connected]->GetMotive()) << c.name;
        // The canvas is cast to its listener base before the comparison, as the pair holds it
        // under that type.
        EXPECT_EQ(pair.listener,
                  c.connected < 0 ? nullptr : static_cast<TMotivePlayerListener*>(cells[c.connected]->GetCanvas()))
            << c.name;
        EXPECT_EQ(pair.previousMotive, c.previous < 0 ? nullptr : cells[c.previous]->GetMotive()) << c.name;
    }
}

TEST_F(PeriodStrip, AMotiveOutsideTheStripFollowsTheSelectedCell)
{
    TPeriodData period = MakeDefaultPeriod();
    TPeriodPanel& panel = Build(period);
    const auto cells = Cells();
    // This motive belongs to no cell, so the strip has no place for it and takes the selected cell
    // as the one before it.
    TMotive outside(period.key, period.measure, 60);

    EXPECT_EQ(panel.GetNeighbourContext(&outside).kind, 3) << "no selected cell";

    TMotive& last = *cells[3]->GetMotive();
    // The press alone selects; the selection does not wait for a release.
    UMotiveCanvasTest::Press(*cells[3]->GetSelectionPanel(), 5, 5);
    EXPECT_EQ(panel.GetSelectedCell(), cells[3]);
    EXPECT_EQ(panel.GetNeighbourContext(&outside).kind, 3) << "incomplete selected cell";

    last.chords = {ChordAt(0), ChordAt(60)};
    TMotiveAndListenerPair pair = panel.GetNeighbourContext(&outside);
    EXPECT_EQ(pair.kind, 2) << "the selected cell ends its sentence";
    EXPECT_EQ(pair.motive, &last);
    EXPECT_EQ(pair.listener, static_cast<TMotivePlayerListener*>(cells[3]->GetCanvas()));
    // Unlike a motive inside the strip, an outside one gets no previous motive even when it
    // connects.
    EXPECT_EQ(pair.previousMotive, nullptr);

    TMotive& inner = *cells[2]->GetMotive();
    inner.chords = {ChordAt(0), ChordAt(60)};
    // Cell 2 has cell 3 after it in the same sentence, so the kind changes from 2 to 4 although
    // both cells are complete.
    UMotiveCanvasTest::Press(*cells[2]->GetSelectionPanel(), 5, 5);
    pair = panel.GetNeighbourContext(&outside);
    EXPECT_EQ(pair.kind, 4);
    EXPECT_EQ(pair.motive, &inner);
}

TEST_F(PeriodStrip, PlayingASentenceHeaderPlaysItsCellsBackToBackAndLightsEachInTurn)
{
    TPeriodData period = MakePeriod({{{2, 5}, {2, 6}}, {{2, 10}, {2, 11}}}, TKey(0, false), TMeasure(2, 120), 0);
    // The notes go in before the strip is built, so its cells show and play the numbered motives
    // from the start.
    NumberMotives(period);
    TPeriodPanel& panel = Build(period);
    const auto cells = Cells();

    TPlayPanel& header = *panel.GetView().sentences[1].headerCell->GetPlayPanel();
    UMotiveCanvasTest::Press(header, 5, 5);
    UMotiveCanvasTest::Release(header, 5, 5);

    // Which cells are lit after every tick, as runs of the same state.
    std::vector<std::vector<int>> lit;
    for (int tick = 0; tick < 5000 && player.GetTimer()->IsRunning(); ++tick) {
        Tick();
        std::vector<int> now;
        for (std::size_t i = 0; i < cells.size(); ++i)
            if (cells[i]->GetPlayPanel()->IsHighlighted())
                now.push_back(static_cast<int>(i));
        // Only a change of state is stored, so a motive that lasts hundreds of ticks leaves one
        // entry.
        if (lit.empty() || lit.back() != now)
            lit.push_back(now);
    }
    QCoreApplication::sendPostedEvents(&relay);
    EXPECT_FALSE(header.IsHighlighted()) << "a header's bar is never lit";
    // Between two motives a tick may show both or neither; only the order of
    // single lights matters.
    std::vector<int> singles;
    for (const auto& state : lit)
        if (state.size() == 1 && (singles.empty() || singles.back() != state[0]))
            singles.push_back(state[0]);
    EXPECT_EQ(singles, (std::vector<int>{4, 5, 6, 7}));
    // Stricter than the order above: in no recorded state may two cells be lit together.
    for (const auto& state : lit)
        EXPECT_LE(state.size(), 1u);
    for (TUMotiveSet* cell : cells)
        EXPECT_FALSE(cell->GetPlayPanel()->IsHighlighted());

    // The melody: the four notes of the second sentence in order, nothing of
    // the first sentence.
    std::vector<int> keys;
    for (const auto& message : recorder.Messages())
        if (message.bytes.size() == 3 && message.bytes[0] == (0x90 | CHANNEL_MELODY) && message.bytes[2] > 0)
            keys.push_back(message.bytes[1]);
    ASSERT_EQ(keys.size(), 4u);
    // Sorted order alone would accept equal neighbours. Together with the next check it demands
    // strictly rising keys, as the numbered motives give.
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end());
}

TEST_F(PeriodStrip, PlayRequestsQueueTheirMotivesAndRejectIndicesOutside)
{
    TPeriodData period = MakeDefaultPeriod();
    TPeriodPanel& panel = Build(period);
    struct TCase
    {
        const char* name;
        std::function<void()> play;
        std::size_t motives;
    };
    // The index counts the whole period at its own level, so the last valid ones are sentence 1,
    // phrase 3 and cell 7. One step outside on either side must queue nothing.
    const std::vector<TCase> cases{
        {"period", [&] { panel.PlayPeriod(); }, 8},
        {"sentence 1", [&] { panel.PlaySentence(1); }, 4},
        {"phrase 3", [&] { panel.PlayPhrase(3); }, 2},
        {"cell 7", [&] { panel.PlayCell(7); }, 1},
        {"cell 8", [&] { panel.PlayCell(8); }, 0},
        {"cell -1", [&] { panel.PlayCell(-1); }, 0},
        {"phrase 4", [&] { panel.PlayPhrase(4); }, 0},
        {"phrase -1", [&] { panel.PlayPhrase(-1); }, 0},
        {"sentence 2", [&] { panel.PlaySentence(2); }, 0},
        {"sentence -1", [&] { panel.PlaySentence(-1); }, 0},
        {"a foreign header",
         [&] {
             TColoredBoxSet other(nullptr, 1, 1);
             panel.PlayNode(&other);
         },
         0},
    };
    for (const TCase& c : cases) {
        // Empties what the case before has queued, or its listeners would be counted again.
        player.Stop();
        c.play();
        // Every queued motive ends with its listener's finish: count the
        // distinct canvases in the schedule.
        std::vector<TMotivePlayerListener*> listeners;
        // No tick runs between the request and this copy, so the whole request is still in the
        // schedule. Several units may name the same canvas, hence the search before adding.
        for (const TPlayUnit& unit : player.CopySchedule())
            if (unit.listener != nullptr
                && std::find(listeners.begin(), listeners.end(), unit.listener) == listeners.end())
                listeners.push_back(unit.listener);
        EXPECT_EQ(listeners.size(), c.motives) << c.name;
    }
    player.Stop();
}

TEST_F(PeriodStrip, ScrollingIsClampedAndOnlyRealMovesNotify)
{
    TPeriodData period = MakeDefaultPeriod();
    TPeriodPanel& panel = Build(period);
    TScrollLog log;
    panel.SetScrollerListener(&log);
    const int content = panel.GetContentWidth();

    EXPECT_FALSE(panel.SetScrollPosition(0));
    // A new strip stands at 0 and -1 is clamped to 0, so neither call moves anything or tells the
    // listener.
    EXPECT_FALSE(panel.SetScrollPosition(-1));
    EXPECT_EQ(log.scrolls, 0);

    EXPECT_TRUE(panel.SetScrollPosition(300));
    EXPECT_EQ(panel.GetInnerPanel()->x(), -300);
    EXPECT_EQ(log.scrolls, 1);
    EXPECT_FALSE(panel.SetScrollPosition(300));
    EXPECT_EQ(log.scrolls, 1);

    // Beyond the end: the thumb stops with the last 49 pixels of the content
    // at the strip's left edge.
    panel.SetScrollPosition(content + 1000);
    // With a content width of key + 2041 the furthest position is key + 1992.
    EXPECT_EQ(panel.GetInnerPanel()->x(), -(content - 49));
    panel.SetScrollPosition(-500);
    EXPECT_EQ(panel.GetInnerPanel()->x(), 0);

    panel.HandleNodeChosen(panel.GetView().GetMotiveCellLeft(9));
    EXPECT_EQ(panel.GetInnerPanel()->x(), -panel.GetView().GetMotiveCellLeft(9));
    panel.ScrollToMotive(15);
    EXPECT_EQ(panel.GetInnerPanel()->x(), -panel.GetView().GetMotiveCellLeft(9)) << "past the end: ignored";

    // A cell that starts playing out of sight comes to the left edge.
    const auto cells = Cells();
    panel.SetScrollPosition(0);
    // At position 0 the strip shows 856 pixels, while cell 6 starts at key + 1571, so it has to be
    // brought into sight.
    cells[6]->ShowPlaybackStarted();
    EXPECT_EQ(panel.GetInnerPanel()->x(), -cells[6]->x());
    cells[6]->ShowPlaybackStarted();
    // Cell 5 spans key + 1313 to key + 1548, which now lies wholly left of the view, so the strip
    // scrolls back as well as forward.
    cells[5]->ShowPlaybackStarted();
    EXPECT_EQ(panel.GetInnerPanel()->x(), -cells[5]->x());

    // While the floating window is shown the bar lights but nothing moves.
    service.floatingFormVisible = true;
    cells[0]->ShowPlaybackStarted();
    EXPECT_TRUE(cells[0]->GetPlayPanel()->IsHighlighted());
    EXPECT_EQ(panel.GetInnerPanel()->x(), -cells[5]->x());

    // The edited motive's canvas beside the floating window: its left edge
    // at the given screen x.
    const int screenX = panel.mapToGlobal(QPoint(0, 0)).x() + 120;
    // The canvas begins 11 pixels inside its cell, behind the drag handle, and it is the canvas
    // that must land on the given x.
    panel.ScrollControlToScreenX(cells[4], screenX);
    EXPECT_EQ(cells[4]->GetCanvas()->mapToGlobal(QPoint(0, 0)).x(), screenX);
}

TEST_F(PeriodStrip, TheStructureTreeShowsTheStripAndAClickOnANodeScrollsToItsCell)
{
    TPeriodData period = MakeDefaultPeriod();
    TPeriodPanel& panel = Build(period);
    TEngMessageBundle bundle;
    TNavigationTree tree(nullptr, &bundle);
    tree.resize(150, 255);
    tree.show();
    // The tree reads its structure from the strip, and the strip in turn listens for the chosen
    // node; both links are needed for a click to scroll.
    tree.SetListener(&panel);
    tree.Rebuild(&panel);

    // The second sentence's second phrase, found by walking the tree.
    QTreeWidgetItem* phrase = tree.topLevelItem(0)->child(1)->child(1);
    ASSERT_NE(phrase, nullptr);
    // A node carries the x of its cell in the strip. Entry 12 is the header of the second
    // sentence's second phrase, at key + 1548.
    EXPECT_EQ(TNavigationTree::GetHolder(phrase)->value, panel.GetView().GetMotiveCellLeft(12));
    // Brings the row into the viewport first; the rectangle of a row out of sight would put the
    // click outside the visible area.
    tree.scrollToItem(phrase);
    const QPointF position = tree.visualItemRect(phrase).center();
    // A tree widget takes mouse events on its viewport, and visualItemRect is given in the
    // viewport's coordinates too.
    UMotiveCanvasTest::Press(*tree.viewport(), position.x(), position.y());
    UMotiveCanvasTest::Release(*tree.viewport(), position.x(), position.y());
    EXPECT_EQ(panel.GetInnerPanel()->x(), -panel.GetView().GetMotiveCellLeft(12));
}

TEST_F(PeriodStrip, OneCellIsSelectedAtATime)
{
    TPeriodData period = MakeDefaultPeriod();
    TPeriodPanel& panel = Build(period);
    const auto cells = Cells();
    UMotiveCanvasTest::Press(*cells[1]->GetSelectionPanel(), 5, 5);
    UMotiveCanvasTest::Press(*cells[5]->GetSelectionPanel(), 5, 5);
    EXPECT_EQ(panel.GetSelectedCell(), cells[5]);
    for (std::size_t i = 0; i < cells.size(); ++i)
        EXPECT_EQ(cells[i]->GetSelectionPanel()->IsSelected(), i == 5) << i;
    // An edit about to start takes the selection over just as a press does, and cell 5 loses it.
    cells[2]->HandleEditStarting(cells[2]->GetCanvas());
    EXPECT_EQ(panel.GetSelectedCell(), cells[2]);
    EXPECT_FALSE(cells[5]->GetSelectionPanel()->IsSelected());
    // Cell 2 is already selected, so this press switches it off and leaves the strip without a
    // selected cell.
    UMotiveCanvasTest::Press(*cells[2]->GetSelectionPanel(), 5, 5);
    EXPECT_EQ(panel.GetSelectedCell(), nullptr);
    for (TUMotiveSet* cell : cells)
        EXPECT_FALSE(cell->GetSelectionPanel()->IsSelected());
}

TEST_F(PeriodStrip, ModesReachEveryCanvasOfTheStripAndNoOther)
{
    TPeriodData period = MakeDefaultPeriod();
    TPeriodPanel& panel = Build(period);
    TMotive lone(period.key, period.measure, 60);
    // This canvas shares the service with the strip but does not stand in it. It would change too
    // if the modes were kept in the service.
    TUMotiveCanvas other(nullptr, &service, &lone);
    panel.HandleChordModeChosen(1);
    panel.HandleNoteModeChosen(5);
    panel.HandleRhythmModeChosen(2);
    for (TUMotiveSet* cell : Cells()) {
        EXPECT_EQ(cell->GetCanvas()->GetChordMode(), 1);
        EXPECT_EQ(cell->GetCanvas()->GetNoteMode(), 5);
        EXPECT_EQ(cell->GetCanvas()->GetRhythmMode(), 2);
    }
    EXPECT_EQ(other.GetChordMode(), 0);
    EXPECT_EQ(other.GetRhythmMode(), 0);
}

TEST_F(PeriodStrip, OnlyOneCanvasKeepsAnInsertPosition)
{
    TPeriodData period = MakeDefaultPeriod();
    TPeriodPanel& panel = Build(period);
    const auto cells = Cells();
    // Every canvas gets a position first, so that the notice from cell 3 has something to clear in
    // the others. A negative position means none.
    for (TUMotiveSet* cell : cells)
        cell->GetCanvas()->SetInsertPosition(120);
    cells[3]->HandleInsertPositionMoved(cells[3]->GetCanvas());
    for (std::size_t i = 0; i < cells.size(); ++i)
        EXPECT_EQ(cells[i]->GetCanvas()->GetInsertPosition() >= 0, i == 3) << i;
    (void)panel;
}

TEST_F(PeriodStrip, DestroyingTheStripStopsPlaybackAndForgetsItsCanvases)
{
    TPeriodData period = MakeDefaultPeriod();
    NumberMotives(period);
    Build(period);
    strip->PlayPeriod();
    // One tick gets playback under way, so the strip goes while its canvases are still named in
    // the schedule.
    Tick();
    strip.reset();
    // The relay holds a plain pointer to the strip, which would dangle after the reset.
    relay.strip = nullptr;
    EXPECT_FALSE(player.GetTimer()->IsRunning());
    // Units may stay in the schedule after the stop, but none may still point to a canvas that is
    // gone.
    for (const TPlayUnit& unit : player.CopySchedule())
        EXPECT_EQ(unit.listener, nullptr);
}

TEST_F(PeriodStrip, AStripOfManyMotivesBuildsAndScrolls)
{
    // 8 sentences of 4 phrases of 4 motives make 128 cells, numbered from 48 to 175.
    std::vector<TSentenceShape> shape(8, TSentenceShape(4, TPhraseShape{4, 5}));
    TPeriodData period = MakePeriod(shape, TKey(3, false), TMeasure(4, 120), 0);
    TPeriodPanel& panel = Build(period);
    const auto cells = Cells();
    ASSERT_EQ(cells.size(), 128u);
    EXPECT_EQ(cells.back()->GetCanvas()->canvasNumber, 48 + 127);
    // A sentence has 16 cells, so cell 64 opens the fifth sentence, where the mark starts again at
    // 1.
    EXPECT_EQ(cells[4 * 4 * 4]->sentenceMark, 1) << "marks run 1 to 4 and again";
    // Counts entries, headers included: 1 for the period and 8 x 21 = 168 for the sentences make
    // 169, so the last motive is entry 168.
    panel.ScrollToMotive(1 + 8 * (1 + 4 * 5) - 1);
    EXPECT_EQ(panel.GetInnerPanel()->x(), -cells.back()->x());
}

namespace {

// The default period with a few notes and chords in every motive.
void FillDefaultPeriod(TPeriodData& period)
{
    int step = 22;
    for (auto& sentence : period.sentences)
        for (auto& phrase : sentence.phrases)
            for (auto& motive : phrase.motives) {
                // The notes follow without a gap, 60 + 120 + 60 + 60 = 300, which fills an upbeat
                // of 60 and a measure of two beats of 120.
                motive.notes = {TNote(0, step, 60), TNote(60, step + 2, 120), TNote(180, step + 1, 60),
                                TNote(240, step - 1, 60)};
                motive.chords = {ChordAt(0), ChordAt(60)};
                // The step runs from 22 to 26 and starts over, so neighbouring motives look
                // different but stay within a narrow range.
                step = step == 26 ? 22 : step + 1;
            }
}

} // namespace

TEST_F(PeriodStrip, Screenshots)
{
    struct TCase
    {
        int width;
        const char* file;
    };
    // The whole strip, and the strip as wide as the main window shows it.
    for (const TCase c : {TCase{2200, "/period_strip.png"}, TCase{856, "/period_strip_window.png"}}) {
        TPeriodData period = MakeDefaultPeriod();
        FillDefaultPeriod(period);
        TPeriodPanel& panel = Build(period, c.width);
        const auto cells = Cells();
        UMotiveCanvasTest::Press(*cells[2]->GetSelectionPanel(), 5, 5);
        cells[1]->ShowPlaybackStarted();
        const QImage shot = panel.grab().toImage();
        // The picture is written to the build directory, so the test also fails when that
        // directory cannot be written to.
        EXPECT_TRUE(shot.save(QString(MORVANE_BUILD_DIR) + c.file));
        // The lit bar and the selected bar show in the picture.
        const QPoint lit = cells[1]->mapTo(&panel, QPoint(2, 10));
        // The mask drops the byte above the three colour channels, which takes no part in the
        // comparison.
        EXPECT_EQ(FromRgb(shot.pixel(lit)) & 0xFFFFFF, TColor(0xEEC580));
        const QPoint selected = cells[2]->mapTo(&panel, QPoint(5, 35));
        EXPECT_EQ(FromRgb(shot.pixel(selected)) & 0xFFFFFF, TColor(0xFFA0C0));
    }
}

namespace {

// Where the strip's controls stand and what its cells show, as a new strip
// of the period would have them.
struct TStripLayout
{
    int keyBoxWidth;
    int contentWidth;
    int scrollMaximum;
    std::vector<int> headerLefts = {};
    std::vector<QRect> cells = {};
    std::vector<const TMotive*> motives = {};
    std::vector<int> canvasNumbers = {};
    std::vector<int> sentenceMarks = {};
    // Counts the visible widgets on the inner panel, so a cell left over from a longer period and
    // not hidden makes the layouts differ.
    int children;
    // Compares member by member, so a field added later takes part by itself. Motives are compared
    // by address, which means both strips must show the same period object.
    bool operator==(const TStripLayout&) const = default;
};

TStripLayout LayoutOf(TPeriodPanel& panel)
{
    int shownChildren = 0;
    // isVisibleTo asks only about the state below the inner panel, so the count does not depend on
    // whether the window itself is on screen.
    for (const QObject* child : panel.GetInnerPanel()->children())
        if (const auto* widget = qobject_cast<const QWidget*>(child))
            shownChildren += widget->isVisibleTo(panel.GetInnerPanel()) ? 1 : 0;
    TStripLayout layout{.keyBoxWidth = panel.GetKeyBox()->width(),
                        .contentWidth = panel.GetContentWidth(),
                        .scrollMaximum = panel.GetScrollBar()->maximum(),
                        .children = shownChildren};
    // Headers are listed from the outside in: the period's, then each sentence's followed by those
    // of its phrases.
    layout.headerLefts.push_back(panel.GetView().headerCell->x());
    for (TSentenceView& sentence : panel.GetView().sentences) {
        layout.headerLefts.push_back(sentence.headerCell->x());
        for (TPhraseView& phrase : sentence.phrases)
            layout.headerLefts.push_back(phrase.headerCell->x());
    }
    for (TUMotiveSet* cell : panel.GetView().CollectMotiveCells()) {
        layout.cells.push_back(cell->geometry());
        layout.motives.push_back(cell->GetMotive());
        layout.canvasNumbers.push_back(cell->GetCanvas()->canvasNumber);
        layout.sentenceMarks.push_back(cell->sentenceMark);
    }
    return layout;
}

} // namespace

TEST_F(PeriodStrip, AnotherPeriodShowsAsInANewStripInTheControlsThatStand)
{
    TPeriodData first = MakeDefaultPeriod();
    FillDefaultPeriod(first);
    // More motives in another meter and key, then fewer in a third, then the
    // second again in the cells the third left over.
    TPeriodData second =
        MakePeriod({{{3, 5}, {2, 6}}, {{1, 10}}, {{4, 11}, {1, 5}}}, TKey(3, false), TMeasure(3, 120), 120);
    // The motive counts go from 8 to 11, down to 3 and back to 11, so the strip has to add cells,
    // put some away and take them out again.
    TPeriodData third = MakePeriod({{{3, 6}}}, TKey(-4, true), TMeasure(4, 120), 0);
    for (TPeriodData* period : {&second, &third})
        for (auto& sentence : period->sentences)
            for (auto& phrase : sentence.phrases)
                for (auto& motive : phrase.motives)
                    motive.notes.push_back(TNote(motive.GetStartTime(), 20, 60));

    TPeriodPanel& panel = Build(first);
    std::set<TUMotiveSet*> shownCells;
    for (TPeriodData* period : {&second, &third, &second}) {
        // Whatever the user left in the strip: a selection, a light, an
        // insert position, a history, other modes, a scrolled view.
        const auto before = Cells();
        // Indices 0 to 2 exist in every round, as the shortest period shown has three motives.
        UMotiveCanvasTest::Press(*before[1]->GetSelectionPanel(), 5, 5);
        before[0]->ShowPlaybackStarted();
        before[2]->GetCanvas()->SetInsertPosition(60);
        before[2]->GetCanvas()->PushSnapshot();
        panel.HandleNoteModeChosen(5);
        panel.HandleChordModeChosen(1);
        panel.HandleRhythmModeChosen(2);
        panel.SetScrollPosition(300);

        panel.ShowPeriod(*period);
        QCoreApplication::processEvents();
        // Each motive tells the canvas that shows it of its changes (until
        // the new strip below shows it too).
        for (TUMotiveSet* cell : Cells())
            EXPECT_EQ(cell->GetMotive()->listener, cell->GetCanvas());
        // Cells left over from a longer period show the next one: none is
        // made while the strip has as many.
        for (TUMotiveSet* cell : Cells()) {
            if (period == &second && shownCells.size() >= Cells().size()) {
                EXPECT_TRUE(shownCells.contains(cell));
            }
            // The set is still filling in the first round, so the check above takes effect only
            // when the second period returns and its 11 cells are all known.
            shownCells.insert(cell);
        }
        // Same width, service and period as the standing strip, so any difference comes from what
        // the reused controls kept.
        TPeriodPanel fresh(nullptr, 856, &service, period);
        fresh.resize(856, TPeriodPanel::GetPanelHeight());
        fresh.show();
        QCoreApplication::processEvents();

        EXPECT_EQ(LayoutOf(panel), LayoutOf(fresh));
        EXPECT_EQ(panel.GetScrollPosition(), 0);
        EXPECT_EQ(panel.GetInnerPanel()->x(), 0);
        EXPECT_EQ(panel.GetSelectedCell(), nullptr);
        const auto cells = Cells();
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const TUMotiveCanvas& canvas = *cells[i]->GetCanvas();
            EXPECT_FALSE(cells[i]->GetSelectionPanel()->IsSelected()) << i;
            EXPECT_FALSE(cells[i]->GetPlayPanel()->IsHighlighted()) << i;
            EXPECT_EQ(canvas.GetInsertPosition(), -1) << i;
            EXPECT_TRUE(canvas.GetHistory().empty()) << i;
            EXPECT_EQ(canvas.GetSnapshotCounter(), 0) << i;
            EXPECT_EQ(canvas.motive->id, 0) << i;
            // 3, 0 and 0 are the modes of a new canvas; the 5, 1 and 2 chosen above must not carry
            // over to the next period.
            EXPECT_EQ(canvas.GetNoteMode(), 3) << i;
            EXPECT_EQ(canvas.GetChordMode(), 0) << i;
            EXPECT_EQ(canvas.GetRhythmMode(), 0) << i;
            EXPECT_EQ(canvas.width(), canvas.GetCanvasWidth()) << i;
            // The cells that stood show the new motives in their places.
            if (i < before.size()) {
                // Cells are reused in their old order, so a cell that stood at a place still
                // stands there with its new motive.
                EXPECT_EQ(cells[i], before[i]) << i;
            }
        }
        // What shows is what a new strip shows.
        EXPECT_EQ(panel.grab().toImage(), fresh.grab().toImage());
    }
}
