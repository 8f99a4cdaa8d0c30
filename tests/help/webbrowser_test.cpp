#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QTextCursor>
#include <QTextDocument>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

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

// Bytes this process has read so far, from any file or device, on all its
// threads.
std::uint64_t BytesRead()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    return 0;
}

// Keeps a browser that waits for a writer on a named pipe or reads a device
// without end from hanging the test. Pages are shown on the test's thread
// (the browser lives on it) while the watchdog looks on: after ten seconds
// it lets a reader still waiting on one of the pipes go, by opening them for
// writing (the reader then reads nothing), and marks the wait. A read that
// never ends cannot be stopped: past 64 MiB read, or after a minute, the
// test program ends with a message.
class TWatchdog
{
public:
    explicit TWatchdog(std::vector<std::string> pipes)
        : pipes(std::move(pipes)),
          startBytes(BytesRead()),
          thread([this] { Watch(); })
    {}
    ~TWatchdog() { Stop(); }
    TWatchdog(const TWatchdog&) = delete;
    TWatchdog& operator=(const TWatchdog&) = delete;

    // Ends the watch; true when a reader had to be let go.
    bool Stop()
    {
        {
            std::lock_guard lock(mutex);
            done = true;
        }
        stopped.notify_all();
        if (thread.joinable())
            thread.join();
        return waited;
    }

private:
    void Watch()
    {
        using namespace std::chrono_literals;
        const auto start = std::chrono::steady_clock::now();
        std::unique_lock lock(mutex);
        while (!stopped.wait_for(lock, 100ms, [this] { return done; })) {
            const auto waiting = std::chrono::steady_clock::now() - start;
            if (BytesRead() - startBytes > 64 * 1024 * 1024 || waiting > 60s) {
                std::fprintf(stderr, "The browser does not stop reading: the test program ends.\n");
                std::_Exit(EXIT_FAILURE);
            }
            if (waiting > 10s) {
                waited = true;
                for (const std::string& pipe : pipes) {
                    const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                    if (writer >= 0)
                        ::close(writer);
                }
            }
        }
    }

    const std::vector<std::string> pipes;
    const std::uint64_t startBytes;
    std::mutex mutex;
    std::condition_variable stopped;
    bool done = false;
    bool waited = false;
    std::thread thread;
};

// A folder of its own for the files of one test.
class TPageFolder
{
public:
    TPageFolder() : path(fs::path(GetProgramDir()) / ("browser-files-" + std::to_string(::getpid())))
    {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TPageFolder() { fs::remove_all(path); }
    TPageFolder(const TPageFolder&) = delete;
    TPageFolder& operator=(const TPageFolder&) = delete;

    // Writes a page with the title, the rest of its head and its body, and
    // returns its path.
    std::string Page(const std::string& name, const std::string& title, const std::string& head,
                     const std::string& body) const
    {
        std::ofstream(path / name) << "<html><head><title>" << title << "</title>" << head << "</head><body>" << body
                                   << "</body></html>";
        return (path / name).string();
    }

    const fs::path path;
};

// Counts the opens of the files of some folders, whoever opens them: the
// browser through its check, or Qt by a picture's name. Closes are watched
// too: the system folds an event into the one before when they are the
// same, and an open then comes between two closes.
class TOpenCounter
{
public:
    explicit TOpenCounter(const std::vector<fs::path>& folders) : watch(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        for (const fs::path& folder : folders)
            ::inotify_add_watch(watch, folder.c_str(), IN_OPEN | IN_CLOSE);
    }
    ~TOpenCounter() { ::close(watch); }
    TOpenCounter(const TOpenCounter&) = delete;
    TOpenCounter& operator=(const TOpenCounter&) = delete;

    // The opens since the last call of files other than pages (*.html).
    int Opens()
    {
        int opens = 0;
        alignas(inotify_event) char buffer[65536];
        ssize_t count;
        while ((count = ::read(watch, buffer, sizeof buffer)) > 0)
            for (char* next = buffer; next < buffer + count;) {
                const auto* event = reinterpret_cast<const inotify_event*>(next);
                const std::string name = event->len > 0 ? event->name : "";
                opens += (event->mask & IN_OPEN) && !(event->mask & IN_ISDIR) && !name.ends_with(".html");
                next += sizeof(inotify_event) + event->len;
            }
        return opens;
    }

private:
    const int watch;
};

// Runs the test in another working folder while it lives.
class TWorkingFolder
{
public:
    explicit TWorkingFolder(const fs::path& folder) : previous(fs::current_path()) { fs::current_path(folder); }
    ~TWorkingFolder() { fs::current_path(previous); }
    TWorkingFolder(const TWorkingFolder&) = delete;
    TWorkingFolder& operator=(const TWorkingFolder&) = delete;

private:
    const fs::path previous;
};

// A picture of one colour saved as a BMP file (three bytes a pixel).
void SaveBmp(const fs::path& path, int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(QString::fromStdString(path.string()), "BMP"));
}

