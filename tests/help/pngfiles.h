#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <zlib.h>

// PNG files written by hand, chunk by chunk, for the tests of the manual
// viewer's pictures.

inline std::string BigEndian(std::uint32_t value)
{
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

// The bytes as one zlib stream, or as a raw deflate stream with no zlib
// header or check.
inline std::string Zlib(const std::string& bytes, bool raw = false)
{
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, raw ? -15 : 15, 8, Z_DEFAULT_STRATEGY);
    std::string compressed(deflateBound(&stream, bytes.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(compressed.data());
    stream.avail_out = static_cast<uInt>(compressed.size());
    deflate(&stream, Z_FINISH);
    compressed.resize(stream.total_out);
    deflateEnd(&stream);
    return compressed;
}

// A chunk of a PNG file: its length, type, body and CRC.
inline std::string PngChunk(const std::string& type, const std::string& body)
{
    const std::string typeAndBody = type + body;
    return BigEndian(static_cast<std::uint32_t>(body.size())) + typeAndBody
           + BigEndian(static_cast<std::uint32_t>(
               crc32(0, reinterpret_cast<const Bytef*>(typeAndBody.data()), static_cast<uInt>(typeAndBody.size()))));
}

// A PNG file of the header's fields, with the chunks given between its
// header and its picture data, the zlib stream given.
inline std::string Png(int width, int height, int bitDepth, int colourType, const std::string& stream,
                       const std::string& chunks = "", char interlace = 0)
{
    const std::string header =
        BigEndian(width) + BigEndian(height)
        + std::string{static_cast<char>(bitDepth), static_cast<char>(colourType), 0, 0, interlace};
    return std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header) + chunks + PngChunk("IDAT", stream)
           + PngChunk("IEND", "");
}

// A grey PNG file of eight bits a pixel whose data inflates to rows.
inline std::string GreyPng(int width, int height, const std::string& rows, const std::string& chunks = "",
                           char interlace = 0)
{
    return Png(width, height, 8, 0, Zlib(rows), chunks, interlace);
}

// A zlib stream of count empty blocks of codes of their own (dynamic Huffman
// blocks), each as short as such a block can be, then an empty block of
// stored bytes that ends on a byte, then the bytes as zlib compresses them
// (one block for fewer than 16,384 symbols): it inflates to the bytes.
inline std::string ZlibAfterEmptyBlocks(const std::string& bytes, int count)
{
    std::string stream = "\x78\xda";
    std::uint32_t bits = 0;
    int held = 0;
    // Bits in the order that deflate reads them, the lowest first.
    const auto put = [&](std::uint32_t value, int width) {
        bits |= value << held;
        for (held += width; held >= 8; held -= 8, bits >>= 8)
            stream += static_cast<char>(bits & 0xff);
    };
    // The code lengths of the code-length code, in deflate's order 16, 17,
    // 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1: a bit for 18 (a
    // run of zeros) and a bit for 1 (a length of one), 1 coded "0".
    constexpr std::uint32_t codeLengths[18] = {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    for (int block = 0; block < count; ++block) {
        // Not the last block, dynamic codes, 257 literal and length codes,
        // one distance code, 18 code-length codes.
        put(0, 1);
        put(2, 2);
        put(0, 5);
        put(0, 5);
        put(18 - 4, 4);
        for (std::uint32_t length : codeLengths)
            put(length, 3);
        // 138 and 118 zeros, then a length of one for the end of the block
        // and for the one distance: the two codes of one symbol each.
        put(1, 1);
        put(138 - 11, 7);
        put(1, 1);
        put(118 - 11, 7);
        put(0, 1);
        put(0, 1);
        // The end of the block, coded "0".
        put(0, 1);
    }
    // The stored block, empty: its length and the length's complement.
    put(0, 3);
    if (held > 0)
        put(0, 8 - held);
    stream += std::string("\x00\x00\xff\xff", 4);
    const std::uint32_t check =
        adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
    return stream + Zlib(bytes, true) + BigEndian(check);
}
