#pragma once

#include <QHash>
#include <QPixmap>
#include <QTextBrowser>
#include <QUrl>
#include <cstddef>
#include <string>

#include "help/picture.h"

// The embedded browser of the manual and of the demonstration overlay: shows
// local HTML pages, follows their links and keeps a history of every page
// shown, so Back and Forward walk through it.
class TWebBrowser : public QTextBrowser
{
public:
    explicit TWebBrowser(QWidget* parent);

    // Shows the local file at the path (addressed as "file:///" + path, so
    // that any character of a folder name is taken as it is) as HTML,
    // whatever its name ends with. A page that cannot be read shows as a
    // short page that names it; one that ShowablePage (help/pagecheck.h)
    // refuses, as "Page refused" with why, which also goes to the standard
    // error. Pictures and style sheets are read the same way: a picture
    // that cannot be read, or that DecodePagePicture (help/picture.h) does
    // not decode, shows as a small file icon followed by its alternative
    // text and the rule it breaks, which stderr gives too, with the page and
    // the picture; a style sheet shows as none, as is one that the page
    // check did not read. Qt opens no file itself: the browser draws every
    // picture from what it read, never from what the document holds for the
    // address. What one shown page loads is bounded (TPageBudget): past
    // that, a picture shows as the icon and a style sheet as none. A link
    // followed to a page that cannot be read is named on stderr with the
    // page that holds it. Every address on stderr is written in ASCII, each
    // other character percent-encoded.
    void Navigate(const std::string& path);
    void GoBack();
    void GoForward();

    // The address shown now.
    std::string LocationUrl() const;

protected:
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;
    QVariant loadResource(int type, const QUrl& name) override;

private:
    QUrl Resolve(const QUrl& name) const;
    QString Page(const QUrl& url);
    QByteArray StyleSheet(const QUrl& url);
    QPixmap Picture(const QUrl& url);
    // The picture at the address, or a null image with why it is not shown.
    QImage ReadPicture(const QUrl& url, std::string& refusal);
    bool ReadFile(const QUrl& url, std::size_t maxBytes, std::string& bytes);
    // Writes the alternative text of each picture of the page that is not
    // shown, and why it is not, after its icon.
    void ShowAlternativeTexts();

    // The address of the page shown, from the moment it is loaded: the names
    // of its pictures and style sheets are taken relative to it. Qt's source()
    // names it only once the page has been laid out.
    QUrl address;
    TPageBudget budget;
    // The page that holds the link being followed, from its click until the
    // page it leads to is read; empty otherwise.
    QUrl linkingPage;
    // Whether the page check is reading the page's style sheets.
    bool checkingPage = false;
    // Whether a page has been read since its document was last set.
    bool pageRead = false;
    // The style sheets and the decoded pictures of the page shown now, and
    // the addresses of its pictures that show as the icon, with why.
    QHash<QUrl, QByteArray> styleSheets;
    QHash<QUrl, QPixmap> pictures;
    QHash<QUrl, QString> refusedPictures;
};
