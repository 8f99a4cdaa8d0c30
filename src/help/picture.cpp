#include "help/picture.h"

#include <cstddef>
#include <cstdint>

#include "help/pngcheck.h"

TPagePicture DecodePagePicture(const std::string& bytes, TPageBudget& budget)
{
    const TShowablePng png(bytes);
    if (const char* fault = png.Fault())
        return {.refusal = fault};
    const long long rowPixels = png.Width();
    const long long pixels = rowPixels * png.Height();
    if (pixels > budget.picturePixels)
        return {.refusal = "the page's pictures come to more than " + std::to_string(TPageBudget::MAX_PICTURE_PIXELS)
                           + " pixels"};
    // Every pixel that is written stays taken: the pixels decoded on a page
    // never come to more than those taken, which never come to more than
    // its bound.
    budget.picturePixels -= pixels;
    // Made at the first whole row: data refused before it costs no memory
    // for the pixels, however many rows its header claims.
    QImage picture;
    const auto pixelsOfRow = [&picture, &png](std::uint32_t y) -> std::uint8_t* {
        if (picture.isNull())
            picture = QImage(png.Width(), png.Height(), QImage::Format_RGBA8888);
        return picture.isNull() ? nullptr : picture.bits() + static_cast<std::size_t>(picture.bytesPerLine()) * y;
    };
    std::uint32_t rowsBegun = 0;
    const char* fault = png.Decode(pixelsOfRow, rowsBegun);
    if (fault == nullptr)
        return {.picture = picture};
    budget.picturePixels += rowPixels * (png.Height() - static_cast<long long>(rowsBegun));
    return {.refusal = fault};
}

TPagePicture DecodePicture(const std::string& bytes)
{
    TPageBudget budget;
    return DecodePagePicture(bytes, budget);
}
