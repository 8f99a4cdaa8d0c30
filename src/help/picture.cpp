#include "help/picture.h"

#include <cstddef>

#include "help/pngcheck.h"

QImage DecodePicture(const std::string& bytes, long long maxPixels)
{
    return DecodePagePicture(bytes, maxPixels).picture;
}

TPagePicture DecodePagePicture(const std::string& bytes, long long& pixelsLeft)
{
    // The page's pixels apart from the chunks, so that a picture refused for
    // them alone is told apart.
    const TShowablePng png(bytes);
    if (!png.Passed())
        return {.fault = TPictureFault::CHUNKS};
    const long long pixels = static_cast<long long>(png.Width()) * png.Height();
    if (pixels > pixelsLeft)
        return {.fault = TPictureFault::PAGE_PIXELS};
    pixelsLeft -= pixels;
    QImage picture(png.Width(), png.Height(), QImage::Format_RGBA8888);
    if (picture.isNull() || !png.Decode(picture.bits(), static_cast<std::size_t>(picture.bytesPerLine())))
        return {.fault = TPictureFault::DATA};
    return {.picture = picture};
}
