#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <QHash>
#include <QIcon>
#include <QString>
#include <QTreeWidget>

#include "views/resources.h"
#include "views/striplisteners.h"

class TMessageBundle;

// The period's structure as the period strip lays it out: the sentences,
// their phrases and the phrases' motive cells in period order, with the left
// edge of every header cell and motive cell within the strip's content.
// Sentences, phrases and motives are counted from 0 within their parent.
class TStructureOutline
{
public:
    virtual ~TStructureOutline() = default;

    virtual int GetPeriodLeft() = 0;
    virtual int GetSentenceCount() = 0;
    virtual int GetSentenceLeft(int sentence) = 0;
    virtual int GetPhraseCount(int sentence) = 0;
    virtual int GetPhraseLeft(int sentence, int phrase) = 0;
    // The phrase's letter code, the mark of its header cell.
    virtual std::uint8_t GetPhraseMark(int sentence, int phrase) = 0;
    virtual int GetMotiveCount(int sentence, int phrase) = 0;
    virtual int GetMotiveLeft(int sentence, int phrase, int motive) = 0;
};

// The data of one node of the structure tree.
class TIntHolder
{
public:
    explicit TIntHolder(int value) : value(value) {}

    int value;
};

// The period's structure beside the strip: one node per period, sentence,
// phrase and motive, each with its level's icon, all open. A click on a node
// tells the listener where the node's cell begins, then clears the selection
// so that the same node can be chosen again.
class TNavigationTree : public QTreeWidget
{
public:
    static constexpr int ICON_SIZE = 16;
    // Rows as high as an icon and a narrow indent, so that the default
    // period stands open in full within the tree's 150 by 255 pixels.
    static constexpr int ROW_HEIGHT = 16;
    static constexpr int INDENT = 16;

    // The bundle gives the node texts; not owned.
    TNavigationTree(QWidget* owner, TMessageBundle* bundle);
    ~TNavigationTree() override;

    void SetListener(TNavigationTreeListener* value) { listener = value; }
    // Makes the nodes the outline's structure, as new nodes would be, all
    // open: a node whose place the structure still has is kept and takes its
    // new text and position, the rest go or are made. Null leaves the tree
    // empty.
    void Rebuild(TStructureOutline* outline);
    // The click handler: reports the selected node, if any, and deselects.
    void HandleSelectionChange();
    void NotifyNodeChosen(int position);
    void ClearHolders();

    // The data of a node of this tree.
    static const TIntHolder* GetHolder(const QTreeWidgetItem* item);
    std::size_t HolderCount() const { return holders.size(); }

private:
    void CreateImages();
    // A node with the level's icon whose data is a new holder of the left
    // edge; a top-level node without a parent.
    QTreeWidgetItem* AddNode(QTreeWidgetItem* parent, const std::string& text, int level, int left);
    // Makes the node the current one without selecting it or scrolling to it.
    void Focus(QTreeWidgetItem* item);
    // The size a node with the text asks for.
    QSize NodeSize(const QString& text);

    TMessageBundle* bundle;
    TNavigationTreeListener* listener = nullptr;
    // The level icons of period, sentence, phrase and motive.
    std::array<std::unique_ptr<TCustomBitmap>, 4> icons;
    std::array<QIcon, 4> images;
    std::vector<std::unique_ptr<TIntHolder>> holders;
    // The widths of the node texts measured so far in the tree's font, which
    // is set once: many nodes share a text ("Motive 1" in every phrase).
    QHash<QString, int> textWidths;
};
