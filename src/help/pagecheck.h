#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

// What the manual viewer shows, bounded so that Qt lays out any page it
// shows within a small part of a second. Qt's layout takes a time that grows
// faster than the page in many ways, measured here (Qt 6.4):
// - a word that does not fit a line is laid out again for each line it
//   fills: a word of 16 KiB in a narrow column takes 2.9 s, a letter with
//   8,000 combining marks 0.2 s, in a table 0.4 s;
// - what a table holds is laid out again for every table around it, each
//   level costing about twice the one inside it: sixteen tables one in
//   another, 555 bytes, take 2.4 s;
// - floating objects are placed in a time that grows with the square of
//   their count: 480 pictures of 1000 x 1000 pixels take 1.3 s, 230 wide
//   floating tables 0.4 s;
// - every cell of the grid that a span covers is made: a hundred rows that
//   span 100,000 columns, 3.6 KB, take 9 s to read;
// - a document taller than 2^23 pixels is never laid out: Qt does not come
//   back (90 paragraphs with a margin of 100,000 pixels, 4 KB).
// Of the rest, no kind of page of 16 KiB took more than 0.12 s, the slowest
// being rows of cells and nested lists; at 64 KiB they take up to 1.4 s, at
// 256 KiB 3 to 45 s.

// The largest page file that the viewer shows. The manual's pages are 2 to
// 7 KB and the demonstrations' under 1 KB.
constexpr std::size_t MAX_PAGE_BYTES = 16 * 1024;

// The longest side of a picture that the viewer shows, whether the picture's
// own or the one that its page gives it.
constexpr int MAX_PICTURE_SIDE = 4096;

// The text that the viewer shows for the bytes of the page file at the
// address, decoded as Qt decodes a page (UTF-8 unless the page names another
// encoding), or nothing for a page that it does not show. The page is read
// with its style sheets, which styleSheet gives for their addresses; nothing
// else that the page names is loaded. Refused:
// - a page that holds a zero byte (what a crash while writing leaves);
// - a word of more than 128 characters (a run of combining marks counts);
// - a table inside a table, or more than 16 tables;
// - more than 64 pictures;
// - a cell that spans more than 8 rows or columns;
// - a font larger than 72 points or 96 pixels, or a line height, a margin
//   above or below a paragraph or a table, a table's height, border, padding
//   or cell spacing, a cell's padding or border above or below larger than
//   200 pixels, or a picture given a height above MAX_PICTURE_SIDE: with
//   these, a page of MAX_PAGE_BYTES stays under about 3 million pixels tall;
// - a letter or digit written as a character reference ("&#116;"), which
//   could hide a cell's span from the check.
std::optional<QString> ShowablePage(const std::string& bytes, const QUrl& address,
                                    std::function<QByteArray(const QUrl&)> styleSheet);
