#include "help/webbrowser.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFormat>
#include <algorithm>
#include <cstring>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "help/pagecheck.h"
#include "help/picture.h"
#include "help/pngcheck.h"
#include "platform/textfile.h"

namespace {
// The address as the page check's characters write it: each other character
// as its UTF-8 bytes in percent-encoding, as an address may write it. A
// character that no installed font draws would send Qt's font fallback
// through every family that the font configuration knows.
QString ShownAddress(const QUrl& url)
{
    QString shown;
    for (const char32_t c : url.toString().toUcs4()) {
        const QString character = QString::fromUcs4(&c, 1);
        shown += PageCheck::IsRepertoireCharacter(c) ? character
                                                     : QString::fromLatin1(character.toUtf8().toPercentEncoding());
    }
    return shown;
}

// The address as the lines on the standard error write it: in ASCII, each
// other character as its UTF-8 bytes in percent-encoding, so that no
// character of a name (a control character, one that turns the text's
// direction) reaches the terminal as itself.
std::string TerminalAddress(const QUrl& url)
{
    return url.toString(QUrl::EncodeUnicode).toStdString();
}

QString MissingPage(const QUrl& url)
{
    return QStringLiteral("<html><head><title>Page not found</title></head><body>"
                          "<h2>Page not found</h2><p>This page cannot be shown:</p><p><tt>%1</tt></p>"
                          "</body></html>")
        .arg(ShownAddress(url).toHtmlEscaped());
}

// The alternative text of a picture, shown as text: a word longer than the
// words of a page's text (PageCheck::MAX_WORD), which the layout would lay
// out again for each line that it fills, is broken by a space where it
// reaches that length.
QString AlternativeText(const QString& text)
{
    QString shown;
    int word = 0;
    for (const QChar c : text) {
        word = c.isSpace() ? 0 : word + 1;
        if (word > PageCheck::MAX_WORD) {
            shown += u' ';
            word = 1;
        }
        shown += c;
    }
    return shown;
}

// The address of a picture as Qt's handler reads the picture's name.
QUrl PictureName(const QString& name)
{
    return QUrl::fromEncoded(name.toUtf8());
}

// What shows in place of a page that the page check refuses: the rule that
// it breaks and where, for its author, in ASCII (ShowablePage), and the
// address as a missing page writes it.
QString RefusedPage(const QUrl& url, const QString& refusal)
{
    return QStringLiteral("<html><head><title>Page refused</title></head><body>"
                          "<h2>Page refused</h2><p>The manual viewer does not show this page:</p><p><tt>%1</tt></p>"
                          "<p>%2</p></body></html>")
        .arg(ShownAddress(url).toHtmlEscaped(), refusal.toHtmlEscaped());
}

// Lays out and draws the pictures of a page (its image objects) in place of
// Qt's own handler, which opens a picture by its name when what the
// document holds for the address is no picture.
class TPictureHandler : public QObject, public QTextObjectInterface
{
public:
    TPictureHandler(QObject* parent, std::function<QPixmap(const QString& name)> picture)
        : QObject(parent),
          picture(std::move(picture))
    {}

    QSizeF intrinsicSize(QTextDocument*, int, const QTextFormat& format) override
    {
        // As Qt's handler does, a picture given one side keeps its
        // proportions; no side is longer than a picture's may be.
        const QTextImageFormat image = format.toImageFormat();
        const QSizeF own = picture(image.name()).size();
        const bool width = image.hasProperty(QTextFormat::ImageWidth);
        const bool height = image.hasProperty(QTextFormat::ImageHeight);
        QSizeF size = own;
        if (width && height)
            size = {image.width(), image.height()};
        else if (width)
            size = {image.width(), own.height() * image.width() / own.width()};
        else if (height)
            size = {own.width() * image.height() / own.height(), image.height()};
        return size.boundedTo({PngCheck::MAX_PICTURE_SIDE, PngCheck::MAX_PICTURE_SIDE});
    }

    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int, const QTextFormat& format) override
    {
        const QPixmap shown = picture(format.toImageFormat().name());
        painter->drawPixmap(rect, shown, shown.rect());
    }

    // The layout finds the handler's interface through this, which moc
    // writes for a class that declares it.
    void* qt_metacast(const char* name) override
    {
        if (name != nullptr && std::strcmp(name, qobject_interface_iid<QTextObjectInterface*>()) == 0)
            return static_cast<QTextObjectInterface*>(this);
        return QObject::qt_metacast(name);
    }

private:
    const std::function<QPixmap(const QString& name)> picture;
};
} // namespace

