/*
 * Answers lookups in the tree of period, sentences and phrases by walking it depth first, each
 * node before its contents. Cell lookups share cellCache, which GatherCells fills from the
 * phrases, while positions and play bars are counted afresh on each call. The tree has to be
 * complete before the first cell lookup, as cells added after the cache is filled are not seen.
 */
#include "views/viewnodes.h"

#include "views/periodcell.h"
#include "views/structureheaders.h"

namespace {

void GatherCells(TBaseViewNode& node, std::vector<TUMotiveSet*>& cells)
{
    if (node.HasMotiveCells()) {
        const auto* own = node.GetMotiveCells();
        cells.insert(cells.end(), own->begin(), own->end());
        return;
    }
    for (TBaseViewNode* child : node.GetChildren())
        GatherCells(*child, cells);
}

// Counts the node and then its cells or children; the Left of the entry
// where the counter meets the index, else -1.
int FindEntryLeft(TBaseViewNode& node, int index, int& counter)
{
    // With counter starting at -1, the period is 0, its first sentence 1, the first phrase 2 and
    // that phrase's cells 3 onwards. A missing header also yields -1 and the caller walks on, but
    // counter has then passed index, so nothing later can match.
    ++counter;
    if (counter == index)
        return node.GetHeaderCell() != nullptr ? node.GetHeaderCell()->x() : -1;
    if (node.HasMotiveCells()) {
        for (TUMotiveSet* cell : *node.GetMotiveCells()) {
            ++counter;
            if (counter == index)
                return cell->x();
        }
        return -1;
    }
    for (TBaseViewNode* child : node.GetChildren()) {
        const int left = FindEntryLeft(*child, index, counter);
        if (left != -1)
            return left;
    }
    return -1;
}

} // namespace

std::vector<TBaseViewNode*> TSentenceView::GetChildren()
{
    std::vector<TBaseViewNode*> children;
    children.reserve(phrases.size());
    for (TPhraseView& phrase : phrases)
        children.push_back(&phrase);
    return children;
}

std::vector<TBaseViewNode*> TPeriodView::GetChildren()
{
    std::vector<TBaseViewNode*> children;
    children.reserve(sentences.size());
    for (TSentenceView& sentence : sentences)
        children.push_back(&sentence);
    return children;
}

std::vector<TUMotiveSet*> TPeriodView::CollectMotiveCells()
{
    if (cellCache.empty())
        GatherCells(*this, cellCache);
    return cellCache;
}

TUMotiveSet* TPeriodView::FindMotiveCell(const TMotive* motive)
{
    // Without this check, null would match a cell whose GetMotive returns null.
    if (motive == nullptr)
        return nullptr;
    if (cellCache.empty())
        GatherCells(*this, cellCache);
    for (TUMotiveSet* cell : cellCache)
        if (cell->GetMotive() == motive)
            return cell;
    return nullptr;
}

int TPeriodView::GetMotiveCellLeft(int index)
{
    if (index < 0)
        return -1;
    int counter = -1;
    return FindEntryLeft(*this, index, counter);
}

TPlayPanel* TPeriodView::GetPhrasePlayPanel(int index)
{
    if (index < 0)
        return nullptr;
    // With two phrases in the first sentence and three in the second, index 3 is the second phrase
    // of the second sentence.
    int counted = 0;
    for (TSentenceView& sentence : sentences) {
        for (TPhraseView& phrase : sentence.phrases) {
            if (counted == index)
                return phrase.headerCell != nullptr ? phrase.headerCell->GetPlayPanel() : nullptr;
            ++counted;
        }
    }
    return nullptr;
}
