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

    // Shows the page at the address; a local file that cannot be read shows
    // a short page that names it.
    void Navigate(const std::string& url);
    void GoBack();
    void GoForward();

    // The address shown now.
    std::string LocationUrl() const;

protected:
    QVariant loadResource(int type, const QUrl& name) override;
};

// "file:///" + the folder + the page, the address of a page of the program
// folder. The folder ends with "/".
std::string MakePageUrl(const std::string& folder, const std::string& page);
