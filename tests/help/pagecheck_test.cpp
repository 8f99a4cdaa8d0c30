// The page check: a page is shown only when it is written as the manual's
// own pages are, within the bounds that keep its layout small.
#include <gtest/gtest.h>

#include <QUrl>
#include <functional>
#include <string>
#include <vector>

#include "help/pagecheck.h"

namespace {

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
    return Repeat(open, depth) + inside + Repeat(close, depth);
}

// A page with the head and body given, linking its style sheet.
std::string Page(const std::string& body, const std::string& head = "")
{
    return "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>Page</title>\n"
           "<link rel=\"stylesheet\" type=\"text/css\" href=\"style.css\">\n"
           + head + "</head>\n<body>\n" + body + "\n</body>\n</html>\n";
}

// A page of exactly the size given.
std::string PageOfSize(std::size_t size)
{
    const std::string paragraph = "<p>The chord editor shows a chord and its voicings.</p>\n";
    std::string body;
    while (Page(body + paragraph).size() <= size)
        body += paragraph;
    return Page(body + std::string(size - Page(body).size(), ' '));
}

std::string Links(int count)
{
    std::string links;
    for (int link = 1; link <= count; ++link)
        links += "<link rel=\"stylesheet\" type=\"text/css\" href=\"style.css?" + std::to_string(link) + "\">\n";
    return links;
}

// A style sheet of the rules, filled with a comment to the size given.
std::string SheetOfSize(const std::string& rules, std::size_t size)
{
    return rules + "/*" + std::string(size - rules.size() - 4, ' ') + "*/";
}

struct TCase
{
    const char* what;
    std::string page;
    // What every style sheet that the page links holds.
    std::string styleSheet;
    bool shown;
};

void CheckCases(const std::vector<TCase>& cases)
{
    const QUrl address = QUrl::fromLocalFile("/manual/page.html");
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.what);
        const QByteArray sheet = QByteArray::fromStdString(test.styleSheet);
        EXPECT_EQ(ShowablePage(test.page, address, [&](const QUrl&) { return sheet; }).has_value(), test.shown);
    }
}

// What Qt matches, parses or lays out in a time that grows faster than the
// page: each such page is refused, and its like within the bounds shown.
TEST(PageCheck, PagesThatQtWouldShowSlowlyAreRefused)
{
    const std::string sheetOf1KiB = SheetOfSize("b { color: #123456; }\n", 1024);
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
        {"a row of cells spanning 8,000 columns",
         Page("<table><tr>" + Repeat("<td colspan=\"8\">x</td>", 1000) + "</tr></table>"), "", false},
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
         Page("<table border=\"4\" cellpadding=\"16\" cellspacing=\"16\" width=\"1%\"><tr><td rowspan=\"8\" "
              "colspan=\"8\">x</td></tr></table><p><img src=\"p.png\" width=\"4096\" height=\"4096\"></p>"),
         "", true},
        {"addresses of files", Page("<p><img src=\"/pictures/p.png\"><img src=\"file:///pictures/p.png?1\"></p>"), "",
         true},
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
        {"a span of nine rows", Page("<table><tr><td rowspan=\"9\">x</td></tr></table>"), "", false},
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
    CheckCases({
        {"characters by their numbers and an ampersand that names none",
         Page("<p>A &#8212; B &#xA0; C &#x1F600; D & E &#12</p>"), "", true},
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

// Only the manual's properties, each of the forms and within the bounds
// that the manual's style sheets need, in rules of one selector of an
// element, a class or both.
TEST(PageCheck, StyleSheetsAreShownOnlyInTheManualsForms)
{
    const std::string page = Page("<p class=\"a\">x</p>");
    const auto sheet = [&](const char* what, const std::string& styleSheet, bool shown) {
        return TCase{what, page, styleSheet, shown};
    };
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
    std::vector<std::string> read;
    const std::string page = Page("<p>x</p>", "<link rel=\"stylesheet\" type=\"text/css\" href=\"../common/a.css\">\n");
    EXPECT_TRUE(ShowablePage(page, QUrl::fromLocalFile("/manual/pages/page.html"), [&](const QUrl& url) {
                    read.push_back(url.toString().toStdString());
                    return QByteArray("p { color: #123456; }");
                }).has_value());
    EXPECT_EQ(read, (std::vector<std::string>{"file:///manual/pages/style.css", "file:///manual/common/a.css"}));
}

} // namespace
