#pragma once

#include <vector>

class TColoredBoxSet;
class TMotive;
class TPlayPanel;
class TUMotiveSet;

// A node of the tree that mirrors the period's structure with the controls
// of the period strip: the period, its sentences and their phrases, each with
// its header cell, each phrase with its motive cells. The nodes own nothing
// but their vectors; the controls belong to the strip.
class TBaseViewNode
{
public:
    virtual ~TBaseViewNode() = default;
    virtual TColoredBoxSet* GetHeaderCell() = 0;
    virtual bool HasMotiveCells() = 0;
    // Null for a node without motive cells.
    virtual std::vector<TUMotiveSet*>* GetMotiveCells() = 0;
    // Pointers into the node's own vectors; valid while the tree is unchanged.
    virtual std::vector<TBaseViewNode*> GetChildren() = 0;
};

class TPhraseView : public TBaseViewNode
{
public:
    TColoredBoxSet* GetHeaderCell() override { return headerCell; }
    bool HasMotiveCells() override { return true; }
    std::vector<TUMotiveSet*>* GetMotiveCells() override { return &cells; }
    std::vector<TBaseViewNode*> GetChildren() override { return {}; }

    void AddMotiveCell(TUMotiveSet* cell) { cells.push_back(cell); }

    TColoredBoxSet* headerCell = nullptr;
    std::vector<TUMotiveSet*> cells;
};

class TSentenceView : public TBaseViewNode
{
public:
    TColoredBoxSet* GetHeaderCell() override { return headerCell; }
    bool HasMotiveCells() override { return false; }
    std::vector<TUMotiveSet*>* GetMotiveCells() override { return nullptr; }
    std::vector<TBaseViewNode*> GetChildren() override;

    void AddPhrase(const TPhraseView& phrase) { phrases.push_back(phrase); }

    TColoredBoxSet* headerCell = nullptr;
    std::vector<TPhraseView> phrases;
};

class TPeriodView : public TBaseViewNode
{
public:
    TColoredBoxSet* GetHeaderCell() override { return headerCell; }
    bool HasMotiveCells() override { return false; }
    std::vector<TUMotiveSet*>* GetMotiveCells() override { return nullptr; }
    std::vector<TBaseViewNode*> GetChildren() override;

    void AddSentence(const TSentenceView& sentence) { sentences.push_back(sentence); }

    // All motive cells in period order. The list is gathered on the first
    // call and kept: the strip's structure never changes.
    std::vector<TUMotiveSet*> CollectMotiveCells();
    // The first cell whose canvas shows that very motive object; null when
    // none does.
    TUMotiveSet* FindMotiveCell(const TMotive* motive);
    // The left edge within the strip's content of the entry with the index,
    // counting the headers and cells in tree order from the period header at
    // 0; -1 when there is no such entry.
    int GetMotiveCellLeft(int index);
    // The play bar of a phrase's header, phrases counted across the
    // sentences; null when there is no such phrase.
    TPlayPanel* GetPhrasePlayPanel(int index);

    TColoredBoxSet* headerCell = nullptr;
    std::vector<TSentenceView> sentences;

private:
    std::vector<TUMotiveSet*> cellCache;
};
