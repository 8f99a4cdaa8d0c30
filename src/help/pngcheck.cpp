#include "help/pngcheck.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <vector>
#include <zlib.h>

namespace {
constexpr std::string_view SIGNATURE("\x89PNG\r\n\x1a\n", 8);
constexpr std::size_t PALETTE_COLOURS = 256;
constexpr std::size_t PALETTE_ENTRY = 3;

// The colour types of a PNG header.
constexpr int GREY = 0;
constexpr int RGB = 2;
constexpr int PALETTE = 3;
constexpr int GREY_ALPHA = 4;
constexpr int RGBA = 6;

// The chunks of fixed size that may come between the header and the
// picture data, each with its largest length, and the words for one that
// comes again or is longer.
constexpr struct
{
    std::string_view type;
    std::uint32_t maxLength;
    const char* twice;
    const char* tooLong;
} FIXED_CHUNKS[] = {
    {"pHYs", 9, "a second pHYs chunk", "a pHYs chunk of more than 9 bytes"},
    {"gAMA", 4, "a second gAMA chunk", "a gAMA chunk of more than 4 bytes"},
    {"sRGB", 1, "a second sRGB chunk", "an sRGB chunk of more than 1 byte"},
    {"cHRM", 32, "a second cHRM chunk", "a cHRM chunk of more than 32 bytes"},
};
constexpr std::size_t FIXED_CHUNK_COUNT = std::size(FIXED_CHUNKS);

// The kinds of chunk that a file may hold, and the words for one whose CRC
// is wrong.
struct TChunkKind
{
    std::string_view type;
    const char* wrongCrc;
};
constexpr TChunkKind CHUNK_KINDS[] = {
    {"IHDR", "the IHDR chunk's CRC is wrong"}, {"PLTE", "the PLTE chunk's CRC is wrong"},
    {"tRNS", "a tRNS chunk's CRC is wrong"},   {"pHYs", "a pHYs chunk's CRC is wrong"},
    {"gAMA", "a gAMA chunk's CRC is wrong"},   {"sRGB", "an sRGB chunk's CRC is wrong"},
    {"cHRM", "a cHRM chunk's CRC is wrong"},   {"IDAT", "an IDAT chunk's CRC is wrong"},
    {"IEND", "the IEND chunk's CRC is wrong"},
};

// The kind of a chunk's type, or null for one that no file shown holds.
const TChunkKind* KindOf(std::string_view type)
{
    for (const TChunkKind& kind : CHUNK_KINDS)
        if (kind.type == type)
            return &kind;
    return nullptr;
}

std::uint32_t BigEndian(std::string_view bytes)
{
    std::uint32_t value = 0;
    for (std::size_t at = 0; at < 4; ++at)
        value = value << 8 | static_cast<unsigned char>(bytes[at]);
    return value;
}

// The bits of a pixel for the colour type and bit depth of a header, or 0
// for a pair that is not shown.
int BitsPerPixel(int colourType, int bitDepth)
{
    const auto either = [&](std::initializer_list<int> depths, int channels) {
        return std::find(depths.begin(), depths.end(), bitDepth) != depths.end() ? bitDepth * channels : 0;
    };
    switch (colourType) {
    case GREY:
        return either({1, 2, 4, 8}, 1);
    case RGB:
        return either({8}, 3);
    case PALETTE:
        return either({1, 2, 4, 8}, 1);
    case GREY_ALPHA:
        return either({8}, 2);
    case RGBA:
        return either({8}, 4);
    default:
        return 0;
    }
}

// The bytes of a pixel, at most four: as they are stored, and as lanes of
// 16 bits to work on. A byte of a row is filtered from the same byte of the
// pixels around it, so all the bytes of a pixel are worked on at once, each
// in its lane, and read and written as one. What that buys, against a plain
// loop over the bytes, on the slowest picture (help/pngcheck.h: Paeth's
// filter over random bytes), in processor time to check and decode it on a
// busy machine: 17 ms instead of 34 with clang, 20 instead of 52 with GCC,
// both optimized, and 0.06 to 0.09 s instead of 0.23 to 0.36 s in
// picture_fuzz, where AddressSanitizer checks every read and write (its
// seeds are to stay under a third of its limit of 1 s).
// The manual's own pictures, of simpler filters that a compiler vectorizes
// in a plain loop, take 6 ms that way and 10 to 14 ms this way.
using TPixel = std::uint8_t __attribute__((vector_size(4)));
using TLanes = std::int16_t __attribute__((vector_size(8)));

// What zlib adds to a stream's data_type when inflate, asked to stop at a
// block's end (Z_BLOCK), has stopped at the end of a block or of the zlib
// header.
constexpr int ZLIB_AT_BLOCK_END = 128;

// The room after a row for a whole pixel read or written at its last byte.
constexpr std::size_t PIXEL_ROOM = sizeof(TPixel) - 1;

TLanes LoadLanes(const std::uint8_t* bytes)
{
    TPixel pixel;
    std::memcpy(&pixel, bytes, sizeof pixel);
    return __builtin_convertvector(pixel, TLanes);
}

void StoreLanes(std::uint8_t* bytes, TLanes lanes)
{
    const TPixel pixel = __builtin_convertvector(lanes, TPixel);
    std::memcpy(bytes, &pixel, sizeof pixel);
}

TLanes Abs(TLanes lanes)
{
    const TLanes sign = lanes >> 15;
    return (lanes ^ sign) - sign;
}

// Adds to each pixel of a row, distance bytes long, what the filter
// predicts from the pixel to its left, the one above and the one above
// left (zeros past the picture's edge). The lanes past a pixel's bytes are
// the next pixel's, written back as they were.
template <typename TPredict>
void Unfilter(std::uint8_t* row, const std::uint8_t* above, std::size_t size, std::size_t distance, TPredict predict)
{
    TLanes inPixel{};
    for (std::size_t lane = 0; lane < distance; ++lane)
        inPixel[lane] = 0xff;
    TLanes left{};
    TLanes upLeft{};
    for (std::size_t at = 0; at < size; at += distance) {
        const TLanes up = LoadLanes(above + at);
        left = (LoadLanes(row + at) + (predict(left, up, upLeft) & inPixel)) & 0xff;
        StoreLanes(row + at, left);
        upLeft = up;
    }
}

// Undoes a row's filter, given the row before (zeros for the first row) and
// the distance in bytes from a byte to the same byte of the pixel before;
// each row has PIXEL_ROOM bytes after it. False for a filter that PNG does
// not have.
bool Unfilter(std::uint8_t filter, std::uint8_t* row, const std::uint8_t* above, std::size_t size, std::size_t distance)
{
    switch (filter) {
    case 0: // none
        return true;
    case 1: // the byte to the left
        Unfilter(row, above, size, distance, [](TLanes left, TLanes, TLanes) { return left; });
        return true;
    case 2: // the byte above
        Unfilter(row, above, size, distance, [](TLanes, TLanes up, TLanes) { return up; });
        return true;
    case 3: // their average
        Unfilter(row, above, size, distance, [](TLanes left, TLanes up, TLanes) { return (left + up) >> 1; });
        return true;
    case 4: // Paeth's: of left, above and above left, the first nearest to left + above - above left
        Unfilter(row, above, size, distance, [](TLanes left, TLanes up, TLanes upLeft) {
            const TLanes toLeft = Abs(up - upLeft);
            const TLanes toUp = Abs(left - upLeft);
            const TLanes toUpLeft = Abs(left + up - upLeft - upLeft);
            // Chosen by masks, not branches: branches taken at random cost
            // more than all the rest.
            const TLanes notLeft = (toUp < toLeft) | (toUpLeft < toLeft);
            const TLanes upLeftNotUp = toUpLeft < toUp;
            return (left & ~notLeft) | (((upLeft & upLeftNotUp) | (up & ~upLeftNotUp)) & notLeft);
        });
        return true;
    default:
        return false;
    }
}

// Writes the rows of a picture as red, green, blue and alpha bytes, from
// rows with PIXEL_ROOM bytes after them.
class TPixelWriter
{
public:
    TPixelWriter(int colourType, int bitDepth, std::string_view palette, std::string_view transparency)
        : colourType(colourType),
          bitDepth(bitDepth)
    {
        if (colourType == PALETTE) {
            indices = palette.size() / PALETTE_ENTRY;
            for (std::size_t index = 0; index < indices; ++index) {
                for (std::size_t channel = 0; channel < PALETTE_ENTRY; ++channel)
                    colours[index][channel] = static_cast<std::uint8_t>(palette[PALETTE_ENTRY * index + channel]);
                colours[index][3] = index < transparency.size() ? static_cast<std::uint8_t>(transparency[index]) : 255;
            }
        } else if (colourType == GREY) {
            indices = std::size_t{1} << bitDepth;
            const int most = (1 << bitDepth) - 1;
            for (int sample = 0; sample <= most; ++sample) {
                const auto grey = static_cast<std::uint8_t>(sample * 255 / most);
                colours[sample] = TPixel{grey, grey, grey, 255};
            }
            // One sample, in two bytes, within the bit depth.
            if (!transparency.empty())
                colours[static_cast<unsigned char>(transparency[1])][3] = 0;
        } else if (colourType == RGB && !transparency.empty()) {
            // One colour, each channel in two bytes, within the bit depth.
            key = TPixel{static_cast<std::uint8_t>(transparency[1]), static_cast<std::uint8_t>(transparency[3]),
                         static_cast<std::uint8_t>(transparency[5]), 255};
            keyed = true;
        }
    }

