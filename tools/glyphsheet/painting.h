#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QString>

#include "model/commonconsts.h"

// Colours of the sheet.
inline const QColor INK(0, 0, 0);
inline const QColor PAPER(255, 255, 255);
inline const QColor FACE(212, 208, 200);
inline const QColor GREY(128, 128, 128);
inline const QColor SHADOW(64, 64, 64);
inline const QColor NONCHORD_INK(0, 80, 200);
inline const QColor SOUNDING_INK(220, 0, 0);
inline const QColor PLAY_GREEN_COLOUR(0, 150, 40);

// The drawable part of a glyph: one pixel narrower and lower than its
// inclusive rectangle, since a copy leaves the last row and column behind.
QImage NewInk(const TGlyphRect& glyph, const QColor& background);

// A symbol of the music font, as an outline.
QPainterPath MusicSymbol(char32_t codePoint);
// Text in DejaVu Sans (bold, or condensed bold), as an outline.
QPainterPath TextOutline(const QString& text, bool bold = true, bool condensed = false);

enum TFit {
    KEEP_ASPECT, // as large as fits, centred
    STRETCH,     // filling the box
};

// Fills the outline scaled into the box, with hard edges: a pixel is inked
// when the outline covers most of it. A stroke widens thin lines.
void FillFitted(QImage& ink, const QPainterPath& path, const QRectF& box, const QColor& colour, TFit fit = KEEP_ASPECT,
                double stroke = 0);
void FillFittedMirrored(QImage& ink, const QPainterPath& path, const QRectF& box, const QColor& colour);

// Plain pixel shapes.
void FillBox(QImage& ink, int x, int y, int width, int height, const QColor& colour);
void Frame(QImage& ink, int x, int y, int width, int height, const QColor& colour);
void HLine(QImage& ink, int x1, int x2, int y, const QColor& colour);
void VLine(QImage& ink, int x, int y1, int y2, const QColor& colour);
void Line(QImage& ink, int x1, int y1, int x2, int y2, const QColor& colour);
// A filled triangle, edges hard.
void Triangle(QImage& ink, QPointF a, QPointF b, QPointF c, const QColor& colour);
void Ellipse(QImage& ink, const QRectF& box, const QColor& fill, const QColor& outline);

// A small note head, 5 x 3, centred on (x, y).
void SmallHead(QImage& ink, int x, int y, const QColor& colour);
// A small note: that head with a stem of the given height up at its right.
void SmallNote(QImage& ink, int x, int y, int stem, const QColor& colour);

// Small text in the program's 8-point face, hard-edged, centred in the box.
void Caption(QImage& ink, const QString& text, const QRectF& box, const QColor& colour, bool bold = false);

// Copies the drawable part into the sheet at the glyph's place.
void Place(QImage& sheet, const TGlyphRect& glyph, const QImage& ink);
