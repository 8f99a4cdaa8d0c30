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
    {.element = IMG, .name = u"width", .value = TValue::NUMBER, .least = 1, .most = PngCheck::MAX_PICTURE_SIDE},
    {.element = IMG, .name = u"height", .value = TValue::NUMBER, .least = 1, .most = PngCheck::MAX_PICTURE_SIDE},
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
// the blocks that its pages use, the characters that each face of
// fonts-dejavu-core draws (DejaVu Sans, DejaVu Sans Mono and DejaVu Serif,
// each regular and bold). Basic Latin and Latin-1 Supplement; of General
// Punctuation its dashes, quotation marks, daggers and bullets (U+2010 to
// U+2023) and the ellipsis (the monospaced faces lack the leaders U+2024 and
// U+2025, they and the serif faces the hyphenation point U+2027); 86 of the
// 256 Mathematical Operators; of Miscellaneous Symbols the flat, natural
// and sharp signs (U+266D to U+266F); and the tab, the line feed and the
// carriage return.
struct TCharacters
{
    char32_t first;
    char32_t last;
};
constexpr TCharacters REPERTOIRE[] = {
    {u'\t', u'\n'},   {u'\r', u'\r'},   {0x20, 0x7e},     {0xa0, 0xff},     {0x2010, 0x2023},
    {0x2026, 0x2026}, {0x2200, 0x2200}, {0x2202, 0x2204}, {0x2206, 0x2209}, {0x220b, 0x220c},
    {0x220f, 0x2213}, {0x2215, 0x2215}, {0x2217, 0x2220}, {0x2223, 0x2223}, {0x2227, 0x222d},
    {0x2238, 0x223d}, {0x2242, 0x2243}, {0x2248, 0x2248}, {0x2250, 0x2255}, {0x2260, 0x2261},
    {0x2264, 0x2265}, {0x2282, 0x2287}, {0x228d, 0x22a5}, {0x22c4, 0x22c5}, {0x266d, 0x266f},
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

// The character as a refusal names it: "U+" and its number.
QString CharacterName(char32_t c)
{
    return QStringLiteral("U+%1").arg(static_cast<unsigned>(c), 4, 16, QLatin1Char('0')).toUpper();
}

// The text as a refusal quotes it: printable ASCII as it is, and any other
// character by its number, so that the refusal shows in any font.
QString Quoted(QStringView text)
{
    QString quoted;
    for (const char32_t c : text.toUcs4())
        quoted += c >= 0x20 && c < 0x7f ? QString(QChar(c)) : CharacterName(c);
    return quoted;
}

// Where a page or a style sheet breaks a rule, as a refusal names the place:
// its line and its character in that line, each counted from 1.
template <typename TText>
QString Place(TText text, std::size_t place)
{
    int line = 1;
    int character = 1;
    for (std::size_t at = 0; at < place && at < static_cast<std::size_t>(text.size()); ++at)
        if (Unit(text[at]) == u'\n') {
            ++line;
            character = 1;
        } else if (!QChar::isLowSurrogate(Unit(text[at]))) {
            ++character;
        }
    return QStringLiteral("line %1, character %2").arg(line).arg(character);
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
// rules. Counts its rules into the page's. Refusal says why Read returned
// false.
class TStyleSheetReader
{
public:
    TStyleSheetReader(std::string_view sheet, TStyleSheets& sheets) : sheet(sheet), sheets(sheets) {}

    bool Read()
    {
        for (at = 0; at < sheet.size(); ++at)
            if (!(sheet[at] >= ' ' && sheet[at] < 0x7f) && !IsAsciiSpace(sheet[at]))
                return Refuse("a character other than printable ASCII and white space");
        at = 0;
        while (SkipSpaceAndComments())
            if (at == sheet.size())
                return true;
            else if (++sheets.rules > MAX_STYLE_RULES)
                return Refuse(QStringLiteral("more than %1 rules in the page's style sheets").arg(MAX_STYLE_RULES));
            else if (!Rule())
                return false;
        return Refuse("a comment left open");
    }

    const QString& Refusal() const { return refusal; }

private:
    // The font families a rule may name, and the longest name of a font.
    static constexpr int MAX_FAMILIES = 4;
    static constexpr std::size_t MAX_FAMILY_NAME = 32;

    bool Refuse(const QString& rule)
    {
        refusal = Place(sheet, at) + ": " + rule;
        return false;
    }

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
        const std::size_t start = at;
        if (!Skip('.')) {
            const std::string_view type = Word();
            std::u16string name(type.begin(), type.end());
            if (FindElement(name) == nullptr)
                return SelectorRefused(start);
            if (!Skip('.'))
                return true;
        }
        return IsName(Word()) || SelectorRefused(start);
    }

    bool SelectorRefused(std::size_t start)
    {
        at = start;
        return Refuse("a selector other than one of the manual's elements, a class, or such an element of a class");
    }

    bool Rule()
    {
        if (!Selector())
            return false;
        SkipSpace();
        if (!Skip('{'))
            return Refuse("a selector of more than one element or class (or a rule without its \"{\")");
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
                return Refuse("a declaration not ended by \";\" or \"}\"");
        }
    }

    bool Declaration()
    {
        const std::size_t start = at;
        const std::string_view name = Word();
        SkipSpace();
        if (!Skip(':'))
            return Refuse("a declaration without its \":\"");
        SkipSpace();
        for (const TProperty& property : STYLE_PROPERTIES)
            if (property.name == name)
                return Value(property);
        at = start;
        return Refuse("a property that the manual does not use");
    }

    bool Value(const TProperty& property)
    {
        const std::size_t start = at;
        if (IsValue(property))
            return true;
        if (refusal.isEmpty()) {
            at = start;
            Refuse(QStringLiteral("a value of %1 other than %2")
                       .arg(QLatin1StringView(property.name.data(), static_cast<qsizetype>(property.name.size())),
                            Allowed(property)));
        }
        return false;
    }

    // What the property may be set to, as a refusal names it.
    static QString Allowed(const TProperty& property)
    {
        switch (property.kind) {
        case TStyleValue::COLOUR:
            return "\"#\" and six hexadecimal digits";
        case TStyleValue::POINTS:
            return QStringLiteral("%1pt to %2pt").arg(property.least).arg(property.most);
        case TStyleValue::PIXELS:
            return QStringLiteral("%1px to %2px").arg(property.least).arg(property.most);
        case TStyleValue::KEYWORD: {
            QStringList keywords;
            for (const std::string_view keyword : property.keywords)
                if (!keyword.empty())
                    keywords << QLatin1StringView(keyword.data(), static_cast<qsizetype>(keyword.size()));
            return keywords.join(", ");
        }
        case TStyleValue::FAMILIES:
            return QStringLiteral("up to %1 font families, each serif, sans-serif, monospace or a name in double "
                                  "quotes of letters, digits, spaces and \"-\"")
                .arg(MAX_FAMILIES);
        }
        return {};
    }

    bool IsValue(const TProperty& property)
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
        if (end == std::string_view::npos || end == at || end - at > MAX_FAMILY_NAME)
            return false;
        if (++sheets.families > MAX_FONT_FAMILIES)
            return Refuse(
                QStringLiteral("more than %1 font families named in the page's style sheets").arg(MAX_FONT_FAMILIES));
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
    QString refusal;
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
        from = at;
        if (open.size() > 1)
            return Refuse(QStringLiteral("the page ends with %1 open").arg(TagOf(Current())));
        return (seen & Of(HTML)) != 0 || Refuse("a page without its html element");
    }

    // Why Read returned false: where the page breaks which rule.
    const QString& Refusal() const { return refusal; }