    // False for a pixel whose index is past the palette.
    bool Write(const std::uint8_t* row, std::uint8_t* pixels, std::size_t width) const
    {
        TPixel pixel;
        switch (colourType) {
        case RGB:
            for (std::size_t x = 0; x < width; ++x, row += 3, pixels += sizeof pixel) {
                std::memcpy(&pixel, row, sizeof pixel);
                pixel[3] = 255;
                if (keyed && pixel[0] == key[0] && pixel[1] == key[1] && pixel[2] == key[2])
                    pixel[3] = 0;
                std::memcpy(pixels, &pixel, sizeof pixel);
            }
            break;
        case GREY_ALPHA:
            for (std::size_t x = 0; x < width; ++x, row += 2, pixels += sizeof pixel) {
                pixel = TPixel{row[0], row[0], row[0], row[1]};
                std::memcpy(pixels, &pixel, sizeof pixel);
            }
            break;
        case RGBA:
            std::memcpy(pixels, row, sizeof pixel * width);
            break;
        default: // grey or palette colours, bitDepth bits a pixel
            for (std::size_t x = 0; x < width; ++x, pixels += sizeof pixel) {
                const std::size_t bit = x * bitDepth;
                const std::size_t index = row[bit / 8] >> (8 - bitDepth - bit % 8) & ((1 << bitDepth) - 1);
                if (index >= indices)
                    return false;
                pixel = colours[index];
                std::memcpy(pixels, &pixel, sizeof pixel);
            }
        }
        return true;
    }

private:
    const int colourType;
    const int bitDepth;
    // By sample, for grey or palette colours, and how many there are.
    std::array<TPixel, PALETTE_COLOURS> colours{};
    std::size_t indices = 0;
    // The one colour of RGB pixels that is transparent, if any.
    TPixel key{};
    bool keyed = false;
};

// A zlib stream being inflated, ended with it.
class TInflater
{
public:
    TInflater() : ready(inflateInit(&stream) == Z_OK) {}
    ~TInflater()
    {
        if (ready)
            inflateEnd(&stream);
    }
    TInflater(const TInflater&) = delete;
    TInflater& operator=(const TInflater&) = delete;

