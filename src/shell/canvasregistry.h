#pragma once

#include <cstddef>
#include <vector>

#include "shell/mainwindowparts.h"

// Where the main window finds its motive canvases: the cells of the period
// strip in period order, the result holders of the development panels and
// the designated editor canvas. The panel messages address a canvas by its
// number: the result holders from 0, the cells from FIRST_CELL_NUMBER on and
// the editor canvas as EDITOR_CANVAS_NUMBER. It owns none of them, nor the
// strip.
class TCanvasRegistry
{
public:
    static constexpr int FIRST_CELL_NUMBER = 48;
    static constexpr int EDITOR_CANVAS_NUMBER = 255;

    // parts: where a control's canvas is looked up.
    explicit TCanvasRegistry(TMainWindowParts& parts) : parts(parts) {}

    // The strip whose cells are looked up; null while there is none.
    void SetStrip(TPeriodStripPart* periodStrip) { strip = periodStrip; }
    void SetResultHolders(std::vector<TCanvasSlot> holders) { resultHolders = std::move(holders); }
    // Forgets the result holders and the editor canvas.
    void Clear();

    // The strip's cells in period order; none without a strip.
    std::vector<TCanvasSlot> CollectMotiveCells() const;
    // The index of the cell that shows the motive; -1 when none does.
    static int FindCell(const std::vector<TCanvasSlot>& cells, const TMotive* motive);
    int FindCell(const TMotive* motive) const { return FindCell(CollectMotiveCells(), motive); }
    // The period cells' motive sets in period order.
    std::vector<TUMotiveSet*> GetPeriodCells() const;
    // The editor canvas when it shows the motive, else the cell's canvas;
    // an empty slot when neither does.
    TCanvasSlot FindEditedCanvas(TMotive* motive) const;
    // The canvas slot a panel message's number addresses; empty when none.
    TCanvasSlot FindNumberedCanvas(int number) const;
    // The listener of the cell, result holder or editor canvas that shows
    // the motive, in that order; null when none does.
    TMotivePlayerListener* FindMotivePlayerListener(TMotive* motive) const;
    // The motive of the neighbouring cell; null at either end or for a
    // motive no cell shows.
    TMotive* GetNextMotive(TMotive* motive) const;
    TMotive* GetPreviousMotive(TMotive* motive) const;
    // What plays before the motive: nothing for the editor canvas's motive,
    // else what the strip says.
    TMotiveAndListenerPair GetMotiveContext(TMotive* motive) const;

    const std::vector<TCanvasSlot>& GetResultHolders() const { return resultHolders; }
    // The result holder at the index; an empty slot when there is none.
    TCanvasSlot GetResultHolder(std::size_t index) const;

    // The control's motive canvas becomes the editor canvas (without a play
    // light); null forgets it. Answers the canvas, null when the control
    // has none (the editor canvas then stays as it was).
    TUMotiveCanvas* SetEditorCanvas(QWidget* control);
    const TCanvasSlot& GetEditorCanvas() const { return editorCanvas; }

    // The message panel's messages, handed to the canvas their number
    // addresses. A note or playback start is dropped while playing is not
    // enabled; a stop always passes.
    void DispatchNoteHighlight(int x, int y, int shift, bool playEnabled) const;
    void DispatchPlayState(int x, int shift, bool playEnabled) const;

private:
    TMainWindowParts& parts;
    TPeriodStripPart* strip = nullptr;
    std::vector<TCanvasSlot> resultHolders;
    TCanvasSlot editorCanvas;
};