// Shows the page, lays it out and draws it, which loads its pictures.
void Show(TWebBrowser& browser, const std::string& page)
{
    browser.Navigate(page);
    browser.document()->size();
    browser.grab();
}

// A named pipe in place of a page: a reader that opens it waits for a writer
// for ever.
TEST(WebBrowser, APageThatIsANamedPipeIsShownAsNotFoundAtOnce)
{
    TPageFolder folder;
    const std::string pipe = (folder.path / "page.html").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);

    TWatchdog watchdog({pipe});
    TWebBrowser browser(nullptr);
    Show(browser, pipe);
    const std::string title = Title(browser);
    EXPECT_FALSE(watchdog.Stop()) << "the browser waited for a writer";
    EXPECT_EQ(title, "Page not found");
}

// Every file a page refers to is read as its pages are: only a regular file
// of at most 4 MiB. Anything else is not read at all, and the page shows
// without it.
TEST(WebBrowser, APageShowsWithoutAPictureOrStyleSheetThatIsNoSmallRegularFile)
{
    // The markup of the page's head and body that refers to the file.
    struct TMarkup
    {
        std::string head;
        std::string body;
    };
    struct TCase
    {
        const char* what;
        // Makes the file in the page's folder and returns the markup that
        // refers to it (none when the file cannot be made).
        std::function<TMarkup(const fs::path& folder)> make;
    };
    const auto pipe = [](const fs::path& path, const TMarkup& markup) {
        fs::create_directories(path.parent_path());
        return ::mkfifo(path.c_str(), 0644) == 0 ? markup : TMarkup();
    };
    const TCase cases[] = {
        {"a picture that is a named pipe",
         [&](const fs::path& folder) {
             return pipe(folder / "picture.png", {"", "<img src=\"picture.png\">"});
         }},
        {"a picture in a folder that is a named pipe",
         [&](const fs::path& folder) {
             return pipe(folder / "pictures" / "picture.png", {"", "<img src=\"pictures/picture.png\">"});
         }},
        {"a picture named by its full path that is a named pipe",
         [&](const fs::path& folder) {
             return pipe(folder / "picture.png", {"", "<img src=\"" + (folder / "picture.png").string() + "\">"});
         }},
        {"a picture named by its file address that is a named pipe",
         [&](const fs::path& folder) {
             const QUrl address = QUrl::fromLocalFile(QString::fromStdString((folder / "picture.png").string()));
             return pipe(folder / "picture.png", {"", "<img src=\"" + address.toString().toStdString() + "\">"});
         }},
        {"a style sheet that is a named pipe",
         [&](const fs::path& folder) {
             return pipe(folder / "style.css", {"<link rel=\"stylesheet\" type=\"text/css\" href=\"style.css\">", ""});
         }},
        {"a picture larger than 4 MiB",
         [](const fs::path& folder) {
             QImage picture(1300, 1300, QImage::Format_RGB32);
             picture.fill(Qt::darkGreen);
             const bool made = picture.save(QString::fromStdString((folder / "large.bmp").string()), "BMP")
                               && fs::file_size(folder / "large.bmp") > 4 * 1024 * 1024;
             return made ? TMarkup{"", "<img src=\"large.bmp\">"} : TMarkup();
         }},
        {"a device as a picture",
         [](const fs::path&) {
             return TMarkup{"", "<img src=\"/dev/zero\">"};
         }},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.what);
        TPageFolder folder;
        const TMarkup markup = test.make(folder.path);
        ASSERT_NE(markup.head + markup.body, "");
        // The browser has shown a page before, as in the program.
        TWebBrowser browser(nullptr);
        Show(browser, folder.Page("first.html", "First", "", "<p>Text</p>"));
        const std::string page = folder.Page("page.html", "Refers", markup.head, "<p>Text</p>" + markup.body);

        TWatchdog watchdog({(folder.path / "picture.png").string(), (folder.path / "pictures" / "picture.png").string(),
                            (folder.path / "style.css").string()});
        const std::uint64_t before = BytesRead();
        Show(browser, page);
        const std::uint64_t read = BytesRead() - before;
        EXPECT_FALSE(watchdog.Stop()) << "the browser waited for a writer";
        EXPECT_EQ(Title(browser), "Refers");
        EXPECT_LT(read, 4 * 1024 * 1024);
    }
}

// A page's own pictures and style sheet, named relative to it, are read.
TEST(WebBrowser, APageShowsItsPicturesAndStyleSheet)
{
    TPageFolder folder;
    fs::create_directory(folder.path / "pictures");
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(QString::fromStdString((folder.path / "pictures" / "picture.bmp").string()), "BMP"));
    std::ofstream(folder.path / "style.css") << "h1 { color: #123456; }";
    const std::string page =
        folder.Page("page.html", "Pictures", "<link rel=\"stylesheet\" type=\"text/css\" href=\"style.css\">",
                    "<h1>Heading</h1><p><img src=\"pictures/picture.bmp\"></p>");

    TWebBrowser browser(nullptr);
    browser.resize(400, 300);
    browser.Navigate(page);
    const QImage shown = browser.grab().toImage();
    int green = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            green += shown.pixel(x, y) == picture.pixel(0, 0);
    EXPECT_EQ(green, 40 * 30);
    const QTextCursor heading = browser.document()->find("Heading");
    ASSERT_FALSE(heading.isNull());
    EXPECT_EQ(heading.charFormat().foreground().color(), QColor("#123456"));
}

