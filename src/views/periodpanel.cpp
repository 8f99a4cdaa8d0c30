/*
 * Lays a period out as one row of key box, header cells and motive cells, and handles playing,
 * selecting and scrolling in that row. ShowPeriod fills the view tree from the period's data,
 * reusing the widgets it already has, and the other methods read that tree, either as a flat list
 * of cells or node by node. Button presses meet in HandleButtonPress, where the sender's type
 * decides between playing a node and selecting a cell. Scrolling goes through the scroll bar's
 * value, whose change signal makes HandleScroll move the inner panel.
 */
#include "views/periodpanel.h"

#include <algorithm>
#include <array>
#include <limits>

#include <QTimer>

#include "model/composition.h"
#include "platform/heap.h"
#include "playback/motiveplayer.h"
#include "views/periodcell.h"
#include "views/structureheaders.h"

namespace {

constexpr std::array<int, 4> SENTENCE_MARKS{1, 2, 3, 4};
// About what the controls of the longest period take when they are first
// made and shown, and how long after the strip first shows that memory is
// readied: the window has drawn by then, and no user has chosen a document
// to open yet.
constexpr std::size_t LONGEST_PERIOD_BYTES = 4 * 1024 * 1024;
constexpr int HEAP_READYING_DELAY_MS = 500;

// A child widget does not fill its own background unless told to, so the palette colour alone
// would not show.
void PaintFace(QWidget& widget)
{
    widget.setAutoFillBackground(true);
    QPalette face = widget.palette();
    face.setColor(QPalette::Window, QColor(ToRgb(TUMotiveSet::FACE_COLOR)));
    widget.setPalette(face);
}

bool IsComplete(const TMotive& motive)
{
    return motive.HasAllChords();
}

// GetNeighbourContext takes a motive of one measure as one without an upbeat.
bool IsOneMeasure(const TMotive& motive)
{
    return motive.GetMeasureCount() == 1;
}

// The motive and the previous motive are separate answers: when the previous motive lacks chords,
// the first is null while the second still names it.
TMotiveAndListenerPair MakePair(TMotive* motive, TMotivePlayerListener* listener, TMotiveContextKind kind,
                                TMotive* previous)
{
    TMotiveAndListenerPair pair;
    pair.motive = motive;
    pair.listener = listener;
    pair.kind = kind;
    pair.previousMotive = previous;
    return pair;
}

} // namespace

// With a null period neither the inner panel nor the scroll bar exists until ShowPeriod is called,
// which is why the scrolling methods test for the bar.
TPeriodPanel::TPeriodPanel(QWidget* owner, int visibleWidth, TBaseService* service, TPeriodData* period)
    : QWidget(owner),
      service(service),
      visibleWidth(visibleWidth)
{
    PaintFace(*this);
    if (period != nullptr)
        ShowPeriod(*period);
}

// The player is stopped here, before QWidget's destructor deletes the child cells.
TPeriodPanel::~TPeriodPanel()
{
    // Queued notes may still name the cells' canvases as their listeners.
    if (service != nullptr && service->GetMotivePlayer() != nullptr)
        service->GetMotivePlayer()->DetachListenersAndStop();
}

void TPeriodPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The first open of a long period makes hundreds of controls, and their
    // memory is written for the first time then unless it was before.
    if (!heapReadied) {
        // Set before the timer fires, so hiding and showing the strip again within the delay
        // starts no second one. With the strip as its context object, the timer's call is dropped
        // if the strip is destroyed first.
        heapReadied = true;
        QTimer::singleShot(HEAP_READYING_DELAY_MS, this, [] { TouchHeapAhead(LONGEST_PERIOD_BYTES); });
    }
}

int TPeriodPanel::GetPanelHeight()
{
    return TUMotiveSet::GetCellHeight() + SCROLL_BAR_GAP + SCROLL_BAR_HEIGHT;
}

