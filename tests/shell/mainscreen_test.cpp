/*
 * Checks the assembled main window: where its controls stand, which modes it starts in, and how
 * the mode rows, the navigation tree and the period strip follow clicks and rebuilt periods. A new
 * window with real view parts is made for each test, and the tests reach its widgets through the
 * screen and the development area. Building a period replaces the motive cells and the tree's
 * nodes, so both are fetched again afterwards.
 */
#include <QImage>
#include <QLabel>
#include <QTest>
#include <algorithm>

#include "mainwindow_fixture.h"
#include "shell/viewparts.h"
#include "views/developmentarea.h"
#include "views/periodcell.h"
#include "views/periodpanel.h"

namespace {

// The main window with the real editing views.
class MainScreenTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        window = std::make_unique<TMainWindow>(viewParts);
        WaitForMidiDevice(*window);
    }
    void TearDown() override
    {
        // The window goes before the base fixture is torn down, the reverse of the order in SetUp.
        window.reset();
        MainWindowTest::TearDown();
    }

    // Looked up at each call rather than stored, so that Cells() reads the strip that is current
    // after a rebuild. The cast gives null if the strip's control is of another class.
    TPeriodPanel* Strip() const { return dynamic_cast<TPeriodPanel*>(window->GetPeriodStrip()->GetControl()); }
    std::vector<TUMotiveSet*> Cells() const { return Strip()->GetView().CollectMotiveCells(); }
    TPanelChooser* Tab(int index) const { return viewParts.GetDevelopmentArea()->GetTab(index); }
    const TMainScreen& Screen() const { return window->GetScreen(); }

    TViewParts viewParts;
    // Declared after viewParts, so it would be destroyed before them even without the reset in
    // TearDown.
    std::unique_ptr<TMainWindow> window;
};

// All texts of a tree's nodes, depth first.
void CollectTexts(QTreeWidgetItem* item, std::vector<std::string>& texts)
{
    // A node is added before its children, and the list is never cleared here, so its final size
    // is the number of nodes visited. The item must not be null; the caller asserts that for the
    // root.
    texts.push_back(item->text(0).toStdString());
    for (int i = 0; i < item->childCount(); ++i)
        CollectTexts(item->child(i), texts);
}

} // namespace

TEST_F(MainScreenTest, ControlsStandAtTheirPlaces)
{
    // The fixed places interlock: the tab bar ends at 258 + 57 = 315 and the tree starts 6 pixels
    // lower at 321. The tree ends at x 153, the strip starts at 158, and 158 + 856 = 1014 is also
    // the right edge of the bar, 3 + 1011. Moving one area means moving its neighbours.
    EXPECT_EQ(Screen().tempoPanel->geometry(), QRect(228, 5, 165, 21));
    // Only the corner is compared, which leaves the label free to take whatever size its text
    // needs.
    EXPECT_EQ(Screen().tempoLabel->geometry().topLeft(), QPoint(193, 9));
    EXPECT_EQ(Screen().tempoLabel->text().toStdString(), "Temp:");
    EXPECT_EQ(Screen().tabBarPanel->geometry(), QRect(3, 258, 1011, 57));
    EXPECT_EQ(Screen().navigationTree->geometry(), QRect(3, 321, 150, 255));
    EXPECT_EQ(Strip()->geometry(), QRect(158, 321, 856, TPeriodPanel::GetPanelHeight()));
    EXPECT_EQ(Screen().bottomPanel->geometry(), QRect(3, 581, 1011, 57));
    for (TEffectMotivePanel* panel : viewParts.GetDevelopmentArea()->GetPanels())
        EXPECT_EQ(panel->geometry(), QRect(3, 38, 1011, 215));

    // The bottom panel: the rows at their own sizes, each how-to button 5
    // pixels after its row and its help button 5 pixels after that.
    struct TRowPlace
    {
        TButtonGroupPanel* row;
        int left;
    };
    for (const TRowPlace& place : {TRowPlace{Screen().notesButtonRow, 7}, TRowPlace{Screen().rhythmButtonRow, 299},
                                   TRowPlace{Screen().chordButtonRow, 443}}) {
        EXPECT_EQ(place.row->parentWidget(), Screen().bottomPanel);
        EXPECT_EQ(place.row->geometry(),
                  QRect(place.left, 10, place.row->GetPanelWidth(), TButtonGroupPanel::GetPanelHeight()));
    }
    const int x1 = 7 + Screen().notesButtonRow->GetPanelWidth() + 5;
    EXPECT_EQ(Screen().howToNotesButton->geometry(), QRect(x1, 19, 70, 21));
    EXPECT_EQ(Screen().notesHelpButton->geometry(), QRect(x1 + 75, 17, 25, 25));
    const int x2 = 443 + Screen().chordButtonRow->GetPanelWidth() + 5;
    EXPECT_EQ(Screen().howToChordsButton->geometry(), QRect(x2, 19, 70, 21));
    EXPECT_EQ(Screen().chordsHelpButton->geometry(), QRect(x2 + 75, 17, 25, 25));
    EXPECT_EQ(Screen().howToNotesButton->toolTip().toStdString(), window->GetMessageBundle()->GetText("how to notes"));
    // Nothing in the bottom panel overlaps.
    const QList<QWidget*> bottom = Screen().bottomPanel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // This guards the rows' widths, which the sums above accept at any size. The notes help button
    // ends at the row's width + 112, so a wide notes row would run into the rhythm row at 299.
    // Edges that merely touch do not count as intersecting.
    for (QWidget* a : bottom)
        for (QWidget* b : bottom)
            EXPECT_TRUE(a == b || !a->geometry().intersects(b->geometry()))
                << a->metaObject()->className() << " " << b->metaObject()->className();
}

