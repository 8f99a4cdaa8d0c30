// The page check: a page is shown only when it is written as the manual's
// own pages are, within the bounds that keep its layout small.
#include <gtest/gtest.h>

#include <QRawFont>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "help/pagecheck.h"

namespace {

// Copies are joined end to end; a count of zero or less gives an empty string, so Nested with a
// depth of 0 is its inner text alone.
std::string Repeat(const std::string& text, int times)
{
    std::string repeated;
    for (int time = 0; time < times; ++time)
        repeated += text;
    return repeated;
}

// The elements one inside another, around the text.
std::string Nested(const std::string& open, const std::string& close, int depth, const std::string& inside = "x")
{
    // The closing text is repeated as it stands, not reversed, so one opening and its closing must
    // balance by themselves: a list and its item are opened list first and closed item first. A
    // depth of 3 of that pair then makes six elements, closed in the right order.
    return Repeat(open, depth) + inside + Repeat(close, depth);
}

// A page with the head and body given, linking its style sheet.
std::string Page(const std::string& body, const std::string& head = "")
{
    return "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>Page</title>\n"
           "<link rel=\"stylesheet\" type=\"text/css\" href=\"style.css\">\n"
           + head + "</head>\n<body>\n" + body + "\n</body>\n</html>\n";
}

// A page with the title given, and the body.
std::string TitledPage(const std::string& title, const std::string& body)
{
    // The title of Page is cut out by its exact text.
    std::string page = Page(body);
    // The 19 is the length of the whole title element that Page writes: 7 for its start tag, 4 for
    // the word and 8 for its end tag. The two must change together; if the text is not found,
    // replace throws std::out_of_range. The title stands before the body, so a body with the same
    // text would not be hit instead.
    return page.replace(page.find("<title>Page</title>"), 19, "<title>" + title + "</title>");
}

// A page of exactly the size given.
std::string PageOfSize(std::size_t size)
{
    // One paragraph is 56 bytes and the frame of Page 162, so a page of 16,384 bytes takes 289
    // paragraphs and 38 spaces. That is 295 elements, well under the 512 allowed, which leaves the
    // size as the bound that decides.
    const std::string paragraph = "<p>The chord editor shows a chord and its voicings.</p>\n";
    std::string body;
    // Stops when one more paragraph would pass the size, so that less than a paragraph, 0 to 55
    // bytes, is left to fill.
    while (Page(body + paragraph).size() <= size)
        body += paragraph;
    // Spaces fill the rest without adding an element or a word. The size must be at least that of
    // a page with an empty body, since the subtraction is unsigned and would wrap round to a huge
    // count.
    return Page(body + std::string(size - Page(body).size(), ' '));
}

// Makes links for the head argument of Page. They come on top of the one that Page writes itself,
// so Links(3) gives a page of four style sheets and Links(4) one of five.
std::string Links(int count)
{
    // The number after the question mark gives each link an address of its own, so that the links
    // cannot be taken for one sheet named several times.
    std::string links;
    for (int link = 1; link <= count; ++link)
        links += "<link rel=\"stylesheet\" type=\"text/css\" href=\"style.css?" + std::to_string(link) + "\">\n";
    return links;
}

// A style sheet of the rules, filled with a comment to the size given.
std::string SheetOfSize(const std::string& rules, std::size_t size)
{
    // The 4 stands for the two marks that open and close the comment. A rule of 22 bytes filled to
    // 4,096 gets 4,070 spaces. The size must be at least that of the rules plus 4, or the unsigned
    // subtraction wraps. Filling by a comment keeps the number of rules as it was, so the size is
    // tested apart from the bound on rules.
    return rules + "/*" + std::string(size - rules.size() - 4, ' ') + "*/";
}

// One row of a table of cases. Rows are written as aggregates, so the order of the fields is the
// order of the values in every table below.
struct TCase
{
    // Not owned: it has to outlive the case, as the string literals used here do.
    const char* what;
    std::string page;
    // What every style sheet that the page links holds.
    std::string styleSheet;
    // Whether ShowablePage must return a value for the page. A refusal's wording is not compared
    // here but in ARefusalNamesTheLineAndCharacterAndTheRule.
    bool shown;
};

// Runs each case through ShowablePage and compares only whether a value came back. The checks are
// EXPECTs, so a failing case does not keep the later ones from running.
void CheckCases(const std::vector<TCase>& cases)
{
    // The address against which the relative links of a page are resolved. The function handed
    // over below answers for whatever address it is asked, so the sheets come from the case and
    // not from the disk.
    const QUrl address = QUrl::fromLocalFile("/manual/page.html");
    for (const TCase& test : cases) {
        // Names the case in any failure of this turn of the loop; the trace ends with the turn.
        SCOPED_TRACE(test.what);
        // Made before the call because the function below captures it by reference; it lives until
        // the call is over.
        const QByteArray sheet = QByteArray::fromStdString(test.styleSheet);
        EXPECT_EQ(ShowablePage(test.page, address, [&](const QUrl&) { return sheet; }).has_value(), test.shown);
    }
}

// What Qt matches, parses or lays out in a time that grows faster than the
// page: each such page is refused, and its like within the bounds shown.
TEST(PageCheck, PagesThatQtWouldShowSlowlyAreRefused)
{
    // One rule of 22 bytes and a comment. Four such sheets hold 4,096 bytes together, as much as
    // the largest single sheet shown below. Five sheets are refused even when each holds one short
    // rule, so the number of sheets is bounded apart from their size.
    const std::string sheetOf1KiB = SheetOfSize("b { color: #123456; }\n", 1024);
    // Most bounds come as a pair, the last value shown and the first refused. The 64 cells are
    // spread over 16 tables of four, and the 65 over 15 of four and one of five, so that no row
    // passes eight columns. The word of 64 is 28 + 1 + 28 + 1 + 6: a no-break space does not end a
    // word, written or by reference, nor does the edge of an inline element. In the spanning rows
    // the cell from above takes one column, so seven cells beside it make eight and eight make
    // nine.
    CheckCases({
        {"a rule with a descendant selector in the page over 1,000 nested elements",
         "<html><head><title>Page</title><style>q *{color:red}</style></head><body>" + Nested("<b>", "</b>", 1000)
             + "</body></html>",
         "", false},
        {"a rule with a descendant selector in the style sheet over 1,000 nested elements",
         Page("<p>" + Nested("<b>", "</b>", 1000) + "</p>"), "p b { color: #ff0000; }", false},
        {"1,000 nested elements", Page("<p>" + Nested("<b>", "</b>", 1000) + "</p>"), "b { color: #ff0000; }", false},
        {"32 style sheets of 1 KiB", Page("<p>" + Nested("<b>", "</b>", 5) + "</p>", Links(31)), sheetOf1KiB, false},
        {"four style sheets of 1 KiB", Page("<p>" + Nested("<b>", "</b>", 5) + "</p>", Links(3)), sheetOf1KiB, true},
        {"five style sheets", Page("<p>x</p>", Links(4)), "p { color: #123456; }", false},
        {"a style sheet of 4 KiB", Page("<p>x</p>"), SheetOfSize("p { color: #123456; }\n", 4096), true},
        {"a style sheet of 4 KiB and one byte", Page("<p>x</p>"), SheetOfSize("p { color: #123456; }\n", 4097), false},
        {"64 rules", Page("<p>x</p>"), Repeat("p { color: #123456; }\n", 64), true},
        {"65 rules", Page("<p>x</p>"), Repeat("p { color: #123456; }\n", 65), false},
        {"elements eight deep", Page("<p>" + Nested("<b>", "</b>", 5) + "</p>"), "", true},
        {"elements nine deep", Page("<p>" + Nested("<b>", "</b>", 6) + "</p>"), "", false},
        {"512 elements", Page(Repeat("<b>x</b> ", 506)), "", true},
        {"513 elements", Page(Repeat("<b>x</b> ", 507)), "", false},
        {"a row of eight cells", Page("<table><tr>" + Repeat("<td>x</td>", 8) + "</tr></table>"), "", true},
        {"a row of nine cells", Page("<table><tr>" + Repeat("<td>x</td>", 9) + "</tr></table>"), "", false},
        {"a row of cells spanning 4,000 columns",
         Page("<table><tr>" + Repeat("<td colspan=\"4\">x</td>", 1000) + "</tr></table>"), "", false},
        {"64 cells in 16 tables", Page(Repeat("<table><tr>" + Repeat("<td>x</td>", 4) + "</tr></table>", 16)), "",
         true},
        {"65 cells",
         Page(Repeat("<table><tr>" + Repeat("<td>x</td>", 4) + "</tr></table>", 15) + "<table><tr>"
              + Repeat("<td>x</td>", 5) + "</tr></table>"),
         "", false},
        {"a word of 64 characters, two of them no-break spaces",
         Page("<p>" + std::string(28, 'w') + "&nbsp;" + std::string(28, 'w') + "\u00a0" + std::string(6, 'w') + "</p>"),
         "", true},
        {"a word of 65 characters", Page("<p>" + std::string(65, 'w') + "</p>"), "", false},
        {"a word of 65 characters across elements of a line",
         Page("<p><b>" + std::string(30, 'w') + "</b><i>" + std::string(35, 'w') + "</i></p>"), "", false},
        {"a row of eight columns beside a cell that spans two rows",
         Page("<table><tr><td rowspan=\"2\">x</td>" + Repeat("<td>x</td>", 7) + "</tr><tr>" + Repeat("<td>x</td>", 7)
              + "</tr></table>"),
         "", true},
        {"a row of nine columns beside a cell that spans two rows",
         Page("<table><tr><td rowspan=\"2\">x</td>" + Repeat("<td>x</td>", 7) + "</tr><tr>" + Repeat("<td>x</td>", 8)
              + "</tr></table>"),
         "", false},
        {"lists one inside another", Page(Nested("<ul><li>", "</li></ul>", 3)), "", false},
        {"a page of 16 KiB", PageOfSize(16 * 1024), "", true},
        {"a page of 16 KiB and one byte", PageOfSize(16 * 1024 + 1), "", false},
    });
}

// Only the elements and attributes of the manual's pages, where they stand
// in the manual and closed as there, and values of their forms and within
// their bounds.
TEST(PageCheck, OnlyTheManualsElementsAndAttributesAreShown)
{
    // The first cases must be shown, and the later ones mostly differ from such a page by one
    // thing. The numbers stand just past their bounds: border 5 after 4, padding and spacing 17
    // after 16, width 101 % after 100 %, a span of 5 after 4, a picture 4,097 wide after 4,096.
    // The second body closes the one that Page opened and opens another, which the end of Page
    // closes. File addresses need an absolute path: with the scheme, a relative one is refused for
    // pictures, links and style sheets alike.
    CheckCases({
        {"the elements and attributes of the manual",
         Page("<p class=\"nav\"><a href=\"contents.html\">Contents</a> &nbsp;|&nbsp; <a href=\"next.html#top\">Next</a>"
              "</p>\n<h1>One</h1><h2>Two</h2><h3><a name=\"three\"></a>Three</h3>\n"
              "<p class=\"picture\"><img src=\"pictures/main_window.png\" alt=\"The main window\"></p>\n"
              "<ul><li><span class=\"ui\">File &gt; New</span> <b>b</b> <i>i</i> <tt>tt</tt></li></ul>\n"
              "<ol><li>1 &times; 2 &minus; 3 &lt; 4 &amp; 5 &quot;</li></ol>\n"
              "<table class=\"tip\" border=\"1\" width=\"100%\" cellspacing=\"0\" cellpadding=\"6\">"
              "<tr><th>Name</th><th>Number</th></tr><tr><td rowspan=\"2\">x</td><td>y</td></tr><tr><td>z</td></tr>"
              "</table>"),
         "", true},
        {"a page without a doctype, a character set or a style sheet",
         "<html><head><title>Page</title></head><body><p>x</p></body></html>", "", true},
        {"sizes at their bounds",
         Page("<table border=\"4\" cellpadding=\"16\" cellspacing=\"16\" width=\"1%\"><tr><td rowspan=\"4\" "
              "colspan=\"4\">x</td></tr></table><p><img src=\"p.png\" width=\"4096\" height=\"4096\"></p>"),
         "", true},
        {"addresses of files",
         Page("<p><img src=\"/pictures/p.png\"><img src=\"file:///pictures/p.png?1\"><img src=\"file:/p.png\"></p>"),
         "", true},
        {"a file address of a relative path", Page("<p><img src=\"file:pictures/p.png\"></p>"), "", false},
        {"a link to a file address of a relative path", Page("<p><a href=\"file:sub/page.html\">x</a></p>"), "", false},
        {"a style sheet at a file address of a relative path",
         Page("<p>x</p>", "<link rel=\"stylesheet\" type=\"text/css\" href=\"file:style.css\">\n"), "", false},
        {"a division", Page("<div>x</div>"), "", false},
        {"a style element", Page("<p>x</p>", "<style>p { color: #123456; }</style>"), "", false},
        {"a script", Page("<p>x</p>", "<script>x</script>"), "", false},
        {"a font element", Page("<p><font size=\"7\">x</font></p>"), "", false},
        {"a line break", Page("<p>x<br>y</p>"), "", false},
        {"a comment", Page("<p>x</p><!-- x -->"), "", false},
        {"a list item outside a list", Page("<li>x</li>"), "", false},
        {"a cell outside a row", Page("<table><td>x</td></table>"), "", false},
        {"a paragraph in a paragraph", Page("<p><p>x</p></p>"), "", false},
        {"a table in a cell", Page("<table><tr><td><table><tr><td>x</td></tr></table></td></tr></table>"), "", false},
        {"a link in the body", Page("<link rel=\"stylesheet\" type=\"text/css\" href=\"style.css\">"), "", false},
        {"a second body", Page("<p>x</p></body><body><p>y</p>"), "", false},
        {"an element left open", Page("<p>x"), "", false},
        {"elements closed out of order", Page("<p><b><i>x</b></i></p>"), "", false},
        {"an end tag of no element", Page("<p>x</p></p>"), "", false},
        {"a name in capitals", Page("<P>x</P>"), "", false},
        {"a space after the bracket", Page("< p>x</p>"), "", false},
        {"an element closed in its start tag", Page("<p/>"), "", false},
        {"a text after the page", Page("<p>x</p>") + "x", "", false},
        {"a style attribute", Page("<p style=\"color: red\">x</p>"), "", false},
        {"an alignment", Page("<p align=\"center\">x</p>"), "", false},
        {"a floating picture", Page("<p><img src=\"p.png\" align=\"left\"></p>"), "", false},
        {"a script attribute", Page("<p><a href=\"x.html\" onclick=\"x\">x</a></p>"), "", false},
        {"a class where the manual gives none", Page("<h1 class=\"ui\">x</h1>"), "", false},
        {"a value without quotes", Page("<p class=nav>x</p>"), "", false},
        {"a value in single quotes", Page("<p class='nav'>x</p>"), "", false},
        {"an attribute given twice", Page("<p class=\"a\" class=\"b\">x</p>"), "", false},
        {"a picture without its address", Page("<p><img alt=\"x\"></p>"), "", false},
        {"a style sheet link without its type",
         "<html><head><title>Page</title><link rel=\"stylesheet\" href=\"style.css\"></head><body></body></html>", "",
         false},
        {"another character set", "<html><head><meta charset=\"iso-8859-1\"></head><body></body></html>", "", false},
        {"a table border of 5", Page("<table border=\"5\"><tr><td>x</td></tr></table>"), "", false},
        {"a cell padding of 17", Page("<table cellpadding=\"17\"><tr><td>x</td></tr></table>"), "", false},
        {"a cell spacing of 17", Page("<table cellspacing=\"17\"><tr><td>x</td></tr></table>"), "", false},
        {"a table width in pixels", Page("<table width=\"900\"><tr><td>x</td></tr></table>"), "", false},
        {"a table width of 101 %", Page("<table width=\"101%\"><tr><td>x</td></tr></table>"), "", false},
        {"a span of five rows", Page("<table><tr><td rowspan=\"5\">x</td></tr></table>"), "", false},
        {"a span of five columns", Page("<table><tr><td colspan=\"5\">x</td></tr></table>"), "", false},
        {"a span of no column", Page("<table><tr><td colspan=\"0\">x</td></tr></table>"), "", false},
        {"a span with a leading zero", Page("<table><tr><td colspan=\"02\">x</td></tr></table>"), "", false},
        {"a picture 4,097 pixels wide", Page("<p><img src=\"p.png\" width=\"4097\"></p>"), "", false},
        {"a link to a web page", Page("<p><a href=\"http://example.org/\">x</a></p>"), "", false},
        {"a link to a script", Page("<p><a href=\"javascript:x\">x</a></p>"), "", false},
        {"an address with a space", Page("<p><img src=\"my picture.png\"></p>"), "", false},
        {"a class of two names", Page("<p class=\"a b\">x</p>"), "", false},
        {"an attribute with a character reference", Page("<p><img src=\"p.png\" alt=\"&lt;\"></p>"), "", false},
    });
}

// Text stands where the manual's does, of characters that Qt shows as
// text; a character reference is one of the manual's or a character's
// number, read as Qt reads it.
TEST(PageCheck, TextIsShownOnlyWhereTheManualHasText)
{
    // An ampersand that begins no complete reference stays text, as does the number without its
    // semicolon in the first case. White space between elements is allowed, as in Page itself, but
    // a no-break space there counts as text. The surrogate is the first of its range, and 110000
    // in hexadecimal is one past the last character of Unicode. The zero bytes are built by count,
    // because a zero inside a literal would end the string where it is converted.
    CheckCases({
        {"characters by their numbers and an ampersand that names none",
         Page("<p>A &#215; B &#xA0; C &#8722; D & E &#12</p>"), "", true},
        {"text in a list outside its items", Page("<ul>x<li>y</li></ul>"), "", false},
        {"text in a table outside its cells", Page("<table>x<tr><td>y</td></tr></table>"), "", false},
        {"text in the head", Page("<p>x</p>", "x"), "", false},
        {"a no-break space in a table outside its cells", Page("<table>&nbsp;<tr><td>y</td></tr></table>"), "", false},
        {"a character reference the manual does not use", Page("<p>&eacute;</p>"), "", false},
        {"a character reference of a zero", Page("<p>&#0;</p>"), "", false},
        {"a character reference of a control character", Page("<p>&#x1b;</p>"), "", false},
        {"a character reference of a surrogate", Page("<p>&#xd800;</p>"), "", false},
        {"a character reference beyond Unicode", Page("<p>&#x110000;</p>"), "", false},
        {"a character reference in hexadecimal without digits", Page("<p>&#x;</p>"), "", false},
        {"a control character", Page("<p>x\x01y</p>"), "", false},
        {"a zero byte", Page("<p>x</p>") + std::string(16, '\0'), "", false},
        {"bytes that are no UTF-8", Page("<p>x\xff\xfey</p>"), "", false},
        {"a bracket that opens no tag", Page("<p>a < b</p>"), "", false},
        {"a bracket that closes no tag", Page("<p>a > b</p>"), "", false},
    });
}

// One letter of each of 16 scripts that no font of the program's packages
// draws: Ethiopic, Tamil, Khmer, Tibetan, Yi, Mongolian, Cherokee, Sinhala,
// Myanmar, Gujarati, Telugu, Kannada, Malayalam, Bengali, Gurmukhi and
// Devanagari.
const char* const UNCOVERED_LETTERS[] = {"\u1200", "\u0B85", "\u1780", "\u0F40", "\uA000", "\u1820",
                                         "\u13A0", "\u0D85", "\u1000", "\u0A85", "\u0C05", "\u0C85",
                                         "\u0D05", "\u0985", "\u0A05", "\u0905"};

// Text holds the characters of the manual's repertoire, written or by
// reference, and no other: no letter that the installed fonts do not draw,
// which Qt looks for in every font of the machine, nor one of a block that
// the manual does not use, and no line or paragraph separator, which Qt
// makes a line or a block of.
TEST(PageCheck, TextHoldsOnlyTheManualsRepertoire)
{
    // Not const, as the loops below add 64 more cases: 16 letters in three elements and 16 by
    // reference. An escape with a small u takes exactly four digits, so the b after 202e or 200b
    // is a letter of the text. The 5,400 separators take three bytes each, which with 18 bytes of
    // list and 162 of frame makes 16,380, so that page is within the 16 KiB and is refused for its
    // characters, not its size.
    std::vector<TCase> cases = {
        {"the manual's characters, written and by reference",
         TitledPage("\u00c9t\u00e9",
                    "<h1>Caf\u00e9 \u00d7 \u2212</h1><p>\u00c6\u00df\u00ff \u00a0 \u2200\u221e\u2260\u22c5 "
                    "&times; &minus; &#xE9; &#8722; &#x22A5;</p>"),
         "", true},
        {"a tab, a line feed and a carriage return", Page("<p>a\tb\nc\r\nd</p>"), "", true},
        {"dashes, quotation marks and an ellipsis",
         TitledPage("A \u2013 B", "<p>a\u2010b \u2013 c \u2014 \u2018d\u2019 \u201ce\u201d \u2026 \u2022</p>"), "",
         true},
        {"an em dash by reference", Page("<p>a &#8212; b</p>"), "", true},
        {"the flat, natural and sharp signs, written and by reference",
         Page("<p>B\u266d, B\u266e and F\u266f; &#x266D;&#9838;&#x266f;</p>"), "", true},
        {"a picture's alternative text with a dash and a sharp",
         Page("<p><img src=\"p.png\" alt=\"C\u266f \u2013 D\">"
              "</p>"),
         "", true},
        {"a letter of a block the manual does not use", Page("<p>\u0101</p>"), "", false},
        {"a euro sign", Page("<p>5 \u20ac</p>"), "", false},
        {"a Greek letter", Page("<p>\u03b1</p>"), "", false},
        {"a Greek letter by reference", Page("<p>&#x3C9;</p>"), "", false},
        {"an e with a combining accent", Page("<p>e\u0301</p>"), "", false},
        {"a one dot leader that DejaVu Sans Mono does not draw", Page("<p>a\u2024b</p>"), "", false},
        {"a hyphenation point that DejaVu Serif does not draw", Page("<p>a&#x2027;b</p>"), "", false},
        {"a sign of Miscellaneous Symbols beside the music signs", Page("<p>\u266c</p>"), "", false},
        {"a right-to-left override", Page("<p>a\u202eb</p>"), "", false},
        {"an operator that DejaVu Serif does not draw", Page("<p>\u2201</p>"), "", false},
        {"an operator that no face of DejaVu draws in full", Page("<p>&#x22FF;</p>"), "", false},
        {"a picture of a face", Page("<p>&#x1F600;</p>"), "", false},
        {"a control character of Latin-1 by reference", Page("<p>&#x85;</p>"), "", false},
        {"a zero-width space", Page("<p>a\u200bb</p>"), "", false},
        {"a line separator", Page("<p>a\u2028b</p>"), "", false},
        {"a paragraph separator", Page("<ul><li>a\u2029b</li></ul>"), "", false},
        {"a paragraph separator where only white space stands", Page("<ul>\u2029<li>a</li></ul>"), "", false},
        {"5,400 paragraph separators in an item", Page("<ul><li>" + Repeat("\u2029", 5400) + "</li></ul>"), "", false},
        {"a paragraph separator by reference", Page("<p>a&#x2029;b</p>"), "", false},
        {"a line separator by reference", Page("<p>a&#8232;b</p>"), "", false},
        {"a title in another script", TitledPage("\u1200", "<p>x</p>"), "", false},
        {"a picture's alternative text in another script", Page("<p><img src=\"p.png\" alt=\"\u0B85\"></p>"), "",
         false},
    };
    // Each letter is tried in bold, italic and fixed-width text, since a style of type can choose
    // another face of the fonts.
    for (const char* letter : UNCOVERED_LETTERS)
        for (const std::string element : {"b", "i", "tt"}) {
            // The description is the same for all of these cases; the failing letter is known from
            // the page, not from the trace.
            cases.push_back({"a letter of a script that no installed font draws",
                             Page("<p><" + element + ">" + letter + "</" + element + "></p>"), "", false});
        }
    // The same letters as numbers: a reference must not let in a character that is refused when
    // written.
    for (const char* letter : UNCOVERED_LETTERS) {
        // The letter is held as UTF-8, and its first code point is what the reference needs, not
        // one of its bytes.
        const char32_t code = QString::fromUtf8(letter).toUcs4().at(0);
        // The number is written in decimal: the Ethiopic letter U+1200 becomes 4608.
        cases.push_back({"a letter of a script that no installed font draws, by reference",
                         Page("<p>&#" + std::to_string(code) + ";</p>"), "", false});
    }
    // Called once the loops are done, so that it sees the added cases too.
    CheckCases(cases);
}

// A refused page is told why, for its author: the place where it breaks a
// rule, as its line and the character in that line (a character of any
// length in UTF-8 or UTF-16 counting one), and the rule, in ASCII.
TEST(PageCheck, ARefusalNamesTheLineAndCharacterAndTheRule)
{
    // A table of its own type, since these cases are all refused and carry the expected text
    // instead of a flag. Places are counted from 1. In the first case the paragraph's tag takes
    // characters 1 to 3, the a and the space 4 and 5, and the euro sign is the sixth. A page that
    // ends too early is named one past its last character, 57 for a page of 56.
    const struct
    {
        // Shown by the trace when the case fails.
        const char* what;
        std::string page;
        std::string styleSheet;
        // The start of the refusal.
        std::string refusal;
    } cases[] = {
        {"a euro sign", Page("<p>a \u20ac b</p>"), "",
         "line 9, character 6: U+20AC, a character outside the manual's repertoire"},
        {"a Greek letter after letters of two and three bytes", Page("<p>\u00e9\u2014\u03b1</p>"), "",
         "line 9, character 6: U+03B1, a character outside"},
        {"a letter of two UTF-16 units", Page("<p>\U0001F600</p>"), "", "line 9, character 4: U+1F600, a character"},
        {"a line separator by reference", Page("<p>a &#x2028; b</p>"), "", "line 9, character 6: U+2028, a character"},
        {"a reference the manual does not use", Page("<p>&eacute;</p>"), "",
         "line 9, character 4: the character reference \"&eacute;\", which is neither"},
        {"text in a list outside its items", Page("<p>x</p>\n<ul>x<li>y</li></ul>"), "",
         "line 10, character 5: text in <ul>, where the manual has none"},
        {"an element the manual does not use", Page("<p>x</p>\n  <div>x</div>"), "",
         "line 10, character 3: <div, which is no element of the manual's"},
        {"a style element", Page("<p>x</p>", "<style>p {}</style>\n"), "",
         "line 7, character 1: <style, which is no element"},
        {"elements closed out of order", Page("<p>\n<b>x</i></p>"), "",
         "line 10, character 5: the end tag </i> where <b> is open"},
        {"an element left open", Page("<p>x"), "", "line 10, character 1: the end tag </body> where <p> is open"},
        {"a page that ends inside its html element", "<html><head><title>x</title></head><body><p>x</p></body>", "",
         "line 1, character 57: the page ends with <html> open"},
        {"an attribute the manual does not give", Page("<p class=\"nav\" style=\"x\">x</p>"), "",
         "line 9, character 16: the attribute style, which the manual does not give <p>"},
        {"a table border past its bound", Page("<table border=\"5\"><tr><td>x</td></tr></table>"), "",
         "line 9, character 8: a value of border other than a whole number from 0 to 4"},
        {"a word of 65 characters", Page("<p>" + std::string(65, 'w') + "</p>"), "",
         "line 9, character 68: a word of more than 64 characters"},
        {"a colour by its name in the style sheet", Page("<p>x</p>"), "p {\n  color: red;\n}\n",
         "line 6, character 40: the style sheet style.css, at its line 2, character 10: a value of color other "
         "than \"#\" and six hexadecimal digits"},
        {"bytes that are no UTF-8", Page("<p>x\xffy</p>"), "", "line 9, character 5: bytes that are no UTF-8"},
        {"a page of 16 KiB and one byte", PageOfSize(16 * 1024 + 1), "", "a page of more than 16384 bytes"},
    };
    // The link in the page is relative, but the refusal is expected to name the sheet as the page
    // writes it, without this folder.
    const QUrl address = QUrl::fromLocalFile("/manual/page.html");
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        const QByteArray sheet = QByteArray::fromStdString(test.styleSheet);
        // Declared inside the loop, so that no text is left over from the case before.
        QString refusal;
        // The fourth argument receives the reason; CheckCases leaves it out, so it is optional.
        EXPECT_FALSE(ShowablePage(
            test.page, address, [&](const QUrl&) { return sheet; }, &refusal));
        // Only the start is compared, so the end of a message may be reworded freely. A refusal
        // shorter than expected fails here as unequal, because substr cuts at the end of the text;
        // the whole refusal is printed on failure.
        EXPECT_EQ(refusal.toStdString().substr(0, test.refusal.size()), test.refusal) << refusal.toStdString();
        // This covers the whole refusal, also the part after the compared start. A refused
        // character must therefore be told by its code, as U+20AC, and not be copied into the
        // message.
        for (const QChar c : refusal)
            EXPECT_TRUE(c.unicode() >= 0x20 && c.unicode() < 0x7f) << refusal.toStdString();
    }
}