    z_stream stream{};
    const bool ready;
};
} // namespace

const char* TShowablePng::Check(std::string_view bytes)
{
    static_assert(PngCheck::MAX_PICTURE_BYTES == 512 * 1024, "the words below name the bound");
    if (bytes.size() > PngCheck::MAX_PICTURE_BYTES)
        return "a file of more than 512 KiB";
    if (!bytes.starts_with(SIGNATURE))
        return "no PNG file: its first 8 bytes are not PNG's signature";
    // Each chunk: its length, its type, its body and the CRC of type and body.
    for (std::size_t at = SIGNATURE.size(); at < bytes.size();) {
        if (bytes.size() - at < 12)
            return "a chunk cut short by the end of the file";
        const std::uint32_t length = BigEndian(bytes.substr(at));
        if (length > bytes.size() - at - 12)
            return "a chunk longer than the rest of the file";
        const std::string_view type = bytes.substr(at + 4, 4);
        const TChunkKind* kind = KindOf(type);
        if (kind == nullptr)
            return "a chunk of a kind that the viewer does not take (only IHDR, PLTE, tRNS, pHYs, gAMA, sRGB, cHRM, "
                   "IDAT and IEND)";
        const std::string_view typeAndBody = bytes.substr(at + 4, 4 + length);
        const uLong crc =
            crc32(0, reinterpret_cast<const Bytef*>(typeAndBody.data()), static_cast<uInt>(typeAndBody.size()));
        if (crc != BigEndian(bytes.substr(at + 8 + length)))
            return kind->wrongCrc;
        if (const char* chunkFault = Chunk(type, typeAndBody.substr(4)))
            return chunkFault;
        at += 12 + length;
    }
    return Complete();
}

