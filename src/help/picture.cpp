#include "help/picture.h"

#include <cstddef>

#include "help/pngcheck.h"

QImage DecodePicture(const std::string& bytes, long long maxPixels)
{
    const TShowablePng png(bytes, maxPixels);
    if (!png.Passed())
        return {};
    QImage picture(png.Width(), png.Height(), QImage::Format_RGBA8888);
    if (picture.isNull() || !png.Decode(picture.bits(), static_cast<std::size_t>(picture.bytesPerLine())))
        return {};
    return picture;
}