private:
    TElement Current() const { return open.back(); }

    // The element as a refusal names it.
    static QString TagOf(TElement element)
    {
        for (const TElementRule& rule : ELEMENTS)
            if (rule.element == element)
                return "<" + QStringView(rule.name).toString() + ">";
        return "the page itself, outside its html element";
    }

    // Notes that the page breaks the rule at the place read from, and
    // returns false.
    bool Refuse(const QString& rule)
    {
        refusal = Place(page, from) + ": " + rule;
        return false;
    }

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
            return Refuse(CharacterName(c)
                          + ", a character outside the manual's repertoire (those of its blocks that every face of "
                            "its fonts draws)");
        const bool space = c < 0x80 && IsAsciiSpace(static_cast<char16_t>(c));
        if (((TEXT_HOLDERS | INLINE | Of(TITLE)) & Of(Current())) == 0 && !space)
            return Refuse(QStringLiteral("text in %1, where the manual has none").arg(TagOf(Current())));
        word = space ? 0 : word + 1;
        return word <= MAX_WORD
               || Refuse(QStringLiteral("a word of more than %1 characters between places where a line may break")
                             .arg(MAX_WORD));
    }

    bool Text()
    {
        for (; at < page.size() && page[at] != u'<'; ++at) {
            from = at;
            const QChar c = page[at];
            if (c == u'>')
                return Refuse("a \">\" that closes no tag");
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
            return Refuse("a \"&\" at the end of the page");
        if (end - at > 9 || page[end] != u';')
            return Character(u'&');
        const QStringView name = page.sliced(at + 1, end - at - 1);
        at = end;
        for (const TReference& known : REFERENCES)
            if (name == QStringView(known.name))
                return Character(known.character);
        const QString refused = QStringLiteral("the character reference \"&%1;\", which is neither one of the "
                                               "manual's nor a character's number")
                                    .arg(Quoted(name));
        if (!name.startsWith(u'#'))
            return Refuse(refused);
        QStringView digits = name.sliced(1);
        int base = 10;
        if (digits.startsWith(u'x') || digits.startsWith(u'X')) {
            digits = digits.sliced(1);
            base = 16;
        }
        if (digits.isEmpty())
            return Refuse(refused);
        char32_t code = 0;
        for (const QChar digit : digits) {
            const int value = QStringView(u"0123456789abcdef").indexOf(digit.toLower());
            if (value < 0 || value >= base)
                return Refuse(refused);
            code = code * base + value;
        }
        return Character(code);
    }

    bool Tag()
    {
        from = at;
        ++at;
        if (Skip(u"/"))
            return EndTag();
        const QStringView name = LowerName();
        const TElementRule* rule = FindElement(name);
        if (rule == nullptr)
            return Refuse(QStringLiteral("<%1, which is no element of the manual's in lower case").arg(Quoted(name)));
        if ((rule->parents & Of(Current())) == 0)
            return Refuse(
                QStringLiteral("%1 in %2, where the manual has none").arg(TagOf(rule->element), TagOf(Current())));
        if (++elements > MAX_ELEMENTS)
            return Refuse(QStringLiteral("more than %1 elements").arg(MAX_ELEMENTS));
        if ((ONCE & Of(rule->element)) != 0 && (seen & Of(rule->element)) != 0)
            return Refuse(QStringLiteral("a second %1").arg(TagOf(rule->element)));
        if (rule->element == BODY && (seen & Of(HEAD)) == 0)
            return Refuse("a body before the head");
        seen |= Of(rule->element);
        const bool cell = rule->element == TD || rule->element == TH;
        if (rule->element == TABLE && ++tables > MAX_TABLES)
            return Refuse(QStringLiteral("more than %1 tables").arg(MAX_TABLES));
        if (cell && ++cells > MAX_CELLS)
            return Refuse(QStringLiteral("more than %1 cells").arg(MAX_CELLS));
        if (rule->element == IMG && ++pictures > MAX_PICTURES)
            return Refuse(QStringLiteral("more than %1 pictures").arg(MAX_PICTURES));
        int rowSpan = 1;
        int columnSpan = 1;
        const qsizetype start = from;
        if (!Attributes(rule->element, rowSpan, columnSpan))
            return false;
        from = start;
        if (rule->element == TABLE)
            grid = {};
        else if (cell && !grid.Place(rowSpan, columnSpan))
            return Refuse(QStringLiteral("a cell past the table's %1 columns, counted as Qt places the cells of the "
                                         "rows above")
                              .arg(MAX_COLUMNS));
        if ((Of(rule->element) & INLINE) == 0)
            word = 0;
        else if (rule->element == IMG && ++word > MAX_WORD)
            return Refuse(
                QStringLiteral("a word of more than %1 characters between places where a line may break, a picture "
                               "counted as one")
                    .arg(MAX_WORD));
        if (!rule->empty) {
            open.push_back(rule->element);
            if (open.size() - 1 > MAX_DEPTH)
                return Refuse(QStringLiteral("elements more than %1 deep, html and body counted").arg(MAX_DEPTH));
        }
        return true;
    }

    bool EndTag()
    {
        const QStringView name = LowerName();
        const TElementRule* rule = FindElement(name);
        SkipAsciiSpace();
        if (rule == nullptr || rule->element != Current())
            return Refuse(QStringLiteral("the end tag </%1> where %2 is open").arg(Quoted(name), TagOf(Current())));
        if (!Skip(u">"))
            return Refuse("an end tag with more than its name");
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
            from = at;
            if (Skip(u">"))
                break;
            if (!spaced)
                return Refuse(QStringLiteral("%1 not closed by \">\", or attributes not apart").arg(TagOf(element)));
            const QStringView name = LowerName();
            if (!Skip(u"=\""))
                return Refuse("an attribute without its value in double quotes, or a name not in lower case");
            const qsizetype end = page.indexOf(u'"', at);
            if (end < 0)
                return Refuse("an attribute's value left open");
            const QStringView value = page.sliced(at, end - at);
            at = end + 1;
            unsigned index = 0;
            while (index < std::size(ATTRIBUTES)
                   && (ATTRIBUTES[index].element != element || name != QStringView(ATTRIBUTES[index].name)))
                ++index;
            if (index == std::size(ATTRIBUTES))
                return Refuse(QStringLiteral("the attribute %1, which the manual does not give %2")
                                  .arg(Quoted(name), TagOf(element)));
            if ((given & (1u << index)) != 0)
                return Refuse(QStringLiteral("the attribute %1 given twice").arg(Quoted(name)));
            if (!IsAllowed(ATTRIBUTES[index], value))
                return Refuse(
                    QStringLiteral("a value of %1 other than %2").arg(Quoted(name), Allowed(ATTRIBUTES[index])));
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
                return Refuse(QStringLiteral("%1 without its attribute %2")
                                  .arg(TagOf(element), QStringView(ATTRIBUTES[index].name).toString()));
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

    // What the attribute's value may be, as a refusal names it.
    static QString Allowed(const TAttributeRule& rule)
    {
        switch (rule.value) {
        case TValue::FIXED:
            return "\"" + QStringView(rule.fixed).toString() + "\"";
        case TValue::NAME:
            return QStringLiteral("a name of up to %1 characters: a letter, then letters, digits, \"-\" and \"_\"")
                .arg(MAX_NAME);
        case TValue::ADDRESS:
            return QStringLiteral("the address of a local file, relative to the page or from the root (\"file:/\"), "
                                  "of up to %1 printable ASCII characters without spaces, quotes, \"<\", \">\", "
                                  "\"&\", \"\\\" and \"`\"")
                .arg(MAX_ADDRESS);
        case TValue::TEXT:
            return QStringLiteral("up to %1 characters of the manual's repertoire, without \"<\", \">\" and \"&\"")
                .arg(MAX_ATTRIBUTE_TEXT);
        case TValue::NUMBER:
            return QStringLiteral("a whole number from %1 to %2").arg(rule.least).arg(rule.most);
        case TValue::PERCENT:
            return QStringLiteral("a percentage from %1% to %2%").arg(rule.least).arg(rule.most);
        }
        return {};
    }

    // The style sheet that a link names, as the page's document would load
    // it: named relative to the page.
    bool StyleSheet(QStringView href)
    {
        if (++sheets.count > MAX_STYLE_SHEETS)
            return Refuse(QStringLiteral("more than %1 style sheets").arg(MAX_STYLE_SHEETS));
        const QByteArray bytes = styleSheet(address.resolved(QUrl(href.toString())));
        sheets.bytes += static_cast<std::size_t>(bytes.size());
        if (sheets.bytes > MAX_STYLE_SHEET_BYTES)
            return Refuse(QStringLiteral("style sheets of more than %1 bytes together").arg(MAX_STYLE_SHEET_BYTES));
        TStyleSheetReader reader(std::string_view(bytes.constData(), bytes.size()), sheets);
        return reader.Read()
               || Refuse(QStringLiteral("the style sheet %1, at its %2").arg(href.toString(), reader.Refusal()));
    }

    const QStringView page;
    const QUrl& address;
    const std::function<QByteArray(const QUrl&)>& styleSheet;
    qsizetype at = 0;
    // Where the character, reference, tag or attribute read now starts: the
    // place that a refusal names.
    qsizetype from = 0;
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
    QString refusal;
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
                                    std::function<QByteArray(const QUrl&)> styleSheet, QString* refusal)
{
    const auto refuse = [&](const QString& why) {
        if (refusal != nullptr)
            *refusal = why;
        return std::nullopt;
    };
    if (bytes.size() > PageCheck::MAX_PAGE_BYTES)
        return refuse(QStringLiteral("a page of more than %1 bytes").arg(PageCheck::MAX_PAGE_BYTES));
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (decoder.hasError())
        return refuse(PageCheck::Place(QStringView(text), text.indexOf(QChar::ReplacementCharacter))
                      + ": bytes that are no UTF-8");
    PageCheck::TPageReader reader(text, address, styleSheet);
    if (!reader.Read())
        return refuse(reader.Refusal());
    return text;
}
