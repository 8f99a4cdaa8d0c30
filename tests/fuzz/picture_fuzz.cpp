// Fuzz target of the manual viewer's pictures: any bytes, decoded as the
// viewer decodes a picture file's bytes for a page that has its whole
// budget of pixels left, give either nothing (the viewer's file icon) or a
// picture within that budget and MAX_PICTURE_SIDE on a side, and either
// within a second of processor time: a slower input ends the run as a failure,
// whatever the limits libFuzzer was given.

#include <QImage>
#include <QtGlobal>
#include <cstddef>
#include <cstdint>
#include <string>
#include <zlib.h>

#include "help/picture.h"
#include "help/pngcheck.h"
#include "inputtime.h"

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace {
std::uint32_t BigEndian(const std::uint8_t* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3];
}

// Writes the CRC of every whole chunk after the first eight bytes (a PNG
// file's signature) as it should be, so that mutations reach past the check
// of the CRCs.
void RightCrcs(std::uint8_t* data, std::size_t size)
{
    for (std::size_t at = 8; size >= 12 && at <= size - 12;) {
        const std::uint32_t length = BigEndian(data + at);
        if (length > size - 12 - at)
            return;
        const uLong crc = crc32(0, data + at + 4, 4 + length);
        for (int byte = 0; byte < 4; ++byte)
            data[at + 8 + length + byte] = static_cast<std::uint8_t>(crc >> (24 - 8 * byte));
        at += 12 + length;
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // libpng's warnings on damaged files, through Qt's log, would slow the
    // run to a crawl.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return 0;
}

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned int seed)
{
    size = LLVMFuzzerMutate(data, size, maxSize);
    // One mutation in eight keeps its CRCs, wrong or not.
    if (seed % 8 != 0)
        RightCrcs(data, size);
    return size;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const double start = ThreadSeconds();
    const QImage picture =
        DecodePicture(std::string(reinterpret_cast<const char*>(data), size), MAX_PAGE_PICTURE_PIXELS);
    FailIfSlow(start, "Decoding or refusing a picture of " + std::to_string(size) + " bytes", MORVANE_INPUT_SECONDS);
    if (picture.isNull())
        return 0;
    if (picture.width() > MAX_PICTURE_SIDE || picture.height() > MAX_PICTURE_SIDE
        || static_cast<long long>(picture.width()) * picture.height() > MAX_PAGE_PICTURE_PIXELS)
        __builtin_trap();
    return 0;
}
