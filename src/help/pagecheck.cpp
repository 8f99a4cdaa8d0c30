#include "help/pagecheck.h"

#include <QStringDecoder>
#include <QStringView>
#include <QUrl>
#include <array>
#include <string_view>
#include <utility>
#include <vector>

#include "help/pngcheck.h"

namespace PageCheck {
namespace {
// The elements of a page, and a set of them as bits.
enum TElement : unsigned {
    ROOT,
    HTML,
    HEAD,
    BODY,
    TITLE,
    META,
    LINK,
    P,
    H1,
    H2,
    H3,
    UL,
    OL,
    LI,
    TABLE,
    TR,
    TD,
    TH,
    A,
    B,
    I,
    TT,
    SPAN,
    IMG,
};
using TElements = unsigned;

constexpr TElements Of(TElement element)
{
    return 1u << element;
}

// What holds text and the elements of a line.
constexpr TElements TEXT_HOLDERS = Of(BODY) | Of(P) | Of(H1) | Of(H2) | Of(H3) | Of(LI) | Of(TD) | Of(TH);
// The elements of a line, within which a word goes on.
constexpr TElements INLINE = Of(A) | Of(B) | Of(I) | Of(TT) | Of(SPAN) | Of(IMG);
// The elements that may appear once in a page.
constexpr TElements ONCE = Of(HTML) | Of(HEAD) | Of(BODY) | Of(TITLE) | Of(META);

struct TElementRule
{
    std::u16string_view name;
    TElement element;
    // Where the element may stand.
    TElements parents;
    // An element without content or end tag.
    bool empty;
};

constexpr TElementRule ELEMENTS[] = {
    {u"html", HTML, Of(ROOT), false},
    {u"head", HEAD, Of(HTML), false},
    {u"body", BODY, Of(HTML), false},
    {u"title", TITLE, Of(HEAD), false},
    {u"meta", META, Of(HEAD), true},
    {u"link", LINK, Of(HEAD), true},
    {u"p", P, Of(BODY), false},
    {u"h1", H1, Of(BODY), false},
    {u"h2", H2, Of(BODY), false},
    {u"h3", H3, Of(BODY), false},
    {u"ul", UL, Of(BODY), false},
    {u"ol", OL, Of(BODY), false},
    {u"li", LI, Of(UL) | Of(OL), false},
    {u"table", TABLE, Of(BODY), false},
    {u"tr", TR, Of(TABLE), false},
    {u"td", TD, Of(TR), false},
    {u"th", TH, Of(TR), false},
    {u"a", A, TEXT_HOLDERS | INLINE, false},
    {u"b", B, TEXT_HOLDERS | INLINE, false},
    {u"i", I, TEXT_HOLDERS | INLINE, false},
    {u"tt", TT, TEXT_HOLDERS | INLINE, false},
    {u"span", SPAN, TEXT_HOLDERS | INLINE, false},
    {u"img", IMG, TEXT_HOLDERS | INLINE, true},
};

const TElementRule* FindElement(QStringView name)
{
    for (const TElementRule& rule : ELEMENTS)
        if (name == QStringView(rule.name))
            return &rule;
    return nullptr;
}

// The kinds of an attribute's value.
enum class TValue {
    // The one value given.
    FIXED,
    // A name of a class, or of a place in a page to link to.
    NAME,
    // The address of a file, or of a place in one.
    ADDRESS,
    // Text of at most MAX_ATTRIBUTE_TEXT characters.
    TEXT,
    // A whole number from least to most.
    NUMBER,
    // A percentage from least to most.
    PERCENT,
};

struct TAttributeRule
{
    TElement element;
    std::u16string_view name;
    TValue value;
    std::u16string_view fixed = u"";
    int least = 0;
    int most = 0;
    bool required = false;
};

constexpr TAttributeRule ATTRIBUTES[] = {
    {.element = META, .name = u"charset", .value = TValue::FIXED, .fixed = u"utf-8", .required = true},
    {.element = LINK, .name = u"rel", .value = TValue::FIXED, .fixed = u"stylesheet", .required = true},
    {.element = LINK, .name = u"type", .value = TValue::FIXED, .fixed = u"text/css", .required = true},
    {.element = LINK, .name = u"href", .value = TValue::ADDRESS, .required = true},
    {.element = P, .name = u"class", .value = TValue::NAME},
    {.element = SPAN, .name = u"class", .value = TValue::NAME},
    {.element = TABLE, .name = u"class", .value = TValue::NAME},
    {.element = TABLE, .name = u"border", .value = TValue::NUMBER, .least = 0, .most = MAX_TABLE_BORDER},
    {.element = TABLE, .name = u"cellpadding", .value = TValue::NUMBER, .least = 0, .most = MAX_CELL_SPACE},
    {.element = TABLE, .name = u"cellspacing", .value = TValue::NUMBER, .least = 0, .most = MAX_CELL_SPACE},
    {.element = TABLE, .name = u"width", .value = TValue::PERCENT, .least = 1, .most = 100},
    {.element = TD, .name = u"rowspan", .value = TValue::NUMBER, .least = 1, .most = MAX_SPAN},
    {.element = TD, .name = u"colspan", .value = TValue::NUMBER, .least = 1, .most = MAX_SPAN},
    {.element = A, .name = u"href", .value = TValue::ADDRESS},
    {.element = A, .name = u"name", .value = TValue::NAME},
    {.element = IMG, .name = u"src", .value = TValue::ADDRESS, .required = true},
    {.element = IMG, .name = u"alt", .value = TValue::TEXT},
    {.element = IMG, .name = u"width", .value = TValue::NUMBER, .least = 1, .most = PictureCheck::MAX_PICTURE_SIDE},
    {.element = IMG, .name = u"height", .value = TValue::NUMBER, .least = 1, .most = PictureCheck::MAX_PICTURE_SIDE},
};
static_assert(std::size(ATTRIBUTES) <= 32, "the attributes seen in a tag are kept as bits");

// The longest alternative text of a picture, name of a class or place, and
// address.
constexpr qsizetype MAX_ATTRIBUTE_TEXT = 256;
constexpr qsizetype MAX_NAME = 32;
constexpr qsizetype MAX_ADDRESS = 1024;

// The named character references of a page, and the characters that Qt
// reads them as.
struct TReference
{
    std::u16string_view name;
    char32_t character;
};
constexpr TReference REFERENCES[] = {{u"nbsp", 0xa0}, {u"lt", u'<'},    {u"gt", u'>'},     {u"amp", u'&'},
                                     {u"quot", u'"'}, {u"times", 0xd7}, {u"minus", 0x2212}};

// The manual's repertoire (IsRepertoireCharacter), from first to last: of
// Basic Latin, Latin-1 Supplement and Mathematical Operators, the characters
// that each face of fonts-dejavu-core draws (DejaVu Sans, DejaVu Sans Mono
// and DejaVu Serif, each regular and bold; 86 of the 256 operators), and the
// tab, the line feed and the carriage return.
struct TCharacters
{
    char32_t first;
    char32_t last;
};
constexpr TCharacters REPERTOIRE[] = {
    {u'\t', u'\n'},   {u'\r', u'\r'},   {0x20, 0x7e},     {0xa0, 0xff},     {0x2200, 0x2200}, {0x2202, 0x2204},
    {0x2206, 0x2209}, {0x220b, 0x220c}, {0x220f, 0x2213}, {0x2215, 0x2215}, {0x2217, 0x2220}, {0x2223, 0x2223},
    {0x2227, 0x222d}, {0x2238, 0x223d}, {0x2242, 0x2243}, {0x2248, 0x2248}, {0x2250, 0x2255}, {0x2260, 0x2261},
    {0x2264, 0x2265}, {0x2282, 0x2287}, {0x228d, 0x22a5}, {0x22c4, 0x22c5},
};

char16_t Unit(QChar c)
{
    return c.unicode();
}

char16_t Unit(char c)
{
    return static_cast<unsigned char>(c);
}

bool IsAsciiSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

bool IsLowerLetter(char16_t c)
{
    return c >= u'a' && c <= u'z';
}

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Whether the text is a name: a letter, then letters, digits, "-" and "_".
template <typename TText>
bool IsName(TText name)
{
    if (name.empty() || static_cast<qsizetype>(name.size()) > MAX_NAME)
        return false;
    for (qsizetype at = 0; at < static_cast<qsizetype>(name.size()); ++at) {
        const char16_t c = Unit(name[at]);
        const bool letter = IsLowerLetter(c) || (c >= u'A' && c <= u'Z');
        if (!letter && !(at > 0 && (IsDigit(c) || c == u'-' || c == u'_')))
            return false;
    }
    return true;
}

// Whether the text is a whole number from least to most, without a sign or
// a leading zero.
template <typename TText>
bool IsNumberWithin(TText text, int least, int most)
{
    if (text.empty() || text.size() > 4 || (text.size() > 1 && Unit(text[0]) == u'0'))
        return false;
    int number = 0;
    for (const auto c : text) {
        if (!IsDigit(Unit(c)))
            return false;
        number = number * 10 + (Unit(c) - u'0');
    }
    return number >= least && number <= most;
}

// An address of a page, a style sheet or a picture: a local file, named
// relative to the page by its path, or by a "file:" address from the root,
// without characters that HTML or the address would read otherwise. (A
// "file:" address of a relative path names a file of the working folder,
// wherever the page is.)
bool IsAddress(QStringView text)
{
    if (text.empty() || text.size() > MAX_ADDRESS)
        return false;
    for (const QChar c : text)
        if (c.unicode() <= u' ' || c.unicode() >= 0x7f || QStringView(u"\"'<>&\\`").contains(c))
            return false;
    const qsizetype colon = text.indexOf(u':');
    if (colon < 0)
        return true;
    for (const QChar c : text.first(colon))
        if (c == u'/' || c == u'?' || c == u'#')
            return true;
    return text.first(colon) == u"file" && text.sliced(colon + 1).startsWith(u'/');
}

// The columns of the table read now, its cells placed as Qt's importer
// places them: each at the first column of its row that no cell of the rows
// above takes, and taking as many rows and columns as it spans. Qt finds
// that column by skipping each cell that spans into the row by the cell's
// whole width, even from a column within it that the cell does not start at
// (where a cell of a later row stands across it), so a table may have more
// columns than its cells take.
struct TTableGrid
{
    // The cell that Qt has placed last over a column: the first row below it
    // and its columns.
    struct TCell
    {
        int endRow = 0;
        int columns = 0;
    };
    std::array<TCell, MAX_COLUMNS> lastCell{};
    int row = 0;
    int column = 0;

