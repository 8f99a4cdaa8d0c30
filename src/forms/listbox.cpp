/*
 * Turns the mouse and key events of a Qt list into optional callbacks, calling the base class
 * first so that a handler asking for the selected row sees the new one.
 */
#include "forms/listbox.h"

#include <QKeyEvent>
#include <QMouseEvent>

TListBox::TListBox(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
}

int TListBox::SelectedRow() const
{
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : row(selected.front());
}

void TListBox::SelectRow(int row)
{
    if (row < 0) {
        // Qt keeps selection and current row apart; without resetting both, arrow keys would
        // continue from the old row.
        clearSelection();
        setCurrentRow(-1);
    } else {
        setCurrentRow(row);
    }
}

void TListBox::mousePressEvent(QMouseEvent* event)
{
    const bool left = event->button() == Qt::LeftButton;
    if (left)
        QListWidget::mousePressEvent(event);
    if (left)
        Call(onClick);
    if (onMouseDown)
        onMouseDown(event->buttons());
}

void TListBox::mouseMoveEvent(QMouseEvent* event)
{
    if ((event->buttons() & Qt::LeftButton) != 0)
        QListWidget::mouseMoveEvent(event);
    Call(onMouseMove);
}

void TListBox::mouseReleaseEvent(QMouseEvent* event)
{
    QListWidget::mouseReleaseEvent(event);
    Call(onMouseUp);
}

void TListBox::keyPressEvent(QKeyEvent* event)
{
    const int before = SelectedRow();
    QListWidget::keyPressEvent(event);
    // A key that leaves the selection alone, such as Up on the first row, reports no click.
    if (SelectedRow() != before)
        Call(onClick);
}

void TListBox::Call(const std::function<void()>& handler)
{
    if (handler)
        handler();
}
