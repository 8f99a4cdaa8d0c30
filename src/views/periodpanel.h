#pragma once

#include <cstdint>

#include <QScrollBar>
#include <QWidget>

#include "services/services.h"
#include "views/navigationtree.h"
#include "views/striplisteners.h"
#include "views/umotivecanvas.h"
#include "views/viewnodes.h"

class TKeyBox;
class TPeriodData;
class TUMotiveSet;

// The whole period in one horizontal row: the key box, a header cell for the
// period, each sentence and each phrase, and one motive cell per motive, in
// period order, on an inner panel that slides under a scroll bar. It plays
// cells and whole structure nodes, keeps one cell selected, passes the
// editing modes to every canvas and tells which motive a motive follows.
// The cells show the period's own motives; ShowPeriod shows another period
// as a new strip would, keeping the controls it already has.
class TPeriodPanel : public QWidget,
                     public TNavigationTreeListener,
                     public TButtonListener,
                     public TUMotiveListener,
                     public TNotesBtnGroupListener,
                     public TRythmBtnGroupListener,
                     public TChordBtnGroupListener,
                     public TStructureOutline
{
public:
    static constexpr int SCROLL_BAR_GAP = 10;
    static constexpr int SCROLL_BAR_HEIGHT = 16;
    static constexpr int SMALL_CHANGE = 5;
    static constexpr int PAGE_SIZE = 50;
    static constexpr int FIRST_CANVAS_NUMBER = 48;

    // Neither the service nor the period is owned; the period must outlive
    // the strip.
    TPeriodPanel(QWidget* owner, int visibleWidth, TBaseService* service, TPeriodData* period);
    ~TPeriodPanel() override;

    static int GetPanelHeight();
    // Shows the period (which must outlive the strip, as the one given at
    // construction) as a new strip would show it: nothing selected or lit,
    // scrolled to the start, every canvas fresh. Header cells and motive
    // cells are reused in period order, then hidden cells left over from a
    // longer period; the surplus headers go, surplus cells are hidden, and
    // the missing ones are made.
    void ShowPeriod(TPeriodData& period);
    void SetScrollerListener(TPeriodPanelScrollerListener* value) { scrollerListener = value; }

    // Moves the content to the pixel position, clamped into the scroll
    // range; false when the position does not change (or is -1).
    bool SetScrollPosition(int position);
    int GetScrollPosition() const { return scrollBar->value(); }
    // Scrolls to the entry's left edge, entries counted in tree order.
    void ScrollToMotive(int index);
    // Puts the left edge of the cell's canvas at the screen x.
    void ScrollControlToScreenX(TUMotiveSet* cell, int screenX);
    void RevealCell(TUMotiveSet* cell);
    void ClearOtherInsertPositions(TUMotiveCanvas* canvas);
    void SelectCell(TUMotiveSet* keep);
    TUMotiveSet* GetSelectedCell() const { return selectedCell; }

    void BroadcastNoteMode(std::uint8_t mode);
    void BroadcastRhythmMode(std::uint8_t mode);
    void BroadcastChordMode(std::uint8_t mode);

    TMotiveAndListenerPair GetNeighbourContext(const TMotive* motive);

    void PlayCell(int index);
    void PlayPhrase(int index);
    void PlaySentence(int index);
    void PlayPeriod();
    void PlayNode(TColoredBoxSet* header);

    // The listener interfaces.
    void HandleNodeChosen(int position) override { SetScrollPosition(position); }
    void HandleButtonPress(QWidget* sender) override;
    void HandleCellPlaybackStarted(TUMotiveSet* cell) override { RevealCell(cell); }
    void HandleInsertPositionMoved(TUMotiveCanvas* canvas) override { ClearOtherInsertPositions(canvas); }
    void HandleNoteModeChosen(std::uint8_t mode) override { BroadcastNoteMode(mode); }
    void HandleRhythmModeChosen(std::uint8_t mode) override { BroadcastRhythmMode(mode); }
    void HandleChordModeChosen(std::uint8_t mode) override { BroadcastChordMode(mode); }

    // The structure as the structure tree reads it; -1 or 0 outside.
    int GetPeriodLeft() override;
    int GetSentenceCount() override;
    int GetSentenceLeft(int sentence) override;
    int GetPhraseCount(int sentence) override;
    int GetPhraseLeft(int sentence, int phrase) override;
    std::uint8_t GetPhraseMark(int sentence, int phrase) override;
    int GetMotiveCount(int sentence, int phrase) override;
    int GetMotiveLeft(int sentence, int phrase, int motive) override;

    TPeriodView& GetView() { return view; }
    QWidget* GetInnerPanel() const { return innerPanel; }
    QScrollBar* GetScrollBar() const { return scrollBar; }
    TKeyBox* GetKeyBox() const { return keyBox; }
    int GetContentWidth() const { return contentWidth; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Build();
    void HandleScroll(int position);
    void PlayMotiveOf(TUMotiveSet* cell);
    void PlayUnder(TBaseViewNode& node, TColoredBoxSet* header, bool found);
    void DeselectUnder(TBaseViewNode& node, TUMotiveSet* keep);
    TPhraseView* FindPhrase(int sentence, int phrase);

    TPeriodView view;
    // Cells the shown period has no place for, hidden, first in line when a
    // period needs more cells; they show spareMotive.
    std::vector<TUMotiveSet*> spareCells;
    TMotive spareMotive;
    TBaseService* service;
    QWidget* innerPanel = nullptr;
    QScrollBar* scrollBar = nullptr;
    TKeyBox* keyBox = nullptr;
    TUMotiveSet* selectedCell = nullptr;
    int contentWidth = 0;
    int visibleWidth;
    TPeriodPanelScrollerListener* scrollerListener = nullptr;
    // The memory a long period's controls take has been readied.
    bool heapReadied = false;
};
