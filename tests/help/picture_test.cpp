#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QList>
#include <QRgb>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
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

// A PNG file of the signature and the chunks.
std::string PngOf(std::initializer_list<std::string> chunks)
{
    std::string file("\x89PNG\r\n\x1a\n", 8);
    for (const std::string& chunk : chunks)
        file += chunk;
    return file;
}

std::string Header(int width, int height, int bitDepth, int colourType)
{
    return PngChunk("IHDR", BigEndian(width) + BigEndian(height)
                                + std::string{static_cast<char>(bitDepth), static_cast<char>(colourType), 0, 0, 0});
}

// A picture of palette colours, one row of pixels of the indices, the
// palette of the colours given (three bytes each) and their alphas, if any.
std::string PalettePng(int bitDepth, const std::string& colours, const std::string& alphas,
                       const std::vector<int>& indices)
{
    std::string row((indices.size() * bitDepth + 7) / 8, '\0');
    for (std::size_t x = 0; x < indices.size(); ++x) {
        const std::size_t bit = x * bitDepth;
        row[bit / 8] = static_cast<char>(row[bit / 8] | indices[x] << (8 - bitDepth - bit % 8));
    }
    return Png(static_cast<int>(indices.size()), 1, bitDepth, 3, Zlib('\0' + row),
               PngChunk("PLTE", colours) + (alphas.empty() ? "" : PngChunk("tRNS", alphas)));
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
        const QImage decoded = DecodePicture(test.file).picture;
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
    const int emptyBlocks = static_cast<int>(PngCheck::EXTRA_BLOCKS + rows.size() / PngCheck::ROW_BYTES_PER_BLOCK) - 2;
    std::string wrongCheck = Zlib(rows);
    wrongCheck.back() ^= 1;
    const std::string noCheck = Zlib(rows).substr(0, wrongCheck.size() - 4);
    std::string filterPastPng = rows;
    filterPastPng[47 * (1 + 64 * 3)] = 5;
    const struct
    {
        const char* what;
        std::string file;
        // Why it is not shown, or nothing.
        std::string refusal;
    } cases[] = {
        {"the rows after as many empty blocks as they allow",
         Png(64, 48, 8, 2, ZlibAfterEmptyBlocks(rows, emptyBlocks)), ""},
        {"the rows after one empty block more", Png(64, 48, 8, 2, ZlibAfterEmptyBlocks(rows, emptyBlocks + 1)),
         "the picture data holds more compressed blocks than its rows allow"},
        {"the rows in one block", Png(64, 48, 8, 2, Zlib(rows)), ""},
        {"a row of a filter that PNG does not have", Png(64, 48, 8, 2, Zlib(filterPastPng)),
         "a row's filter is none of PNG's"},
        {"the rows and a byte more", Png(64, 48, 8, 2, Zlib(rows + '\0')),
         "the picture data holds more than the rows that the header gives"},
        {"the rows but their last byte", Png(64, 48, 8, 2, Zlib(rows.substr(0, rows.size() - 1))),
         "the picture data holds fewer rows than the header gives"},
        {"the rows and the data of another picture after them", Png(64, 48, 8, 2, Zlib(rows) + Zlib(rows)),
         "bytes after the end of the picture data's zlib stream"},
        {"16 bits a channel", Png(32, 48, 16, 2, Zlib(rows)), "16 bits a channel, where the viewer shows at most 8"},
        {"the rows with their zlib check wrong", Png(64, 48, 8, 2, wrongCheck),
         "the picture data is not a zlib stream that inflates and checks"},
        {"the rows without their zlib check", Png(64, 48, 8, 2, noCheck),
         "the picture data's zlib stream does not end"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        const TPagePicture decoded = DecodePicture(test.file);
        EXPECT_EQ(decoded.refusal, test.refusal);
        EXPECT_EQ(decoded.picture.isNull(), !test.refusal.empty());
    }
}

// A picture's pixels, as its header gives them, are taken from the page's
// before its data is inflated; when the data is refused, the rows that it
// never reached are given back, those that it reached (the pixels that it
// may have written) stay taken. A picture refused before its data costs
// nothing, and one of more pixels than the page has left is refused so.
TEST(DecodePagePicture, TakesFromThePageThePixelsOfTheRowsThatItsDataReached)
{
    // 64 x 64 pixels of red, green, blue and alpha, a row each of 257 bytes.
    const std::string row = '\0' + std::string(64 * 4, '\x40');
    std::string rows;
    for (int y = 0; y < 64; ++y)
        rows += row;
    std::string wrongCheck = Zlib(rows);
    wrongCheck.back() ^= 1;
    constexpr long long PAGE = TPageBudget::MAX_PICTURE_PIXELS;
    const struct
    {
        const char* what;
        std::string file;
        long long pixelsLeftBefore;
        long long pixelsLeftAfter;
        bool shown;
    } cases[] = {
        {"shown", Png(64, 64, 8, 6, Zlib(rows)), PAGE, PAGE - 64 * 64, true},
        {"a header of 1,536 x 1,024 pixels and data of a zlib header alone, 59 bytes in all",
         Png(1536, 1024, 8, 6, std::string("\x78\xda", 2)), PAGE, PAGE, false},
        {"data of 10 rows of 64", Png(64, 64, 8, 6, Zlib(rows.substr(0, 10 * row.size()))), PAGE, PAGE - 10 * 64,
         false},
        {"data of 10 rows of 64 and a byte", Png(64, 64, 8, 6, Zlib(rows.substr(0, 10 * row.size() + 1))), PAGE,
         PAGE - 11 * 64, false},
        {"the 64 rows, their zlib check wrong", Png(64, 64, 8, 6, wrongCheck), PAGE, PAGE - 64 * 64, false},
        {"a row of 64 pixels that no filter of PNG's reaches, after 5 rows",
         Png(64, 64, 8, 6, Zlib(rows.substr(0, 5 * row.size()) + '\5' + rows.substr(5 * row.size() + 1))), PAGE,
         PAGE - 6 * 64, false},
        {"refused at its header", Png(64, 64, 16, 6, Zlib(rows)), PAGE, PAGE, false},
        {"one pixel more than the page has left", Png(64, 64, 8, 6, Zlib(rows)), 64 * 64 - 1, 64 * 64 - 1, false},
        {"as many pixels as the page has left", Png(64, 64, 8, 6, Zlib(rows)), 64 * 64, 0, true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        TPageBudget budget;
        budget.picturePixels = test.pixelsLeftBefore;
        const TPagePicture decoded = DecodePagePicture(test.file, budget);
        EXPECT_EQ(!decoded.picture.isNull(), test.shown) << decoded.refusal;
        EXPECT_EQ(budget.picturePixels, test.pixelsLeftAfter);
    }
}

// The chunks of a file in the order, number and sizes that the check takes,
// each refused row breaking one rule of the check in a file that the check
// otherwise takes. The check refuses them before a byte of picture data is
// inflated; a file that it takes decodes as Qt's PNG reader reads it.
TEST(DecodePicture, TakesTheChunksInTheirOrderNumberAndSizesOnly)
{
    // 3 x 2 pixels of grey, 8 bits each, and 3 x 2 of palette colours, 2
    // bits each, of the indices 0, 1, 2 and 2, 1, 0.
    const std::string grey = Header(3, 2, 8, 0);
    const std::string greyRows = Zlib(std::string("\0\x10\x20\x30\0\x40\x50\x60", 8));
    const std::string greyData = PngChunk("IDAT", greyRows);
    const std::string palette = Header(3, 2, 2, 3);
    const std::string paletteData = PngChunk("IDAT", Zlib(std::string("\0\x18\0\x90", 4)));
    const std::string colours = PngChunk("PLTE", "\x10\x20\x30\x40\x50\x60\x70\x80\x90");
    const std::string alphas = PngChunk("tRNS", "\x80\x40");
    const std::string end = PngChunk("IEND", "");
    const std::string gamma = PngChunk("gAMA", BigEndian(45455));
    const std::string physical = PngChunk("pHYs", BigEndian(3780) + BigEndian(3780) + '\1');
    const std::string rendering = PngChunk("sRGB", std::string(1, '\0'));
    const std::string primaries =
        PngChunk("cHRM", BigEndian(31270) + BigEndian(32900) + BigEndian(64000) + BigEndian(33000) + BigEndian(30000)
                             + BigEndian(60000) + BigEndian(15000) + BigEndian(6000));
    const std::string greyKey = PngChunk("tRNS", BigEndian(0x20).substr(2));
    const std::string firstHalf = PngChunk("IDAT", greyRows.substr(0, 5));
    const std::string secondHalf = PngChunk("IDAT", greyRows.substr(5));
    std::string wrongCrc = greyData;
    wrongCrc.back() = static_cast<char>(wrongCrc.back() ^ 1);
    std::string wrongHeaderCrc = grey;
    wrongHeaderCrc.back() = static_cast<char>(wrongHeaderCrc.back() ^ 1);
    // The largest length that PNG allows.
    std::string endPastTheFile = end;
    endPastTheFile.replace(0, 4, BigEndian(0x7fffffff));
    const struct
    {
        const char* what;
        std::string file;
        // The rule broken, in the check's words, or none.
        const char* fault;
    } cases[] = {
        // Taken.
        {"header, data, end", PngOf({grey, greyData, end}), nullptr},
        {"each chunk of fixed size and a transparent grey, in any order before the data",
         PngOf({grey, rendering, physical, greyKey, primaries, gamma, greyData, end}), nullptr},
        {"the data in chunks one after another, one of them empty",
         PngOf({grey, firstHalf, PngChunk("IDAT", ""), secondHalf, end}), nullptr},
        {"the palette, then alphas for its first colours, chunks of fixed size around them",
         PngOf({palette, gamma, rendering, colours, physical, alphas, paletteData, end}), nullptr},
        // Order.
        {"a chunk of fixed size before the header", PngOf({gamma, grey, greyData, end}),
         "a chunk before the IHDR chunk, which comes first"},
        {"a chunk of fixed size after the data", PngOf({grey, greyData, gamma, end}),
         "a chunk other than IDAT or IEND after the picture data (IDAT)"},
        {"a chunk of fixed size between chunks of the data", PngOf({grey, firstHalf, gamma, secondHalf, end}),
         "a chunk other than IDAT or IEND after the picture data (IDAT)"},
        {"the palette after the data", PngOf({palette, paletteData, colours, end}),
         "a chunk other than IDAT or IEND after the picture data (IDAT)"},
        {"the alphas before the palette", PngOf({palette, alphas, colours, paletteData, end}),
         "alphas (tRNS) before the palette (PLTE)"},
        {"an empty data chunk after the end", PngOf({grey, greyData, end, PngChunk("IDAT", "")}),
         "a chunk after the IEND chunk, which ends the file"},
        // Repeats.
        {"the header twice", PngOf({grey, grey, greyData, end}), "a second IHDR chunk"},
        {"the palette twice", PngOf({palette, colours, colours, paletteData, end}), "a second palette (PLTE)"},
        {"the transparent grey twice", PngOf({grey, greyKey, greyKey, greyData, end}), "a second tRNS chunk"},
        {"gAMA twice", PngOf({grey, gamma, gamma, greyData, end}), "a second gAMA chunk"},
        {"pHYs twice, apart", PngOf({grey, physical, gamma, physical, greyData, end}), "a second pHYs chunk"},
        {"the end twice", PngOf({grey, greyData, end, end}), "a chunk after the IEND chunk, which ends the file"},
        // Missing.
        {"no header", PngOf({greyData, end}), "a chunk before the IHDR chunk, which comes first"},
        {"no data", PngOf({grey, end}), "no picture data (IDAT)"},
        {"no end", PngOf({grey, greyData}), "no IEND chunk at the end of the file"},
        {"no palette for palette colours", PngOf({palette, paletteData, end}),
         "no palette (PLTE) for a picture of palette colours"},
        // Unknown, critical and ancillary.
        {"an unknown critical chunk", PngOf({grey, PngChunk("ABCD", "x"), greyData, end}),
         "a chunk of a kind that the viewer does not take (only IHDR, PLTE, tRNS, pHYs, gAMA, sRGB, cHRM, IDAT and "
         "IEND)"},
        {"an unknown ancillary chunk", PngOf({grey, PngChunk("abcd", "x"), greyData, end}),
         "a chunk of a kind that the viewer does not take (only IHDR, PLTE, tRNS, pHYs, gAMA, sRGB, cHRM, IDAT and "
         "IEND)"},
        {"text", PngOf({grey, PngChunk("tEXt", std::string("Title\0Grey", 10)), greyData, end}),
         "a chunk of a kind that the viewer does not take (only IHDR, PLTE, tRNS, pHYs, gAMA, sRGB, cHRM, IDAT and "
         "IEND)"},
        {"a palette for grey", PngOf({grey, colours, greyData, end}),
         "a palette (PLTE) in a picture that is not of palette colours"},
        {"alphas for red, green, blue and alpha",
         PngOf({Header(1, 1, 8, 6), PngChunk("tRNS", std::string(6, '\0')),
                PngChunk("IDAT", Zlib(std::string(5, '\0'))), end}),
         "a tRNS chunk in a picture that has an alpha channel"},
        // The header's fields.
        {"a header of 12 bytes", PngOf({PngChunk("IHDR", BigEndian(3) + BigEndian(2) + std::string(4, '\0')), end}),
         "an IHDR chunk of other than 13 bytes"},
        {"no column", PngOf({Header(0, 2, 8, 0), greyData, end}), "a picture of no pixels"},
        {"4,097 pixels high", PngOf({Header(1, 4097, 8, 0), greyData, end}),
         "a picture of more than 4096 pixels on a side"},
        {"16 bits a channel", PngOf({Header(3, 2, 16, 0), greyData, end}),
         "16 bits a channel, where the viewer shows at most 8"},
        {"palette colours of 16 bits", PngOf({Header(3, 2, 16, 3), greyData, end}),
         "a colour type and bit depth that PNG does not have"},
        {"red, green and blue of 4 bits", PngOf({Header(3, 2, 4, 2), greyData, end}),
         "a colour type and bit depth that PNG does not have"},
        {"colour type 5", PngOf({Header(3, 2, 8, 5), greyData, end}),
         "a colour type and bit depth that PNG does not have"},
        {"filter method 1",
         PngOf({PngChunk("IHDR", BigEndian(3) + BigEndian(2) + std::string{8, 0, 0, 1, 0}), greyData, end}),
         "a compression or filter method that PNG does not have"},
        {"interlaced",
         PngOf({PngChunk("IHDR", BigEndian(3) + BigEndian(2) + std::string{8, 0, 0, 0, 1}), greyData, end}),
         "an interlaced picture"},
        // Sizes.
        {"an end of a byte", PngOf({grey, greyData, PngChunk("IEND", "x")}), "an IEND chunk that is not empty"},
        {"gAMA of five bytes", PngOf({grey, PngChunk("gAMA", BigEndian(45455) + '\0'), greyData, end}),
         "a gAMA chunk of more than 4 bytes"},
        {"an empty palette, then the palette", PngOf({palette, PngChunk("PLTE", ""), colours, paletteData, end}),
         "an empty palette (PLTE)"},
        {"a palette of three colours and a byte",
         PngOf({palette, PngChunk("PLTE", std::string(10, '\x40')), paletteData, end}),
         "a palette (PLTE) whose length is no multiple of 3"},
        {"empty alphas", PngOf({palette, colours, PngChunk("tRNS", ""), paletteData, end}), "an empty tRNS chunk"},
        {"more alphas than colours", PngOf({palette, colours, PngChunk("tRNS", "\1\2\3\4"), paletteData, end}),
         "more alphas (tRNS) than palette colours"},
        {"a transparent grey of three bytes",
         PngOf({grey, PngChunk("tRNS", std::string("\0\x20\0", 3)), greyData, end}),
         "a transparent grey (tRNS) of other than 2 bytes"},
        {"a transparent grey past the bit depth",
         PngOf({grey, PngChunk("tRNS", BigEndian(0x120).substr(2)), greyData, end}),
         "a transparent grey (tRNS) past the bit depth"},
        {"a transparent colour of four samples",
         PngOf({Header(1, 1, 8, 2), PngChunk("tRNS", std::string(8, '\0')),
                PngChunk("IDAT", Zlib(std::string(4, '\0'))), end}),
         "a transparent colour (tRNS) of other than 6 bytes"},
        // The chunks themselves.
        {"a wrong signature", "\x89PNG\r\n\x1a\r" + PngOf({grey, greyData, end}).substr(8),
         "no PNG file: its first 8 bytes are not PNG's signature"},
        {"the header's CRC wrong", PngOf({wrongHeaderCrc, greyData, end}), "the IHDR chunk's CRC is wrong"},
        {"a chunk's CRC wrong", PngOf({grey, wrongCrc, end}), "an IDAT chunk's CRC is wrong"},
        {"the end longer than the file", PngOf({grey, greyData, endPastTheFile}),
         "a chunk longer than the rest of the file"},
        {"a byte after the end", PngOf({grey, greyData, end, std::string(1, '\0')}),
         "a chunk cut short by the end of the file"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        const char* fault = TShowablePng(test.file).Fault();
        EXPECT_STREQ(fault, test.fault);
        if (test.fault == nullptr) {
            EXPECT_EQ(FirstDifference(Drawn(DecodePicture(test.file).picture), Drawn(ReadByQt(test.file))), "none");
        }
    }
}

// A palette holds at most as many colours as the bit depth indexes, and
// every pixel's index is within it: libpng and Qt cut a longer palette and
// then drop alphas longer than what is left (a 1-bit picture of three
// colours and three alphas shows opaque), and each shows a pixel past the
// palette in a colour of its own. Neither is a valid file; the viewer
// refuses both, and shows the palettes and indices at the bounds as Qt does.
TEST(DecodePicture, RefusesAPaletteLongerThanTheBitDepthIndexesOrAPixelPastIt)
{
    const auto colours = [](int count) {
        std::string made;
        for (int colour = 0; colour < count; ++colour)
            made +=
                std::string{static_cast<char>(colour), static_cast<char>(255 - colour), static_cast<char>(7 * colour)};
        return made;
    };
    std::vector<int> all(256);
    for (int index = 0; index < 256; ++index)
        all[index] = index;
    std::vector<int> pastTwoHundred = all;
    pastTwoHundred.resize(201);
    std::vector<int> toTwoHundred = all;
    toTwoHundred.resize(200);
    const std::string PAST = "a pixel's index is past the palette";
    const struct
    {
        const char* what;
        std::string file;
        // Why it is not shown, or nothing.
        std::string refusal;
    } cases[] = {
        {"1 bit, 3 colours and 3 alphas", PalettePng(1, colours(3), std::string(3, '\0'), {0, 1, 0, 1}),
         "a palette of more colours than 1 bit indexes (2)"},
        {"1 bit, 3 colours", PalettePng(1, colours(3), "", {0, 1, 1}),
         "a palette of more colours than 1 bit indexes (2)"},
        {"2 bits, 5 colours", PalettePng(2, colours(5), "", {0, 1, 2, 3}),
         "a palette of more colours than 2 bits index (4)"},
        {"4 bits, 17 colours and 17 alphas", PalettePng(4, colours(17), std::string(17, '\x80'), {0, 15}),
         "a palette of more colours than 4 bits index (16)"},
        {"1 bit, 2 colours and 2 alphas", PalettePng(1, colours(2), std::string("\0\x80", 2), {0, 1, 1, 0}), ""},
        {"2 bits, 4 colours", PalettePng(2, colours(4), "", {0, 1, 2, 3}), ""},
        {"8 bits, 256 colours and alphas", PalettePng(8, colours(256), std::string(256, '\x40'), all), ""},
        {"1 bit, 1 colour, a pixel of index 1", PalettePng(1, colours(1), "", {0, 0, 1}), PAST},
        {"2 bits, 3 colours and alphas, a pixel of index 3", PalettePng(2, colours(3), "\0\1\2", {3, 0, 1}), PAST},
        {"4 bits, 9 colours, a pixel of index 15", PalettePng(4, colours(9), "", {0, 8, 15}), PAST},
        {"8 bits, 200 colours, a pixel of index 200", PalettePng(8, colours(200), "", pastTwoHundred), PAST},
        {"8 bits, 200 colours, a pixel of each", PalettePng(8, colours(200), "", toTwoHundred), ""},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        const TPagePicture decoded = DecodePicture(test.file);
        EXPECT_EQ(decoded.refusal, test.refusal);
        EXPECT_EQ(decoded.picture.isNull(), !test.refusal.empty());
        if (test.refusal.empty()) {
            EXPECT_EQ(FirstDifference(Drawn(decoded.picture), Drawn(ReadByQt(test.file))), "none");
        }
    }
}

// A picture file of at most PngCheck::MAX_PICTURE_BYTES is read, one larger is not;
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
    EXPECT_FALSE(DecodePicture(ofSize(PngCheck::MAX_PICTURE_BYTES)).picture.isNull());
    EXPECT_TRUE(DecodePicture(ofSize(PngCheck::MAX_PICTURE_BYTES + 1)).picture.isNull());
}
} // namespace