    // False when the cell would lie beyond MAX_COLUMNS.
    bool Place(int rowSpan, int columnSpan)
    {
        while (column < MAX_COLUMNS && lastCell[column].endRow > row)
            column += lastCell[column].columns;
        if (column + columnSpan > MAX_COLUMNS)
            return false;
        for (int spanned = 0; spanned < columnSpan; ++spanned)
            lastCell[column++] = {row + rowSpan, columnSpan};
        return true;
    }

    void EndRow()
    {
        ++row;
        column = 0;
    }
};

// What a page has loaded of its style sheets so far.
struct TStyleSheets
{
    int count = 0;
    std::size_t bytes = 0;
    int rules = 0;
    // The font families named in quotes.
    int families = 0;
};

// The values that a property may have.
enum class TStyleValue {
    COLOUR,
    POINTS,
    PIXELS,
    KEYWORD,
    FAMILIES,
};
// A property of a style sheet and its values: a colour, a size in points or
// pixels from least to most, or one of the keywords.
struct TProperty
{
    std::string_view name;
    TStyleValue kind;
    int least = 0;
    int most = 0;
    std::array<std::string_view, 3> keywords = {};
};
constexpr TProperty STYLE_PROPERTIES[] = {
    {.name = "color", .kind = TStyleValue::COLOUR},
    {.name = "background-color", .kind = TStyleValue::COLOUR},
    {.name = "font-size", .kind = TStyleValue::POINTS, .least = MIN_FONT_POINTS, .most = MAX_FONT_POINTS},
    {.name = "margin-top", .kind = TStyleValue::PIXELS, .least = 0, .most = MAX_MARGIN},
    {.name = "margin-bottom", .kind = TStyleValue::PIXELS, .least = 0, .most = MAX_MARGIN},
    {.name = "font-weight", .kind = TStyleValue::KEYWORD, .keywords = {"bold", "normal"}},
    {.name = "text-align", .kind = TStyleValue::KEYWORD, .keywords = {"left", "center", "right"}},
    {.name = "vertical-align", .kind = TStyleValue::KEYWORD, .keywords = {"top", "middle", "bottom"}},
    {.name = "font-family", .kind = TStyleValue::FAMILIES},
};

// Reads a style sheet, which must be written as the manual's are: rules of
// one selector, an element, a class or an element of a class, each setting
// some of a few properties to values within bounds, and comments between
// rules. Counts its rules into the page's.
class TStyleSheetReader
{
public:
    TStyleSheetReader(std::string_view sheet, TStyleSheets& sheets) : sheet(sheet), sheets(sheets) {}

