#pragma once

#include <QImage>
#include <string>

// The picture that the bytes of a picture file show in the manual viewer, or
// a null image for bytes it does not show (the viewer shows the file icon in
// their place): the pixels of a PNG file that TShowablePng (help/pngcheck.h)
// passes with maxPixels and decodes, so within maxPixels pixels and
// PictureCheck::MAX_PICTURE_SIDE on a side. No image reader of Qt sees the bytes.
QImage DecodePicture(const std::string& bytes, long long maxPixels);
