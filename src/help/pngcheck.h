#pragma once

#include <string_view>

// Whether the bytes are a PNG file that the manual viewer hands to Qt's PNG
// decoder: one whose decoding is bounded by its header alone, checked from
// its structure before a byte of it is decoded. The program's own pictures
// are 8-bit RGB PNG files of a header, the pixels' size, picture data and
// the end. Accepted, chunk by chunk, each chunk's length within the file and
// its CRC right:
// - the PNG signature, then the header (IHDR) first: at least one and at
//   most MAX_PICTURE_SIDE (help/pagecheck.h) pixels a side, at most
//   maxPixels pixels, a bit depth that the colour type allows, not
//   interlaced (an interlaced picture is decoded in seven passes over the
//   whole of it; no picture of the program is one);
// - a palette (PLTE) of at most 256 colours, only for a picture of palette
//   colours, which needs one;
// - before the picture data, at most once each and within its size, the
//   chunks of fixed size that tell how to show the pixels: pHYs, tRNS,
//   gAMA, sRGB, cHRM. Every other chunk is refused, text (tEXt, zTXt, iTXt)
//   among them: Qt reads all text when it reads the header, inflating
//   compressed text of up to 8 MB a chunk (a 154 KB file of twenty zTXt
//   chunks takes 800 MB);
// - the picture data (IDAT), in consecutive chunks, one zlib stream that
//   inflates to exactly the rows that the header says: a longer stream
//   would be inflated to its end after the picture (a 4 MB file of a 1 x 1
//   picture inflates 4 GB in 4 s), a shorter one is a damaged file;
// - the end (IEND), last in the file.
bool ShowablePng(std::string_view bytes, long long maxPixels);
