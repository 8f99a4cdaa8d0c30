/*
 * Builds a navigation tree from a small made-up strip layout and checks its texts, stored
 * positions, icons, clicks and rebuilds. A TStripOutline works out where the strip's cells begin,
 * Rebuild turns that into nodes whose holders carry the positions, and a click hands the position
 * to the recording listener. The helpers flatten the tree in pre-order, so the same index in
 * PreOrder and in Lines means the same node. A test has to call Rebuild before it looks at nodes,
 * as SetUp does not.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <string>
#include <vector>

#include "model/messagebundle.h"
#include "support/deliveredinput.h"
#include "support/glyphsheet.h"
#include "views/glyphdrawing.h"
#include "views/navigationtree.h"
#include "views/resources.h"

namespace {

// The period strip's layout of a structure: the key box, then a 23-pixel
// header cell for the period, each sentence and each phrase, every phrase
// header followed by its motive cells, without gaps.
class TStripOutline : public TStructureOutline
{
public:
    struct TPhrase
    {
        // Code from which the tree makes the phrase's name, such as 5 for A and 10 for A1; with 0
        // the name stays empty.
        std::uint8_t mark;
        int motiveCount;
    };
    using TSentence = std::vector<TPhrase>;

    // Runs x once along the strip and notes it where a cell begins, so the getters only look
    // values up. With a key box of 57 and cells of 235 the period begins at 57, sentence 1 at 80,
    // phrase A at 103, its motives at 126 and 361, and phrase B at 596.
    TStripOutline(int keyBoxWidth, int cellWidth, std::vector<TSentence> structure) : sentences(std::move(structure))
    {
        int x = keyBoxWidth;
        periodLeft = x;
        x += HEADER_WIDTH;
        // The loop reads the member, because the parameter has already been moved from.
        for (const TSentence& sentence : sentences) {
            sentenceLefts.push_back(x);
            x += HEADER_WIDTH;
            // Both lists grow with the sentence, even if it has no phrases, so they stay parallel
            // to the sentences and back() has an element to return.
            phraseLefts.emplace_back();
            motiveLefts.emplace_back();
            for (const TPhrase& phrase : sentence) {
                phraseLefts.back().push_back(x);
                x += HEADER_WIDTH;
                motiveLefts.back().emplace_back();
                for (int m = 0; m < phrase.motiveCount; ++m) {
                    motiveLefts.back().back().push_back(x);
                    x += cellWidth;
                }
            }
        }
    }

    int GetPeriodLeft() override { return periodLeft; }
    int GetSentenceCount() override { return static_cast<int>(sentences.size()); }
    // at() throws on a bad index, so a tree that asks for a cell outside the structure fails the
    // test instead of reading stray memory.
    int GetSentenceLeft(int s) override { return sentenceLefts.at(s); }
    int GetPhraseCount(int s) override { return static_cast<int>(sentences.at(s).size()); }
    int GetPhraseLeft(int s, int p) override { return phraseLefts.at(s).at(p); }
    std::uint8_t GetPhraseMark(int s, int p) override { return sentences.at(s).at(p).mark; }
    int GetMotiveCount(int s, int p) override { return sentences.at(s).at(p).motiveCount; }
    int GetMotiveLeft(int s, int p, int m) override { return motiveLefts.at(s).at(p).at(m); }

private:
    static constexpr int HEADER_WIDTH = 23;

    std::vector<TSentence> sentences;
    int periodLeft = 0;
    std::vector<int> sentenceLefts;
    std::vector<std::vector<int>> phraseLefts;
    std::vector<std::vector<std::vector<int>>> motiveLefts;
};

// Letter codes of phrases A, B, A1 and B1.
constexpr std::uint8_t CODE_A = 5;
constexpr std::uint8_t CODE_B = 6;
constexpr std::uint8_t CODE_A1 = 10;
constexpr std::uint8_t CODE_B1 = 11;

// Any width of the key box; a 2/4 cell is 235 wide.
constexpr int KEY_BOX = 57;
constexpr int CELL_2_4 = 235;

// Two sentences of two phrases with two motives each, which makes 1 + 2 + 4 + 8 = 15 nodes. Tests
// that pick nodes by index rely on this shape.
TStripOutline DefaultPeriod()
{
    return TStripOutline(KEY_BOX, CELL_2_4, {{{CODE_A, 2}, {CODE_B, 2}}, {{CODE_A1, 2}, {CODE_B1, 2}}});
}

// Strips a tree in pre-order: its nodes' texts, data and levels.
struct TNodeLine
{
    std::string text;
    int value;
    int depth;
    bool expanded;
    // Lets EXPECT_EQ compare whole trees as vectors, open state included.
    bool operator==(const TNodeLine&) const = default;
};

// Adds the node before its children, which gives the pre-order. The holder is read without a null
// check, so a node without one must not occur.
void Collect(const QTreeWidgetItem* item, int depth, std::vector<TNodeLine>& lines)
{
    lines.push_back({item->text(0).toStdString(), TNavigationTree::GetHolder(item)->value, depth, item->isExpanded()});
    for (int i = 0; i < item->childCount(); ++i)
        Collect(item->child(i), depth + 1, lines);
}

std::vector<TNodeLine> Lines(const TNavigationTree& tree)
{
    std::vector<TNodeLine> lines;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        Collect(tree.topLevelItem(i), 0, lines);
    return lines;
}

// The iterator also visits nodes under closed parents. The pointers belong to the tree and must
// not be followed once a rebuild has removed their nodes.
std::vector<QTreeWidgetItem*> PreOrder(TNavigationTree& tree)
{
    std::vector<QTreeWidgetItem*> items;
    for (QTreeWidgetItemIterator it(&tree); *it != nullptr; ++it)
        items.push_back(*it);
    return items;
}

// Keeps the positions in the order of the clicks, so a test can tell a missing report from a
// doubled one.
class TRecordingTreeListener : public TNavigationTreeListener
{
public:
    void HandleNodeChosen(int position) override { positions.push_back(position); }

    std::vector<int> positions;
};

// Sends a left press and release to the middle of the node's row. They go to the viewport, because
// that is the widget in which an item view receives its mouse events.
void ClickItem(TNavigationTree& tree, QTreeWidgetItem* item)
{
    // Has to come before the rectangle is taken: visualItemRect is in viewport coordinates, and
    // the centre of a row scrolled out of view would lie outside the viewport.
    tree.scrollToItem(item);
    const QPointF position = tree.visualItemRect(item).center();
    QWidget* viewport = tree.viewport();
    QMouseEvent press(QEvent::MouseButtonPress, position, viewport->mapToGlobal(position), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &press);
    // The last button argument is the set still held down, which is empty once the left button is
    // up.
    QMouseEvent release(QEvent::MouseButtonRelease, position, viewport->mapToGlobal(position), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &release);
}

class NavigationTree : public testing::Test
{
protected:
    void SetUp() override
    {
        InstallGlyphSheet();
        owner.resize(300, 300);
        owner.show();
        // The owner is the parent, so positions and visibility follow the shown window. The sheet
        // is installed earlier because the node icons come from it.
        tree = new TNavigationTree(&owner, &bundle);
        tree->setGeometry(3, 3, 150, 255);
        tree->show();
        tree->SetListener(&listener);
    }
    void TearDown() override
    {
        // Deleted by hand although the owner would do it: the members die in reverse order, so the
        // bundle and the listener would be gone before the owner took the tree down.
        delete tree;
        TResourceFactory::ClearCache();
    }

    QWidget owner;
    TEngMessageBundle bundle;
    TRecordingTreeListener listener;
    TNavigationTree* tree = nullptr;
};

} // namespace

TEST_F(NavigationTree, TheDefaultPeriodGivesFifteenOpenNodes)
{
    TStripOutline outline = DefaultPeriod();
    tree->Rebuild(&outline);
    const int k = KEY_BOX;
    // Each header adds 23 and each motive 235. Phrase B therefore begins at k + 69 + 2 x 235 = k +
    // 539, and sentence 2 another 23 + 470 later, at k + 1032. Motives are leaves and count as not
    // expanded.
    const std::vector<TNodeLine> expected{
        {"Period", k, 0, true},           {"Sentence 1", k + 23, 1, true},  {"Phrase A", k + 46, 2, true},
        {"Motive 1", k + 69, 3, false},   {"Motive 2", k + 304, 3, false},  {"Phrase B", k + 539, 2, true},
        {"Motive 1", k + 562, 3, false},  {"Motive 2", k + 797, 3, false},  {"Sentence 2", k + 1032, 1, true},
        {"Phrase A1", k + 1055, 2, true}, {"Motive 1", k + 1078, 3, false}, {"Motive 2", k + 1313, 3, false},
        {"Phrase B1", k + 1548, 2, true}, {"Motive 1", k + 1571, 3, false}, {"Motive 2", k + 1806, 3, false},
    };
    EXPECT_EQ(Lines(*tree), expected);
    // One holder for each node; a larger number would mean that data outlived its node.
    EXPECT_EQ(tree->HolderCount(), 15u);
    EXPECT_TRUE(tree->selectedItems().isEmpty());
    // The last phrase node is the current one, but nothing is selected.
    ASSERT_NE(tree->currentItem(), nullptr);
    EXPECT_EQ(tree->currentItem()->text(0).toStdString(), "Phrase B1");

    // Everything stands open: each node has its own row on the screen.
    for (QTreeWidgetItem* item : PreOrder(*tree))
        EXPECT_FALSE(tree->visualItemRect(item).isEmpty()) << item->text(0).toStdString();

    const QImage picture = tree->grab().toImage();
    ASSERT_TRUE(picture.save(QString::fromStdString(std::string(MORVANE_BUILD_DIR) + "/navigation-tree.png"), "PNG"));
}

TEST_F(NavigationTree, EachLevelShowsItsIcon)
{
    TStripOutline outline = DefaultPeriod();
    tree->Rebuild(&outline);
    // The sheet's 16 x 16 pictures for period, sentence, phrase and motive, indexed by the node's
    // depth from 0 to 3.
    const std::vector<TGlyphRect> icons{{1, 229, 17, 245}, {18, 229, 34, 245}, {35, 229, 51, 245}, {52, 229, 68, 245}};
    const TCanvas& sheet = GetGlyphsBitmap()->Canvas();
    std::vector<QTreeWidgetItem*> items = PreOrder(*tree);
    std::vector<int> depths;
    for (const TNodeLine& line : Lines(*tree))
        depths.push_back(line.depth);
    for (std::size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(items[i]->text(0).toStdString());
        const QImage icon = items[i]->icon(0).pixmap(16, 16).toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(icon.size(), QSize(16, 16));
        const TGlyphRect& glyph = icons[depths[i]];
        // Differences are counted rather than checked one by one, so a wrong icon gives one
        // failure and not up to 256. The masks leave the top byte out of the comparison.
        int differing = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                if ((icon.pixel(x, y) & 0xFFFFFF) != (ToRgb(sheet.GetPixel(glyph.left + x, glyph.top + y)) & 0xFFFFFF))
                    ++differing;
        EXPECT_EQ(differing, 0);
    }
}

TEST_F(NavigationTree, SentencesAreNumberedOneToFourInTurnAndPhrasesByTheirLetters)
{
    // Five sentences; phrases without a letter and with digit and letter codes.
    TStripOutline outline(KEY_BOX, 281, {{{0, 1}}, {{1, 1}, {4, 1}}, {{CODE_A, 3}}, {{15, 1}}, {{CODE_B1, 1}}});
    tree->Rebuild(&outline);
    std::vector<std::string> sentences;
    std::vector<std::string> phrases;
    std::vector<std::string> motives;
    for (const TNodeLine& line : Lines(*tree)) {
        if (line.depth == 1)
            sentences.push_back(line.text);
        else if (line.depth == 2)
            phrases.push_back(line.text);
        else if (line.depth == 3)
            motives.push_back(line.text);
    }
    // The number starts over after four, so the fifth sentence is called 1 again.
    EXPECT_EQ(sentences,
              (std::vector<std::string>{"Sentence 1", "Sentence 2", "Sentence 3", "Sentence 4", "Sentence 1"}));
    // Code 0 leaves the name empty, 1 and 4 stay digits, and from 5 on the digit behind the letter
    // grows with every five: 5 is A, 10 is A1 and 15 is A2.
    EXPECT_EQ(phrases,
              (std::vector<std::string>{"Phrase ", "Phrase 1", "Phrase 4", "Phrase A", "Phrase A2", "Phrase B1"}));
    EXPECT_EQ(motives, (std::vector<std::string>{"Motive 1", "Motive 1", "Motive 1", "Motive 1", "Motive 2", "Motive 3",
                                                 "Motive 1", "Motive 1"}));
    EXPECT_EQ(tree->HolderCount(), 1u + 5u + 6u + 8u);
}

TEST_F(NavigationTree, AClickReportsWhereTheNodesCellBeginsAndLeavesNothingSelected)
{
    TStripOutline outline = DefaultPeriod();
    tree->Rebuild(&outline);
    const std::vector<QTreeWidgetItem*> items = PreOrder(*tree);
    ASSERT_EQ(items.size(), 15u);

    // Second motive of phrase B1, then the same node again, then the period.
    ClickItem(*tree, items[14]);
    // The last motive begins at 57 + 1806 = 1863. The selection is cleared again after the report.
    EXPECT_EQ(listener.positions, std::vector<int>{KEY_BOX + 1806});
    EXPECT_TRUE(tree->selectedItems().isEmpty());
    // The node is already current here, so a report tied to a change of the current node would be
    // missed.
    ClickItem(*tree, items[14]);
    ClickItem(*tree, items[0]);
    EXPECT_EQ(listener.positions, (std::vector<int>{KEY_BOX + 1806, KEY_BOX + 1806, KEY_BOX}));
    EXPECT_TRUE(tree->selectedItems().isEmpty());

    // Every node reports its own cell.
    listener.positions.clear();
    std::vector<int> expected;
    for (QTreeWidgetItem* item : items) {
        // Scrolling inside ClickItem brings each row into view first, so the loop also reaches
        // nodes below the lower edge.
        ClickItem(*tree, item);
        expected.push_back(TNavigationTree::GetHolder(item)->value);
    }
    EXPECT_EQ(listener.positions, expected);
}

TEST_F(NavigationTree, AClickWithoutANodeOrListenerReportsNothing)
{
    TStripOutline outline = DefaultPeriod();
    tree->Rebuild(&outline);
    // A click below the last node.
    QWidget* viewport = tree->viewport();
    // The point is three pixels above the viewport's lower edge and hits no node only while the
    // fifteen rows leave that strip free.
    delivered::SendMouse(viewport, QEvent::MouseButtonPress, QPoint(5, viewport->height() - 3), Qt::LeftButton,
                         Qt::LeftButton);
    delivered::SendMouse(viewport, QEvent::MouseButtonRelease, QPoint(5, viewport->height() - 3), Qt::LeftButton,
                         Qt::NoButton);
    EXPECT_TRUE(listener.positions.empty());

    // Without a listener a click must still clear the selection and must not call through the null
    // pointer.
    tree->SetListener(nullptr);
    QTreeWidgetItem* phrase = PreOrder(*tree)[2];
    ClickItem(*tree, phrase);
    EXPECT_TRUE(tree->selectedItems().isEmpty());
    EXPECT_TRUE(listener.positions.empty());
}

TEST_F(NavigationTree, ARebuildReplacesTheNodesAndTheirData)
{
    TStripOutline first = DefaultPeriod();
    tree->Rebuild(&first);
    TStripOutline second(KEY_BOX, CELL_2_4, {{{CODE_A, 1}}});
    tree->Rebuild(&second);
    EXPECT_EQ(Lines(*tree), (std::vector<TNodeLine>{{"Period", KEY_BOX, 0, true},
                                                    {"Sentence 1", KEY_BOX + 23, 1, true},
                                                    {"Phrase A", KEY_BOX + 46, 2, true},
                                                    {"Motive 1", KEY_BOX + 69, 3, false}}));
    EXPECT_EQ(tree->HolderCount(), 4u);

    // A null outline empties the tree and drops the holders with the nodes.
    tree->Rebuild(nullptr);
    EXPECT_EQ(tree->topLevelItemCount(), 0);
    EXPECT_EQ(tree->HolderCount(), 0u);
}

TEST_F(NavigationTree, ARebuildKeepsTheNodesWhosePlacesStandAndShowsTheTreeANewOneWould)
{
    TStripOutline first = DefaultPeriod();
    // More sentences, phrases and motives in another meter, then fewer.
    TStripOutline second(KEY_BOX + 10, 180, {{{CODE_B, 3}, {CODE_A, 1}, {CODE_B1, 2}}, {{CODE_A1, 4}}, {{CODE_A, 1}}});
    // The steps go from 15 nodes to 20 and then to 4, so one rebuild has to add nodes and the
    // other to remove them.
    TStripOutline third(KEY_BOX, 300, {{{CODE_A1, 1}}});
    tree->Rebuild(&first);
    for (TStripOutline* outline : {&second, &third}) {
        // Taken before the rebuild for comparing addresses only. Many of these nodes may be
        // deleted by it, so just the two that must survive are looked at afterwards.
        const std::vector<QTreeWidgetItem*> before = PreOrder(*tree);
        // What the user left: a closed node, a current node, a scrolled view.
        tree->topLevelItem(0)->child(0)->setExpanded(false);
        tree->setCurrentItem(before.back());
        tree->verticalScrollBar()->setValue(tree->verticalScrollBar()->maximum());

        tree->Rebuild(outline);
        // A new tree of the same size beside the old one is the yardstick. Equal sizes matter,
        // since the scroll range depends on the viewport's height.
        TNavigationTree fresh(&owner, &bundle);
        fresh.setGeometry(160, 3, 150, 255);
        fresh.show();
        fresh.Rebuild(outline);

        EXPECT_EQ(Lines(*tree), Lines(fresh));
        EXPECT_EQ(tree->HolderCount(), fresh.HolderCount());
        EXPECT_TRUE(tree->selectedItems().isEmpty());
        // A row counts only within its parent, so the text is compared as well.
        EXPECT_EQ(tree->currentIndex().row(), fresh.currentIndex().row());
        EXPECT_EQ(tree->currentItem()->text(0), fresh.currentItem()->text(0));
        EXPECT_EQ(tree->verticalScrollBar()->value(), fresh.verticalScrollBar()->value());
        // The period node and the first sentence's first phrase stood.
        EXPECT_EQ(tree->topLevelItem(0), before[0]);
        EXPECT_EQ(tree->topLevelItem(0)->child(0)->child(0), before[2]);
    }
    // A click still reports the node's new position.
    ClickItem(*tree, PreOrder(*tree)[3]);
    // The second outline had put this motive at 67 + 69 = 136, so stale data would show here. The
    // single entry also proves that setCurrentItem and the rebuilds reported nothing.
    EXPECT_EQ(listener.positions, (std::vector<int>{KEY_BOX + 69}));
}