// Pictures are drawn only from what the browser read through its check:
// whatever the document holds for a picture's address (a style sheet's text
// when one address names both, bytes that are no picture), nothing opens a
// picture by its name again, as Qt's own picture code does (a blocking open,
// taken from the working folder when the name is relative, without a bound).
// A file is opened at most once, through the check, so that a file swapped
// for a named pipe after the check is never opened.
TEST(WebBrowser, PicturesAreDrawnOnlyFromWhatTheBrowserRead)
{
    struct TFolders
    {
        fs::path page;
        fs::path working;
    };
    struct TMarkup
    {
        std::string head;
        std::string body;
    };
    struct TCase
    {
        const char* what;
        // Makes the files and returns the markup that refers to them.
        std::function<TMarkup(const TFolders&)> make;
        // Opens of files other than pages while the page is shown.
        int opens;
    };
    const auto pipe = [](const fs::path& path) { EXPECT_EQ(::mkfifo(path.c_str(), 0644), 0); };
    const auto noPicture = [](const fs::path& path) { std::ofstream(path) << "no picture"; };
    const auto both = [](const std::string& address) {
        return TMarkup{"<link rel=\"stylesheet\" type=\"text/css\" href=\"" + address + "\">",
                       "<img src=\"" + address + "\">"};
    };
    const TCase cases[] = {
        {.what = "one named pipe as style sheet and picture, by its full path",
         .make =
             [&](const TFolders& folders) {
                 pipe(folders.page / "both.png");
                 return both((folders.page / "both.png").string());
             },
         .opens = 0},
        {.what = "one named pipe as style sheet and picture, relatively, and one of its name in the working folder",
         .make =
             [&](const TFolders& folders) {
                 pipe(folders.page / "both.png");
                 pipe(folders.working / "both.png");
                 return both("both.png");
             },
         .opens = 0},
        {.what = "a picture that does not decode, a named pipe of its name in the working folder",
         .make =
             [&](const TFolders& folders) {
                 noPicture(folders.page / "picture.png");
                 pipe(folders.working / "picture.png");
                 return TMarkup{"", "<img src=\"picture.png\">"};
             },
         .opens = 1},
        {.what = "a picture that does not decode, a 20 MB picture of its name in the working folder",
         .make =
             [&](const TFolders& folders) {
                 noPicture(folders.page / "picture.bmp");
                 SaveBmp(folders.working / "picture.bmp", 2600, 2600);
                 return TMarkup{"", "<img src=\"picture.bmp\">"};
             },
         .opens = 1},
        {.what = "one address as style sheet and as a 25 MB picture",
         .make =
             [&](const TFolders& folders) {
                 SaveBmp(folders.page / "large.bmp", 2900, 2900);
                 return both((folders.page / "large.bmp").string());
             },
         .opens = 0},
        {.what = "a regular file that does not decode, which a named pipe could replace after the check",
         .make =
             [&](const TFolders& folders) {
                 noPicture(folders.page / "picture.png");
                 return TMarkup{"", "<img src=\"" + (folders.page / "picture.png").string() + "\">"};
             },
         .opens = 1},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.what);
        TPageFolder folder;
        const TFolders folders{folder.path / "pages", folder.path / "working"};
        fs::create_directories(folders.page);
        fs::create_directories(folders.working);
        const TMarkup markup = test.make(folders);
        TWebBrowser browser(nullptr);
        Show(browser, folder.Page("first.html", "First", "", "<p>Text</p>"));
        const std::string page = (folders.page / "page.html").string();
        std::ofstream(page) << "<html><head><title>Refers</title>" << markup.head << "</head><body><p>Text</p>"
                            << markup.body << "</body></html>";

        TWorkingFolder working(folders.working);
        TOpenCounter counter({folders.page, folders.working});
        TWatchdog watchdog({(folders.page / "both.png").string(), (folders.working / "both.png").string(),
                            (folders.working / "picture.png").string()});
        const std::uint64_t before = BytesRead();
        Show(browser, page);
        browser.resize(500, 400);
        Show(browser, page);
        const std::uint64_t read = BytesRead() - before;
        EXPECT_FALSE(watchdog.Stop()) << "the browser waited for a writer";
        EXPECT_EQ(Title(browser), "Refers");
        EXPECT_LT(read, 4 * 1024 * 1024);
        EXPECT_EQ(counter.Opens(), test.opens);
    }
}
} // namespace
