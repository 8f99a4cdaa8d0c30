#pragma once

#include <QListWidget>
#include <functional>

// A single-selection list box that reports what the user does to it after
// the list has moved its selection: a click (mouse or keys), and the mouse
// press, move and release with the buttons held. A right or middle press
// moves no selection.
class TListBox : public QListWidget
{
public:
    explicit TListBox(QWidget* parent);

    // The selected row; -1 when no item is selected.
    int SelectedRow() const;
    // Selects the row; -1 clears the selection.
    void SelectRow(int row);

    std::function<void()> onClick;
    std::function<void(Qt::MouseButtons buttons)> onMouseDown;
    std::function<void()> onMouseMove;
    std::function<void()> onMouseUp;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    static void Call(const std::function<void()>& handler);
};