    bool Read()
    {
        for (const char c : sheet)
            if (!(c >= ' ' && c < 0x7f) && !IsAsciiSpace(c))
                return false;
        while (SkipSpaceAndComments())
            if (at == sheet.size())
                return true;
            else if (++sheets.rules > MAX_STYLE_RULES || !Rule())
                return false;
        return false;
    }

private:
    // The font families a rule may name, and the longest name of a font.
    static constexpr int MAX_FAMILIES = 4;
    static constexpr std::size_t MAX_FAMILY_NAME = 32;

    bool SkipSpaceAndComments()
    {
        while (at < sheet.size())
            if (IsAsciiSpace(sheet[at])) {
                ++at;
            } else if (sheet.substr(at, 2) == "/*") {
                const std::size_t end = sheet.find("*/", at + 2);
                if (end == std::string_view::npos)
                    return false;
                at = end + 2;
            } else {
                break;
            }
        return true;
    }

    void SkipSpace()
    {
        while (at < sheet.size() && IsAsciiSpace(sheet[at]))
            ++at;
    }

    bool Skip(char c)
    {
        if (at == sheet.size() || sheet[at] != c)
            return false;
        ++at;
        return true;
    }

    // A run of the characters that a word of a value, a property or a
    // selector is made of.
    std::string_view Word()
    {
        const std::size_t start = at;
        while (at < sheet.size()
               && (IsLowerLetter(sheet[at]) || (sheet[at] >= 'A' && sheet[at] <= 'Z') || IsDigit(sheet[at])
                   || sheet[at] == '-' || sheet[at] == '_'))
            ++at;
        return sheet.substr(start, at - start);
    }

