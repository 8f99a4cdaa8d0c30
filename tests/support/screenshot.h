#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>

// Screenshots that the tests leave in the build folder for a person to look
// at. Each is read back from its file, so a test checks the picture that was
// written, not only that a file appeared.

// Grabs the widget, writes it as a PNG and returns the picture read back from
// the file; a null image when it could not be written or read.
inline QImage WriteScreenshot(QWidget& widget, const QString& path)
{
    if (!widget.grab().toImage().save(path, "PNG"))
        return QImage();
    return QImage(path);
}

// The pixels of the area that are darker than mid grey: text and lines.
inline int DarkPixels(const QImage& image, const QRect& area)
{
    int count = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                ++count;
    return count;
}

// Whether two pictures differ anywhere inside the area.
inline bool DiffersIn(const QImage& a, const QImage& b, const QRect& area)
{
    const QRect inside = area.intersected(a.rect()).intersected(b.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return true;
    return false;
}
