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
// "the manual" is every page that the program ships, those of the manual
// and those of the demonstrations, and their two style sheets.
//
// A page is UTF-8 of at most PageCheck::MAX_PAGE_BYTES, optionally
// "<!DOCTYPE html>", then one html element holding a head and a body. Its
// elements, in lower case and each closed by its end tag but for the empty
// ones, stand only where the manual has them, with the manual's attributes
// in double quotes and their values of the forms and within the bounds there
// (ELEMENTS and ATTRIBUTES in pagecheck.cpp). An address names a local file,
// relative to the page by its path, or from the root as "file:/..." (a
// "file:" address of a relative path would name a file of the working
// folder); no other scheme. No comment, no script, no style element or
// attribute.
// Text stands only where the manual has text (white space anywhere), of the
// characters that PageCheck::IsRepertoireCharacter allows, with no "<" or
// ">" of its own and no "&" in an attribute; the character references are
// the manual's (REFERENCES) and those of a character by its number, read as
// Qt reads them.
// A style sheet is ASCII: comments, and rules of one selector, an element, a
// class or an element of a class, with no combinator (the manual has none),
// setting the properties of STYLE_PROPERTIES within their bounds. No @import,
// no !important.
//
// Each bound below stands well above what the manual uses (in brackets),
// and within them no page of 16 KiB tried (tables at every bound, of cells
// spanning rows and of 64-character words in cells as narrow as may be; 64
// rules of every font size with 8 families that no font has; the repertoire
// in 108 sizes and styles; 64 pictures of 4096 pixels; 500 paragraphs at the
// margin and font bounds) takes more than 0.06 s to show, laid out and drawn
// at its top and its end at the manual window's width and the demonstration
// overlay's (bench/page_bench.cpp, a page a process, the fonts loaded; the
// manual's own pages: up to 0.04 s). The check itself takes at most 0.1 ms
// for any page, 2 to 65 us for the manual's.

namespace PageCheck {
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

// Tables of a page (3), and the cells of its tables (25). Sixteen tables
// of four cells of 64-character words spanning rows, bordered and padded to
// the bounds at 32 points: 0.03 s; 64 cells in one such table, 0.06 s.
constexpr int MAX_TABLES = 16;
constexpr int MAX_CELLS = 64;

// Pictures of a page (1); each is read and decoded within the viewer's
// budget of a page (webbrowser.h). 64 pictures given 4096 x 4096 pixels:
// 0.01 s, 262,089 pixels tall, far below Qt's 2^23.
constexpr int MAX_PICTURES = 64;

// Characters of a word, between two places where a line may break (15).
// A word that does not fit a line is laid out again for each line it fills:
// one of 16 KiB in a narrow column takes 2.9 s; 64 cells of 128-character
// words in eight columns at 32 points took up to 0.11 s, of 64 characters
// 0.05 s.
constexpr int MAX_WORD = 64;

// Rows or columns a cell spans (2), and columns of a table as Qt's importer
// makes them, counting those that cells of the rows above span into (4).
// Qt makes every cell of the grid and lays out every column of every row,
// and each cell over every row it spans: a row of 250 cells each spanning 8
// columns over 125 rows took 22 s and 265 MB; 248 cells spanning up to 8
// rows, in one table bordered and padded to the bounds at 32 points, 0.21 s
// (under AddressSanitizer on two busy cores, 1.8 s); 64 spanning up to 4,
// 0.03 s.
constexpr int MAX_SPAN = 4;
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

// Font families named in a page's style sheets, each naming counted (1; and
// the generic families: serif, sans-serif, monospace). Qt asks the font
// configuration for each family at each size and style that it shows: 192
// names that no font has, in 64 rules of sizes of their own, took 0.11 s
// (under AddressSanitizer on two busy cores up to 0.94 s); 8 such names in
// 64 rules of every size, 0.06 s.
constexpr int MAX_FONT_FAMILIES = 8;

// A font's size in points (8 to 17) and a paragraph's margins in pixels
// (up to 16).
constexpr int MIN_FONT_POINTS = 6;
constexpr int MAX_FONT_POINTS = 32;
constexpr int MAX_MARGIN = 32;

// Whether a page's text, or a character reference in it, may hold the
// character: the manual's repertoire (REPERTOIRE in pagecheck.cpp), the
// characters of the Unicode blocks that its pages use (Basic Latin, Latin-1
// Supplement, General Punctuation for its dashes, quotation marks and
// ellipsis, Mathematical Operators for its minus sign, and of Miscellaneous
// Symbols the flat, natural and sharp signs) that every face of the fonts
// the program installs draws, 301 characters, and the tab, the line feed
// and the carriage return; a block joins when a page needs it
// (tests/help/pages_test.cpp checks both ways). A character that no
// installed font draws sends Qt's font fallback through every family and
// script that the font configuration knows, for every size, weight and slant
// that the page shows it in: 16 letters of other scripts in b, i and tt took
// 0.47 s to show, in 108 sizes and styles 47.7 s; the same pages of the
// repertoire's letters take 0.003 s and 0.04 s. The line and paragraph
// separators (U+2028, U+2029), of which Qt makes a line or a block each, are
// no white space: one list item of 5,400 took 1.07 s.
bool IsRepertoireCharacter(char32_t c);
} // namespace PageCheck

// The text that the viewer shows for the bytes of the page file at the
// address, or nothing for a page that it does not show. The style sheets
// that the page links are read through styleSheet, given their addresses
// resolved against the page's, and checked with the page; nothing else that
// the page names is read. A style sheet that styleSheet gives as empty (one
// that cannot be read) is none.
// For a page that it does not show, refusal (when given) receives why, in
// ASCII for a page's author: where the page breaks which rule, as "line 3,
// character 12: " (of the page, or of a style sheet that it names) and the
// rule, any character outside ASCII written as "U+2028".
std::optional<QString> ShowablePage(const std::string& bytes, const QUrl& address,
                                    std::function<QByteArray(const QUrl&)> styleSheet, QString* refusal = nullptr);
