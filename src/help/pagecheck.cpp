#include "help/pagecheck.h"

#include <QByteArray>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFormat>
#include <QTextFrame>
#include <QTextLength>
#include <QTextTable>
#include <QUrl>
#include <QVariant>
#include <cmath>
#include <utility>

namespace {
constexpr int MAX_SPAN = 8;
constexpr int MAX_TABLES = 16;
constexpr int MAX_PICTURES = 64;
constexpr int MAX_WORD = 128;

// The largest sizes of a page's formats that make it taller, in points for
// the first and pixels for the others.
constexpr struct
{
    QTextFormat::Property property;
    double largest;
} SIZE_BOUNDS[] = {
    {QTextFormat::FontPointSize, 72},
    {QTextFormat::FontPixelSize, 96},
    {QTextFormat::LineHeight, 200},
    {QTextFormat::BlockTopMargin, 200},
    {QTextFormat::BlockBottomMargin, 200},
    {QTextFormat::FrameHeight, 200},
    {QTextFormat::FrameMargin, 200},
    {QTextFormat::FrameTopMargin, 200},
    {QTextFormat::FrameBottomMargin, 200},
    {QTextFormat::FramePadding, 200},
    {QTextFormat::FrameBorder, 200},
    {QTextFormat::TableCellSpacing, 200},
    {QTextFormat::TableCellPadding, 200},
    {QTextFormat::TableCellTopPadding, 200},
    {QTextFormat::TableCellBottomPadding, 200},
    {QTextFormat::TableCellTopBorder, 200},
    {QTextFormat::TableCellBottomBorder, 200},
    {QTextFormat::ImageHeight, MAX_PICTURE_SIDE},
};

bool IsAsciiLetterOrDigit(unsigned code)
{
    return (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z');
}

// Whether a character reference of the text stands for a letter or digit,
// read as Qt's page reader reads one: "&#" and a decimal number, or "&#x"
// and a hexadecimal one, up to a semicolon or the end of the text, at most
// eight characters after the "&" and no white space.
bool EncodesALetterOrDigit(const QString& text)
{
    for (qsizetype at = text.indexOf(u"&#"); at >= 0; at = text.indexOf(u"&#", at + 1)) {
        qsizetype end = at + 1;
        while (end < text.size() && end - at <= 9 && text[end] != u';' && !text[end].isSpace())
            ++end;
        if (end < text.size() && text[end] != u';')
            continue;
        QStringView number = QStringView(text).sliced(at + 2, end - at - 2);
        int base = 10;
        if (!number.isEmpty() && (number.front() == u'x' || number.front() == u'X')) {
            number = number.sliced(1);
            base = 16;
        }
        bool ok = false;
        const unsigned code = number.toUInt(&ok, base);
        if (ok && IsAsciiLetterOrDigit(code))
            return true;
    }
    return false;
}

// Whether a cell spans more than MAX_SPAN rows or columns. Taken widely:
// the first number after every "colspan" or "rowspan", up to the end of the
// tag, counts.
bool SpansTooFar(const QString& text)
{
    for (const QString& name : {QStringLiteral("colspan"), QStringLiteral("rowspan")})
        for (qsizetype at = text.indexOf(name, 0, Qt::CaseInsensitive); at >= 0;
             at = text.indexOf(name, at + 1, Qt::CaseInsensitive)) {
            qsizetype next = at + name.size();
            while (next < text.size() && text[next] != u'>' && !(text[next] >= u'0' && text[next] <= u'9'))
                ++next;
            long long span = 0;
            for (; next < text.size() && text[next] >= u'0' && text[next] <= u'9' && span <= MAX_SPAN; ++next)
                span = span * 10 + (text[next].unicode() - u'0');
            if (span > MAX_SPAN)
                return true;
        }
    return false;
}

// Counts the tables among the frames in the frame, which is in a table or
// not; false when one lies in another.
bool CountTablesSideBySide(const QTextFrame* frame, bool inTable, int& tables)
{
    for (const QTextFrame* child : frame->childFrames()) {
        const bool table = qobject_cast<const QTextTable*>(child) != nullptr;
        tables += table;
        if ((table && inTable) || !CountTablesSideBySide(child, inTable || table, tables))
            return false;
    }
    return true;
}

// Whether a line may break at the character: at white space other than the
// no-break spaces. Taken narrowly: Qt breaks lines at more places.
bool BreaksLine(QChar c)
{
    return c.isSpace() && c != u'\u00a0' && c != u'\u2007' && c != u'\u202f';
}

// Whether the text of the document holds more than MAX_PICTURES pictures or
// a word of more than MAX_WORD characters.
bool HoldsTooManyPicturesOrTooLongAWord(const QTextDocument& document)
{
    int pictures = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        int word = 0;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().isImageFormat())
                pictures += fragment.length();
            for (const QChar c : fragment.text())
                if ((word = BreaksLine(c) ? 0 : word + 1) > MAX_WORD)
                    return true;
        }
    }
    return pictures > MAX_PICTURES;
}

bool IsWithinSizeBounds(const QTextFormat& format)
{
    for (const auto& bound : SIZE_BOUNDS) {
        const QVariant value = format.property(bound.property);
        if (!value.isValid())
            continue;
        const double size =
            value.typeId() == qMetaTypeId<QTextLength>() ? value.value<QTextLength>().rawValue() : value.toDouble();
        if (!(std::abs(size) <= bound.largest))
            return false;
    }
    return true;
}

// A document that loads the page's style sheets through the viewer, and
// nothing else (by default, a document without a browser opens a file by
// its name).
class TCheckedDocument : public QTextDocument
{
public:
    explicit TCheckedDocument(std::function<QByteArray(const QUrl&)> styleSheet) : styleSheet(std::move(styleSheet)) {}

protected:
    QVariant loadResource(int type, const QUrl& name) override
    {
        return type == QTextDocument::StyleSheetResource ? styleSheet(name) : QByteArray("");
    }

private:
    const std::function<QByteArray(const QUrl&)> styleSheet;
};

// Whether Qt would lay out the page slowly or not at all, read by Qt's own
// reader, with its style sheets, into a document that is not laid out,
// which costs little.
bool LaysOutSlowly(const QString& text, const QUrl& address, std::function<QByteArray(const QUrl&)> styleSheet)
{
    TCheckedDocument document(std::move(styleSheet));
    document.setBaseUrl(address);
    document.setHtml(text);
    int tables = 0;
    if (!CountTablesSideBySide(document.rootFrame(), false, tables) || tables > MAX_TABLES)
        return true;
    for (const QTextFormat& format : document.allFormats())
        if (!IsWithinSizeBounds(format))
            return true;
    return HoldsTooManyPicturesOrTooLongAWord(document);
}
} // namespace

std::optional<QString> ShowablePage(const std::string& bytes, const QUrl& address,
                                    std::function<QByteArray(const QUrl&)> styleSheet)
{
    if (bytes.find('\0') != std::string::npos)
        return std::nullopt;
    const QByteArrayView data(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QStringDecoder decoder = QStringDecoder::decoderForHtml(data);
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(data);
    if (EncodesALetterOrDigit(text) || SpansTooFar(text) || LaysOutSlowly(text, address, std::move(styleSheet)))
        return std::nullopt;
    return text;
}
