#pragma once

#include <QImage>
#include <cstddef>
#include <string>

#include "help/pngcheck.h"

// What one page of the manual viewer may still load, from its own loading
// on: the page's bounds, and what is left of them. A page of the manual
// loads one style sheet of 807 bytes and at most one picture of 21 KB and
// 0.67 million pixels. A page of 16 KiB with 32 KiB of style sheets takes
// 0.08 s to show (a style sheet is applied to every element: 1 MiB takes
// 2.2 s); a picture's own bounds, and what the slowest picture within them
// takes, are in help/pngcheck.h.
struct TPageBudget
{
    // Files named, whether they are read or not.
    static constexpr int MAX_FILES = 32;
    static constexpr std::size_t MAX_STYLE_SHEET_BYTES = 32 * 1024;
    // The bytes of pictures read: four of the largest picture files.
    // Reading and checking them costs little beside decoding, which
    // MAX_PICTURE_PIXELS bounds.
    static constexpr std::size_t MAX_PICTURE_BYTES = 4 * PngCheck::MAX_PICTURE_BYTES;
    // The pixels of pictures decoded. Each decoded pixel is four bytes
    // written to memory never used before, much of the cost.
    static constexpr long long MAX_PICTURE_PIXELS = 1536 * 1024;

    int files = MAX_FILES;
    std::size_t styleSheetBytes = MAX_STYLE_SHEET_BYTES;
    std::size_t pictureBytes = MAX_PICTURE_BYTES;
    long long picturePixels = MAX_PICTURE_PIXELS;
};

// The picture that the bytes of a picture file show on a page, or why they
// show none (the viewer shows the file icon in their place).
struct TPagePicture
{
    // A null image when refused.
    QImage picture{};
    // The rule that the file or the page's budget breaks, for the page's
    // author, in ASCII; empty when the picture is shown.
    std::string refusal{};
};

// The picture of a PNG file that TShowablePng (help/pngcheck.h) passes and
// decodes, for a page with the budget left: the pixels that the picture's
// header gives are taken from the budget before a byte of its data is
// inflated. When the data is then refused, the rows that it never reached
// are given back and the rows that it reached stay taken, so that a page
// decodes no more pixels than its bound however many of its pictures are
// refused late, and a picture whose header claims more rows than its data
// holds costs the pictures after it only what was decoded of it. No image
// reader of Qt sees the bytes.
TPagePicture DecodePagePicture(const std::string& bytes, TPageBudget& budget);

// DecodePagePicture for the first picture of a page.
TPagePicture DecodePicture(const std::string& bytes);
