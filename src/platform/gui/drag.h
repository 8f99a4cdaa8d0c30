#pragma once

#include <QPoint>

class QWidget;

// A control that takes drops. The drag manager asks the control under the
// pointer (or the nearest of its parents that is a drop target); the
// demonstrations call these handlers directly.
class TDropTarget
{
public:
    // Whether a drop of the source at the point (in the target's own
    // coordinates) would be taken.
    virtual bool DragOver(QWidget* source, QPoint point) = 0;
    virtual void DragDrop(QWidget* source, QPoint point) = 0;

protected:
    ~TDropTarget() = default;
};

// The in-program drag and drop: one drag at a time, started by a source
// control on a mouse press and ended by its release. While the drag runs the
// pointer shows whether the control under it would take the drop.
class TDragManager
{
public:
    static void BeginDrag(QWidget* source);
    // Moves the drag to a point on the screen; answers whether the target
    // under it accepts.
    static bool DragMove(QPoint global);
    // Ends the drag at a point on the screen, dropping onto the target
    // there when it accepts; answers whether a target took the drop.
    static bool Drop(QPoint global);
    static void Cancel();
    static bool IsDragging();
    static QWidget* Source();

    // The drop target under a point on the screen, with the point in its
    // own coordinates; null when there is none.
    static TDropTarget* TargetAt(QPoint global, QPoint* local);
};
