#include "help/webbrowser.h"

#include <QFileInfo>
#include <QTextDocument>

namespace
{
QString MissingPage(const QUrl& url)
{
    return QStringLiteral("<html><head><title>Page not found</title></head><body>"
                          "<h2>Page not found</h2><p>This page cannot be shown:</p><p><tt>%1</tt></p>"
                          "</body></html>")
        .arg(url.toString().toHtmlEscaped());
}
} // namespace

TWebBrowser::TWebBrowser(QWidget* parent)
    : QTextBrowser(parent)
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
    QVariant resource = QTextBrowser::loadResource(type, name);
    if (type == QTextDocument::HtmlResource && !resource.isValid())
        return MissingPage(name);
    // A folder reads as an empty file; show it as missing, too.
    if (type == QTextDocument::HtmlResource && name.isLocalFile() && QFileInfo(name.toLocalFile()).isDir())
        return MissingPage(name);
    return resource;
}
