#include <gtest/gtest.h>

#include <QTextDocument>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "help/webbrowser.h"
#include "platform/programdir.h"

namespace {
namespace fs = std::filesystem;

std::string Title(const TWebBrowser& browser)
{
    return browser.document()->metaInformation(QTextDocument::DocumentTitle).toStdString();
}

// Folder names may hold characters that mean something in an address.
TEST(WebBrowser, ShowsPagesOfAFolderWhateverItsNameHolds)
{
    for (const char* name : {"pages #1", "50% done", "a?b"}) {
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
    for (const std::string& path : {GetProgramDir() + "no-such-page.html", GetProgramDir()}) {
        SCOPED_TRACE(path);
        browser.Navigate(path);
        EXPECT_EQ(Title(browser), "Page not found");
        EXPECT_NE(browser.toPlainText().toStdString().find(path), std::string::npos);
    }
}
// A named pipe in place of a page: a reader that opens it waits for a writer
// for ever. The page is shown on this thread (the browser lives on it); a
// watchdog lets a reader still waiting after ten seconds go, by opening the
// pipe for writing once, so that the test fails instead of hanging.
TEST(WebBrowser, APageThatIsANamedPipeIsShownAsNotFoundAtOnce)
{
    const fs::path folder = fs::path(GetProgramDir()) / ("browser-pipe-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string pipe = (folder / "page.html").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    std::ofstream(folder / "linked.html") << "<html><head><title>Linked</title></head>"
                                             "<body><img src=\"page.html\"></body></html>";

    std::mutex mutex;
    std::condition_variable shown;
    bool done = false;
    std::atomic<bool> rescued{false};
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        while (!done) {
            if (shown.wait_for(lock, std::chrono::seconds(10)) == std::cv_status::timeout && !done) {
                rescued = true;
                const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (writer >= 0)
                    ::close(writer);
            }
        }
    });
    TWebBrowser browser(nullptr);
    browser.Navigate(pipe);
    const std::string title = Title(browser);
    // A page whose picture is the pipe shows without it.
    browser.Navigate((folder / "linked.html").string());
    browser.document()->size(); // lays the page out, which loads its picture
    const std::string linkedTitle = Title(browser);
    {
        std::lock_guard lock(mutex);
        done = true;
    }
    shown.notify_all();
    watchdog.join();
    EXPECT_FALSE(rescued) << "the browser waited for a writer";
    EXPECT_EQ(title, "Page not found");
    EXPECT_EQ(linkedTitle, "Linked");
    fs::remove_all(folder);
}
} // namespace
