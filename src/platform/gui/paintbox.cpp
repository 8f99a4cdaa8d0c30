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
    // While being shown Qt paints the control with the rest of its window
    // at once; a repaint of its own would flush it to the screen alone.
    if (painting)
        return;
    if (showing)
        update();
    else if (isVisible())
        repaint();
}

void TPaintBox::ShowFront(const TRect& area)
{
    if (painting)
        return;
    const QRect part(area.left, area.top, area.Width(), area.Height());
    if (showing)
        update(part);
    else if (isVisible())
        repaint(part);
}

void TPaintBox::paintEvent(QPaintEvent*)
{
    // A control resized while hidden and drawn without being shown (a grab)
    // paints its picture first.
    if (stale) {
        stale = false;
        painting = true;
        Paint();
        painting = false;
    }
    QPainter painter(this);
    painter.drawImage(0, 0, front);
}

void TPaintBox::resizeEvent(QResizeEvent*)
{
    const bool visible = isVisible();
    if (front.size() != size()) {
        front = QImage(std::max(width(), 1), std::max(height(), 1), QImage::Format_RGB32);
        // A hidden control paints the whole picture before it shows it.
        if (visible)
            front.fill(Qt::white);
    }
    if (visible)
        Paint();
    else
        stale = true;
}

void TPaintBox::showEvent(QShowEvent*)
{
    // A control shown wholly outside its parents (a cell of a long strip
    // scrolled away) paints when it first comes into view.
    if (visibleRegion().isEmpty()) {
        stale = true;
        return;
    }
    showing = true;
    stale = false;
    Paint();
    showing = false;
}
