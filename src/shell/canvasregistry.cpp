/*
 * Resolves motives, controls and message numbers to canvas slots. The cells are asked of the strip
 * afresh at each look-up, while the result holders and the editor canvas are slots kept here, so a
 * cell index holds only for the list it was found in. The two dispatch methods resolve a message's
 * number through FindNumberedCanvas and then call the slot's playing or light interface, doing
 * nothing when that is null.
 */
#include "shell/canvasregistry.h"

#include "playback/motiveplayer.h"
#include "shell/messagepanel.h"

// The strip pointer stays set, so cells can still be found afterwards; SetStrip with null drops
// it.
void TCanvasRegistry::Clear()
{
    resultHolders.clear();
    editorCanvas = TCanvasSlot();
}

std::vector<TCanvasSlot> TCanvasRegistry::CollectMotiveCells() const
{
    if (strip == nullptr)
        return {};
    return strip->CollectMotiveCells();
}

// A null motive matches nothing, even a cell whose own motive is null. When several cells show the
// motive, the first one wins.
int TCanvasRegistry::FindCell(const std::vector<TCanvasSlot>& cells, const TMotive* motive)
{
    for (std::size_t i = 0; i < cells.size(); ++i)
        if (motive != nullptr && cells[i].motive == motive)
            return static_cast<int>(i);
    return -1;
}

std::vector<TUMotiveSet*> TCanvasRegistry::GetPeriodCells() const
{
    std::vector<TUMotiveSet*> cells;
    for (const TCanvasSlot& cell : CollectMotiveCells())
        cells.push_back(cell.cell);
    return cells;
}

TCanvasSlot TCanvasRegistry::FindEditedCanvas(TMotive* motive) const
{
    // The editor goes before the cells here, whereas FindMotivePlayerListener tries it last.
    if (editorCanvas.canvas != nullptr && editorCanvas.motive == motive)
        return editorCanvas;
    const auto cells = CollectMotiveCells();
    const int index = FindCell(cells, motive);
    return index < 0 ? TCanvasSlot() : cells[index];
}

TCanvasSlot TCanvasRegistry::FindNumberedCanvas(int number) const
{
    // Must be tested before the cell range: 255 also lies above 48 and would be taken for cell
    // 207. By the same ranges 47 is a result holder and 50 is cell 2.
    if (number == EDITOR_CANVAS_NUMBER)
        return editorCanvas;
    if (number >= FIRST_CELL_NUMBER) {
        const auto cells = CollectMotiveCells();
        const std::size_t index = static_cast<std::size_t>(number - FIRST_CELL_NUMBER);
        return index < cells.size() ? cells[index] : TCanvasSlot();
    }
    if (number >= 0)
        return GetResultHolder(static_cast<std::size_t>(number));
    return TCanvasSlot();
}

TMotivePlayerListener* TCanvasRegistry::FindMotivePlayerListener(TMotive* motive) const
{
    for (const TCanvasSlot& cell : CollectMotiveCells())
        if (cell.motive == motive)
            return cell.listener;
    for (const TCanvasSlot& holder : resultHolders)
        if (holder.motive == motive)
            return holder.listener;
    if (editorCanvas.canvas != nullptr && editorCanvas.motive == motive)
        return editorCanvas.listener;
    return nullptr;
}

TMotive* TCanvasRegistry::GetNextMotive(TMotive* motive) const
{
    const auto cells = CollectMotiveCells();
    const int index = FindCell(cells, motive);
    // Without the test for -1, a motive that is not found would get the first cell as its
    // successor. In a strip of 5 cells, index 4 has no next one.
    if (index < 0 || index + 1 >= static_cast<int>(cells.size()))
        return nullptr;
    return cells[index + 1].motive;
}

TMotive* TCanvasRegistry::GetPreviousMotive(TMotive* motive) const
{
    const auto cells = CollectMotiveCells();
    const int index = FindCell(cells, motive);
    // Covers both the first cell (0) and a motive that is not found (-1).
    if (index <= 0)
        return nullptr;
    return cells[index - 1].motive;
}

TMotiveAndListenerPair TCanvasRegistry::GetMotiveContext(TMotive* motive) const
{
    TMotiveAndListenerPair pair;
    // Set explicitly because a fresh pair starts as the first motive with an upbeat. A motive in
    // the editor keeps this kind even when a cell shows it too.
    pair.kind = CONTEXT_NO_PREVIOUS;
    if (editorCanvas.canvas != nullptr && editorCanvas.motive == motive)
        return pair;
    if (strip != nullptr)
        return strip->GetNeighbourContext(motive);
    return pair;
}

TCanvasSlot TCanvasRegistry::GetResultHolder(std::size_t index) const
{
    return index < resultHolders.size() ? resultHolders[index] : TCanvasSlot();
}

TUMotiveCanvas* TCanvasRegistry::SetEditorCanvas(QWidget* control)
{
    if (control == nullptr) {
        editorCanvas = TCanvasSlot();
        return nullptr;
    }
    const TCanvasSlot slot = parts.FindMotiveCanvas(control);
    if (slot.canvas == nullptr)
        return nullptr;
    editorCanvas = slot;
    // Only the copy kept here loses its light; the slot looked up from the control is left as it
    // was.
    editorCanvas.light = nullptr;
    return slot.canvas;
}

void TCanvasRegistry::DispatchNoteHighlight(int x, int y, int shift, bool playEnabled) const
{
    // x packs the canvas number above the note index: 0x3205 gives number 50, which is cell 2, and
    // note 5. y goes on unchanged as the motive id.
    const int number = (x >> 8) & 255;
    const int noteIndex = x & 255;
    const int motiveId = y;
    TProcessPlayingInterface* target = FindNumberedCanvas(number).playing;
    if (target == nullptr)
        return;
    // The left bit is tested first, so a message with both bits counts as a start. Stops ignore
    // playEnabled, so a note lit earlier can still go out once playing is disabled.
    if ((shift & SHIFT_LEFT_BUTTON) != 0) {
        if (playEnabled)
            target->ProcessNoteStarted(motiveId, noteIndex);
    } else if ((shift & SHIFT_RIGHT_BUTTON) != 0) {
        target->ProcessNoteStopped(motiveId, noteIndex);
    }
}

void TCanvasRegistry::DispatchPlayState(int x, int shift, bool playEnabled) const
{
    // Here x is the bare canvas number, not packed as in a note message.
    if (x == EDITOR_CANVAS_NUMBER)
        return;
    TPlaybackLight* light = FindNumberedCanvas(x).light;
    if (light == nullptr)
        return;
    if ((shift & SHIFT_LEFT_BUTTON) != 0) {
        if (playEnabled)
            light->ShowPlaybackStarted();
    } else if ((shift & SHIFT_RIGHT_BUTTON) != 0) {
        light->ShowPlaybackStopped();
    }
}