void TPeriodPanel::Build()
{
    innerPanel = new QWidget(this);
    // The cells and header cells paint no background of their own: their
    // gaps show this face.
    PaintFace(*innerPanel);
    innerPanel->move(0, 0);

    scrollBar = new QScrollBar(Qt::Horizontal, this);
    scrollBar->setSingleStep(SMALL_CHANGE);
    scrollBar->setPageStep(PAGE_SIZE);
    // Dragging the thumb and calling setValue both end here, so the panel's place always follows
    // the bar. Qt sends the signal only when the value really changes.
    connect(scrollBar, &QScrollBar::valueChanged, this, [this](int position) { HandleScroll(position); });
}

// Works in a fixed order: collect the old widgets, empty the tree, refill it from left to right,
// then put away the surplus and set the scroll range. The period is taken by non-const reference
// because the cells show and edit its own motives, which must stay at their addresses while they
// are shown.
void TPeriodPanel::ShowPeriod(TPeriodData& period)
{
    if (innerPanel == nullptr)
        Build();
    // The controls shown so far, in period order, for the new period's
    // places in the same order.
    std::vector<TColoredBoxSet*> oldSentenceHeaders;
    std::vector<TColoredBoxSet*> oldPhraseHeaders;
    const std::vector<TUMotiveSet*> oldCells = view.CollectMotiveCells();
    for (TSentenceView& sentence : view.sentences) {
        oldSentenceHeaders.push_back(sentence.headerCell);
        for (TPhraseView& phrase : sentence.phrases)
            oldPhraseHeaders.push_back(phrase.headerCell);
    }
    TColoredBoxSet* oldPeriodHeader = view.headerCell;
    // The tree does not own its widgets, so emptying it deletes none; the lists above are now the
    // only record of the headers and must be complete by this point.
    view = TPeriodView();
    // The old selected cell may soon show another motive or go spare, so the pointer must not
    // outlast the old tree.
    selectedCell = nullptr;
    // If the strip was scrolled, this runs HandleScroll and the scroller listener at once, while
    // the tree is empty and the outline methods answer -1 or 0.
    scrollBar->setValue(0);
    // Controls made, or spare cells shown, while the strip shows would each
    // be shown on their own; the strip's content is hidden while that
    // happens instead, and shows them with itself. (Cells that go spare are
    // hidden one by one: that is cheaper than hiding and showing the cells
    // that stay.)
    std::size_t phraseCount = 0;
    std::size_t motiveCount = 0;
    for (const TSentenceData& sentence : period.sentences) {
        phraseCount += sentence.phrases.size();
        for (const TPhraseData& phrase : sentence.phrases)
            motiveCount += phrase.motives.size();
    }
    // With enough old widgets at every level the panel stays visible: going from 8 cells to 6
    // needs no hiding, going from 8 to 10 does, and so does the first period, which has no header
    // yet.
    const bool showsOtherControls = oldPeriodHeader == nullptr || period.sentences.size() > oldSentenceHeaders.size()
                                    || phraseCount > oldPhraseHeaders.size() || motiveCount > oldCells.size();
    const bool rebuildHidden = showsOtherControls && innerPanel->isVisible();
    if (rebuildHidden)
        innerPanel->hide();
    const bool showing = innerPanel->isVisible();

    // The left edge of the next control, moved on by each control's width. With a key box 40 wide
    // and headers 30 wide, the three headers stand at 40, 70 and 100 and the first cell at 130.
    int x = 0;
    const int y = 0;
    if (keyBox == nullptr)
        keyBox = new TKeyBox(innerPanel, period.key, period.measure);
    else
        keyBox->ShowKey(period.key, period.measure);
    const int keyWidth = keyBox->GetBoxWidth();
    // The box starts below the height of the two bars, at row 49, level with the canvases of the
    // motive cells.
    keyBox->setGeometry(x, TPlayPanel::HEIGHT + TSelectionPanel::HEIGHT, keyWidth, TKeyBox::GetBoxHeight());
    x += keyWidth;

    const int headerWidth = TColoredBoxSet::GetCellWidth();
    const int cellHeight = TColoredBoxSet::GetCellHeight();
    // Only the mark and the light of a reused header are reset. Its level cannot be changed
    // afterwards, so each list of old headers must serve just the level it was collected from.
    const auto placeHeader = [&](TColoredBoxSet* reused, std::uint8_t mark, std::uint8_t level) {
        TColoredBoxSet* header = reused;
        if (header != nullptr) {
            header->GetBox()->SetMark(mark);
            header->GetPlayPanel()->SetHighlighted(false);
        } else {
            header = new TColoredBoxSet(innerPanel, mark, level);
            header->SetListener(this);
        }
        header->setGeometry(x, y, headerWidth, cellHeight);
        if (reused == nullptr && showing)
            header->show();
        x += headerWidth;
        return header;
    };
    // Hands out the old controls in order and gives null when they run out; the counter then marks
    // where the surplus starts.
    const auto next = [](auto& old, std::size_t& used) { return used < old.size() ? old[used++] : nullptr; };

    view.headerCell = placeHeader(oldPeriodHeader, 0, 0);
    std::size_t sentencesUsed = 0;
    std::size_t phrasesUsed = 0;
    std::size_t cellsUsed = 0;
    std::size_t sentenceCount = 0;
    int canvasNumber = FIRST_CANVAS_NUMBER;
    for (TSentenceData& sentenceData : period.sentences) {
        TSentenceView sentence;
        // The marks repeat after four, so the fifth sentence gets 1 again. Neighbouring sentences
        // always differ, and GetNeighbourContext relies on that to see where one ends.
        const int mark = SENTENCE_MARKS[sentenceCount % SENTENCE_MARKS.size()];
        ++sentenceCount;
        sentence.headerCell = placeHeader(next(oldSentenceHeaders, sentencesUsed), static_cast<std::uint8_t>(mark), 1);
        for (TPhraseData& phraseData : sentenceData.phrases) {
            TPhraseView phrase;
            phrase.headerCell =
                placeHeader(next(oldPhraseHeaders, phrasesUsed), static_cast<std::uint8_t>(phraseData.suffix), 2);
            // The motives the phrase really holds, whatever its count says.
            for (TMotive& motive : phraseData.motives) {
                TUMotiveSet* cell = next(oldCells, cellsUsed);
                // A spare cell was hidden by itself, and Qt keeps such a child hidden when its
                // parent is shown, so it needs its own show call.
                if (cell == nullptr && !spareCells.empty()) {
                    cell = spareCells.back();
                    spareCells.pop_back();
                    cell->show();
                }
                if (cell != nullptr) {
                    // A reused cell keeps the listeners it got when it was made; only a new one
                    // has to be connected.
                    cell->ShowMotive(&motive);
                } else {
                    cell = new TUMotiveSet(innerPanel, service, &motive);
                    cell->buttonListener = this;
                    cell->motiveListener = this;
                    if (showing)
                        cell->show();
                }
                // Numbers run on across phrases and sentences: the first cell gets 48 and the
                // 207th gets 254, the highest that play-state messages carry.
                cell->GetCanvas()->canvasNumber = canvasNumber++;
                cell->sentenceMark = mark;
                phrase.AddMotiveCell(cell);
                // Read after the motive is set, because the width depends on the canvas and so on
                // the motive.
                const int cellWidth = cell->GetCellWidth();
                cell->setGeometry(x, y, cellWidth, TUMotiveSet::GetCellHeight());
                x += cellWidth;
            }
            sentence.AddPhrase(phrase);
        }
        view.AddSentence(sentence);
    }
    // What the new period has no place for goes; surplus cells wait hidden,
    // showing a blank motive, for a longer period.
    for (std::size_t i = cellsUsed; i < oldCells.size(); ++i) {
        oldCells[i]->hide();
        // The blank motive belongs to the strip, so a waiting cell does not keep pointing into a
        // period that may be gone.
        oldCells[i]->ShowMotive(&spareMotive);
        spareCells.push_back(oldCells[i]);
    }
    // Headers are deleted, not kept: with five old ones and three used, those at 3 and 4 go.
    for (std::size_t i = phrasesUsed; i < oldPhraseHeaders.size(); ++i)
        delete oldPhraseHeaders[i];
    for (std::size_t i = sentencesUsed; i < oldSentenceHeaders.size(); ++i)
        delete oldSentenceHeaders[i];

    contentWidth = x;
    innerPanel->resize(x, TUMotiveSet::GetCellHeight());
    // The new children appear together with the panel; Qt does not show a child by itself when it
    // is added to a visible parent.
    if (rebuildHidden)
        innerPanel->show();
    // The bar is as wide as the visible part, but its range follows from PAGE_SIZE: content 1000
    // wide gives 0 to 951, and content of 49 or less gives no range at all.
    scrollBar->setGeometry(0, innerPanel->height() + SCROLL_BAR_GAP, visibleWidth, SCROLL_BAR_HEIGHT);
    // The thumb's right end reaches the content's end at the highest position.
    scrollBar->setRange(0, std::max(0, contentWidth - PAGE_SIZE + 1));
}

