/*
 * Turns vector outlines and plain pixel runs into small images with hard edges, then copies these
 * onto the sheet. A caller takes a blank image from NewInk, draws into it in coordinates that
 * start at its own top left corner, and hands it to Place. Font symbols, text, triangles and
 * ellipses go through FillHard, which decides pixel by pixel, while lines and frames end in
 * FillBox, which clips. The loaded font families are kept between calls, and loading them needs
 * the application object to exist first.
 */
#include "painting.h"

#include <QFont>
#include <QFontDatabase>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

const char MUSIC_FONT_FILE[] = "/usr/share/fonts/truetype/euterpe/Euterpe.ttf";

// Throws when the file can't be loaded or holds no family, so callers never get an empty name that
// would let Qt substitute another font.
QString LoadFamily(const char* file)
{
    const int id = QFontDatabase::addApplicationFont(file);
    if (id < 0 || QFontDatabase::applicationFontFamilies(id).isEmpty())
        throw std::runtime_error(std::string("cannot load the font ") + file);
    return QFontDatabase::applicationFontFamilies(id).front();
}

QString MusicFamily()
{
    // Loaded on first use and then kept; if loading throws, the static stays unset and the next
    // call tries again.
    static const QString family = LoadFamily(MUSIC_FONT_FILE);
    return family;
}

QString TextFamily(bool condensed)
{
    // Both files are loaded on the first call, whichever is asked for, so either one missing makes
    // it throw.
    static const QString regular = LoadFamily("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    static const QString narrow = LoadFamily("/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf");
    return condensed ? narrow : regular;
}

// Renders with antialiasing into a coverage mask and inks the pixels that
// are more than half covered.
void FillHard(QImage& ink, const QPainterPath& path, const QColor& colour, double stroke = 0)
{
    // The mask starts transparent, so its alpha holds coverage alone, whatever colour is asked
    // for.
    QImage coverage(ink.size(), QImage::Format_ARGB32);
    coverage.fill(Qt::transparent);
    {
        // The inner block ends the painter before the mask is read.
        QPainter painter(&coverage);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.fillPath(path, Qt::black);
        // The pen is centred on the outline, so a stroke of 0.4 adds 0.2 pixels on each side.
        if (stroke > 0) {
            painter.setPen(QPen(Qt::black, stroke));
            painter.drawPath(path);
        }
    }
    // Alpha runs to 255, so the limit of 110 inks a pixel from about 43 percent coverage. Other
    // pixels keep what was there, which lets shapes be layered.
    for (int y = 0; y < ink.height(); ++y)
        for (int x = 0; x < ink.width(); ++x)
            if (qAlpha(coverage.pixel(x, y)) >= 110)
                ink.setPixelColor(x, y, colour);
}

QTransform FitTransform(const QRectF& bounds, const QRectF& box, TFit fit)
{
    double sx = box.width() / bounds.width();
    double sy = box.height() / bounds.height();
    // For bounds of 50 x 100 in a box of 6 x 19 the scales are 0.12 and 0.19; keeping the aspect
    // takes 0.12, giving 6 x 12 with 3.5 pixels free above and below.
    if (fit == KEEP_ASPECT)
        sx = sy = std::min(sx, sy);
    const double width = bounds.width() * sx;
    const double height = bounds.height() * sy;
    QTransform transform;
    // Qt applies the last call to a point first: the outline moves to the origin, is scaled, then
    // moves into the box.
    transform.translate(box.x() + (box.width() - width) / 2, box.y() + (box.height() - height) / 2);
    transform.scale(sx, sy);
    transform.translate(-bounds.x(), -bounds.y());
    return transform;
}

} // namespace

QImage NewInk(const TGlyphRect& glyph, const QColor& background)
{
    QImage ink(glyph.Width() - 1, glyph.Height() - 1, QImage::Format_RGB32);
    ink.fill(background);
    return ink;
}

QPainterPath MusicSymbol(char32_t codePoint)
{
    QFont font(MusicFamily());
    // The size only sets the precision of the outline, since fitting rescales it.
    font.setPixelSize(100);
    QPainterPath path;
    path.addText(0, 0, font, QString::fromUcs4(&codePoint, 1));
    return path;
}

QPainterPath TextOutline(const QString& text, bool bold, bool condensed)
{
    // Without bold the family is looked up by name among the installed fonts, and condensed has no
    // effect.
    QFont font(bold ? TextFamily(condensed) : QString("DejaVu Sans"));
    font.setPixelSize(100);
    QPainterPath path;
    path.addText(0, 0, font, text);
    return path;
}

