/*
 * Draws shapes, arcs, text and rectangle copies on a borrowed RGB32 image. Most drawing methods
 * fetch the pixel pointer once through Pixels and then either clip their area beforehand and write
 * whole rows, or write single points through Set, which drops those outside the image; glyphs go
 * through QPainter. Pen, brush, font and copy mode are read at the moment of each call, so they
 * must be set before it. The pen position is carried from MoveTo, LineTo and TextOut to the next
 * LineTo. Program colours become image pixels in ToRgb and come back through FromRgb.
 */
#include "platform/gui/canvas.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace {

const char* const FIXED_FONT_FILES[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
};

// Points to pixels at 96 pixels per inch, rounded to the nearest pixel.
int PointsToPixels(int points)
{
    // Adding 36, half the divisor, turns the truncating division into rounding: 8 points give 804
    // / 72 = 11 pixels, where the exact value is 10.67. This holds for sizes of zero and up.
    return (points * 96 + 36) / 72;
}

QString FixedFontFamily()
{
    // The family is looked up once, on the first call, and kept for the rest of the run. Qt's font
    // database needs the application object, so no text may be measured or drawn before that
    // exists.
    static const QString family = [] {
        QString name = "DejaVu Sans";
        // A family the system's fonts have already comes from these files:
        // reading them again only costs start-up time.
        if (QFontDatabase::hasFamily(name))
            return name;
        for (const char* file : FIXED_FONT_FILES) {
            const int id = QFontDatabase::addApplicationFont(file);
            // A file that cannot be loaded gives a negative id and is passed over. If none loads,
            // the name stays as it was and Qt picks a substitute face.
            if (id >= 0 && !QFontDatabase::applicationFontFamilies(id).isEmpty())
                name = QFontDatabase::applicationFontFamilies(id).front();
        }
        return name;
    }();
    return family;
}

// The angle of a point around a centre, counter-clockwise as the screen shows
// it, in [0, 2 pi).
double ScreenAngle(double x, double y, double cx, double cy)
{
    // Screen y grows downward, so the difference is taken as cy - y: a point straight above the
    // centre gives pi / 2. One straight below gives -pi / 2, which the next step lifts to 3 pi /
    // 2.
    double angle = std::atan2(cy - y, x - cx);
    if (angle < 0)
        angle += 2 * std::numbers::pi;
    return angle;
}

// The row loops go eight pixels at a time, which the compiler turns into
// vector instructions; a plain loop over a row stays one pixel at a time.
constexpr int BLOCK = 8;

void FillRow(QRgb* line, int count, QRgb value)
{
    // A count of 19 is written as two blocks of eight and three single pixels; a count of zero or
    // less writes nothing.
    int i = 0;
    for (; i + BLOCK <= count; i += BLOCK)
        for (int k = 0; k < BLOCK; ++k)
            line[i + k] = value;
    for (; i < count; ++i)
        line[i] = value;
}

// Combines each pixel of a row with the pixel read for it; the two rows never
// overlap.
template <typename Combine>
void CombineRow(QRgb* __restrict line, const QRgb* __restrict read, int count, Combine combine)
{
    int i = 0;
    for (; i + BLOCK <= count; i += BLOCK)
        for (int k = 0; k < BLOCK; ++k)
            combine(line[i + k], read[i + k]);
    for (; i < count; ++i)
        combine(line[i], read[i]);
}

} // namespace

