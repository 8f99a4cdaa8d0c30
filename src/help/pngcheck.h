#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

// The PNG files that the manual viewer shows, and their decoding: a file is
// checked from its structure before a byte of its picture data is inflated,
// then inflated once, row by row, each row checked as it comes, into the
// pixels shown (no decoder of Qt sees it). The program's own pictures are
// 8-bit RGB PNG files of a header, the pixels' size, picture data and the
// end. Accepted, chunk by chunk, each chunk's length within the file and its
// CRC right:
// - the PNG signature, then the header (IHDR) first: a picture within the
//   sides below (a page takes the pixels of its pictures from its own bound
//   before it decodes one: help/picture.h), of any colour type at a bit
//   depth of at most 8 (16 bits a channel doubles the work, and the manual
//   has none), not interlaced (an interlaced picture is decoded in seven
//   passes over the whole of it);
// - a palette (PLTE) of at most as many colours as the bit depth indexes,
//   only for a picture of palette colours, which needs one, and no pixel's
//   index past it. Neither is a valid PNG file, nor made by the writers below;
//   reading them, libpng and Qt cut the palette and then drop a tRNS that
//   is longer than what is left (a rule of their reader, not of PNG), and
//   show a pixel past the palette each in a colour of its own;
// - before the picture data, at most once each and within its size, the
//   chunks of fixed size that tell how to show the pixels: pHYs, gAMA,
//   sRGB, cHRM (the pixels are shown as they are, as Qt shows them), and
//   tRNS where the colour type has no alpha channel: after the palette and
//   no longer than it, or one colour within the bit depth. Every other chunk
//   is refused, text (tEXt, zTXt, iTXt) among them: Qt reads all text when
//   it reads the header, inflating compressed text of up to 8 MB a chunk (a
//   154 KB file of twenty zTXt chunks takes 800 MB);
// - the picture data (IDAT), in consecutive chunks, one zlib stream that
//   inflates to exactly the rows that the header says, each row of a filter
//   that PNG has, in no more compressed blocks than the rows allow
//   (ROW_BYTES_PER_BLOCK);
// - the end (IEND), last in the file.
// Files that pass as they are written: Qt's, from QImage::save of a picture
// with no colour space (the program's own pictures), and ImageMagick's,
// from `convert` with `-strip` of a picture of 8 bits a channel (add
// `-depth 8` for one that ImageMagick makes itself, which has 16); its
// default adds bKGD, tIME and tEXt and is refused. Any other writer's, once
// every chunk but those above is stripped and at 8 bits a channel or less.
//
// Within these bounds the slowest picture found, 1,536 x 1,024 pixels of
// red, green, blue and alpha, every row of Paeth's filter over random bytes,
// behind as many empty blocks as the rows allow, takes 0.05 s of processor
// time to check and decode on a busy core, 0.07 s in the fuzzers' build with
// AddressSanitizer (the manual's largest picture: 0.01 s and 0.05 s).

namespace PngCheck {
// The largest picture file that the viewer reads (the manual: 21 KB).
constexpr std::size_t MAX_PICTURE_BYTES = 512 * 1024;

// The longest side of a picture that the viewer shows, whether the picture's
// own or the one that its page gives it (the manual: 1016 x 659 pixels, and
// gives none).
constexpr int MAX_PICTURE_SIDE = 4096;

// The compressed blocks that a picture's data may hold: one for each
// ROW_BYTES_PER_BLOCK bytes of its rows, and EXTRA_BLOCKS more. Each block
// costs the inflater the reading of its own codes however little it holds:
// 4 MiB of empty blocks in front of the rows took 1 s; as many as the rows
// allow take 1 ms. zlib, which nearly every PNG writer uses, ends a block
// after 16,384 symbols at its default memory level, each symbol at least a
// byte of rows (the manual: one block for 0.7 to 2 MB of rows).
constexpr std::uint64_t ROW_BYTES_PER_BLOCK = 4096;
constexpr std::uint64_t EXTRA_BLOCKS = 8;
} // namespace PngCheck

// A PNG file's bytes, checked as the viewer shows them; the bytes must
// outlive it. Each fault is told in words for the page's author, naming the
// rule that the file breaks, in ASCII.
class TShowablePng
{
public:
    // Checks the file's chunks.
    explicit TShowablePng(std::string_view bytes) : fault(Check(bytes)) {}

    // The first rule of the chunks that the file breaks, or null when they
    // passed; the picture's size is known from then on.
    const char* Fault() const { return fault; }
    int Width() const { return static_cast<int>(width); }
    int Height() const { return static_cast<int>(height); }

    // Where the pixels of row y go: Width() of them, four bytes each; null
    // when there is no memory for them. Asked first once the data has given
    // a whole row, so that data refused before holds no memory for pixels.
    using TRowPixels = std::function<std::uint8_t*(std::uint32_t y)>;
    // Inflates the picture data of a file that passed and writes its pixels,
    // red, green, blue and alpha (not premultiplied), row by row where
    // rowPixels says. Null when the data is exactly the rows, in at most the
    // blocks that they allow, each row of one of PNG's filters and no
    // pixel's index past the palette; otherwise the rule broken, with the
    // rows before it written and rowsBegun the rows that the data reached,
    // in whole or in part (all of them when it passed).
    const char* Decode(const TRowPixels& rowPixels, std::uint32_t& rowsBegun) const;

private:
    const char* Check(std::string_view bytes);
    const char* Chunk(std::string_view type, std::string_view body);
    const char* Header(std::string_view body);
    const char* Palette(std::string_view body);
    const char* Transparency(std::string_view body);
    const char* Complete() const;

    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int colourType = 0;
    int bitDepth = 0;
    // Zero until the header has been read.
    int bitsPerPixel = 0;
    // The PLTE chunk's body, or nothing.
    std::string_view palette;
    // The tRNS chunk's body, or nothing.
    std::string_view transparency;
    // The fixed chunks read so far, a bit each.
    unsigned seen = 0;
    std::vector<std::string_view> data;
    bool ended = false;
    // Set last, once the members above are.
    const char* const fault;
};
