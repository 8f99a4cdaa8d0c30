#pragma once

#include <QImage>
#include <string>

// The most pixels of pictures that one page of the manual viewer decodes.
constexpr long long MAX_PAGE_PICTURE_PIXELS = 4 * 1024 * 1024;

// The picture that the bytes of a picture file show in the manual viewer, or
// a null image for bytes it does not show (the viewer shows the file icon in
// their place). Only a PNG file that ShowablePng (help/pngcheck.h) accepts
// with maxPixels is decoded, by Qt's PNG decoder alone whatever the bytes
// look like to another one, with no more memory than maxPixels pixels of
// eight bytes; the picture decoded is given only when it has at most
// maxPixels pixels and MAX_PICTURE_SIDE (help/pagecheck.h) on a side.
QImage DecodePicture(const std::string& bytes, long long maxPixels);
