#include "help/webbrowser.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QStyle>
#include <QTextDocument>
#include <QTextFormat>
#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <utility>

#include "help/pagecheck.h"
#include "help/picture.h"
#include "help/pngcheck.h"
#include "platform/textfile.h"

namespace {
QString MissingPage(const QUrl& url)
{
    return QStringLiteral("<html><head><title>Page not found</title></head><body>"
                          "<h2>Page not found</h2><p>This page cannot be shown:</p><p><tt>%1</tt></p>"
                          "</body></html>")
        .arg(url.toString().toHtmlEscaped());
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
        return size.boundedTo({PictureCheck::MAX_PICTURE_SIDE, PictureCheck::MAX_PICTURE_SIDE});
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

// A page of the manual loads one style sheet of 807 bytes and at most one
// picture of 21 KB and 0.67 million pixels. A page of 16 KiB with 32 KiB of
// style sheets takes 0.08 s to show (a style sheet is applied to every
// element: 1 MiB takes 2.2 s); the pictures' bounds, and what the slowest
// picture within them takes, are in help/pngcheck.h.
const TWebBrowser::TLoadBudget TWebBrowser::PAGE_BUDGET{
    .files = 32,
    .styleSheetBytes = 32 * 1024,
    .pictureBytes = 4 * PictureCheck::MAX_PICTURE_BYTES,
    .picturePixels = PictureCheck::MAX_PAGE_PICTURE_PIXELS,
};

TWebBrowser::TWebBrowser(QWidget* parent) : QTextBrowser(parent)
{
    setOpenLinks(true);
    setOpenExternalLinks(true);
    document()->documentLayout()->registerHandler(QTextFormat::ImageObject,
                                                  new TPictureHandler(this, [this](const QString& name) {
                                                      // The address as Qt's handler reads a picture's name.
                                                      return Picture(Resolve(QUrl::fromEncoded(name.toUtf8())));
                                                  }));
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
}

QVariant TWebBrowser::loadResource(int type, const QUrl& name)
{
    // Every value returned is one that Qt takes as loaded: given nothing,
    // the document would open the file itself.
    const QUrl url = Resolve(name);
    switch (type) {
    case QTextDocument::HtmlResource:
        return Page(url);
    case QTextDocument::ImageResource:
        return Picture(url);
    default:
        return StyleSheet(url);
    }
}

QUrl TWebBrowser::Resolve(const QUrl& name) const
{
    return name.isRelative() ? address.resolved(name) : name;
}

QString TWebBrowser::Page(const QUrl& url)
{
    address = url;
    budget = PAGE_BUDGET;
    styleSheets.clear();
    pictures.clear();
    checkingPage = true;
    std::string bytes;
    std::optional<QString> page;
    if (url.isLocalFile() && ReadRegularFile(url.toLocalFile().toStdString(), bytes, PageCheck::MAX_PAGE_BYTES))
        page = ShowablePage(bytes, url, [this](const QUrl& name) { return StyleSheet(name); });
    checkingPage = false;
    return page ? *page : MissingPage(url);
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
    QPixmap picture = QPixmap::fromImage(ReadPicture(url));
    if (picture.isNull())
        picture = style()->standardIcon(QStyle::SP_FileIcon).pixmap(16, 16);
    pictures.insert(url, picture);
    return picture;
}

QImage TWebBrowser::ReadPicture(const QUrl& url)
{
    std::string bytes;
    if (!ReadFile(url, std::min(PictureCheck::MAX_PICTURE_BYTES, budget.pictureBytes), bytes))
        return {};
    budget.pictureBytes -= bytes.size();
    // The picture is decoded from the bytes that were read, once: what is
    // checked is what is decoded, and what is decoded is what is counted.
    QImage picture = DecodePicture(bytes, budget.picturePixels);
    budget.picturePixels -= static_cast<long long>(picture.width()) * picture.height();
    return picture;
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