// Every character of the repertoire is drawn by every face of the fonts that
// the program's packages install (fonts-dejavu-core), whichever the page's
// style sheet and elements choose: Qt never looks for it in another font.
TEST(PageCheck, EveryFaceOfTheProgramsFontsDrawsTheRepertoire)
{
    // The folder where the font package puts its files; the test needs that package installed on
    // the machine.
    const std::string folder = "/usr/share/fonts/truetype/dejavu/";
    // Regular and bold of the three families, sans, mono and serif. A character missing from a
    // single face is enough to fail.
    for (const char* face : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf",
                             "DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf"}) {
        // Tells which face lacks the characters that are listed.
        SCOPED_TRACE(face);
        // The file is opened directly as one physical font, so no other font can stand in for a
        // missing glyph, as could happen with QFont. The pixel size of 12 has no effect on which
        // characters the font has.
        const QRawFont font(QString::fromStdString(folder + face), 12);
        // Without this a missing file would show as hundreds of missing characters. An ASSERT
        // leaves the test, so the faces after it are not tried.
        ASSERT_TRUE(font.isValid());
        // Runs through all of Unicode and asks the page check itself which characters count, so a
        // character added to the repertoire is tested without a change here. It starts at the
        // space: tabs and line ends, which a page may hold, need no glyph.
        for (char32_t c = 0x20; c <= 0x10ffff; ++c)
            if (PageCheck::IsRepertoireCharacter(c)) {
                // An EXPECT, so that one run lists all the characters a face lacks, as hexadecimal
                // codes.
                EXPECT_TRUE(font.supportsCharacter(c)) << std::hex << static_cast<unsigned>(c);
            }
    }
}