void TPeriodPanel::HandleScroll(int position)
{
    // The content moves against the thumb: position 120 puts the panel at -120. A negative
    // position, or one beyond the panel's width, puts it back at 0, and the listener is told in
    // either case.
    int left = -position;
    if (left > 0 || -left > innerPanel->width())
        left = 0;
    innerPanel->move(left, innerPanel->y());
    if (scrollerListener != nullptr)
        scrollerListener->NotifyScrolled();
}

bool TPeriodPanel::SetScrollPosition(int position)
{
    // The outline methods answer -1 for an entry that does not exist, so such a choice is ignored,
    // while other negative positions are clamped to the start.
    if (position == -1 || scrollBar == nullptr)
        return false;
    const int clamped = std::clamp(position, scrollBar->minimum(), scrollBar->maximum());
    // Compared after clamping, so asking for a place beyond the end while already at the end
    // counts as no change.
    if (clamped == scrollBar->value())
        return false;
    scrollBar->setValue(clamped);
    return true;
}

void TPeriodPanel::ScrollToMotive(int index)
{
    SetScrollPosition(view.GetMotiveCellLeft(index));
}

void TPeriodPanel::ScrollControlToScreenX(TUMotiveSet* cell, int screenX)
{
    if (cell == nullptr || scrollBar == nullptr)
        return;
    const int origin = mapToGlobal(QPoint(0, 0)).x();
    // The canvas's place in the content less its wanted distance from the strip's left edge. For a
    // cell at 400, its canvas at 12, the strip at screen x 100 and a target of 250, that is 412 -
    // 150 = 262.
    const long long position = static_cast<long long>(cell->GetCanvas()->x()) + cell->x() - (screenX - origin);
    scrollBar->setValue(static_cast<int>(std::clamp<long long>(position, scrollBar->minimum(), scrollBar->maximum())));
}

