#include <gtest/gtest.h>

#include <QTextDocument>
#include <filesystem>
#include <fstream>

#include "help/webbrowser.h"
#include "platform/programdir.h"

namespace
{
namespace fs = std::filesystem;

std::string Title(const TWebBrowser& browser)
{
    return browser.document()->metaInformation(QTextDocument::DocumentTitle).toStdString();
}

// Folder names may hold characters that mean something in an address.
TEST(WebBrowser, ShowsPagesOfAFolderWhateverItsNameHolds)
{
    for (const char* name : {"pages #1", "50% done", "a?b"})
    {
        SCOPED_TRACE(name);
        const fs::path folder = fs::path(GetProgramDir()) / "browser-test" / name;
        fs::create_directories(folder);
        std::ofstream(folder / "first.html") << "<html><head><title>First</title></head>"
                                                "<body><a href=\"second.html\">on</a></body></html>";
        std::ofstream(folder / "second.html") << "<html><head><title>Second</title></head><body>2</body></html>";

        TWebBrowser browser(nullptr);
        browser.Navigate((folder / "first.html").string());
        EXPECT_EQ(Title(browser), "First");
        browser.setSource(browser.source().resolved(QUrl("second.html")));
        EXPECT_EQ(Title(browser), "Second");
        browser.GoBack();
        EXPECT_EQ(Title(browser), "First");
        browser.GoForward();
        EXPECT_EQ(Title(browser), "Second");
    }
    fs::remove_all(fs::path(GetProgramDir()) / "browser-test");
}

TEST(WebBrowser, AMissingFileOrAFolderShowsAPageThatNamesIt)
{
    TWebBrowser browser(nullptr);
    for (const std::string& path : {GetProgramDir() + "no-such-page.html", GetProgramDir()})
    {
        SCOPED_TRACE(path);
        browser.Navigate(path);
        EXPECT_EQ(Title(browser), "Page not found");
        EXPECT_NE(browser.toPlainText().toStdString().find(path), std::string::npos);
    }
}
} // namespace