// The columns of the page's first table as Qt's importer makes them.
int QtColumns(const std::string& page)
{
    // The importer is the measure here: the columns are read from the document it builds and not
    // worked out from the page's text.
    QTextDocument document;
    document.setHtml(QString::fromStdString(page));
    // A table is a frame of the document, but not each frame is a table, so the cast picks it out.
    // Only the direct children of the root frame are looked at, which is enough for a table
    // standing in the body.
    for (QTextFrame* frame : document.rootFrame()->childFrames())
        if (const auto* table = qobject_cast<QTextTable*>(frame))
            return table->columns();
    // A page without a table; the callers pass pages that have one.
    return 0;
}

// A table is shown when Qt makes it of at most eight columns, counted as Qt
// counts them: a cell that a cell of a later row stands across is skipped by
// its whole width from the column it is met at.
TEST(PageCheck, TablesAreShownByTheColumnsQtMakesOfThem)
{
    // The base for the link in Page; the sheet it names is answered with no bytes by the function
    // below, so style plays no part in the result.
    const QUrl address = QUrl::fromLocalFile("/manual/page.html");
    // Takes the page alone, so that its answer can be set directly against the count of QtColumns.
    const auto shown = [&](const std::string& page) {
        return ShowablePage(page, address, [](const QUrl&) { return QByteArray(); }).has_value();
    };
    // Four columns spanned from the second on and three cells beside, in
    // two rows; below, a cell across the first of the four: Qt skips the
    // four from the third column, so that the three cells beside it go to
    // the seventh, eighth and ninth.
    const std::string first =
        "<tr><td>a</td><td rowspan=\"2\" colspan=\"4\">b</td>" + Repeat("<td>c</td>", 3) + "</tr>";
    // The first row fills exactly eight columns: one, four and three. The ninth therefore comes
    // from the second row, where the cell d takes columns 1 and 2 and the next cell is met at
    // column 3, inside the span of b.
    const std::string across =
        Page("<table>" + first + "<tr><td colspan=\"2\">d</td>" + Repeat("<td>e</td>", 3) + "</tr></table>");
    // Pins down the importer's own count before the check's answer, so that a Qt that counts
    // otherwise is noticed here and not mistaken for an error of the check.
    EXPECT_EQ(QtColumns(across), 9);
    EXPECT_FALSE(shown(across));
    // Here d takes column 1 alone, so the next cell is met at column 2, where b starts. Skipping
    // its four columns leads to column 6, and the three cells end at column 8, just within the
    // bound.
    const std::string beside = Page("<table>" + first + "<tr><td>d</td>" + Repeat("<td>e</td>", 3) + "</tr></table>");
    EXPECT_EQ(QtColumns(beside), 8);
    EXPECT_TRUE(shown(beside));

    // Tables of cells of every span up to four, where cells often stand
    // across cells spanning from above.
    std::mt19937 random(58);
    // Draws from 1 to most, both included. The one generator is captured by reference, so each
    // draw moves it on; a copy would give the same number again and again. Its seed is fixed, so a
    // failure comes back on the next run with the same library.
    const auto upTo = [&](int most) { return std::uniform_int_distribution<int>(1, most)(random); };
    // Many small tables take the place of cases written by hand, since the ways in which spans
    // meet are too many to list.
    for (int table = 0; table < 2000; ++table) {
        // Kept apart from the page, so that a failure can print the rows alone.
        std::string rows;
        // The number of rows is drawn once, when the loop starts. At most 6 rows of 4 cells make
        // 24 cells, and spans stay within 4, so no bound on cells, spans, elements or size is
        // reached and the columns alone decide whether the table is shown.
        for (int row = upTo(6); row > 0; --row) {
            rows += "<tr>";
            // At least one cell, so no row is empty. Four cells that span four columns each can
            // make 16 columns in one row, so tables on both sides of the bound come up.
            for (int cell = upTo(4); cell > 0; --cell)
                rows += "<td rowspan=\"" + std::to_string(upTo(4)) + "\" colspan=\"" + std::to_string(upTo(4))
                        + "\">x</td>";
            // Spans from this row may still reach below it, even past the last row of the table.
            rows += "</tr>";
        }
        // The same text goes to the check and to Qt, so both judge one page.
        const std::string page = Page("<table>" + rows + "</table>");
        // Compared both ways: a check that refuses a table of eight columns fails as much as one
        // that shows a table of nine. The ASSERT stops at the first table on which the two differ
        // and prints its rows.
        ASSERT_EQ(shown(page), QtColumns(page) <= 8) << rows;
    }
}