TWebBrowser::TWebBrowser(QWidget* parent) : QTextBrowser(parent)
{
    setOpenLinks(true);
    setOpenExternalLinks(true);
    document()->documentLayout()->registerHandler(
        QTextFormat::ImageObject,
        new TPictureHandler(this, [this](const QString& name) { return Picture(Resolve(PictureName(name))); }));
    // A click on a link names the link's page before the browser follows
    // it, which it does only to a local file, the others opening outside.
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
        if (link.isLocalFile())
            linkingPage = address;
    });
}

void TWebBrowser::Navigate(const std::string& path)
{
    setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
}

void TWebBrowser::GoBack()
{
    backward();
}

void TWebBrowser::GoForward()
{
    forward();
}

std::string TWebBrowser::LocationUrl() const
{
    return source().toString().toStdString();
}

void TWebBrowser::doSetSource(const QUrl& name, QTextDocument::ResourceType)
{
    // Every page is read as HTML: Qt would take a name ending in ".md" for
    // Markdown, which the page check does not read.
    QTextBrowser::doSetSource(name, QTextDocument::HtmlResource);
    // A link to a place in the page shown reads no page.
    linkingPage.clear();
    // Only when a page was read: not when the browser only moved to a place
    // in the page shown.
    if (pageRead) {
        pageRead = false;
        ShowAlternativeTexts();
    }
}

QVariant TWebBrowser::loadResource(int type, const QUrl& name)
{
    // Every value returned is one that Qt takes as loaded: given nothing,
    // the document would open the file itself.
    const QUrl url = Resolve(name);
    switch (static_cast<QTextDocument::ResourceType>(type)) {
    case QTextDocument::HtmlResource:
        return Page(url);
    case QTextDocument::ImageResource:
        return Picture(url);
    case QTextDocument::StyleSheetResource:
        return StyleSheet(url);
    case QTextDocument::UnknownResource:
    case QTextDocument::MarkdownResource:
    case QTextDocument::UserResource:
        // Asked for by nothing that a checked page holds: empty.
        break;
    }
    return QByteArray("");
}

QUrl TWebBrowser::Resolve(const QUrl& name) const
{
    return name.isRelative() ? address.resolved(name) : name;
}

QString TWebBrowser::Page(const QUrl& url)
{
    const QUrl linking = std::exchange(linkingPage, QUrl());
    address = url;
    budget = {};
    styleSheets.clear();
    pictures.clear();
    refusedPictures.clear();
    pageRead = true;
    checkingPage = true;
    std::string bytes;
    std::optional<QString> page;
    QString refusal;
    const std::string path = url.toLocalFile().toStdString();
    if (url.isLocalFile() && ReadRegularFile(path, bytes, PageCheck::MAX_PAGE_BYTES))
        page = ShowablePage(
            bytes, url, [this](const QUrl& name) { return StyleSheet(name); }, &refusal);
    else if (url.isLocalFile() && IsRegularFile(path) && !IsRegularFileWithin(path, PageCheck::MAX_PAGE_BYTES))
        refusal = QStringLiteral("a page of more than %1 bytes").arg(PageCheck::MAX_PAGE_BYTES);
    checkingPage = false;
    if (page)
        return *page;
    if (refusal.isEmpty()) {
        // For the author of the page that holds the link, as a refused
        // picture is.
        if (!linking.isEmpty())
            std::cerr << TerminalAddress(linking) << ": the link to " << TerminalAddress(url)
                      << " is broken: it is no regular file that can be read." << std::endl;
        return MissingPage(url);
    }
    std::cerr << "Page refused: " << TerminalAddress(url) << ": " << refusal.toStdString() << std::endl;
    return RefusedPage(url, refusal);
}

QByteArray TWebBrowser::StyleSheet(const QUrl& url)
{
    // Read once for the check of the page and kept for the page itself, so
    // that the page shows with the style sheets that were checked, and with
    // no other.
    const auto known = styleSheets.constFind(url);
    if (known != styleSheets.cend())
        return *known;
    if (!checkingPage)
        return QByteArray("");
    std::string bytes;
    QByteArray styleSheet("");
    if (ReadFile(url, budget.styleSheetBytes, bytes)) {
        budget.styleSheetBytes -= bytes.size();
        styleSheet = QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }
    styleSheets.insert(url, styleSheet);
    return styleSheet;
}

