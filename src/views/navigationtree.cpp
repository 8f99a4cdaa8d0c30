#include "views/navigationtree.h"

#include <QFontMetrics>
#include <QPixmap>
#include <QScrollBar>
#include <QTreeWidgetItemIterator>
#include <unordered_set>

#include "model/messagebundle.h"
#include "model/utilities.h"
#include "views/glyphdrawing.h"

namespace {

// Level icons of period, sentence, phrase and motive. Each rectangle is 17
// pixels square, so its last row and column stay outside the 16-pixel icon.
constexpr std::array<TGlyphRect, 4> LEVEL_ICONS{
    TGlyphRect{1, 229, 17, 245},
    TGlyphRect{18, 229, 34, 245},
    TGlyphRect{35, 229, 51, 245},
    TGlyphRect{52, 229, 68, 245},
};

// Sentences are marked 1 to 4 in turn, as their header cells in the strip.
constexpr std::uint8_t SENTENCE_MARKS[] = {1, 2, 3, 4};

enum TLevel { PERIOD_LEVEL, SENTENCE_LEVEL, PHRASE_LEVEL, MOTIVE_LEVEL };

// Deletes the parent's children from the index on.
void RemoveChildrenFrom(QTreeWidgetItem* parent, int first)
{
    while (parent->childCount() > first)
        delete parent->takeChild(parent->childCount() - 1);
}

} // namespace

TNavigationTree::TNavigationTree(QWidget* owner, TMessageBundle* bundle) : QTreeWidget(owner), bundle(bundle)
{
    setColumnCount(1);
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFont(MakeFixedFont(8, false));
    setIndentation(INDENT);
    setUniformRowHeights(true);
    CreateImages();
    connect(this, &QTreeWidget::itemClicked, this, [this] { HandleSelectionChange(); });
}

TNavigationTree::~TNavigationTree()
{
    // The nodes point at the holders: they go first.
    clear();
    ClearHolders();
}

void TNavigationTree::CreateImages()
{
    for (int level = 0; level < 4; ++level) {
        icons[level] = std::make_unique<TCustomBitmap>(ICON_SIZE, ICON_SIZE, "romb");
        PaintGlyphAt(icons[level]->Canvas(), 0, 0, LEVEL_ICONS[level], *GetGlyphsBitmap());
        images[level] = QIcon(QPixmap::fromImage(icons[level]->Canvas().Image()));
    }
    setIconSize(QSize(ICON_SIZE, ICON_SIZE));
}

void TNavigationTree::Rebuild(TStructureOutline* outline)
{
    if (outline == nullptr) {
        clear();
        ClearHolders();
        return;
    }
    // Kept nodes start as new ones: nothing selected or current.
    clearSelection();
    selectionModel()->clearCurrentIndex();
    // The node at the index under the parent (top level without one), kept
    // with the new text and position, or made when there is none. A node at
    // the same place is of the same level: it keeps its icon.
    const auto placeNode = [this](QTreeWidgetItem* parent, int index, const std::string& text, int level, int left) {
        QTreeWidgetItem* item = parent != nullptr ? parent->child(index) : topLevelItem(index);
        if (item == nullptr)
            return AddNode(parent, text, level, left);
        const QString shown = QString::fromStdString(text);
        if (item->text(0) != shown) {
            item->setText(0, shown);
            item->setSizeHint(0, NodeSize(shown));
        }
        const_cast<TIntHolder*>(GetHolder(item))->value = left;
        return item;
    };
    std::vector<QTreeWidgetItem*> expanded;

    QTreeWidgetItem* root = placeNode(nullptr, 0, bundle->GetText("period"), PERIOD_LEVEL, outline->GetPeriodLeft());
    expanded.push_back(root);

    const int sentenceCount = outline->GetSentenceCount();
    for (int s = 0; s < sentenceCount; ++s) {
        const std::uint8_t mark = SENTENCE_MARKS[s % 4];
        QTreeWidgetItem* sentence = placeNode(root, s, bundle->GetText("sentence") + " " + SuffixToLabel(mark),
                                              SENTENCE_LEVEL, outline->GetSentenceLeft(s));
        expanded.push_back(sentence);

        const int phraseCount = outline->GetPhraseCount(s);
        for (int p = 0; p < phraseCount; ++p) {
            const auto code = static_cast<std::int8_t>(outline->GetPhraseMark(s, p));
            QTreeWidgetItem* phrase = placeNode(sentence, p, bundle->GetText("phrase") + " " + SuffixToLabel(code),
                                                PHRASE_LEVEL, outline->GetPhraseLeft(s, p));
            expanded.push_back(phrase);

            const int motiveCount = outline->GetMotiveCount(s, p);
            for (int m = 0; m < motiveCount; ++m)
                placeNode(phrase, m, bundle->GetText("motive") + " " + IntToText(m + 1), MOTIVE_LEVEL,
                          outline->GetMotiveLeft(s, p, m));
            RemoveChildrenFrom(phrase, motiveCount);
        }
        RemoveChildrenFrom(sentence, phraseCount);
    }
    RemoveChildrenFrom(root, sentenceCount);
    // The last node above the motives is the current one.
    Focus(expanded.back());
    for (QTreeWidgetItem* item : expanded)
        item->setExpanded(true);
    // The view starts at its start, wherever the user left it.
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    // The holders of the nodes that went go too.
    std::unordered_set<const TIntHolder*> used;
    for (QTreeWidgetItemIterator it(this); *it != nullptr; ++it)
        used.insert(GetHolder(*it));
    std::erase_if(holders, [&used](const std::unique_ptr<TIntHolder>& holder) { return !used.contains(holder.get()); });
}

QTreeWidgetItem* TNavigationTree::AddNode(QTreeWidgetItem* parent, const std::string& text, int level, int left)
{
    auto* item = parent != nullptr ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    item->setText(0, QString::fromStdString(text));
    item->setIcon(0, images[level]);
    item->setSizeHint(0, NodeSize(item->text(0)));
    holders.push_back(std::make_unique<TIntHolder>(left));
    item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(holders.back().get())));
    return item;
}

void TNavigationTree::Focus(QTreeWidgetItem* item)
{
    // The view would scroll to the node on its own, and Rebuild would put it
    // back at its start at once: each scroll asks the X server where the
    // pointer is and has it copy the view's pixels.
    const bool scrolls = hasAutoScroll();
    setAutoScroll(false);
    selectionModel()->setCurrentIndex(indexFromItem(item), QItemSelectionModel::NoUpdate);
    setAutoScroll(scrolls);
}

QSize TNavigationTree::NodeSize(const QString& text)
{
    auto width = textWidths.constFind(text);
    if (width == textWidths.constEnd())
        width = textWidths.insert(text, fontMetrics().horizontalAdvance(text));
    return {*width + ICON_SIZE + 8, ROW_HEIGHT};
}

const TIntHolder* TNavigationTree::GetHolder(const QTreeWidgetItem* item)
{
    return static_cast<const TIntHolder*>(item->data(0, Qt::UserRole).value<void*>());
}

void TNavigationTree::HandleSelectionChange()
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    if (!selected.isEmpty())
        NotifyNodeChosen(GetHolder(selected.first())->value);
    clearSelection();
}

void TNavigationTree::NotifyNodeChosen(int position)
{
    if (listener != nullptr)
        listener->HandleNodeChosen(position);
}

void TNavigationTree::ClearHolders()
{
    holders.clear();
}