TEST_F(MainScreenTest, TabsStandInPairsOfTheWiderWidth)
{
    // Pairs: (0, 1), (2, 3), (4, 5), 6 alone; then (7, 8), (9, 10), (11, 12).
    int x = 6;
    for (int upper : {0, 2, 4, 6}) {
        TPanelChooser* a = Tab(upper);
        // Tab 6 has no partner below it, so its own width alone decides the step to the next
        // column.
        TPanelChooser* b = upper == 6 ? nullptr : Tab(upper + 1);
        // Both tabs of a pair get the larger width. With preferred widths 80 and 95 both become 95
        // wide, and the next pair starts at 6 + 95 + 6 = 107.
        const int width = std::max(a->GetPreferredWidth(), b != nullptr ? b->GetPreferredWidth() : 0);
        EXPECT_EQ(a->parentWidget(), Screen().tabBarPanel);
        EXPECT_EQ(a->geometry(), QRect(x, 6, width, 20)) << a->caption;
        if (b != nullptr) {
            EXPECT_EQ(b->geometry(), QRect(x, 31, width, 20)) << b->caption;
        }
        x += width + 6;
    }
    EXPECT_EQ(Tab(6)->caption, "Rhythm");
    // QRect's right() is the last pixel inside, x + width - 1, so the 1 restores the true edge
    // before the gap of 6. The result equals x after the loop, which the help button below relies
    // on.
    EXPECT_EQ(Screen().howToSimpleWayButton->geometry(), QRect(Tab(6)->geometry().right() + 1 + 6, 18, 70, 21));
    EXPECT_EQ(Screen().simpleWaysHelpButton->geometry(), QRect(x + 75, 16, 25, 25));
    // Steps over the how-to button (70), the gap (5) and the help button (25), then leaves 60
    // pixels before the second group of tabs.
    x += 70 + 5 + 25 + 60;
    for (int upper : {7, 9, 11}) {
        const int width = std::max(Tab(upper)->GetPreferredWidth(), Tab(upper + 1)->GetPreferredWidth());
        EXPECT_EQ(Tab(upper)->geometry(), QRect(x, 6, width, 20)) << Tab(upper)->caption;
        EXPECT_EQ(Tab(upper + 1)->geometry(), QRect(x, 31, width, 20)) << Tab(upper + 1)->caption;
        x += width + 6;
    }
    EXPECT_EQ(Screen().howToRelWayButton->geometry(), QRect(x, 18, 70, 21));
    EXPECT_EQ(Screen().relWaysHelpButton->geometry(), QRect(x + 75, 16, 25, 25));
    // Everything stays inside the bar.
    EXPECT_LE(Screen().relWaysHelpButton->geometry().right(), 1011);
}