    bool Selector()
    {
        if (!Skip('.')) {
            const std::string_view type = Word();
            std::u16string name(type.begin(), type.end());
            if (FindElement(name) == nullptr)
                return false;
            if (!Skip('.'))
                return true;
        }
        return IsName(Word());
    }

    bool Rule()
    {
        if (!Selector())
            return false;
        SkipSpace();
        if (!Skip('{'))
            return false;
        for (;;) {
            SkipSpace();
            if (Skip('}'))
                return true;
            if (!Declaration())
                return false;
            SkipSpace();
            if (Skip('}'))
                return true;
            if (!Skip(';'))
                return false;
        }
    }

    bool Declaration()
    {
        const std::string_view name = Word();
        SkipSpace();
        if (!Skip(':'))
            return false;
        SkipSpace();
        for (const TProperty& property : STYLE_PROPERTIES)
            if (property.name == name)
                return Value(property);
        return false;
    }

    bool Value(const TProperty& property)
    {
        switch (property.kind) {
        case TStyleValue::COLOUR: {
            if (!Skip('#'))
                return false;
            const std::string_view digits = Word();
            return digits.size() == 6 && digits.find_first_not_of("0123456789abcdefABCDEF") == std::string_view::npos;
        }
        case TStyleValue::POINTS:
        case TStyleValue::PIXELS: {
            const std::string_view word = Word();
            const std::string_view unit = property.kind == TStyleValue::POINTS ? "pt" : "px";
            return word.ends_with(unit)
                   && IsNumberWithin(word.substr(0, word.size() - 2), property.least, property.most);
        }
        case TStyleValue::KEYWORD: {
            const std::string_view word = Word();
            for (const std::string_view keyword : property.keywords)
                if (!keyword.empty() && word == keyword)
                    return true;
            return false;
        }
        case TStyleValue::FAMILIES:
            for (int family = 1; family <= MAX_FAMILIES; ++family) {
                if (!Family())
                    return false;
                SkipSpace();
                if (!Skip(','))
                    return true;
                SkipSpace();
            }
            return false;
        }
        return false;
    }

