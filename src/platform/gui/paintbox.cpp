#include "platform/gui/paintbox.h"

#include <QBackingStore>
#include <QPainter>
#include <QWindow>
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gui/backingstore.h"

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
    else if (isVisible() && !ShowPartInStore(part))
        repaint(part);
}

namespace {

// Whether a visible child of the parent stacked above the given one (or any
// visible child, for no given one) overlaps the area, in the parent's
// coordinates.
bool CoveredByChild(const QWidget& parent, const QWidget* above, const QRect& area)
{
    const QObjectList& children = parent.children();
    auto next = children.begin();
    if (above != nullptr)
        next = std::next(std::find(children.begin(), children.end(), above));
    for (; next != children.end(); ++next) {
        const auto* child = qobject_cast<const QWidget*>(*next);
        if (child != nullptr && !child->isWindow() && child->isVisible() && child->geometry().intersects(area))
            return true;
    }
    return false;
}

bool HoldsRgbPixels(const QImage& image)
{
    // Opaque RGB32 pixels are ARGB32 pixels as they stand.
    const QImage::Format format = image.format();
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32
           || format == QImage::Format_ARGB32_Premultiplied;
}

} // namespace

bool TPaintBox::ShowPartInStore(const QRect& part)
{
    // A repaint would show the same pixels through a paint event, whose
    // backing store first waits for the display server to have read the
    // pixels it last showed there: on X11 with shared memory a round trip
    // for each showing of a part shown before, as a column redrawn while
    // the pointer moves is.
    if (IsStale() || !FlushShowsPixelsWrittenToStore())
        return false;
    QRect area = part & rect();
    if (CoveredByChild(*this, nullptr, area))
        return false;
    // The part as it lies in the window, cut to each parent and not under
    // a sibling stacked above; a native or an effect's surface between
    // takes the paint machinery.
    const QWidget* widget = this;
    while (!widget->isWindow()) {
        if (widget->internalWinId() != 0 || widget->graphicsEffect() != nullptr)
            return false;
        const QWidget* parent = widget->parentWidget();
        area.translate(widget->pos());
        if (CoveredByChild(*parent, widget, area))
            return false;
        area &= parent->rect();
        widget = parent;
    }
    QWindow* handle = widget->windowHandle();
    QBackingStore* store = backingStore();
    if (handle == nullptr || store == nullptr || widget->graphicsEffect() != nullptr || !handle->isExposed()
        || store->window() != handle || store->size() != widget->size() || handle->devicePixelRatio() != 1.0)
        return false;
    QPaintDevice* device = store->paintDevice();
    if (device == nullptr || device->devType() != QInternal::Image)
        return false;
    QImage& target = *static_cast<QImage*>(device);
    if (target.devicePixelRatio() != 1.0 || !HoldsRgbPixels(target) || !target.rect().contains(area))
        return false;
    if (area.isEmpty())
        return true;
    const QPoint offset = mapTo(widget, QPoint(0, 0));
    // The store's own pixels, never a detached copy of them.
    auto* pixels = const_cast<uchar*>(target.constBits());
    const std::size_t bytes = area.width() * sizeof(QRgb);
    for (int y = area.top(); y <= area.bottom(); ++y)
        std::memcpy(pixels + y * target.bytesPerLine() + area.left() * sizeof(QRgb),
                    front.constScanLine(y - offset.y()) + (area.left() - offset.x()) * sizeof(QRgb), bytes);
    store->flush(area, handle);
    ReleaseOutOfSight(this);
    return true;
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

void TPaintBox::changeEvent(QEvent* event)
{
    // Qt's handler asks for the paint; a control out of sight draws when it
    // comes into sight, as after any change.
    if (event->type() == QEvent::EnabledChange)
        stale = true;
    QWidget::changeEvent(event);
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
