#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QList>
#include <QRgb>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "help/picture.h"
#include "help/pngcheck.h"
#include "pngfiles.h"

namespace {
// The picture as drawn: its pixels premultiplied by their alpha, so that
// the colour of a transparent pixel does not count.
QImage Drawn(const QImage& picture)
{
    return picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The picture that Qt's own PNG reader reads from the bytes.
QImage ReadByQt(const std::string& bytes)
{
    return QImage::fromData(QByteArray::fromStdString(bytes), "PNG");
}

std::string WrittenByQt(const QImage& picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(QImageWriter(&buffer, "png").write(picture));
    return bytes.toStdString();
}

// The first pixel where the two pictures differ, or "none" (their colour
// spaces aside: the viewer draws pixels as they are).
std::string FirstDifference(const QImage& decoded, const QImage& expected)
{
    if (decoded.size() != expected.size())
        return "sizes differ";
    for (int y = 0; y < decoded.height(); ++y)
        for (int x = 0; x < decoded.width(); ++x)
            if (decoded.pixel(x, y) != expected.pixel(x, y))
                return "at " + std::to_string(x) + ", " + std::to_string(y) + ": " + std::to_string(decoded.pixel(x, y))
                       + " instead of " + std::to_string(expected.pixel(x, y));
    return "none";
}

// Each kind of PNG file that the viewer shows decodes to the pixels that
// Qt's PNG reader reads from it: every colour type at every bit depth of 8
// or less, with and without transparency, the rows of each filter in turn
// (a row's filter is its first byte) over pixels that change from one to
// the next; and the program's kind of file and others as Qt writes them.
TEST(DecodePicture, GivesThePixelsThatQtsPngReaderReads)
{
    std::mt19937 random(58);
    const auto bytes = [&](std::size_t count) {
        std::string made(count, '\0');
        for (char& byte : made)
            byte = static_cast<char>(random());
        return made;
    };
    // Rows of pixels that are random bytes, under each filter in turn; a
    // third of them are made of the bytes 0 and 255 alone, so that a colour
    // given as transparent comes up.
    const auto rows = [&](int width, int height, int bitsPerPixel) {
        std::string made;
        for (int y = 0; y < height; ++y) {
            std::string row = bytes((static_cast<std::size_t>(width) * bitsPerPixel + 7) / 8);
            if (y % 3 == 0)
                for (char& byte : row)
                    byte = byte & 1 ? '\xff' : '\0';
            made += static_cast<char>(y % 5) + row;
        }
        return made;
    };
    const auto picture = [&](int bitDepth, int colourType, int channels, const std::string& chunks) {
        return Png(37, 11, bitDepth, colourType, Zlib(rows(37, 11, bitDepth * channels)), chunks);
    };
    const auto random32 = [&](int width, int height, QImage::Format format) {
        QImage made(width, height, format);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                made.setPixel(x, y, static_cast<QRgb>(random()));
        return made;
    };
    const QImage palette = [&] {
        QImage made(30, 20, QImage::Format_Indexed8);
        QList<QRgb> colours;
        for (int colour = 0; colour < 200; ++colour)
            colours.push_back(
                qRgba(random() % 256, random() % 256, random() % 256, colour < 50 ? random() % 256 : 255));
        made.setColorTable(colours);
        for (int y = 0; y < made.height(); ++y)
            for (int x = 0; x < made.width(); ++x)
                made.setPixel(x, y, random() % 200);
        return made;
    }();
    const auto grey = [&](QImage::Format format) {
        QImage made(33, 20, format);
        for (int y = 0; y < made.height(); ++y)
            for (int x = 0; x < made.width(); ++x)
                made.setPixel(x, y, format == QImage::Format_Mono ? random() % 2 : random() % 256);
        return made;
    };
    const struct
    {
        const char* what;
        std::string file;
    } cases[] = {
        {"grey, 1 bit", picture(1, 0, 1, "")},
        {"grey, 2 bits", picture(2, 0, 1, "")},
        {"grey, 4 bits", picture(4, 0, 1, "")},
        {"grey, 8 bits", picture(8, 0, 1, "")},
        {"grey, 1 bit, white transparent", picture(1, 0, 1, PngChunk("tRNS", std::string("\0\1", 2)))},
        {"grey, 2 bits, one grey transparent", picture(2, 0, 1, PngChunk("tRNS", std::string("\0\2", 2)))},
        {"grey, 8 bits, black transparent", picture(8, 0, 1, PngChunk("tRNS", std::string("\0\0", 2)))},
        {"red, green and blue", picture(8, 2, 3, "")},
        {"red, green and blue, black transparent", picture(8, 2, 3, PngChunk("tRNS", std::string(6, '\0')))},
        {"palette, 1 bit", picture(1, 3, 1, PngChunk("PLTE", bytes(2 * 3)))},
        {"palette, 2 bits, alpha for the first three",
         picture(2, 3, 1, PngChunk("PLTE", bytes(4 * 3)) + PngChunk("tRNS", bytes(3)))},
        {"palette, 4 bits", picture(4, 3, 1, PngChunk("PLTE", bytes(16 * 3)))},
        {"palette, 8 bits, alpha for all",
         picture(8, 3, 1, PngChunk("PLTE", bytes(256 * 3)) + PngChunk("tRNS", bytes(256)))},
        {"grey and alpha", picture(8, 4, 2, "")},
        {"red, green, blue and alpha", picture(8, 6, 4, "")},
        {"red, green and blue, with how to show them",
         picture(
             8, 2, 3,
             PngChunk("pHYs", bytes(9)) + PngChunk("gAMA", BigEndian(45455)) + PngChunk("sRGB", std::string(1, '\0'))
                 + PngChunk("cHRM", BigEndian(31270) + BigEndian(32900) + BigEndian(64000) + BigEndian(33000)
                                        + BigEndian(30000) + BigEndian(60000) + BigEndian(15000) + BigEndian(6000)))},
        {"as the program's are, written by Qt", WrittenByQt(random32(61, 40, QImage::Format_RGB32))},
        {"with alpha, written by Qt", WrittenByQt(random32(61, 40, QImage::Format_ARGB32))},
        {"palette colours with alpha, written by Qt", WrittenByQt(palette)},
        {"grey, written by Qt", WrittenByQt(grey(QImage::Format_Grayscale8))},
        {"black and white, written by Qt", WrittenByQt(grey(QImage::Format_Mono))},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        const QImage expected = ReadByQt(test.file);
        ASSERT_FALSE(expected.isNull());
        const QImage decoded = DecodePicture(test.file, MAX_PAGE_PICTURE_PIXELS);
        ASSERT_FALSE(decoded.isNull());
        EXPECT_EQ(FirstDifference(Drawn(decoded), Drawn(expected)), "none");
    }
}

// A picture's data inflates in no more blocks than its rows allow, each
// costing the inflater however little it holds: the rows after as many
// empty blocks as they allow decode, one more is refused. So is anything
// else that the data must not be.
TEST(DecodePicture, RefusesDataOfMoreBlocksThanTheRowsAllowOrOtherThanTheRows)
{
    // 64 x 48 pixels of red, green and blue, and the blocks they allow; the
    // rows take two of them (ZlibAfterEmptyBlocks).
    const std::string rows = [] {
        std::string made;
        for (int y = 0; y < 48; ++y)
            made += std::string(1, static_cast<char>(y % 5)) + std::string(64 * 3, static_cast<char>(y));
        return made;
    }();
    const int emptyBlocks = static_cast<int>(EXTRA_BLOCKS + rows.size() / ROW_BYTES_PER_BLOCK) - 2;
    std::string filterPastPng = rows;
    filterPastPng[47 * (1 + 64 * 3)] = 5;
    const struct
    {
        const char* what;
        std::string file;
        bool shown;
    } cases[] = {
        {"the rows after as many empty blocks as they allow",
         Png(64, 48, 8, 2, ZlibAfterEmptyBlocks(rows, emptyBlocks)), true},
        {"the rows after one empty block more", Png(64, 48, 8, 2, ZlibAfterEmptyBlocks(rows, emptyBlocks + 1)), false},
        {"the rows in one block", Png(64, 48, 8, 2, Zlib(rows)), true},
        {"a row of a filter that PNG does not have", Png(64, 48, 8, 2, Zlib(filterPastPng)), false},
        {"the rows and a byte more", Png(64, 48, 8, 2, Zlib(rows + '\0')), false},
        {"the rows but their last byte", Png(64, 48, 8, 2, Zlib(rows.substr(0, rows.size() - 1))), false},
        {"the rows and the data of another picture after them", Png(64, 48, 8, 2, Zlib(rows) + Zlib(rows)), false},
        {"16 bits a channel", Png(32, 48, 16, 2, Zlib(rows)), false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        EXPECT_EQ(!DecodePicture(test.file, MAX_PAGE_PICTURE_PIXELS).isNull(), test.shown);
    }
}

// A picture file of at most MAX_PICTURE_BYTES is read, one larger is not;
// the file is made as large as that with IDAT chunks that hold nothing.
TEST(DecodePicture, ReadsAFileOfAtMostTheBound)
{
    const std::string rows(40 * (1 + 30), '\0');
    const auto ofSize = [&](std::size_t size) {
        const std::string empty = PngChunk("IDAT", "");
        std::string file = Png(30, 40, 8, 0, Zlib(rows));
        // The bytes that empty chunks of 12 bytes and a cHRM chunk of 12 to
        // 23 bytes make up.
        const std::size_t missing = size - file.size();
        const std::size_t shortOf = missing % 12 + 12;
        std::string filler = PngChunk("cHRM", std::string(shortOf - 12, '\0'));
        for (std::size_t made = shortOf; made < missing; made += 12)
            filler += empty;
        // After the header's chunk (8 and 25 bytes), the filler, then the data.
        file.insert(33, filler);
        EXPECT_EQ(file.size(), size);
        return file;
    };
    EXPECT_FALSE(DecodePicture(ofSize(MAX_PICTURE_BYTES), MAX_PAGE_PICTURE_PIXELS).isNull());
    EXPECT_TRUE(DecodePicture(ofSize(MAX_PICTURE_BYTES + 1), MAX_PAGE_PICTURE_PIXELS).isNull());
}
} // namespace
