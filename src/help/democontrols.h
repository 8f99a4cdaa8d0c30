#pragma once

#include <vector>

class QWidget;

// The four controls of one period cell that a demonstration operates.
struct TDemoCell
{
    QWidget* canvas = nullptr;
    QWidget* dragHandle = nullptr;
    QWidget* playPanel = nullptr;
    QWidget* selectionPanel = nullptr;
};

// What a demonstration needs of the controls of the period strip, the
// development panels and the variant chooser, as plain widgets. Fake mouse
// input goes to a control's own mouse handlers and drops to its drop handler;
// this interface covers the rest. Every operation runs on the user-interface
// thread.
class TDemoControls
{
public:
    virtual ~TDemoControls() = default;

    // The cells of the strip in period order.
    virtual std::vector<TDemoCell> GetCellControls() = 0;
    // The chooser's variant view, whose client points the drag scripts hold;
    // null when the chooser has none.
    virtual QWidget* GetVariantViewControl() = 0;
    // The canvas and the drag handle of the first result holder of the
    // "sequence up" and of the "rel. sequence up" panel.
    virtual QWidget* GetSequenceUpCanvas() = 0;
    virtual QWidget* GetSequenceUpHandle() = 0;
    virtual QWidget* GetRelSequenceUpCanvas() = 0;
    virtual QWidget* GetRelSequenceUpHandle() = 0;
    // Moves the insert position of a motive canvas (ticks).
    virtual void SetInsertPosition(QWidget* canvas, int ticks) = 0;
    // Closes the variant chooser when it is open.
    virtual void CloseChooser() = 0;
    // Keeps a copy of the undo history of each cell's canvas while the
    // user's document is parked: the file holds the motives, not their
    // histories, and the start document's cells begin their own.
    virtual void ParkCellHistories() = 0;
    // Gives each cell the history parked from the cell of its place, when it
    // shows the motive that history belongs to again.
    virtual void RestoreCellHistories() = 0;
    // The chooser opens beside the window, not over it, while the window
    // shows, until it is deleted.
    virtual void KeepChooserClearOf(QWidget* window) = 0;
};