TEST_F(MainScreenTest, StartUpShowsTheDefaultPeriodInItsModes)
{
    EXPECT_TRUE(Tab(1)->IsDown());
    EXPECT_EQ(Tab(1)->caption, "Sequence Down");
    EXPECT_EQ(Screen().tempoPanel->GetTempo(), 100);
    // The cast selects the window's listener base, whose address may differ from that of the
    // window object itself.
    EXPECT_EQ(Screen().tempoPanel->listener, static_cast<TTempPanelListener*>(window.get()));
    // The notes row starts on its fourth button, the other two rows on their first. A button's
    // index is also the mode number expected on the canvases below.
    EXPECT_TRUE(Screen().notesButtonRow->GetButtons()[3]->IsDown());
    EXPECT_TRUE(Screen().rhythmButtonRow->GetButtons()[0]->IsDown());
    EXPECT_TRUE(Screen().chordButtonRow->GetButtons()[0]->IsDown());
    ASSERT_EQ(Cells().size(), 8u);
    for (TUMotiveSet* cell : Cells()) {
        EXPECT_EQ(cell->GetCanvas()->GetNoteMode(), 3);
        EXPECT_EQ(cell->GetCanvas()->GetRhythmMode(), 0);
        EXPECT_EQ(cell->GetCanvas()->GetChordMode(), 0);
    }
    // The first motive was harmonised, the others are empty.
    EXPECT_FALSE(Cells()[0]->GetMotive()->chords.empty());
    EXPECT_TRUE(Cells()[1]->GetMotive()->chords.empty());
    // The holders are numbered in panel order: the third of "rhythm" (tab 6)
    // is 17, the first of "other" (tab 5) 18.
    ASSERT_EQ(window->GetCanvases().GetResultHolders().size(), 39u);
    // The size is asserted first because a fatal failure leaves the test, which keeps this loop
    // within bounds.
    for (std::size_t i = 0; i < 39; ++i)
        EXPECT_EQ(window->GetCanvases().GetResultHolders()[i].canvas->canvasNumber, static_cast<int>(i));
    auto* rhythm = dynamic_cast<TEffectMotivePanel*>(viewParts.GetDevelopmentArea()->GetGroup().GetPanel(6));
    auto* other = dynamic_cast<TEffectMotivePanel*>(viewParts.GetDevelopmentArea()->GetGroup().GetPanel(5));
    ASSERT_NE(rhythm, nullptr);
    ASSERT_NE(other, nullptr);
    // GetPanel takes a tab number, while holders are numbered in panel order, where "rhythm" comes
    // before "other". With three holders a panel, "rhythm" has 15 to 17, "other" 18 to 20, and
    // "rel. sequence up" begins at 21.
    EXPECT_EQ(rhythm->GetHolder(2)->canvas->canvasNumber, 17);
    EXPECT_EQ(other->GetHolder(0)->canvas->canvasNumber, 18);

    // What the demonstrations reach: the first holders of "sequence up" and
    // "rel. sequence up" (tab 7).
    auto* sequenceUp = dynamic_cast<TEffectMotivePanel*>(viewParts.GetDevelopmentArea()->GetGroup().GetPanel(0));
    auto* relSequenceUp = dynamic_cast<TEffectMotivePanel*>(viewParts.GetDevelopmentArea()->GetGroup().GetPanel(7));
    ASSERT_NE(sequenceUp, nullptr);
    ASSERT_NE(relSequenceUp, nullptr);
    EXPECT_EQ(window->GetSequenceUpResultCanvas(), sequenceUp->GetHolder(0)->canvas);
    EXPECT_EQ(window->GetSequenceUpResultHandle(), sequenceUp->GetHolder(0)->handle);
    EXPECT_EQ(window->GetSequenceUpPlayButton(), sequenceUp->GetPlayButton(0));
    EXPECT_EQ(window->GetRelSequenceUpResultCanvas(), relSequenceUp->GetHolder(0)->canvas);
    EXPECT_EQ(window->GetRelSequenceUpResultHandle(), relSequenceUp->GetHolder(0)->handle);
    EXPECT_EQ(window->GetEffectTab(1), Tab(1));
}

