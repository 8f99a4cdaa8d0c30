#pragma once

#include <QComboBox>

// A combo box of instrument-set names. Its list opens under it, as wide as
// it or up to MAX_LIST_WIDTH where names need it, never wider: a longer name
// (a set name may hold 215 bytes) shows shortened in the middle, and every
// name's tooltip is the whole name.
class TSetComboBox : public QComboBox
{
public:
    static constexpr int MAX_LIST_WIDTH = 320;

    explicit TSetComboBox(QWidget* parent);

    void showPopup() override;
};
