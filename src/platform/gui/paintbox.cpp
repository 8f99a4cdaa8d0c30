#include "platform/gui/paintbox.h"

#include <QPainter>
#include <algorithm>
#include <vector>

namespace {

// The controls that hold a front image: few at a time, those in sight and
// those whose pixels were read.
std::vector<TPaintBox*>& Holders()
{
    static std::vector<TPaintBox*> holders;
    return holders;
}

// A control took an image since the last look for controls out of sight.
bool holdersGrew = false;

} // namespace

TPaintBox::TPaintBox(QWidget* parent) : QWidget(parent), frontCanvas(&front)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TPaintBox::~TPaintBox()
{
    ReleaseFront();
}

TCanvas& TPaintBox::Canvas()
{
    if (IsStale() && !drawing)
        DrawNow(true);
    return DrawingCanvas();
}

const QImage& TPaintBox::FrontImage() const
{
    // Reading the pixels draws a stale picture first; what the reader sees
    // does not change.
    return const_cast<TPaintBox*>(this)->Canvas().Image();
}

void TPaintBox::Paint()
{
    if (!IsInSight()) {
        ReleaseFront();
    } else if (deferring > 0) {
        stale = true;
        update();
    } else {
        DrawNow(false);
    }
}

bool TPaintBox::IsInSight() const
{
    if (!isVisible())
        return false;
    QRect area = rect();
    const QWidget* widget = this;
    while (!area.isEmpty() && !widget->isWindow()) {
        area.translate(widget->pos());
        widget = widget->parentWidget();
        area &= widget->rect();
    }
    return !area.isEmpty();
}

QSize TPaintBox::FrontSize() const
{
    return {std::max(width(), 1), std::max(height(), 1)};
}

bool TPaintBox::IsStale() const
{
    // A hidden control resized has its resize event only when it shows.
    return stale || front.size() != FrontSize();
}

TCanvas& TPaintBox::DrawingCanvas()
{
    const QSize target = FrontSize();
    if (front.size() != target) {
        front = QImage(target, QImage::Format_RGB32);
        front.fill(Qt::white);
        stale = true;
    }
    if (!listed) {
        Holders().push_back(this);
        listed = true;
        holdersGrew = true;
    }
    return frontCanvas;
}

void TPaintBox::DrawNow(bool quiet)
{
    DrawingCanvas();
    stale = false;
    const bool shown = painting;
    painting = painting || quiet;
    drawing = true;
    DrawPicture();
    drawing = false;
    painting = shown;
}

void TPaintBox::ReleaseFront()
{
    stale = true;
    if (!listed)
        return;
    front = QImage();
    auto& holders = Holders();
    holders.erase(std::find(holders.begin(), holders.end(), this));
    listed = false;
}

void TPaintBox::ReleaseOutOfSight(const TPaintBox* keep)
{
    // Controls that left the sight keep their images until another one
    // takes an image: the number held stays that of the last look, and
    // the look (every holder's place among its parents) is not taken on
    // every paint of a control drawn over and over.
    if (!holdersGrew)
        return;
    holdersGrew = false;
    auto& holders = Holders();
    std::vector<TPaintBox*> gone;
    for (TPaintBox* box : holders)
        if (box != keep && box->isVisible() && !box->IsInSight())
            gone.push_back(box);
    for (TPaintBox* box : gone)
        box->ReleaseFront();
}

void TPaintBox::ShowFront()
{
    // While being shown Qt paints the control with the rest of its window
    // at once; a repaint of its own would flush it to the screen alone.
    if (painting)
        return;
    if (showing || deferring > 0)
        update();
    else if (isVisible())
        repaint();
}

void TPaintBox::ShowFront(const TRect& area)
{
    if (painting)
        return;
    const QRect part(area.left, area.top, area.Width(), area.Height());
    if (showing || deferring > 0)
        update(part);
    else if (isVisible())
        repaint(part);
}

void TPaintBox::paintEvent(QPaintEvent*)
{
    // A control scrolled into sight, or drawn without being shown (a grab),
    // draws its picture first.
    if (IsStale())
        DrawNow(true);
    {
        QPainter painter(this);
        painter.drawImage(0, 0, front);
    }
    // Something shows on the screen: the controls that left the sight since
    // give up their images, once another control has taken one.
    ReleaseOutOfSight(this);
}

void TPaintBox::resizeEvent(QResizeEvent*)
{
    Paint();
}

void TPaintBox::showEvent(QShowEvent*)
{
    // A control shown wholly outside its parents (a cell of a long strip
    // scrolled away) draws when it first comes into sight.
    if (!IsInSight())
        return;
    // Qt paints a control it shows: a deferred one draws then.
    if (deferring > 0) {
        stale = true;
        return;
    }
    showing = true;
    DrawNow(false);
    showing = false;
}

void TPaintBox::hideEvent(QHideEvent*)
{
    ReleaseFront();
}
