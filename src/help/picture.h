#pragma once

#include <QImage>
#include <string>

// The picture that the bytes of a picture file show in the manual viewer, or
// a null image for bytes it does not show (the viewer shows the file icon in
// their place): the pixels of a PNG file that TShowablePng (help/pngcheck.h)
// passes and decodes, within maxPixels pixels and
// PictureCheck::MAX_PICTURE_SIDE on a side. No image reader of Qt sees the bytes.
QImage DecodePicture(const std::string& bytes, long long maxPixels);

// Why the viewer shows no picture for the bytes of a picture file.
enum class TPictureFault {
    NONE,
    // Chunks that TShowablePng does not pass for a picture of at most
    // PictureCheck::MAX_PICTURE_SIDE on a side.
    CHUNKS,
    // More pixels than the page has left.
    PAGE_PIXELS,
    // Picture data that is not exactly the rows that the header gives.
    DATA,
};

struct TPagePicture
{
    // A null image unless the fault is NONE.
    QImage picture{};
    TPictureFault fault = TPictureFault::NONE;
};

// DecodePicture for one picture of a page that has pixelsLeft pixels of
// pictures left: the picture's pixels, as its header gives them, are taken
// from pixelsLeft before a byte of its data is inflated, whether the data
// then decodes or not, so that a page decodes no more pixels than it may
// however many of its pictures are refused late.
TPagePicture DecodePagePicture(const std::string& bytes, long long& pixelsLeft);
