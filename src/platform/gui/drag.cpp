/*
 * Runs a drag between widgets from one static state that holds the source, whether a drag is
 * active and the last answer shown. BeginDrag sets it, DragMove asks the target under the pointer
 * and adjusts the cursor, and Drop or Cancel clears it. The override cursor is set once per drag
 * and restored once, in Cancel.
 */
#include "platform/gui/drag.h"

#include <QApplication>
#include <QCursor>
#include <QPointer>
#include <QWidget>

namespace {

struct TDragState
{
    // Turns null by itself if the source widget is destroyed during the drag.
    QPointer<QWidget> source;
    bool active = false;
    bool accepting = false;
};

TDragState& State()
{
    static TDragState state;
    return state;
}

void ShowAcceptance(bool accepting)
{
    TDragState& state = State();
    const QCursor cursor(accepting ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
    // Qt stacks override cursors, so only the first call of a drag pushes one and later calls
    // replace it. BeginDrag therefore sets active after this call.
    if (!state.active)
        QApplication::setOverrideCursor(cursor);
    else if (accepting != state.accepting)
        QApplication::changeOverrideCursor(cursor);
    state.accepting = accepting;
}

} // namespace

void TDragManager::BeginDrag(QWidget* source)
{
    Cancel();
    TDragState& state = State();
    state.source = source;
    // The pointer starts over the source itself.
    ShowAcceptance(true);
    state.active = true;
}

TDropTarget* TDragManager::TargetAt(QPoint global, QPoint* local)
{
    for (QWidget* widget = QApplication::widgetAt(global); widget != nullptr; widget = widget->parentWidget()) {
        if (auto* target = dynamic_cast<TDropTarget*>(widget)) {
            if (local != nullptr)
                *local = widget->mapFromGlobal(global);
            return target;
        }
    }
    return nullptr;
}

bool TDragManager::DragMove(QPoint global)
{
    TDragState& state = State();
    if (!state.active)
        return false;
    QPoint local;
    TDropTarget* target = TargetAt(global, &local);
    const bool accepting = target != nullptr && state.source && target->DragOver(state.source, local);
    ShowAcceptance(accepting);
    return accepting;
}

bool TDragManager::Drop(QPoint global)
{
    TDragState& state = State();
    if (!state.active)
        return false;
    // The source is taken out before Cancel clears it. The drag is over before DragDrop runs, so
    // that handler may start another.
    QWidget* source = state.source;
    Cancel();
    if (source == nullptr)
        return false;
    QPoint local;
    TDropTarget* target = TargetAt(global, &local);
    if (target == nullptr || !target->DragOver(source, local))
        return false;
    target->DragDrop(source, local);
    return true;
}

void TDragManager::Cancel()
{
    TDragState& state = State();
    if (state.active)
        QApplication::restoreOverrideCursor();
    state.active = false;
    state.accepting = false;
    state.source = nullptr;
}

bool TDragManager::IsDragging()
{
    return State().active;
}

QWidget* TDragManager::Source()
{
    return State().source;
}
