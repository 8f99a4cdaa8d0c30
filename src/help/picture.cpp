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
    QImage picture(png.Width(), png.Height(), QImage::Format_RGBA8888);
    std::uint32_t rowsBegun = 0;
    const char* fault = picture.isNull()
                            ? "no memory for the picture's pixels"
                            : png.Decode(picture.bits(), static_cast<std::size_t>(picture.bytesPerLine()), rowsBegun);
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
