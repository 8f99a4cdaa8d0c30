#include "help/webbrowser.h"

#include <QStyle>
#include <QTextDocument>
#include <cstddef>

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
} // namespace

TWebBrowser::TWebBrowser(QWidget* parent) : QTextBrowser(parent)
{
    setOpenLinks(true);
    setOpenExternalLinks(true);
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
    // A local file is read here, as every file of the program is: anything
    // that is no regular file (a folder, a named pipe, which would keep the
    // reader waiting for ever, a device) or is too large is not read.
    const QUrl url = name.isRelative() ? source().resolved(name) : name;
    if (!url.isLocalFile()) {
        const QVariant resource = QTextBrowser::loadResource(type, name);
        if (type == QTextDocument::HtmlResource && !resource.isValid())
            return MissingPage(name);
        return resource;
    }
    std::string bytes;
    if (ReadRegularFile(url.toLocalFile().toStdString(), bytes, MAX_RESOURCE_BYTES))
        return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
    // A file that is not read is replaced by something that Qt takes as
    // loaded: given nothing, the document would open the file itself, and
    // given no picture, so would the code that draws pictures.
    switch (type) {
    case QTextDocument::HtmlResource:
        return MissingPage(name);
    case QTextDocument::ImageResource:
        return style()->standardIcon(QStyle::SP_FileIcon).pixmap(16, 16);
    default:
        return QByteArray("");
    }
}
