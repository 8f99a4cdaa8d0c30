#include "help/pngcheck.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>
#include <zlib.h>

#include "help/pagecheck.h"

namespace {
constexpr std::string_view SIGNATURE("\x89PNG\r\n\x1a\n", 8);
constexpr int PALETTE_COLOURS = 3;

// The chunks of fixed size that may come between the header and the
// picture data, each with its largest length.
constexpr struct
{
    std::string_view type;
    std::uint32_t maxLength;
} FIXED_CHUNKS[] = {
    {"pHYs", 9}, {"tRNS", 256}, {"gAMA", 4}, {"sRGB", 1}, {"cHRM", 32},
};
constexpr std::size_t FIXED_CHUNK_COUNT = std::size(FIXED_CHUNKS);

std::uint32_t BigEndian(std::string_view bytes)
{
    std::uint32_t value = 0;
    for (std::size_t at = 0; at < 4; ++at)
        value = value << 8 | static_cast<unsigned char>(bytes[at]);
    return value;
}

// The bits of a pixel for the colour type and bit depth of a header, or 0
// for a pair that PNG does not allow.
int BitsPerPixel(int colourType, int bitDepth)
{
    const auto either = [&](std::initializer_list<int> depths, int channels) {
        return std::find(depths.begin(), depths.end(), bitDepth) != depths.end() ? bitDepth * channels : 0;
    };
    switch (colourType) {
    case 0: // grey
        return either({1, 2, 4, 8, 16}, 1);
    case 2: // red, green, blue
        return either({8, 16}, 3);
    case 3: // palette colours
        return either({1, 2, 4, 8}, 1);
    case 4: // grey and alpha
        return either({8, 16}, 2);
    case 6: // red, green, blue and alpha
        return either({8, 16}, 4);
    default:
        return 0;
    }
}

// Whether the parts, one after another, are one zlib stream that inflates to
// exactly size bytes. Inflates at most one buffer past the size.
bool InflatesToExactly(const std::vector<std::string_view>& parts, std::uint64_t size)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return false;
    Bytef out[65536];
    std::uint64_t inflated = 0;
    std::uint64_t given = 0;
    int result = Z_OK;
    for (std::string_view part : parts) {
        given += part.size();
        if (result != Z_OK && result != Z_BUF_ERROR)
            break;
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(part.data()));
        stream.avail_in = static_cast<uInt>(part.size());
        // Until the part is used up and nothing is left waiting to come out,
        // the stream ends, or it is too long.
        do {
            stream.next_out = out;
            stream.avail_out = sizeof out;
            result = inflate(&stream, Z_NO_FLUSH);
            inflated += sizeof out - stream.avail_out;
        } while (result == Z_OK && inflated <= size && (stream.avail_in > 0 || stream.avail_out == 0));
    }
    const bool exact = result == Z_STREAM_END && stream.total_in == given && inflated == size;
    inflateEnd(&stream);
    return exact;
}

// The check of one file's chunks, given one at a time in the file's order.
class TPngCheck
{
public:
    explicit TPngCheck(long long maxPixels) : maxPixels(maxPixels) {}

    bool Chunk(std::string_view type, std::string_view body)
    {
        if (ended)
            return false;
        if (bitsPerPixel == 0)
            return type == "IHDR" && Header(body);
        if (type == "IDAT") {
            if (!data.empty() && !inData)
                return false;
            inData = true;
            data.push_back(body);
            return true;
        }
        const bool beforeData = data.empty();
        inData = false;
        if (type == "IEND") {
            ended = true;
            return body.empty();
        }
        if (type == "PLTE") {
            const bool fits = beforeData && colourType == 3 && !palette && PaletteOf(body);
            palette = true;
            return fits;
        }
        for (std::size_t kind = 0; kind < FIXED_CHUNK_COUNT; ++kind)
            if (type == FIXED_CHUNKS[kind].type) {
                const bool fits = beforeData && !seen[kind] && body.size() <= FIXED_CHUNKS[kind].maxLength;
                seen[kind] = true;
                return fits;
            }
        return false;
    }

    bool Complete() const
    {
        if (!ended || data.empty() || (colourType == 3 && !palette))
            return false;
        const std::uint64_t rowBytes = 1 + (static_cast<std::uint64_t>(width) * bitsPerPixel + 7) / 8;
        return InflatesToExactly(data, rowBytes * height);
    }

private:
    bool Header(std::string_view body)
    {
        if (body.size() != 13)
            return false;
        width = BigEndian(body.substr(0, 4));
        height = BigEndian(body.substr(4, 4));
        colourType = static_cast<unsigned char>(body[9]);
        const int bitDepth = static_cast<unsigned char>(body[8]);
        const bool methods = body[10] == 0 && body[11] == 0;
        const bool interlaced = body[12] != 0;
        const std::uint32_t maxSide = MAX_PICTURE_SIDE;
        if (width == 0 || height == 0 || width > maxSide || height > maxSide
            || static_cast<long long>(width) * height > maxPixels || !methods || interlaced)
            return false;
        bitsPerPixel = BitsPerPixel(colourType, bitDepth);
        return bitsPerPixel != 0;
    }

    static bool PaletteOf(std::string_view body)
    {
        return !body.empty() && body.size() % PALETTE_COLOURS == 0 && body.size() <= 256 * PALETTE_COLOURS;
    }

    const long long maxPixels;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int colourType = 0;
    // Zero until the header has been read.
    int bitsPerPixel = 0;
    bool palette = false;
    bool seen[FIXED_CHUNK_COUNT] = {};
    std::vector<std::string_view> data;
    bool inData = false;
    bool ended = false;
};
} // namespace

bool ShowablePng(std::string_view bytes, long long maxPixels)
{
    if (!bytes.starts_with(SIGNATURE))
        return false;
    TPngCheck check(maxPixels);
    // Each chunk: its length, its type, its body and the CRC of type and body.
    for (std::size_t at = SIGNATURE.size(); at < bytes.size();) {
        if (bytes.size() - at < 12)
            return false;
        const std::uint32_t length = BigEndian(bytes.substr(at));
        if (length > bytes.size() - at - 12)
            return false;
        const std::string_view typeAndBody = bytes.substr(at + 4, 4 + length);
        const uLong crc =
            crc32(0, reinterpret_cast<const Bytef*>(typeAndBody.data()), static_cast<uInt>(typeAndBody.size()));
        if (crc != BigEndian(bytes.substr(at + 8 + length))
            || !check.Chunk(typeAndBody.substr(0, 4), typeAndBody.substr(4)))
            return false;
        at += 12 + length;
    }
    return check.Complete();
}