const char* TShowablePng::Chunk(std::string_view type, std::string_view body)
{
    if (ended)
        return "a chunk after the IEND chunk, which ends the file";
    if (bitsPerPixel == 0)
        return type == "IHDR" ? Header(body) : "a chunk before the IHDR chunk, which comes first";
    if (type == "IHDR")
        return "a second IHDR chunk";
    if (type == "IDAT") {
        data.push_back(body);
        return nullptr;
    }
    if (type == "IEND") {
        ended = true;
        return body.empty() ? nullptr : "an IEND chunk that is not empty";
    }
    // Every other chunk comes before the picture data, so the data's chunks
    // follow one another.
    if (!data.empty())
        return "a chunk other than IDAT or IEND after the picture data (IDAT)";
    if (type == "PLTE")
        return Palette(body);
    if (type == "tRNS")
        return Transparency(body);
    for (std::size_t kind = 0; kind < FIXED_CHUNK_COUNT; ++kind)
        if (type == FIXED_CHUNKS[kind].type) {
            const unsigned bit = 1U << kind;
            if ((seen & bit) != 0)
                return FIXED_CHUNKS[kind].twice;
            seen |= bit;
            return body.size() <= FIXED_CHUNKS[kind].maxLength ? nullptr : FIXED_CHUNKS[kind].tooLong;
        }
    // KindOf took no other type.
    return nullptr;
}

const char* TShowablePng::Header(std::string_view body)
{
    if (body.size() != 13)
        return "an IHDR chunk of other than 13 bytes";
    width = BigEndian(body.substr(0, 4));
    height = BigEndian(body.substr(4, 4));
    bitDepth = static_cast<unsigned char>(body[8]);
    colourType = static_cast<unsigned char>(body[9]);
    static_assert(PngCheck::MAX_PICTURE_SIDE == 4096, "the words below name the bound");
    const std::uint32_t maxSide = PngCheck::MAX_PICTURE_SIDE;
    if (width == 0 || height == 0)
        return "a picture of no pixels";
    if (width > maxSide || height > maxSide)
        return "a picture of more than 4096 pixels on a side";
    if (body[10] != 0 || body[11] != 0)
        return "a compression or filter method that PNG does not have";
    if (body[12] != 0)
        return "an interlaced picture";
    bitsPerPixel = BitsPerPixel(colourType, bitDepth);
    if (bitsPerPixel != 0)
        return nullptr;
    // PNG has 16 bits a channel for every colour type but palette colours.
    const bool sixteenBits = bitDepth == 16 && colourType != PALETTE && BitsPerPixel(colourType, 8) != 0;
    return sixteenBits ? "16 bits a channel, where the viewer shows at most 8"
                       : "a colour type and bit depth that PNG does not have";
}

const char* TShowablePng::Palette(std::string_view body)
{
    if (colourType != PALETTE)
        return "a palette (PLTE) in a picture that is not of palette colours";
    if (!palette.empty())
        return "a second palette (PLTE)";
    if (body.empty())
        return "an empty palette (PLTE)";
    if (body.size() % PALETTE_ENTRY != 0)
        return "a palette (PLTE) whose length is no multiple of 3";
    palette = body;
    if (body.size() / PALETTE_ENTRY <= std::size_t{1} << bitDepth)
        return nullptr;
    switch (bitDepth) {
    case 1:
        return "a palette of more colours than 1 bit indexes (2)";
    case 2:
        return "a palette of more colours than 2 bits index (4)";
    case 4:
        return "a palette of more colours than 4 bits index (16)";
    default:
        return "a palette of more colours than 8 bits index (256)";
    }
}

const char* TShowablePng::Transparency(std::string_view body)
{
    if (!transparency.empty())
        return "a second tRNS chunk";
    if (body.empty())
        return "an empty tRNS chunk";
    transparency = body;
    // A colour of grey or red, green and blue: each sample in two bytes,
    // within the bit depth.
    const auto colour = [&](std::size_t samples, const char* wrongLength, const char* pastDepth) -> const char* {
        if (body.size() != 2 * samples)
            return wrongLength;
        for (std::size_t sample = 0; sample < samples; ++sample)
            if (((static_cast<unsigned char>(body[2 * sample]) << 8 | static_cast<unsigned char>(body[2 * sample + 1]))
                 >> bitDepth)
                != 0)
                return pastDepth;
        return nullptr;
    };
    switch (colourType) {
    case GREY:
        return colour(1, "a transparent grey (tRNS) of other than 2 bytes",
                      "a transparent grey (tRNS) past the bit depth");
    case RGB:
        return colour(3, "a transparent colour (tRNS) of other than 6 bytes",
                      "a transparent colour (tRNS) past the bit depth");
    case PALETTE:
        // An alpha for each of the first colours of the palette, so after it.
        if (palette.empty())
            return "alphas (tRNS) before the palette (PLTE)";
        return body.size() <= palette.size() / PALETTE_ENTRY ? nullptr : "more alphas (tRNS) than palette colours";
    default:
        return "a tRNS chunk in a picture that has an alpha channel";
    }
}