void TPeriodPanel::RevealCell(TUMotiveSet* cell)
{
    if (cell == nullptr || scrollBar == nullptr)
        return;
    // The cell's edges as seen in the strip. A cell wholly in view is left alone; otherwise its
    // left edge goes to the strip's left. Scrolled to 300, a cell at 250 has a = -50, and the bar
    // moves to 250.
    const int a = innerPanel->x() + cell->x();
    const int b = a + cell->width();
    if (a < 0 || b > width())
        scrollBar->setValue(std::min(cell->x(), scrollBar->maximum()));
}

// A null canvas matches no cell, so every insert position is cleared.
void TPeriodPanel::ClearOtherInsertPositions(TUMotiveCanvas* canvas)
{
    for (TUMotiveSet* cell : view.CollectMotiveCells())
        if (cell->GetCanvas() != canvas)
            cell->GetCanvas()->ClearInsertPosition();
}

// Null means that a cell gave up its selection. A press on a cell's play bar does not come here,
// as the cell deals with it itself.
void TPeriodPanel::HandleButtonPress(QWidget* sender)
{
    if (sender == nullptr) {
        selectedCell = nullptr;
        SelectCell(nullptr);
    } else if (auto* header = dynamic_cast<TColoredBoxSet*>(sender)) {
        PlayNode(header);
    } else if (auto* cell = dynamic_cast<TUMotiveSet*>(sender)) {
        selectedCell = cell;
        SelectCell(cell);
    }
}

// Only takes the mark off the other cells: it neither marks the kept cell nor changes
// selectedCell, which HandleButtonPress sets beforehand.
void TPeriodPanel::SelectCell(TUMotiveSet* keep)
{
    DeselectUnder(view, keep);
}

