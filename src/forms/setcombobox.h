#pragma once

#include <QComboBox>

// A combo box of instrument-set names. Closed, it shows a name too long for
// it shortened in the middle with an ellipsis, as its list does. Its list
// opens under it, as wide as it or up to MAX_LIST_WIDTH where names need it,
// never wider: a longer name (a set name may hold 215 bytes) shows
// shortened. The tooltip of the box and of every name in the list is the
// whole name.
class TSetComboBox : public QComboBox
{
public:
    static constexpr int MAX_LIST_WIDTH = 320;

    explicit TSetComboBox(QWidget* parent);

    void showPopup() override;

protected:
    void initStyleOption(QStyleOptionComboBox* option) const override;
};