QPixmap TWebBrowser::Picture(const QUrl& url)
{
    const auto known = pictures.constFind(url);
    if (known != pictures.cend())
        return *known;
    std::string refusal;
    QPixmap picture = QPixmap::fromImage(ReadPicture(url, refusal));
    if (picture.isNull()) {
        picture = style()->standardIcon(QStyle::SP_FileIcon).pixmap(16, 16);
        refusedPictures.insert(url, QString::fromStdString(refusal));
        // For the author of the page, who finds out here before a reader of
        // the page does.
        std::cerr << TerminalAddress(address) << ": the picture " << TerminalAddress(url)
                  << " is not shown: " << refusal << "." << std::endl;
    }
    pictures.insert(url, picture);
    return picture;
}

QImage TWebBrowser::ReadPicture(const QUrl& url, std::string& refusal)
{
    const std::size_t maxBytes = std::min(PngCheck::MAX_PICTURE_BYTES, budget.pictureBytes);
    std::string bytes;
    if (budget.files == 0) {
        refusal = "the page names more than " + std::to_string(TPageBudget::MAX_FILES) + " files";
        return {};
    }
    if (!ReadFile(url, maxBytes, bytes)) {
        const std::string path = url.toLocalFile().toStdString();
        refusal =
            url.isLocalFile() && !IsRegularFileWithin(path, maxBytes)
                    && IsRegularFileWithin(path, PngCheck::MAX_PICTURE_BYTES)
                ? "the page's pictures come to more than " + std::to_string(TPageBudget::MAX_PICTURE_BYTES) + " bytes"
                : "it is no regular file of at most " + std::to_string(PngCheck::MAX_PICTURE_BYTES)
                      + " bytes that can be read";
        return {};
    }
    budget.pictureBytes -= bytes.size();
    // The picture is decoded from the bytes that were read, once: what is
    // checked is what is decoded, and what is decoded is what is counted.
    TPagePicture picture = DecodePagePicture(bytes, budget);
    refusal = std::move(picture.refusal);
    return picture.picture;
}

bool TWebBrowser::ReadFile(const QUrl& url, std::size_t maxBytes, std::string& bytes)
{
    // A local file is read here, as every file of the program is: anything
    // that is no regular file (a folder, a named pipe, which would keep the
    // reader waiting for ever, a device) or is too large is not read.
    if (!url.isLocalFile() || budget.files == 0)
        return false;
    --budget.files;
    return ReadRegularFile(url.toLocalFile().toStdString(), bytes, maxBytes);
}

void TWebBrowser::ShowAlternativeTexts()
{
    struct TRefused
    {
        int position;
        QTextImageFormat format;
        QString refusal;
    };
    std::vector<TRefused> refused;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            const QUrl url = Resolve(PictureName(format.toImageFormat().name()));
            Picture(url);
            const auto refusal = refusedPictures.constFind(url);
            if (refusal != refusedPictures.cend())
                // A fragment holds the pictures of one format side by side.
                for (int at = 0; at < fragment.fragment().length(); ++at)
                    refused.push_back({fragment.fragment().position() + at, format.toImageFormat(), *refusal});
        }
    // From the end, so that each place stays where it was until its text is
    // written; laid out once, when all are written. The document does not
    // tell that it changed: QTextBrowser would then read the page again
    // whenever the browser moves to a place in it.
    const QSignalBlocker quiet(document());
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    for (auto picture = refused.rbegin(); picture != refused.rend(); ++picture) {
        QTextCharFormat text = picture->format;
        text.setObjectType(QTextFormat::NoObject);
        for (const int property : {QTextFormat::ImageName, QTextFormat::ImageTitle, QTextFormat::ImageAltText,
                                   QTextFormat::ImageWidth, QTextFormat::ImageHeight})
            text.clearProperty(property);
        cursor.setPosition(picture->position + 1);
        const QString alternative = picture->format.stringProperty(QTextFormat::ImageAltText);
        cursor.insertText(AlternativeText((alternative.isEmpty() ? QString() : " " + alternative)
                                          + " (not shown: " + picture->refusal + ")"),
                          text);
    }
    cursor.endEditBlock();
}
