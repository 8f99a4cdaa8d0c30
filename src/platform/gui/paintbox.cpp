#include "platform/gui/paintbox.h"

#include <QPainter>
#include <algorithm>

TPaintBox::TPaintBox(QWidget* parent)
    : QWidget(parent),
      front(1, 1, QImage::Format_RGB32),
      frontCanvas(&front)
{
    front.fill(Qt::white);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPaintBox::ShowFront()
{
    if (isVisible())
        repaint();
}

void TPaintBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, front);
}

void TPaintBox::resizeEvent(QResizeEvent*)
{
    if (front.size() != size()) {
        front = QImage(std::max(width(), 1), std::max(height(), 1), QImage::Format_RGB32);
        front.fill(Qt::white);
    }
    Paint();
}

void TPaintBox::showEvent(QShowEvent*)
{
    Paint();
}
