#pragma once

#include <QHash>
#include <QPixmap>
#include <QTextBrowser>
#include <QUrl>
#include <cstddef>
#include <string>

// The embedded browser of the manual and of the demonstration overlay: shows
// local HTML pages, follows their links and keeps a history of every page
// shown, so Back and Forward walk through it.
class TWebBrowser : public QTextBrowser
{
public:
    explicit TWebBrowser(QWidget* parent);

    // Shows the local file at the path (addressed as "file:///" + path, so
    // that any character of a folder name is taken as it is); a file that
    // cannot be read shows a short page that names it. Pictures and style
    // sheets are read the same way: a picture that cannot be read or decoded
    // shows as a small file icon, and a style sheet as none. Qt opens no file
    // itself: the browser draws every picture from what it read, never from
    // what the document holds for the address.
    void Navigate(const std::string& path);
    void GoBack();
    void GoForward();

    // The address shown now.
    std::string LocationUrl() const;

protected:
    QVariant loadResource(int type, const QUrl& name) override;

private:
    QUrl Resolve(const QUrl& name) const;
    QVariant Page(const QUrl& url);
    QByteArray StyleSheet(const QUrl& url);
    QPixmap Picture(const QUrl& url);
    QImage ReadPicture(const QUrl& url);
    bool ReadFile(const QUrl& url, std::size_t maxBytes, std::string& bytes);

    // The decoded pictures of the page shown now.
    QHash<QUrl, QPixmap> pictures;
};