QFont MakeFixedFont(int pointSize, bool bold)
{
    QFont font(FixedFontFamily());
    // Qt accepts only pixel sizes above zero, and a size of 0 points would come out as 0.
    font.setPixelSize(std::max(1, PointsToPixels(pointSize)));
    font.setBold(bold);
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

QRgb ToRgb(TColor color)
{
    // The byte order is reversed and the alpha set to opaque: red, 0x0000FF, becomes 0xFFFF0000.
    // Bits above the low 24 are ignored.
    return qRgb(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

TColor FromRgb(QRgb rgb)
{
    // The alpha byte is dropped, so the result compares equal to a plain 24-bit program colour.
    return static_cast<TColor>(qRed(rgb)) | static_cast<TColor>(qGreen(rgb)) << 8
           | static_cast<TColor>(qBlue(rgb)) << 16;
}

TCanvas::TCanvas(QImage* image) : image(image) {}

bool TCanvas::Inside(int x, int y) const
{
    return x >= 0 && y >= 0 && x < image->width() && y < image->height();
}

TColor TCanvas::GetPixel(int x, int y) const
{
    return Inside(x, y) ? FromRgb(image->pixel(x, y)) : clWhite;
}

TCanvas::TPixels TCanvas::Pixels()
{
    // Asking for bits() detaches an image that shares its memory, so the pointer must be taken
    // anew after the image has been copied or replaced. The stride is counted in pixels, not
    // bytes, to match the indexing in At.
    return {reinterpret_cast<QRgb*>(image->bits()), image->bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb)),
            image->width(), image->height()};
}

void TCanvas::SetPixel(int x, int y, TColor color)
{
    if (Inside(x, y))
        Pixels().At(x, y) = ToRgb(color);
}

bool TCanvas::BrushCovers(int x, int y) const
{
    // The hatch is anchored to the image's origin and not to the shape, so neighbouring areas
    // filled separately join without a break. Points such as (7, 0), (6, 1) and (0, 7) lie on one
    // line, and (8, 7) on the next.
    return brush.style == bsSolid || ((x + y) & 7) == 7;
}

void TCanvas::PaintBrushPixel(const TPixels& pixels, int x, int y)
{
    if (BrushCovers(x, y))
        pixels.Set(x, y, ToRgb(brush.color));
}

void TCanvas::FillRect(const TRect& rect)
{
    const int left = std::max(rect.left, 0);
    const int top = std::max(rect.top, 0);
    const int right = std::min(rect.right, image->width());
    const int bottom = std::min(rect.bottom, image->height());
    // A rectangle with swapped sides counts as empty here; Rectangle puts its corners in order
    // before it calls this.
    if (left >= right || top >= bottom)
        return;
    const TPixels pixels = Pixels();
    if (brush.style != bsSolid) {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                PaintBrushPixel(pixels, x, y);
        return;
    }
    const QRgb value = ToRgb(brush.color);
    for (int y = top; y < bottom; ++y)
        FillRow(&pixels.At(left, y), right - left, value);
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2)
{
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    if (x1 == x2 || y1 == y2)
        return;
    // The fill leaves out the one-pixel frame. For (0, 0, 10, 6) it covers columns 1 to 8 and rows
    // 1 to 4, and the outline takes columns 0 and 9 and rows 0 and 5. A box two pixels wide or
    // high has no inside and is outline only.
    FillRect({x1 + 1, y1 + 1, x2 - 1, y2 - 1});
    const TPixels pixels = Pixels();
    const QRgb value = ToRgb(pen.color);
    for (int x = x1; x < x2; ++x) {
        pixels.Set(x, y1, value);
        pixels.Set(x, y2 - 1, value);
    }
    for (int y = y1; y < y2; ++y) {
        pixels.Set(x1, y, value);
        pixels.Set(x2 - 1, y, value);
    }
}

void TCanvas::MoveTo(int x, int y)
{
    penPos = {x, y};
}

void TCanvas::LineTo(int x, int y)
{
    int cx = penPos.x;
    int cy = penPos.y;
    const int dx = std::abs(x - cx);
    const int dy = -std::abs(y - cy);
    const int sx = cx < x ? 1 : -1;
    const int sy = cy < y ? 1 : -1;
    // Bresenham's method with a negative dy, so one error term serves every slope. From (0, 0) to
    // (3, 1) it starts at 3 - 1 = 2 and sets (0, 0), (1, 0) and (2, 1), then stops at the end
    // point without setting it.
    int error = dx + dy;
    const TPixels pixels = Pixels();
    const QRgb value = ToRgb(pen.color);
    while (cx != x || cy != y) {
        pixels.Set(cx, cy, value);
        const int doubled = 2 * error;
        if (doubled >= dy) {
            error += dy;
            cx += sx;
        }
        if (doubled <= dx) {
            error += dx;
            cy += sy;
        }
    }
    // The next LineTo starts on the pixel left out here, so a chain of lines sets each joint once
    // and needs one more pixel to close its far end.
    penPos = {x, y};
}

namespace {

// The pixels of one arc, in drawing order, each one differing from the one
// before. The program draws the same few arcs (the ties of a motive) at the
// same places over and over, so the points of the last arcs are kept by
// their eight arguments and not worked out again.
struct TArcKey
{
    int values[8];
    bool operator==(const TArcKey&) const = default;
};

// The returned reference is good only until the next call on the same thread, which may clear the
// list or move its entries.
const std::vector<TPoint>& ArcPoints(const TArcKey& key)
{
    constexpr std::size_t KEPT = 64;
    static thread_local std::vector<std::pair<TArcKey, std::vector<TPoint>>> kept;
    for (const auto& [known, points] : kept)
        if (known == key)
            return points;
    // A full list is emptied as a whole; arcs still in use are worked out again when next drawn.
    if (kept.size() >= KEPT)
        kept.clear();
    const auto [x1, y1, x2, y2, x3, y3, x4, y4] = key.values;
    // The box excludes its right and bottom edges, hence the -1: for x from 0 to 10 the centre and
    // the radius are both 4.5, and the arc reaches from pixel 0 to pixel 9.
    const double cx = (x1 + x2 - 1) / 2.0;
    const double cy = (y1 + y2 - 1) / 2.0;
    const double rx = (x2 - x1 - 1) / 2.0;
    const double ry = (y2 - y1 - 1) / 2.0;
    const double start = ScreenAngle(x3, y3, cx, cy);
    double end = ScreenAngle(x4, y4, cx, cy);
    // The sweep must run forward. A start at 270 degrees and an end at 90 become 270 to 450, and
    // equal angles become a full turn.
    if (end <= start)
        end += 2 * std::numbers::pi;
    // Enough samples that neighbouring ones never skip a pixel.
    const int samples = std::max(8, static_cast<int>(std::ceil((end - start) * (rx + ry + 1) * 2)));
    std::vector<TPoint> points;
    // A start value far from any drawn pixel, so that the first sample is kept.
    TPoint last{-1 << 30, 0};
    for (int i = 0; i <= samples; ++i) {
        const double angle = start + (end - start) * i / samples;
        const TPoint point{static_cast<int>(std::lround(cx + rx * std::cos(angle))),
                           static_cast<int>(std::lround(cy - ry * std::sin(angle)))};
        if (point != last)
            points.push_back(point);
        last = point;
    }
    kept.emplace_back(key, std::move(points));
    return kept.back().second;
}

} // namespace

void TCanvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    if (x2 - x1 < 1 || y2 - y1 < 1)
        return;
    const TPixels pixels = Pixels();
    const QRgb value = ToRgb(pen.color);
    // The kept points depend on neither pen nor image, so canvases of one thread share them.
    // Points outside this image are dropped by Set.
    for (const TPoint& point : ArcPoints({{x1, y1, x2, y2, x3, y3, x4, y4}}))
        pixels.Set(point.x, point.y, value);
}

