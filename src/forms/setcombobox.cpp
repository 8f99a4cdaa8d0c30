#include "forms/setcombobox.h"

#include <QAbstractItemView>
#include <QScreen>
#include <QStyleOptionComboBox>
#include <algorithm>

TSetComboBox::TSetComboBox(QWidget* parent) : QComboBox(parent)
{
    connect(this, &QComboBox::currentTextChanged, this, &QWidget::setToolTip);
}

void TSetComboBox::showPopup()
{
    for (int item = 0; item < count(); ++item)
        setItemData(item, itemText(item), Qt::ToolTipRole);
    QComboBox::showPopup();
    // Qt widens the list to its longest name, up to the screen's width, and
    // moves it left to keep it on the screen; its items shorten a name in
    // the middle when the list is narrower.
    QWidget* list = view()->window();
    const int width = std::max(this->width(), MAX_LIST_WIDTH);
    if (list->width() <= width)
        return;
    const QRect screenArea = screen()->availableGeometry();
    const int left = std::min(mapToGlobal(QPoint(0, 0)).x(), screenArea.right() + 1 - width);
    list->setGeometry(std::max(left, screenArea.left()), list->y(), width, list->height());
}

void TSetComboBox::initStyleOption(QStyleOptionComboBox* option) const
{
    QComboBox::initStyleOption(option);
    // The style draws the name a pixel inside either side of its field and
    // cuts off what does not fit.
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, option, QStyle::SC_ComboBoxEditField, this);
    option->currentText = fontMetrics().elidedText(option->currentText, view()->textElideMode(), field.width() - 2);
}