// Only the manual's properties, each of the forms and within the bounds
// that the manual's style sheets need, in rules of one selector of an
// element, a class or both.
TEST(PageCheck, StyleSheetsAreShownOnlyInTheManualsForms)
{
    // The same page for each case and one that is shown by itself, so the answer depends on the
    // style sheet alone.
    const std::string page = Page("<p class=\"a\">x</p>");
    // Lets the table below leave out the page, which it copies into each case.
    const auto sheet = [&](const char* what, const std::string& styleSheet, bool shown) {
        return TCase{what, page, styleSheet, shown};
    };
    // Two bounds hold for font families. One declaration may list four, a generic name such as
    // serif included. The whole sheet may name eight in quotation marks, counted each time they
    // occur: in the case of eight, A is named twice and counts twice, while serif, monospace and
    // sans-serif are not counted. Naming B once more makes nine. The last declaration of a rule
    // may lack its semicolon and a rule may be empty, but a second semicolon is refused. The
    // escape would read as the digit 6 in CSS and is refused all the same.
    CheckCases({
        sheet("the manual's forms",
              "/* A comment. */\nbody { font-family: \"DejaVu Sans\", sans-serif; font-size: 10pt; color: #202020; "
              "background-color: #ffffff; }\nh1 { margin-top: 4px; margin-bottom: 8px; }\n.ui { font-weight: bold; }\n"
              "th { text-align: left; }\ntd { vertical-align: top; }\np.picture { text-align: center; }\n"
              "li { margin-bottom: 3px }\na {}\n",
              true),
        sheet("sizes at their bounds",
              "p { font-size: 6pt; margin-top: 0px } h1 { font-size: 32pt; margin-bottom: 32px }", true),
        sheet("four font families", "p { font-family: \"A\", \"B\", \"C\", serif; }", true),
        sheet("five font families", "p { font-family: \"A\", \"B\", \"C\", \"D\", serif; }", false),
        sheet("eight font families named in a style sheet",
              "p { font-family: \"A\", \"B\", serif; } b { font-family: \"C\", \"D\", \"E\", \"F\"; } "
              "i { font-family: \"G\", \"A\", monospace, sans-serif; }",
              true),
        sheet("nine font families named in a style sheet",
              "p { font-family: \"A\", \"B\", serif; } b { font-family: \"C\", \"D\", \"E\", \"F\"; } "
              "i { font-family: \"G\", \"A\", monospace, sans-serif; } tt { font-family: \"B\"; }",
              false),
        sheet("a font family without quotes", "p { font-family: DejaVu Sans; }", false),
        sheet("a font of 33 points", "p { font-size: 33pt; }", false),
        sheet("a font of 5 points", "p { font-size: 5pt; }", false),
        sheet("a font size in pixels", "p { font-size: 12px; }", false),
        sheet("a font size relative to another", "p { font-size: 1.5em; }", false),
        sheet("a margin of 33 pixels", "p { margin-top: 33px; }", false),
        sheet("a margin of 100,000 pixels", "p { margin-bottom: 100000px; }", false),
        sheet("a colour by its name", "p { color: red; }", false),
        sheet("a colour of three digits", "p { color: #fff; }", false),
        sheet("a weight by number", "p { font-weight: 900; }", false),
        sheet("padding", "p { padding: 2px; }", false),
        sheet("a line height", "p { line-height: 200px; }", false),
        sheet("a float", "p { float: left; }", false),
        sheet("a width", "p { width: 100000px; }", false),
        sheet("an important declaration", "p { color: #123456 !important; }", false),
        sheet("an escape", "p { color: #12345\\36; }", false),
        sheet("any element", "* { color: #123456; }", false),
        sheet("a descendant", "p b { color: #123456; }", false),
        sheet("a child", "p > b { color: #123456; }", false),
        sheet("a sibling", "p + b { color: #123456; }", false),
        sheet("two selectors", "p, b { color: #123456; }", false),
        sheet("a pseudo-class", "a:hover { color: #123456; }", false),
        sheet("an identifier", "#a { color: #123456; }", false),
        sheet("an attribute", "[class] { color: #123456; }", false),
        sheet("two classes", "p.a.b { color: #123456; }", false),
        sheet("an element outside the list", "div { color: #123456; }", false),
        sheet("an import", "@import \"other.css\";\np { color: #123456; }", false),
        sheet("a media rule", "@media print { p { color: #123456; } }", false),
        sheet("a comment inside a rule", "p { /* x */ color: #123456; }", false),
        sheet("a comment left open", "p { color: #123456; } /* x", false),
        sheet("a rule left open", "p { color: #123456;", false),
        sheet("a declaration without a value", "p { color: ; }", false),
        sheet("an empty declaration", "p { color: #123456;; }", false),
        sheet("letters beyond ASCII", "p { font-family: \"\xc3\xa9\"; }", false),
    });
}