    // A font family: a generic one, or a name in double quotes.
    bool Family()
    {
        if (!Skip('"')) {
            const std::string_view word = Word();
            return word == "serif" || word == "sans-serif" || word == "monospace";
        }
        const std::size_t end = sheet.find('"', at);
        if (end == std::string_view::npos || end == at || end - at > MAX_FAMILY_NAME
            || ++sheets.families > MAX_FONT_FAMILIES)
            return false;
        for (; at < end; ++at) {
            const char c = sheet[at];
            if (!(IsLowerLetter(c) || (c >= 'A' && c <= 'Z') || IsDigit(c) || c == ' ' || c == '-'))
                return false;
        }
        ++at;
        return true;
    }

    const std::string_view sheet;
    TStyleSheets& sheets;
    std::size_t at = 0;
};

// Reads a page, which must be written as the manual's pages are, in one
// pass: the elements of ELEMENTS where they may stand, each closed by its
// end tag, with the attributes of ATTRIBUTES; text only where text may
// stand, with the character references that the manual uses or that name a
// character by its number; and the style sheets of its links, read through
// styleSheet.
class TPageReader
{
public:
    TPageReader(QStringView page, const QUrl& address, const std::function<QByteArray(const QUrl&)>& styleSheet)
        : page(page),
          address(address),
          styleSheet(styleSheet)
    {}

    bool Read()
    {
        open.push_back(ROOT);
        const QStringView doctype = u"<!DOCTYPE html>";
        if (page.startsWith(doctype))
            at = doctype.size();
        while (at < page.size())
            if (!(page[at] == u'<' ? Tag() : Text()))
                return false;
        return open.size() == 1 && (seen & Of(HTML)) != 0;
    }

private:
    TElement Current() const { return open.back(); }

    bool Skip(QStringView text)
    {
        if (!page.sliced(at).startsWith(text))
            return false;
        at += text.size();
        return true;
    }

    qsizetype SkipAsciiSpace()
    {
        const qsizetype start = at;
        while (at < page.size() && IsAsciiSpace(page[at].unicode()))
            ++at;
        return at - start;
    }

    QStringView LowerName()
    {
        const qsizetype start = at;
        while (at < page.size() && (IsLowerLetter(page[at].unicode()) || IsDigit(page[at].unicode())))
            ++at;
        return page.sliced(start, at - start);
    }