void TPeriodPanel::DeselectUnder(TBaseViewNode& node, TUMotiveSet* keep)
{
    if (node.HasMotiveCells()) {
        for (TUMotiveSet* cell : *node.GetMotiveCells())
            if (cell != keep)
                cell->SetSelected(false);
        return;
    }
    for (TBaseViewNode* child : node.GetChildren())
        DeselectUnder(*child, keep);
}

// Reaches the cells in the tree only; spare cells are not in it and miss the mode.
void TPeriodPanel::BroadcastNoteMode(std::uint8_t mode)
{
    for (TUMotiveSet* cell : view.CollectMotiveCells())
        cell->GetCanvas()->SetNoteMode(mode);
}

void TPeriodPanel::BroadcastRhythmMode(std::uint8_t mode)
{
    for (TUMotiveSet* cell : view.CollectMotiveCells())
        cell->GetCanvas()->SetRhythmMode(mode);
}

void TPeriodPanel::BroadcastChordMode(std::uint8_t mode)
{
    for (TUMotiveSet* cell : view.CollectMotiveCells())
        cell->GetCanvas()->SetChordMode(mode);
}

// Tells what comes before the given motive and how the two are related. Motives are matched by
// address, so an equal copy counts as shown elsewhere. The pair offers a motive and its canvas
// only if the earlier motive has all its chords.
TMotiveAndListenerPair TPeriodPanel::GetNeighbourContext(const TMotive* motive)
{
    const std::vector<TUMotiveSet*> cells = view.CollectMotiveCells();
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (cells[i]->GetMotive() != motive)
            continue;
        const TMotive& own = *cells[i]->GetMotive();
        if (i == 0)
            return MakePair(nullptr, nullptr,
                            IsOneMeasure(own) ? CONTEXT_FIRST_WITHOUT_UPBEAT : CONTEXT_FIRST_WITH_UPBEAT, nullptr);
        TUMotiveSet* before = cells[i - 1];
        TMotive* previous = before->GetMotive();
        const bool complete = IsComplete(*previous);
        // Within a sentence only the previous motive's chords matter, not the length of this one.
        if (before->sentenceMark == cells[i]->sentenceMark)
            return complete ? MakePair(previous, before->GetCanvas(), CONTEXT_SAME_SENTENCE, previous)
                            : MakePair(nullptr, nullptr, CONTEXT_NO_PREVIOUS, previous);
        // Across a sentence boundary a motive of one measure gets nothing to follow, even after a
        // complete one; the previous motive is still named.
        if (IsOneMeasure(own) || !complete)
            return MakePair(nullptr, nullptr, CONTEXT_NO_PREVIOUS, previous);
        return MakePair(previous, before->GetCanvas(), CONTEXT_OTHER_SENTENCE, previous);
    }

    // A motive shown elsewhere follows the selected cell.
    if (selectedCell == nullptr || !IsComplete(*selectedCell->GetMotive()))
        return MakePair(nullptr, nullptr, CONTEXT_NO_PREVIOUS, nullptr);
    TMotive* selected = selectedCell->GetMotive();
    for (std::size_t j = 0; j + 1 < cells.size(); ++j) {
        // Looks for the selected cell as the last of its sentence, so that whatever follows it
        // would open the next one. The last cell of the period has no successor and falls through
        // to the same-sentence answer.
        if (cells[j]->GetMotive() == selected && cells[j + 1]->sentenceMark != cells[j]->sentenceMark) {
            // Here the length of the selected motive is tested, not that of the motive asked
            // about.
            if (IsOneMeasure(*selected))
                return MakePair(nullptr, nullptr, CONTEXT_NO_PREVIOUS, nullptr);
            return MakePair(selected, selectedCell->GetCanvas(), CONTEXT_OTHER_SENTENCE, nullptr);
        }
    }
    return MakePair(selected, selectedCell->GetCanvas(), CONTEXT_SAME_SENTENCE, nullptr);
}

void TPeriodPanel::PlayMotiveOf(TUMotiveSet* cell)
{
    if (TMotivePlayer* player = service != nullptr ? service->GetMotivePlayer() : nullptr)
        player->PlayMotive(cell->GetMotive(), cell->GetCanvas());
}