void FillFitted(QImage& ink, const QPainterPath& path, const QRectF& box, const QColor& colour, TFit fit, double stroke)
{
    // The path is scaled before it is stroked, so the stroke width is in pixels of the image.
    FillHard(ink, FitTransform(path.boundingRect(), box, fit).map(path), colour, stroke);
}

void FillFittedMirrored(QImage& ink, const QPainterPath& path, const QRectF& box, const QColor& colour)
{
    // Flipping puts the outline on the other side of the baseline; the fit works from its new
    // bounds, so it still lands in the box.
    const QPainterPath flipped = QTransform::fromScale(1, -1).map(path);
    FillFitted(ink, flipped, box, colour, STRETCH);
}

void FillBox(QImage& ink, int x, int y, int width, int height, const QColor& colour)
{
    // Clipped to the image: x = -1 with width 3 fills columns 0 and 1, and a width or height of
    // zero or less draws nothing.
    for (int row = std::max(y, 0); row < std::min(y + height, ink.height()); ++row)
        for (int column = std::max(x, 0); column < std::min(x + width, ink.width()); ++column)
            ink.setPixelColor(column, row, colour);
}

void Frame(QImage& ink, int x, int y, int width, int height, const QColor& colour)
{
    HLine(ink, x, x + width - 1, y, colour);
    HLine(ink, x, x + width - 1, y + height - 1, colour);
    VLine(ink, x, y, y + height - 1, colour);
    VLine(ink, x + width - 1, y, y + height - 1, colour);
}

void HLine(QImage& ink, int x1, int x2, int y, const QColor& colour)
{
    // Both ends are inked and may come in either order: 3 to 7 is 5 pixels.
    FillBox(ink, std::min(x1, x2), y, std::abs(x2 - x1) + 1, 1, colour);
}

void VLine(QImage& ink, int x, int y1, int y2, const QColor& colour)
{
    FillBox(ink, x, std::min(y1, y2), 1, std::abs(y2 - y1) + 1, colour);
}

void Line(QImage& ink, int x1, int y1, int x2, int y2, const QColor& colour)
{
    // One step per pixel of the longer side leaves no gaps. From (0, 3) to (3, 15) there are 12
    // steps, and step 6 inks (2, 9); equal ends ink one pixel.
    const int steps = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
    for (int i = 0; i <= steps; ++i) {
        const double t = steps == 0 ? 0.0 : static_cast<double>(i) / steps;
        FillBox(ink, static_cast<int>(std::lround(x1 + (x2 - x1) * t)),
                static_cast<int>(std::lround(y1 + (y2 - y1) * t)), 1, 1, colour);
    }
}

void Triangle(QImage& ink, QPointF a, QPointF b, QPointF c, const QColor& colour)
{
    QPainterPath path;
    path.moveTo(a);
    path.lineTo(b);
    path.lineTo(c);
    path.closeSubpath();
    FillHard(ink, path, colour);
}

void Ellipse(QImage& ink, const QRectF& box, const QColor& fill, const QColor& outline)
{
    QPainterPath outer;
    outer.addEllipse(box);
    // The whole ellipse is inked in the outline colour first, and the smaller one then covers all
    // but a rim about 1.2 pixels wide.
    FillHard(ink, outer, outline);
    QPainterPath inner;
    inner.addEllipse(box.adjusted(1.2, 1.2, -1.2, -1.2));
    FillHard(ink, inner, fill);
}

void SmallHead(QImage& ink, int x, int y, const QColor& colour)
{
    // The extra pixels slant the head: the top row reaches from x - 1 to x + 2, the middle from x
    // - 2 to x + 2, the bottom from x - 1 to x + 1.
    FillBox(ink, x - 1, y - 1, 3, 3, colour);
    FillBox(ink, x - 2, y, 1, 1, colour);
    FillBox(ink, x + 2, y - 1, 1, 2, colour);
}

void SmallNote(QImage& ink, int x, int y, int stem, const QColor& colour)
{
    SmallHead(ink, x, y, colour);
    // The stem stands in the head's rightmost column and overlaps its top row, so the two always
    // join.
    VLine(ink, x + 2, y - stem, y - 1, colour);
}

void Caption(QImage& ink, const QString& text, const QRectF& box, const QColor& colour, bool bold)
{
    QFont font("DejaVu Sans");
    font.setPixelSize(11);
    font.setBold(bold);
    // Text is drawn straight into the image without the coverage mask, so antialiasing must be off
    // in the font itself.
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    QPainter painter(&ink);
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(box, Qt::AlignCenter, text);
}

void Place(QImage& sheet, const TGlyphRect& glyph, const QImage& ink)
{
    QPainter painter(&sheet);
    painter.drawImage(glyph.left, glyph.top, ink);
}