const char* TShowablePng::Complete() const
{
    if (bitsPerPixel == 0)
        return "no IHDR chunk";
    if (colourType == PALETTE && palette.empty())
        return "no palette (PLTE) for a picture of palette colours";
    if (data.empty())
        return "no picture data (IDAT)";
    if (!ended)
        return "no IEND chunk at the end of the file";
    return nullptr;
}

const char* TShowablePng::Decode(const TRowPixels& rowPixels, std::uint32_t& rowsBegun) const
{
    rowsBegun = 0;
    if (fault != nullptr)
        return fault;
    TInflater inflater;
    if (!inflater.ready)
        return "no memory to inflate the picture data";
    z_stream& stream = inflater.stream;
    const TPixelWriter writer(colourType, bitDepth, palette, transparency);
    // Each row: its filter, then its bytes; the row above it is kept.
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * bitsPerPixel + 7) / 8;
    const std::size_t distance = std::max(1, bitsPerPixel / 8);
    std::vector<std::uint8_t> rows(2 * (1 + rowBytes + PIXEL_ROOM), 0);
    std::uint8_t* row = rows.data();
    std::uint8_t* above = row + 1 + rowBytes + PIXEL_ROOM;
    std::uint32_t y = 0;
    std::size_t filled = 0;
    // A byte for anything that comes after the last row.
    std::uint8_t past = 0;
    // Inflate returns once after the zlib header, then at the end of each
    // block.
    const std::uint64_t maxBoundaries =
        1 + PngCheck::EXTRA_BLOCKS + (1 + rowBytes) * height / PngCheck::ROW_BYTES_PER_BLOCK;
    std::uint64_t boundaries = 0;
    std::size_t given = 0;
    int result = Z_OK;
    // The rows written, and the one that the data reached in part.
    const auto refuse = [&](const char* rule) {
        rowsBegun = y + (filled > 0 ? 1 : 0);
        return rule;
    };
    for (std::string_view part : data) {
        given += part.size();
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(part.data()));
        stream.avail_in = static_cast<uInt>(part.size());
        // Until the part is used up and nothing is left waiting to come out,
        // or the stream ends.
        while (result == Z_OK || result == Z_BUF_ERROR) {
            const bool inRows = y < height;
            stream.next_out = inRows ? row + filled : &past;
            stream.avail_out = static_cast<uInt>(inRows ? 1 + rowBytes - filled : 1);
            result = inflate(&stream, Z_BLOCK);
            if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
                return refuse("the picture data is not a zlib stream that inflates and checks");
            if (!inRows && stream.avail_out == 0)
                return refuse("the picture data holds more than the rows that the header gives");
            if ((stream.data_type & ZLIB_AT_BLOCK_END) != 0 && ++boundaries > maxBoundaries)
                return refuse("the picture data holds more compressed blocks than its rows allow");
            if (inRows)
                filled = 1 + rowBytes - stream.avail_out;
            if (inRows && filled == 1 + rowBytes) {
                // A whole row, and maybe more of the stream waiting.
                if (!Unfilter(row[0], row + 1, above + 1, rowBytes, distance))
                    return refuse("a row's filter is none of PNG's");
                std::uint8_t* pixels = rowPixels(y);
                if (pixels == nullptr)
                    return refuse("no memory for the picture's pixels");
                if (!writer.Write(row + 1, pixels, width))
                    return refuse("a pixel's index is past the palette");
                std::swap(row, above);
                filled = 0;
                ++y;
            } else if (stream.avail_in == 0)
                break;
        }
    }
    if (y < height)
        return refuse("the picture data holds fewer rows than the header gives");
    if (result != Z_STREAM_END)
        return refuse("the picture data's zlib stream does not end");
    if (stream.total_in != given)
        return refuse("bytes after the end of the picture data's zlib stream");
    rowsBegun = height;
    return nullptr;
}
