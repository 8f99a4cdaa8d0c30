// Fuzz target of the manual viewer's pictures: any bytes, decoded as the
// viewer decodes a picture file's bytes for a page that has its whole
// budget of pixels left, give either a picture within that budget and
// PngCheck::MAX_PICTURE_SIDE on a side, or none (the viewer's file icon)
// and the rule that they break, in printable ASCII; and they do so within
// the target's limit of processor time (tests/fuzz/time_limits.txt): a
// slower input ends the run as a failure, whatever the limits libFuzzer
// was given. A picture that is given has the pixels that Qt's PNG reader
// (libpng) reads from the bytes, as drawn: the viewer hands no bytes to Qt,
// so the target does, to find where the two differ (a file that they read
// otherwise than PNG says is refused).

#include <QByteArray>
#include <QImage>
#include <QtGlobal>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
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

// Writes the Adler-32 check of the zlib stream that the IDAT chunks hold,
// when it inflates to its end within the rows of the largest picture shown,
// as it should be: a mutation of the rows of stored blocks (the seeds' own)
// so reaches the pixels.
void RightAdler(std::uint8_t* data, std::size_t size)
{
    // Where each byte of the stream stands in the file.
    std::vector<std::size_t> places;
    for (std::size_t at = 8; size >= 12 && at <= size - 12;) {
        const std::uint32_t length = BigEndian(data + at);
        if (length > size - 12 - at)
            break;
        if (std::memcmp(data + at + 4, "IDAT", 4) == 0)
            for (std::size_t byte = 0; byte < length; ++byte)
                places.push_back(at + 8 + byte);
        at += 12 + length;
    }
    std::vector<Bytef> stream;
    for (std::size_t place : places)
        stream.push_back(data[place]);
    if (stream.size() < 2)
        return;
    // A raw stream after the zlib header; its output counted by its check.
    z_stream inflater{};
    if (inflateInit2(&inflater, -15) != Z_OK)
        return;
    inflater.next_in = stream.data() + 2;
    inflater.avail_in = static_cast<uInt>(stream.size() - 2);
    uLong check = adler32(0, nullptr, 0);
    std::vector<Bytef> out(1 << 16);
    const uLong mostRows = 4 * TPageBudget::MAX_PICTURE_PIXELS + PngCheck::MAX_PICTURE_SIDE;
    int result = Z_OK;
    while (result == Z_OK && inflater.total_out <= mostRows) {
        inflater.next_out = out.data();
        inflater.avail_out = static_cast<uInt>(out.size());
        result = inflate(&inflater, Z_NO_FLUSH);
        check = adler32(check, out.data(), static_cast<uInt>(out.size() - inflater.avail_out));
    }
    const std::size_t end = 2 + inflater.total_in;
    inflateEnd(&inflater);
    if (result != Z_STREAM_END || end + 4 > stream.size())
        return;
    for (int byte = 0; byte < 4; ++byte)
        data[places[end + byte]] = static_cast<std::uint8_t>(check >> (24 - 8 * byte));
}

// The picture as drawn: its pixels premultiplied by their alpha, so that
// the colour of a transparent pixel does not count.
QImage Drawn(const QImage& picture)
{
    return picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Ends the run as a failure when Qt's PNG reader reads other pixels from
// the bytes than the picture's, naming the first.
void FailIfNotAsQtReads(const QImage& picture, const std::uint8_t* data, std::size_t size)
{
    const QImage byQt = QImage::fromData(
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), "PNG");
    if (byQt.size() != picture.size()) {
        std::fprintf(stderr, "Qt reads a picture of %d x %d pixels, decoded %d x %d\n", byQt.width(), byQt.height(),
                     picture.width(), picture.height());
        __builtin_trap();
    }
    const QImage drawn = Drawn(picture);
    const QImage drawnByQt = Drawn(byQt);
    const auto rowBytes = static_cast<std::size_t>(drawn.width()) * 4;
    for (int y = 0; y < drawn.height(); ++y)
        if (std::memcmp(drawn.constScanLine(y), drawnByQt.constScanLine(y), rowBytes) != 0)
            for (int x = 0; x < drawn.width(); ++x)
                if (drawn.pixel(x, y) != drawnByQt.pixel(x, y)) {
                    std::fprintf(stderr, "At %d, %d decoded %08x, Qt reads %08x\n", x, y, drawn.pixel(x, y),
                                 drawnByQt.pixel(x, y));
                    __builtin_trap();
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
    // One mutation in eight keeps its CRCs, wrong or not; one in four keeps
    // its Adler-32 check.
    if (seed % 4 != 0)
        RightAdler(data, size);
    if (seed % 8 != 0)
        RightCrcs(data, size);
    return size;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const double start = ThreadSeconds();
    const TPagePicture decoded = DecodePicture(std::string(reinterpret_cast<const char*>(data), size));
    FailIfSlow(start, "Decoding or refusing a picture of " + std::to_string(size) + " bytes", MORVANE_INPUT_SECONDS);
    const QImage& picture = decoded.picture;
    if (picture.isNull() == decoded.refusal.empty()
        || !std::all_of(decoded.refusal.begin(), decoded.refusal.end(), [](char c) { return c >= 0x20 && c < 0x7f; }))
        __builtin_trap();
    if (picture.isNull())
        return 0;
    if (picture.width() > PngCheck::MAX_PICTURE_SIDE || picture.height() > PngCheck::MAX_PICTURE_SIDE
        || static_cast<long long>(picture.width()) * picture.height() > TPageBudget::MAX_PICTURE_PIXELS)
        __builtin_trap();
    FailIfNotAsQtReads(picture, data, size);
    return 0;
}