void TCanvas::CopyRect(const TRect& dest, const TCanvas& source, const TRect& sourceRect)
{
    const int width = dest.Width();
    const int height = dest.Height();
    const int sourceWidth = sourceRect.Width();
    const int sourceHeight = sourceRect.Height();
    if (width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0)
        return;
    if (width == sourceWidth && height == sourceHeight) {
        CopyUnscaled(dest, source, sourceRect);
        return;
    }
    // A copy within one image reads from a snapshot, so overlapping areas
    // copy as they were.
    const QImage snapshot = &source == this ? image->copy() : QImage();
    const QImage& from = &source == this ? snapshot : source.Image();
    const TPixels pixels = Pixels();
    for (int dy = 0; dy < height; ++dy) {
        const int ty = dest.top + dy;
        // Each target row takes one source row, with no blending: 6 rows shrunk to 3 read rows 0,
        // 2 and 4, and 2 rows stretched to 4 read 0, 0, 1 and 1. The product is formed in 64 bits
        // so that large sizes do not overflow.
        const int sy = sourceRect.top + static_cast<int>(static_cast<long long>(dy) * sourceHeight / height);
        if (ty < 0 || ty >= pixels.height || sy < 0 || sy >= from.height())
            continue;
        const auto* sourceLine = reinterpret_cast<const QRgb*>(from.constScanLine(sy));
        for (int dx = 0; dx < width; ++dx) {
            const int tx = dest.left + dx;
            const int sx = sourceRect.left + static_cast<int>(static_cast<long long>(dx) * sourceWidth / width);
            if (tx < 0 || tx >= pixels.width || sx < 0 || sx >= from.width())
                continue;
            QRgb& target = pixels.At(tx, ty);
            const QRgb pixel = sourceLine[sx] | 0xFF000000u;
            target = copyMode == SRCAND ? (pixel & target) | 0xFF000000u : pixel;
        }
    }
}

