#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

// What the manual viewer shows: a page written as the program's own pages
// are, in their elements, attributes and style sheets, within bounds that
// keep Qt's reading, styling and layout of it small. The check reads the
// page in one pass of its own, and hands nothing to Qt before the page has
// passed: every page that Qt lays out slowly found so far used something
// that the manual does not (a rule with a descendant selector over 1,000
// nested elements takes 29 s in Qt's style selector alone, its time growing
// as the cube of the depth), or used what the manual does without a bound
// (a row of 250 cells each spanning 8 columns over 125 rows: 22 s and
// 265 MB). The figures below were measured with Qt 6.4 in a release build;
// "the manual" is every page that the program ships, its 15 manual pages
// and 24 demonstration pages, and their two style sheets.
//
// A page is UTF-8 of at most MAX_PAGE_BYTES, optionally "<!DOCTYPE html>",
// then one html element holding a head and a body. Elements, in lower case,
// each closed by its end tag but for meta, link and img, and standing only
// where the manual has them:
// - in the head: title, meta charset="utf-8", and link rel="stylesheet"
//   type="text/css" href=...;
// - in the body: p, h1, h2, h3, ul and ol (with li), and table (with tr,
//   and td and th in a row); no table in a cell, no list in an item;
// - in the body, a paragraph, a heading, an item or a cell: a, b, i, tt,
//   span and img, and these in one another.
// Attributes, in double quotes: class on p, span and table (one name);
// border, cellpadding, cellspacing and width (a percentage) on table;
// rowspan and colspan on td; href (an address) and name on a; src (an
// address), alt, width and height on img. An address names a local file,
// relative to the page, by its path or as "file:"; no other scheme. No
// comment, no script, no style element or attribute.
// Text only where the manual has text (white space anywhere), with no
// control character, no "<" or ">" of its own and no "&" in an attribute;
// the character references of the manual (&nbsp; &lt; &gt; &amp; &quot;
// &times; &minus;) and those of a character by its number, read as Qt
// reads them.
// A style sheet is ASCII: comments, and rules of one selector, an element
// of the list, a class or an element of a class, with no combinator (the
// manual has none), setting color or background-color (#rrggbb),
// font-size (points), margin-top or margin-bottom (pixels), font-weight
// (bold, normal), text-align (left, center, right), vertical-align (top,
// middle, bottom) or font-family (up to four families, in quotes, or
// serif, sans-serif or monospace). No @import, no !important.
//
// Each bound below stands well above what the manual uses (in brackets),
// and within them no page of 16 KiB tried (cells with row spans at every
// bound, 128-character words at 32 points, 64 rules of four fonts each, 64
// pictures of 4096 pixels, bidirectional text with combining marks) takes
// more than 0.11 s to lay out and draw at the manual window's width or the
// demonstration overlay's, or 4 MB (the manual's own pages: at most
// 0.02 s). The check itself takes at most 0.1 ms for any page, 2 to 30 us
// for the manual's.

// The largest page file that the viewer shows (the manual: 6.2 KB). Much of
// Qt's layout grows faster than the page: kinds of page that lay out in
// 0.12 s at 16 KiB take up to 1.4 s at 64 KiB, 3 to 45 s at 256 KiB.
constexpr std::size_t MAX_PAGE_BYTES = 16 * 1024;

// Elements open one inside another, html and body counted (6). Qt styles
// and lays out every element against those around it: the time of a rule
// that looks at the elements around grows as the cube of the depth.
constexpr int MAX_DEPTH = 8;

// Elements of a page, those of its head counted (106). A page of 16 KiB
// made of paragraphs has about 290 (0.01 s); 512 elements of a line in one
// paragraph lay out in 0.01 s.
constexpr int MAX_ELEMENTS = 512;

// Tables of a page (3). Sixteen tables of 3 rows of 8 cells, bordered and
// padded to the bounds: 0.03 s.
constexpr int MAX_TABLES = 16;

// Pictures of a page (1); each is read and decoded within the viewer's
// budget of a page (webbrowser.h). 64 pictures given 4096 x 4096 pixels:
// 0.01 s, 262,089 pixels tall, far below Qt's 2^23.
constexpr int MAX_PICTURES = 64;

// Characters of a word, between two places where a line may break (15; a
// run of combining marks counts). A word that does not fit a line is laid
// out again for each line it fills: one of 16 KiB in a narrow column takes
// 2.9 s, a letter with 8,000 combining marks 0.2 s; 120 words of 128
// characters at 32 points in the overlay's 300 pixels: 0.02 s.
constexpr int MAX_WORD = 128;

// Rows or columns a cell spans (2), and columns of a table, counting those
// that cells of the rows above span into (4). Qt makes every cell of the
// grid and lays out every column of every row: a row of 250 cells each
// spanning 8 columns over 125 rows took 22 s and 265 MB; 248 cells that
// span up to 8 rows of 8 columns, in one table bordered and padded to the
// bounds, take 0.10 s, the slowest page found within the bounds.
constexpr int MAX_SPAN = 8;
constexpr int MAX_COLUMNS = 8;

// A table's border (1), its cells' padding and spacing (6 and 0), in
// pixels. With the font and margin bounds, a page of 16 KiB of text stays
// under 120,000 pixels tall (words of 128 characters at 32 points in the
// overlay: 116,288), far below Qt's 2^23.
constexpr int MAX_TABLE_BORDER = 4;
constexpr int MAX_CELL_SPACE = 16;

// Style sheets a page links (1), their bytes (807) and rules (15) together.
// Qt matches every rule against every element: 32 style sheets of 1 KiB
// with a descendant selector took over 60 s; 64 rules of a class with four
// font families each, over 400 paragraphs, take 0.03 s.
constexpr int MAX_STYLE_SHEETS = 4;
constexpr std::size_t MAX_STYLE_SHEET_BYTES = 4 * 1024;
constexpr int MAX_STYLE_RULES = 64;

// A font's size in points (8 to 17) and a paragraph's margins in pixels
// (up to 16).
constexpr int MIN_FONT_POINTS = 6;
constexpr int MAX_FONT_POINTS = 32;
constexpr int MAX_MARGIN = 32;

// The text that the viewer shows for the bytes of the page file at the
// address, or nothing for a page that it does not show. The style sheets
// that the page links are read through styleSheet, given their addresses
// resolved against the page's, and checked with the page; nothing else that
// the page names is read. A style sheet that styleSheet gives as empty (one
// that cannot be read) is none.
std::optional<QString> ShowablePage(const std::string& bytes, const QUrl& address,
                                    std::function<QByteArray(const QUrl&)> styleSheet);