// The style sheets read are the ones the page links, named relative to the
// page, as the page's document will load them.
TEST(PageCheck, TheLinkedStyleSheetsAreReadRelativeToThePage)
{
    // Filled by the function that ShowablePage calls for a sheet, in the order of the calls.
    std::vector<std::string> read;
    // This link is added after the one that Page writes, so the page names two sheets: one beside
    // it and one in a neighbouring folder.
    const std::string page = Page("<p>x</p>", "<link rel=\"stylesheet\" type=\"text/css\" href=\"../common/a.css\">\n");
    // The page lies one folder deeper than in the other tests, so that the step up in the second
    // link has a folder to leave.
    EXPECT_TRUE(ShowablePage(page, QUrl::fromLocalFile("/manual/pages/page.html"), [&](const QUrl& url) {
                    // Records the address as it arrives, already resolved: the caller of
                    // ShowablePage gets absolute addresses and need not know the page's folder.
                    read.push_back(url.toString().toStdString());
                    // The answer has to be a sheet within the rules, or the page would be refused
                    // for it and the expectation around the call would fail.
                    return QByteArray("p { color: #123456; }");
                }).has_value());
    // Compares the whole list, so a sheet read twice, left out, read in another order or not
    // linked by the page would fail.
    EXPECT_EQ(read, (std::vector<std::string>{"file:///manual/pages/style.css", "file:///manual/common/a.css"}));
}

} // namespace