void TPeriodPanel::PlayCell(int index)
{
    const std::vector<TUMotiveSet*> cells = view.CollectMotiveCells();
    if (index >= 0 && static_cast<std::size_t>(index) < cells.size())
        PlayMotiveOf(cells[index]);
}

// Phrases are counted through the whole period: with two in each sentence, index 2 is the first
// phrase of the second. An index that is never reached plays nothing.
void TPeriodPanel::PlayPhrase(int index)
{
    int counted = 0;
    for (TSentenceView& sentence : view.sentences) {
        for (TPhraseView& phrase : sentence.phrases) {
            if (counted == index) {
                PlayNode(phrase.headerCell);
                return;
            }
            ++counted;
        }
    }
}

void TPeriodPanel::PlaySentence(int index)
{
    if (index >= 0 && static_cast<std::size_t>(index) < view.sentences.size())
        PlayNode(view.sentences[index].headerCell);
}

void TPeriodPanel::PlayPeriod()
{
    PlayNode(view.headerCell);
}

void TPeriodPanel::PlayNode(TColoredBoxSet* header)
{
    // PlayUnder compares only the headers of child nodes, so the root's own header has to be
    // tested here.
    if (header != nullptr)
        PlayUnder(view, header, header == view.headerCell);
}

// Once the header's node is met, found stays true for everything below it. For a sentence header
// it is false at the root and true for that sentence and its phrases, whose cells are then played
// in order.
void TPeriodPanel::PlayUnder(TBaseViewNode& node, TColoredBoxSet* header, bool found)
{
    if (node.HasMotiveCells()) {
        if (found)
            for (TUMotiveSet* cell : *node.GetMotiveCells())
                PlayMotiveOf(cell);
        return;
    }
    for (TBaseViewNode* child : node.GetChildren())
        PlayUnder(*child, header, found || child->GetHeaderCell() == header);
}

// The pointer leads into the view tree and is valid only until ShowPeriod replaces that tree.
TPhraseView* TPeriodPanel::FindPhrase(int sentence, int phrase)
{
    if (sentence < 0 || static_cast<std::size_t>(sentence) >= view.sentences.size())
        return nullptr;
    auto& phrases = view.sentences[sentence].phrases;
    if (phrase < 0 || static_cast<std::size_t>(phrase) >= phrases.size())
        return nullptr;
    return &phrases[phrase];
}

int TPeriodPanel::GetPeriodLeft()
{
    // Positions are measured on the inner panel, so scrolling does not change them and they can be
    // given to SetScrollPosition as they are.
    return view.headerCell != nullptr ? view.headerCell->x() : -1;
}

int TPeriodPanel::GetSentenceCount()
{
    return static_cast<int>(view.sentences.size());
}

int TPeriodPanel::GetSentenceLeft(int sentence)
{
    if (sentence < 0 || static_cast<std::size_t>(sentence) >= view.sentences.size())
        return -1;
    return view.sentences[sentence].headerCell->x();
}

int TPeriodPanel::GetPhraseCount(int sentence)
{
    if (sentence < 0 || static_cast<std::size_t>(sentence) >= view.sentences.size())
        return 0;
    return static_cast<int>(view.sentences[sentence].phrases.size());
}

int TPeriodPanel::GetPhraseLeft(int sentence, int phrase)
{
    TPhraseView* found = FindPhrase(sentence, phrase);
    return found != nullptr ? found->headerCell->x() : -1;
}

std::uint8_t TPeriodPanel::GetPhraseMark(int sentence, int phrase)
{
    TPhraseView* found = FindPhrase(sentence, phrase);
    return found != nullptr ? found->headerCell->GetBox()->GetMark() : 0;
}

int TPeriodPanel::GetMotiveCount(int sentence, int phrase)
{
    TPhraseView* found = FindPhrase(sentence, phrase);
    return found != nullptr ? static_cast<int>(found->cells.size()) : 0;
}

// The motive is counted within its phrase, unlike the index of PlayCell, which runs through the
// whole period.
int TPeriodPanel::GetMotiveLeft(int sentence, int phrase, int motive)
{
    TPhraseView* found = FindPhrase(sentence, phrase);
    if (found == nullptr || motive < 0 || static_cast<std::size_t>(motive) >= found->cells.size())
        return -1;
    return found->cells[motive]->x();
}