TEST_F(MainScreenTest, ModeRowsSetTheModesOnEveryCanvas)
{
    window->show();
    struct TCase
    {
        TButtonGroupPanel* row;
        int index;
    };
    // The pressed indexes 1, 2 and 1 all differ from the starting modes 3, 0 and 0, so a click
    // that did nothing would be noticed.
    for (const TCase& press :
         {TCase{Screen().notesButtonRow, 1}, TCase{Screen().rhythmButtonRow, 2}, TCase{Screen().chordButtonRow, 1}}) {
        TRealButton* button = press.row->GetButtons()[static_cast<std::size_t>(press.index)];
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
    }
    for (TUMotiveSet* cell : Cells()) {
        EXPECT_EQ(cell->GetCanvas()->GetNoteMode(), 1);
        EXPECT_EQ(cell->GetCanvas()->GetRhythmMode(), 2);
        EXPECT_EQ(cell->GetCanvas()->GetChordMode(), 1);
    }

    // A new period goes back to the first modes, on the rows and on the new
    // strip's canvases.
    window->BuildPeriod({1}, {3}, {5}, {TKey(0, false), TMeasure(3, 120), 0, 90});
    EXPECT_TRUE(Screen().notesButtonRow->GetButtons()[3]->IsDown());
    EXPECT_FALSE(Screen().notesButtonRow->GetButtons()[1]->IsDown());
    // One sentence with one phrase of three motives gives three cells, which also proves that the
    // eight old ones are gone.
    ASSERT_EQ(Cells().size(), 3u);
    for (TUMotiveSet* cell : Cells()) {
        EXPECT_EQ(cell->GetCanvas()->GetNoteMode(), 3);
        EXPECT_EQ(cell->GetCanvas()->GetRhythmMode(), 0);
        EXPECT_EQ(cell->GetCanvas()->GetChordMode(), 0);
    }
    // A rebuild with the rows already in their first modes still tells the
    // new canvases.
    window->BuildDefaultPeriod();
    for (TUMotiveSet* cell : Cells())
        EXPECT_EQ(cell->GetCanvas()->GetNoteMode(), 3);
}

TEST_F(MainScreenTest, TheTreeFollowsEveryPeriod)
{
    QTreeWidgetItem* root = Screen().navigationTree->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    std::vector<std::string> texts;
    CollectTexts(root, texts);
    // The default period halves evenly: the root, 2 sentences, 4 phrases and 8 motives, 15 nodes
    // in all. The holder count must match, one for each node.
    EXPECT_EQ(texts.size(), 1u + 2u + 4u + 8u);
    EXPECT_EQ(Screen().navigationTree->HolderCount(), 15u);

    // Five sentences of one phrase with two motives each.
    window->BuildPeriod({1, 1, 1, 1, 1}, {2, 2, 2, 2, 2}, {5, 6, 10, 11, 5},
                        {TKey(0, false), TMeasure(2, 120), 0, 100});
    // The root is fetched again because the rebuild refills the tree, and the old item may no
    // longer exist.
    root = Screen().navigationTree->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->childCount(), 5);
    // This comes to 21. Holders left over from the default period would raise it to 36.
    EXPECT_EQ(Screen().navigationTree->HolderCount(), 1u + 5u + 5u + 10u);
}

TEST_F(MainScreenTest, AClickOnATreeNodeScrollsTheStrip)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QTreeWidgetItem* sentence = Screen().navigationTree->topLevelItem(0)->child(1);
    ASSERT_NE(sentence, nullptr);
    // The row has to be scrolled into view first, or its rectangle could lie outside the area that
    // can be clicked.
    Screen().navigationTree->scrollToItem(sentence);
    const QRect place = Screen().navigationTree->visualItemRect(sentence);
    EXPECT_EQ(Strip()->GetScrollPosition(), 0);
    // The click goes to the viewport because visualItemRect gives its coordinates there, and that
    // is the widget that receives an item view's mouse events.
    QTest::mouseClick(Screen().navigationTree->viewport(), Qt::LeftButton, {}, place.center());
    // A scroll bar stops at its maximum, so a sentence near the end cannot reach the left edge. If
    // it starts at 900 and the maximum is 700, the strip stands at 700.
    const int wanted = std::min(Strip()->GetSentenceLeft(1), Strip()->GetScrollBar()->maximum());
    // Without this check the test would also pass on a strip that cannot scroll, since it already
    // stands at 0.
    EXPECT_GT(wanted, 0);
    EXPECT_EQ(Strip()->GetScrollPosition(), wanted);
}

TEST_F(MainScreenTest, ScreenshotOfTheMainWindow)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // Handles events still waiting, so that pending layout and paint work is done before the
    // picture is taken.
    QCoreApplication::processEvents();
    const QImage image = window->grab().toImage();
    ASSERT_TRUE(image.save(QString(MORVANE_BUILD_DIR) + "/main-window.png"));
    // The form's face shows between the areas, the tree and the strip are
    // drawn.
    const QPoint face = Screen().client->mapTo(window.get(), QPoint(2, 318));
    // The point (2, 318) lies in the gap between the tab bar, which ends at 315, and the tree,
    // which starts at 321. It is mapped to the window because the picture covers the whole window,
    // not just the client area.
    EXPECT_EQ(image.pixelColor(face), QColor(212, 208, 200));
}