void TCanvas::CopyUnscaled(const TRect& dest, const TCanvas& source, const TRect& sourceRect)
{
    const QImage& from = source.Image();
    // Clip the block to both images; pixels outside either are left out.
    const int left = std::max({0, -dest.left, -sourceRect.left});
    const int top = std::max({0, -dest.top, -sourceRect.top});
    // The four limits are offsets within the block, valid for source and destination alike. A
    // block 10 wide placed at -3 starts at offset 3; placed at 95 in an image 100 wide, it ends at
    // offset 5.
    const int right = std::min({dest.Width(), image->width() - dest.left, from.width() - sourceRect.left});
    const int bottom = std::min({dest.Height(), image->height() - dest.top, from.height() - sourceRect.top});
    if (left >= right || top >= bottom)
        return;
    const int count = right - left;
    const TPixels pixels = Pixels();
    // Within one image each row is read whole before it is written, and a
    // block moved down is copied from its bottom row up, so that every row
    // is read as it was.
    const bool sameImage = &source == this;
    std::vector<QRgb> row(sameImage ? static_cast<std::size_t>(count) : 0);
    const bool upward = sameImage && dest.top > sourceRect.top;
    for (int step = 0; step < bottom - top; ++step) {
        const int dy = upward ? bottom - 1 - step : top + step;
        const QRgb* read =
            sameImage ? &pixels.At(sourceRect.left + left, sourceRect.top + dy)
                      : reinterpret_cast<const QRgb*>(from.constScanLine(sourceRect.top + dy)) + sourceRect.left + left;
        if (sameImage) {
            // CombineRow promises the compiler that its two rows do not overlap, which a sideways
            // move within one row would break without this buffer.
            std::copy_n(read, count, row.begin());
            read = row.data();
        }
        QRgb* line = &pixels.At(dest.left + left, dest.top + dy);
        if (copyMode == SRCAND)
            CombineRow(line, read, count, [](QRgb& target, QRgb pixel) { target &= pixel | 0xFF000000u; });
        else
            CombineRow(line, read, count, [](QRgb& target, QRgb pixel) { target = pixel | 0xFF000000u; });
    }
}

void TCanvas::FloodFill(int x, int y, TColor surfaceColor)
{
    if (!Inside(x, y) || GetPixel(x, y) != surfaceColor)
        return;
    const TPixels pixels = Pixels();
    const int width = pixels.width;
    std::vector<bool> seen(static_cast<std::size_t>(width) * pixels.height);
    std::vector<TPoint> surface;
    std::vector<TPoint> pending{{x, y}};
    // A pixel is marked when it is queued, not when it is taken out, so it enters the list once
    // even if several neighbours reach it.
    seen[static_cast<std::size_t>(y) * width + x] = true;
    while (!pending.empty()) {
        const TPoint point = pending.back();
        pending.pop_back();
        surface.push_back(point);
        const TPoint neighbours[] = {
            {point.x + 1, point.y}, {point.x - 1, point.y}, {point.x, point.y + 1}, {point.x, point.y - 1}};
        for (const TPoint& next : neighbours) {
            // This test must come before the index is formed: in an image 10 wide, (-1, 3) would
            // give 29, the index of (9, 2).
            if (!pixels.Inside(next.x, next.y))
                continue;
            const std::size_t index = static_cast<std::size_t>(next.y) * width + next.x;
            if (!seen[index] && FromRgb(pixels.At(next.x, next.y)) == surfaceColor) {
                seen[index] = true;
                pending.push_back(next);
            }
        }
    }
    // Painting waits until the search is over, so the colour test sees the picture as it was. A
    // hatched brush paints only the surface pixels on its lines.
    for (const TPoint& point : surface)
        PaintBrushPixel(pixels, point.x, point.y);
}

void TCanvas::TextOut(int x, int y, const std::string& text)
{
    const QString string = QString::fromStdString(text);
    const QFont face = MakeFixedFont(font.size, font.bold);
    const QFontMetrics metrics(face);
    if (brush.style == bsSolid)
        FillRect({x, y, x + metrics.horizontalAdvance(string), y + metrics.height()});
    {
        QPainter painter(image);
        painter.setFont(face);
        painter.setPen(QColor::fromRgb(ToRgb(font.color)));
        // Qt places text by its baseline, so the ascent is added to turn the cell's top into one.
        painter.drawText(QPoint(x, y + metrics.ascent()), string);
    }
    MoveTo(x + metrics.horizontalAdvance(string), y);
}

int TCanvas::TextWidth(const std::string& text) const
{
    return QFontMetrics(MakeFixedFont(font.size, font.bold)).horizontalAdvance(QString::fromStdString(text));
}

int TCanvas::TextHeight(const std::string&) const
{
    // The height belongs to the face and not to the text, so an empty string has the full cell
    // height too.
    return QFontMetrics(MakeFixedFont(font.size, font.bold)).height();
}
