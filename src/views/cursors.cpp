#include "views/cursors.h"

#include <QBitmap>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <map>

namespace {

constexpr int SIZE = 32;

// A white outline under black strokes keeps a cursor visible on the black
// staff lines and on white paper alike.
void Stroke(QPainter& painter, const QPainterPath& path, qreal width)
{
    painter.strokePath(path, QPen(Qt::white, width + 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.strokePath(path, QPen(Qt::black, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

QPainterPath Arrow()
{
    QPainterPath path;
    path.moveTo(1, 1);
    path.lineTo(1, 13);
    path.lineTo(4, 10);
    path.lineTo(7, 15);
    path.lineTo(9, 14);
    path.lineTo(6, 9);
    path.lineTo(10, 9);
    path.closeSubpath();
    return path;
}

void DrawArrow(QPainter& painter)
{
    const QPainterPath arrow = Arrow();
    painter.strokePath(arrow, QPen(Qt::white, 3));
    painter.fillPath(arrow, Qt::black);
}

// A note head with a stem: the note to write.
void DrawNote(QPainter& painter, qreal x, qreal y)
{
    QPainterPath stem;
    stem.moveTo(x + 5, y + 2);
    stem.lineTo(x + 5, y - 11);
    Stroke(painter, stem, 1.5);
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(Qt::black);
    painter.save();
    painter.translate(x + 1.5, y + 3);
    painter.rotate(-25);
    painter.drawEllipse(QRectF(-4.5, -3, 9, 6));
    painter.restore();
}

// Three stacked heads: the chord to choose.
void DrawChord(QPainter& painter, qreal x, qreal y, bool hollow)
{
    painter.setPen(QPen(Qt::black, 1.2));
    painter.setBrush(hollow ? QBrush(Qt::white) : QBrush(Qt::black));
    for (int i = 0; i < 3; ++i)
        painter.drawEllipse(QRectF(x, y - 5.0 * i, 8, 5.5));
}

// A triangle filled in a colour inside a white outline.
void DrawTriangle(QPainter& painter, QPointF a, QPointF b, QPointF c, const QColor& color, qreal outline)
{
    QPainterPath triangle;
    triangle.moveTo(a);
    triangle.lineTo(b);
    triangle.lineTo(c);
    triangle.closeSubpath();
    painter.strokePath(triangle, QPen(Qt::white, outline));
    painter.fillPath(triangle, color);
}

// A line across the 32-pixel picture through its middle, from 4 to 28, with
// an arrow head at both ends: horizontal or vertical.
void AddDoubleArrow(QPainterPath& path, bool horizontal)
{
    const auto point = [horizontal](qreal along, qreal across) {
        return horizontal ? QPointF(along, 16 + across) : QPointF(16 + across, along);
    };
    path.moveTo(point(4, 0));
    path.lineTo(point(28, 0));
    for (const qreal tip : {4.0, 28.0}) {
        const qreal back = tip < 16 ? tip + 4 : tip - 4;
        path.moveTo(point(back, -3.5));
        path.lineTo(point(tip, 0));
        path.lineTo(point(back, 3.5));
    }
}

QPixmap Draw(std::int16_t id)
{
    QPixmap pixmap(SIZE, SIZE);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    switch (id) {
    case CURSOR_INOTE: {
        // An insert bar with a note beside it; the hot spot is the middle of the bar.
        QPainterPath bar;
        bar.moveTo(3, 2);
        bar.lineTo(3, 29);
        bar.moveTo(1, 2);
        bar.lineTo(5, 2);
        bar.moveTo(1, 29);
        bar.lineTo(5, 29);
        Stroke(painter, bar, 1.5);
        DrawNote(painter, 14, 22);
        break;
    }
    case CURSOR_ICHORD:
        DrawArrow(painter);
        DrawChord(painter, 14, 24, false);
        break;
    case CURSOR_ICHFNOTE: {
        DrawArrow(painter);
        DrawChord(painter, 12, 24, true);
        QPainterPath under;
        under.moveTo(11, 30);
        under.lineTo(29, 30);
        Stroke(painter, under, 1.5);
        DrawNote(painter, 24, 14);
        break;
    }
    case CURSOR_DELETE: {
        DrawArrow(painter);
        QPainterPath cross;
        cross.moveTo(15, 17);
        cross.lineTo(27, 29);
        cross.moveTo(27, 17);
        cross.lineTo(15, 29);
        painter.strokePath(cross, QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap));
        painter.strokePath(cross, QPen(QColor(200, 0, 0), 3, Qt::SolidLine, Qt::RoundCap));
        break;
    }
    case CURSOR_PLAY: {
        // A hand-sized play triangle.
        DrawTriangle(painter, {4, 3}, {22, 13}, {4, 23}, QColor(0, 120, 0), 3);
        break;
    }
    case CURSOR_MSELECT: {
        // An arrow over the outlined selection mark.
        DrawArrow(painter);
        QPainterPath mark;
        mark.addRect(10, 20, 18, 7);
        Stroke(painter, mark, 1.5);
        break;
    }
    case CURSOR_CHANGEN: {
        // A bar, the note's end, with arrows out to both sides.
        QPainterPath stretch;
        stretch.moveTo(16, 8);
        stretch.lineTo(16, 24);
        AddDoubleArrow(stretch, true);
        Stroke(painter, stretch, 1.5);
        break;
    }
    case CURSOR_MOVEN: {
        // A cross of four arrows around a small note body.
        QPainterPath cross;
        AddDoubleArrow(cross, true);
        AddDoubleArrow(cross, false);
        Stroke(painter, cross, 1.5);
        painter.setPen(QPen(Qt::white, 1));
        painter.setBrush(QColor(58, 58, 58));
        painter.drawRect(QRectF(12.5, 13.5, 7, 5));
        break;
    }
    case CURSOR_CURRTM: {
        // The position marker over the position line.
        QPainterPath line;
        line.moveTo(6, 1);
        line.lineTo(6, 30);
        Stroke(painter, line, 1.5);
        DrawTriangle(painter, {1, 1}, {11, 1}, {6, 8}, QColor(69, 69, 69), 2);
        break;
    }
    default:
        break;
    }
    return pixmap;
}

QPoint HotSpot(std::int16_t id)
{
    switch (id) {
    case CURSOR_INOTE:
        return {3, 15};
    case CURSOR_CHANGEN:
    case CURSOR_MOVEN:
        return {16, 16};
    case CURSOR_CURRTM:
        return {6, 8};
    default:
        return {1, 1};
    }
}

} // namespace

QCursor GetProgramCursor(std::int16_t id)
{
    const bool known = (id >= CURSOR_DELETE && id <= CURSOR_INOTE) || (id >= CURSOR_CURRTM && id <= CURSOR_CHANGEN)
                       || id == CURSOR_PLAY || id == CURSOR_MSELECT;
    if (!known)
        return QCursor(Qt::ArrowCursor);
    static std::map<std::int16_t, QCursor> cursors;
    auto found = cursors.find(id);
    if (found == cursors.end()) {
        const QPoint hot = HotSpot(id);
        found = cursors.emplace(id, QCursor(Draw(id), hot.x(), hot.y())).first;
    }
    return found->second;
}
