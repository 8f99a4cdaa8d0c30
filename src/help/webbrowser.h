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
    // that any character of a folder name is taken as it is) as HTML,
    // whatever its name ends with. A page that cannot be read shows as a
    // short page that names it; one that ShowablePage (help/pagecheck.h)
    // refuses, as "Page refused" with why, which also goes to the standard
    // error. Pictures and style sheets are read the same way: a picture
    // that cannot be read, or that DecodePicture (help/picture.h) does not
    // decode, shows as a small file icon, and a style sheet as none, as is one
    // that the page check did not read. Qt opens no file itself: the browser
    // draws every picture from what it read, never from what the document
    // holds for the address. What one shown page loads is bounded
    // (PAGE_BUDGET): past that, a picture shows as the icon and a style sheet
    // as none.
    void Navigate(const std::string& path);
    void GoBack();
    void GoForward();

    // The address shown now.
    std::string LocationUrl() const;

protected:
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;
    QVariant loadResource(int type, const QUrl& name) override;

private:
    // What a page may still load, from its own loading on.
    struct TLoadBudget
    {
        // Files named, whether they are read or not.
        int files;
        std::size_t styleSheetBytes;
        std::size_t pictureBytes;
        long long picturePixels;
    };
    static const TLoadBudget PAGE_BUDGET;

    QUrl Resolve(const QUrl& name) const;
    QString Page(const QUrl& url);
    QByteArray StyleSheet(const QUrl& url);
    QPixmap Picture(const QUrl& url);
    QImage ReadPicture(const QUrl& url);
    bool ReadFile(const QUrl& url, std::size_t maxBytes, std::string& bytes);

    // The address of the page shown, from the moment it is loaded: the names
    // of its pictures and style sheets are taken relative to it. Qt's source()
    // names it only once the page has been laid out.
    QUrl address;
    TLoadBudget budget = PAGE_BUDGET;
    // Whether the page check is reading the page's style sheets.
    bool checkingPage = false;
    // The style sheets and the decoded pictures of the page shown now.
    QHash<QUrl, QByteArray> styleSheets;
    QHash<QUrl, QPixmap> pictures;
};