    // A character of text, counted into its word, which an element of a
    // line does not end and white space other than the no-break space does
    // (taken narrowly: Qt breaks lines at more places). Only white space
    // stands where text may not.
    bool Character(char32_t c)
    {
        if (!IsRepertoireCharacter(c))
            return false;
        const bool space = c < 0x80 && IsAsciiSpace(static_cast<char16_t>(c));
        if (((TEXT_HOLDERS | INLINE | Of(TITLE)) & Of(Current())) == 0 && !space)
            return false;
        word = space ? 0 : word + 1;
        return word <= MAX_WORD;
    }

    bool Text()
    {
        for (; at < page.size() && page[at] != u'<'; ++at) {
            const QChar c = page[at];
            if (c == u'>')
                return false;
            if (c == u'&') {
                if (!Reference())
                    return false;
                continue;
            }
            if (c.isHighSurrogate() && at + 1 < page.size() && page[at + 1].isLowSurrogate()) {
                if (!Character(QChar::surrogateToUcs4(c, page[at + 1])))
                    return false;
                ++at;
                continue;
            }
            if (!Character(c.unicode()))
                return false;
        }
        return true;
    }

    // A character reference at the "&", read as Qt reads one: up to a ";"
    // among the next nine characters, with no white space before it; else
    // the "&" stands for itself. Leaves the place at the last character
    // read.
    bool Reference()
    {
        qsizetype end = at + 1;
        while (end < page.size() && end - at <= 9 && page[end] != u';' && !page[end].isSpace())
            ++end;
        if (end == page.size())
            return false;
        if (end - at > 9 || page[end] != u';')
            return Character(u'&');
        const QStringView name = page.sliced(at + 1, end - at - 1);
        at = end;
        for (const TReference& known : REFERENCES)
            if (name == QStringView(known.name))
                return Character(known.character);
        if (!name.startsWith(u'#'))
            return false;
        QStringView digits = name.sliced(1);
        int base = 10;
        if (digits.startsWith(u'x') || digits.startsWith(u'X')) {
            digits = digits.sliced(1);
            base = 16;
        }
        if (digits.isEmpty())
            return false;
        char32_t code = 0;
        for (const QChar digit : digits) {
            const int value = QStringView(u"0123456789abcdef").indexOf(digit.toLower());
            if (value < 0 || value >= base)
                return false;
            code = code * base + value;
        }
        return Character(code);
    }

    bool Tag()
    {
        ++at;
        if (Skip(u"/"))
            return EndTag();
        const TElementRule* rule = FindElement(LowerName());
        if (rule == nullptr || (rule->parents & Of(Current())) == 0 || ++elements > MAX_ELEMENTS)
            return false;
        if ((ONCE & Of(rule->element)) != 0 && (seen & Of(rule->element)) != 0)
            return false;
        if (rule->element == BODY && (seen & Of(HEAD)) == 0)
            return false;
        seen |= Of(rule->element);
        const bool cell = rule->element == TD || rule->element == TH;
        if ((rule->element == TABLE && ++tables > MAX_TABLES) || (cell && ++cells > MAX_CELLS)
            || (rule->element == IMG && ++pictures > MAX_PICTURES))
            return false;
        int rowSpan = 1;
        int columnSpan = 1;
        if (!Attributes(rule->element, rowSpan, columnSpan))
            return false;
        if (rule->element == TABLE)
            grid = {};
        else if (cell && !grid.Place(rowSpan, columnSpan))
            return false;
        if ((Of(rule->element) & INLINE) == 0)
            word = 0;
        else if (rule->element == IMG && ++word > MAX_WORD)
            return false;
        if (!rule->empty) {
            open.push_back(rule->element);
            if (open.size() - 1 > MAX_DEPTH)
                return false;
        }
        return true;
    }

    bool EndTag()
    {
        const TElementRule* rule = FindElement(LowerName());
        SkipAsciiSpace();
        if (rule == nullptr || rule->element != Current() || !Skip(u">"))
            return false;
        open.pop_back();
        if (rule->element == TR)
            grid.EndRow();
        if ((Of(rule->element) & INLINE) == 0)
            word = 0;
        return true;
    }

