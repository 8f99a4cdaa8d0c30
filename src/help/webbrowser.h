#pragma once

#include <QTextBrowser>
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
    // sheets are read the same way: a picture that cannot be read shows as a
    // small file icon, and a style sheet as none.
    void Navigate(const std::string& path);
    void GoBack();
    void GoForward();

    // The address shown now.
    std::string LocationUrl() const;

protected:
    QVariant loadResource(int type, const QUrl& name) override;
};
