#include "help/webbrowser.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QStyle>
#include <QTextDocument>
#include <QTextFormat>
#include <cstring>
#include <functional>
#include <utility>

#include "platform/textfile.h"

namespace {
// The largest page or picture that is shown. The manual's pages and the
// demonstrations' pages are a few kilobytes; 4 MiB is far more than any of
// them needs.
constexpr std::size_t MAX_RESOURCE_BYTES = 4 * 1024 * 1024;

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
        // proportions.
        const QTextImageFormat image = format.toImageFormat();
        const QSizeF own = picture(image.name()).size();
        const bool width = image.hasProperty(QTextFormat::ImageWidth);
        const bool height = image.hasProperty(QTextFormat::ImageHeight);
        if (width && height)
            return {image.width(), image.height()};
        if (width)
            return {image.width(), own.height() * image.width() / own.width()};
        if (height)
            return {own.width() * image.height() / own.height(), image.height()};
        return own;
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
    return name.isRelative() ? source().resolved(name) : name;
}

QVariant TWebBrowser::Page(const QUrl& url)
{
    pictures.clear();
    std::string bytes;
    if (ReadFile(url, MAX_RESOURCE_BYTES, bytes))
        return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
    return MissingPage(url);
}

QByteArray TWebBrowser::StyleSheet(const QUrl& url)
{
    std::string bytes;
    if (!ReadFile(url, MAX_RESOURCE_BYTES, bytes))
        return QByteArray("");
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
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
    if (!ReadFile(url, MAX_RESOURCE_BYTES, bytes))
        return {};
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    return QImageReader(&buffer).read();
}

bool TWebBrowser::ReadFile(const QUrl& url, std::size_t maxBytes, std::string& bytes)
{
    // A local file is read here, as every file of the program is: anything
    // that is no regular file (a folder, a named pipe, which would keep the
    // reader waiting for ever, a device) or is too large is not read.
    return url.isLocalFile() && ReadRegularFile(url.toLocalFile().toStdString(), bytes, maxBytes);
}