    // Reads the attributes of the tag; a cell's spans go to rowSpan and
    // columnSpan.
    bool Attributes(TElement element, int& rowSpan, int& columnSpan)
    {
        unsigned given = 0;
        for (;;) {
            const bool spaced = SkipAsciiSpace() > 0;
            if (Skip(u">"))
                break;
            if (!spaced)
                return false;
            const QStringView name = LowerName();
            if (!Skip(u"=\""))
                return false;
            const qsizetype end = page.indexOf(u'"', at);
            if (end < 0)
                return false;
            const QStringView value = page.sliced(at, end - at);
            at = end + 1;
            unsigned index = 0;
            while (index < std::size(ATTRIBUTES)
                   && (ATTRIBUTES[index].element != element || name != QStringView(ATTRIBUTES[index].name)))
                ++index;
            if (index == std::size(ATTRIBUTES) || (given & (1u << index)) != 0 || !IsAllowed(ATTRIBUTES[index], value))
                return false;
            given |= 1u << index;
            if (element == LINK && name == u"href" && !StyleSheet(value))
                return false;
            if (element == TD && name == u"rowspan")
                rowSpan = value.toInt();
            if (element == TD && name == u"colspan")
                columnSpan = value.toInt();
        }
        for (unsigned index = 0; index < std::size(ATTRIBUTES); ++index)
            if (ATTRIBUTES[index].element == element && ATTRIBUTES[index].required && (given & (1u << index)) == 0)
                return false;
        return true;
    }

    static bool IsAllowed(const TAttributeRule& rule, QStringView value)
    {
        switch (rule.value) {
        case TValue::FIXED:
            return value == QStringView(rule.fixed);
        case TValue::NAME:
            return IsName(value);
        case TValue::ADDRESS:
            return IsAddress(value);
        case TValue::TEXT:
            if (value.size() > MAX_ATTRIBUTE_TEXT)
                return false;
            for (const QChar c : value)
                if (c == u'<' || c == u'>' || c == u'&' || !IsRepertoireCharacter(c.unicode()))
                    return false;
            return true;
        case TValue::NUMBER:
            return IsNumberWithin(value, rule.least, rule.most);
        case TValue::PERCENT:
            return value.endsWith(u'%') && IsNumberWithin(value.chopped(1), rule.least, rule.most);
        }
        return false;
    }

    // The style sheet that a link names, as the page's document would load
    // it: named relative to the page.
    bool StyleSheet(QStringView href)
    {
        if (++sheets.count > MAX_STYLE_SHEETS)
            return false;
        const QByteArray bytes = styleSheet(address.resolved(QUrl(href.toString())));
        sheets.bytes += static_cast<std::size_t>(bytes.size());
        return sheets.bytes <= MAX_STYLE_SHEET_BYTES
               && TStyleSheetReader(std::string_view(bytes.constData(), bytes.size()), sheets).Read();
    }

    const QStringView page;
    const QUrl& address;
    const std::function<QByteArray(const QUrl&)>& styleSheet;
    qsizetype at = 0;
    // The elements open, the page itself first.
    std::vector<TElement> open;
    TElements seen = 0;
    int elements = 0;
    int tables = 0;
    int cells = 0;
    int pictures = 0;
    TTableGrid grid;
    // The characters of the word read so far.
    int word = 0;
    TStyleSheets sheets;
};
} // namespace

bool IsRepertoireCharacter(char32_t c)
{
    for (const TCharacters& range : REPERTOIRE)
        if (c >= range.first && c <= range.last)
            return true;
    return false;
}
} // namespace PageCheck

std::optional<QString> ShowablePage(const std::string& bytes, const QUrl& address,
                                    std::function<QByteArray(const QUrl&)> styleSheet)
{
    if (bytes.size() > PageCheck::MAX_PAGE_BYTES)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (decoder.hasError() || !PageCheck::TPageReader(text, address, styleSheet).Read())
        return std::nullopt;
    return text;
}
