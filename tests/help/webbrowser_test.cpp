#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPixmap>
#include <QStyle>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <mutex>
#include <string>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <zlib.h>

#include "help/pagecheck.h"
#include "help/pngcheck.h"
#include "help/webbrowser.h"
#include "platform/programdir.h"
#include "pngfiles.h"

namespace {
namespace fs = std::filesystem;

std::string Title(const TWebBrowser& browser)
{
    return browser.document()->metaInformation(QTextDocument::DocumentTitle).toStdString();
}

// What this process writes on stderr while the capture lasts.
class TCapturedStderr
{
public:
    TCapturedStderr() : file(std::tmpfile()), saved(::dup(STDERR_FILENO))
    {
        std::fflush(stderr);
        ::dup2(::fileno(file), STDERR_FILENO);
    }
    ~TCapturedStderr()
    {
        Restore();
        std::fclose(file);
    }
    TCapturedStderr(const TCapturedStderr&) = delete;
    TCapturedStderr& operator=(const TCapturedStderr&) = delete;

    // What was written; the capture ends.
    std::string Text()
    {
        Restore();
        std::string text;
        std::rewind(file);
        for (int c; (c = std::fgetc(file)) != EOF;)
            text += static_cast<char>(c);
        return text;
    }

private:
    void Restore()
    {
        if (saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(saved, STDERR_FILENO);
        ::close(saved);
        saved = -1;
    }

    std::FILE* const file;
    int saved;
};

// The lines of the text that hold the part.
int LinesHolding(const std::string& text, const std::string& part)
{
    int lines = 0;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines += text.substr(start, end - start).find(part) != std::string::npos;
    return lines;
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

// A page that the page check refuses says so, and why, apart from one that
// is not there: the rule it breaks and where, on the page and on the
// standard error, for its author.
TEST(WebBrowser, ARefusedPageSaysWhyAndAMissingOneThatItIsNotFound)
{
    TPageFolder folder;
    TWebBrowser browser(nullptr);
    const std::string dash =
        folder.Page("dash.html", "Dash", "", "<p>Major \u2013 or minor \u2014 \u201cso\u201d\u2026</p>");
    Show(browser, dash);
    EXPECT_EQ(Title(browser), "Dash");
    EXPECT_EQ(browser.toPlainText().toStdString(), "Major \u2013 or minor \u2014 \u201cso\u201d\u2026");

    const struct
    {
        const char* what;
        std::string body;
        std::string head;
        std::string reason;
    } refused[] = {
        {"a euro sign in the second line", "<p>x</p>\n<p>1 \u20ac</p>", "",
         "line 2, character 6: U+20AC, a character outside the manual's repertoire"},
        {"a Greek letter by its number", "<p>&#945;</p>", "", "line 1, character 51: U+03B1, a character outside"},
        {"an element the manual does not use", "<div>x</div>", "", "line 1, character 48: <div, which is no element"},
        {"a style sheet of a property the manual does not use", "<p>x</p>",
         "<link rel=\"stylesheet\" type=\"text/css\" href=\"style.css\">",
         "line 1, character 74: the style sheet style.css, at its line 2, character 3: a property that the manual "
         "does not use"},
    };
    std::ofstream(folder.path / "style.css") << "p {\n  float: left;\n}\n";
    int pages = 0;
    for (const auto& test : refused) {
        SCOPED_TRACE(test.what);
        const std::string page =
            folder.Page("refused" + std::to_string(++pages) + ".html", "Refused", test.head, test.body);
        TCapturedStderr captured;
        Show(browser, page);
        const std::string error = captured.Text();
        EXPECT_EQ(Title(browser), "Page refused");
        const std::string shown = browser.toPlainText().toStdString();
        EXPECT_NE(shown.find(page), std::string::npos) << shown;
        EXPECT_NE(shown.find(test.reason), std::string::npos) << shown;
        EXPECT_EQ(error.rfind("Page refused: file://" + page + ": " + test.reason, 0), 0u) << error;
        if (pages == 1) {
            browser.resize(500, 300);
            EXPECT_TRUE(browser.grab().save(QString(MORVANE_BUILD_DIR) + "/page_refused.png"));
        }
    }

    const std::string large = folder.Page("large.html", "Large", "", "<p>" + std::string(16 * 1024, 'x') + "</p>");
    TCapturedStderr capturedLarge;
    Show(browser, large);
    EXPECT_NE(capturedLarge.Text().find(large + ": a page of more than 16384 bytes"), std::string::npos);
    EXPECT_EQ(Title(browser), "Page refused");

    TCapturedStderr capturedMissing;
    Show(browser, (folder.path / "missing.html").string());
    EXPECT_EQ(capturedMissing.Text(), "");
    EXPECT_EQ(Title(browser), "Page not found");
}

// The markup of a page's head and body that refers to files.
struct TMarkup
{
    std::string head{};
    std::string body{};
};

// The folder of a page that refers to files, and the working folder while
// it is shown.
struct TFolders
{
    fs::path page;
    fs::path working;
};

// A page that refers to files, as a row of a table: the files, and what
// showing the page may cost.
struct TReferringPage
{
    const char* what;
    // Makes the files and returns the markup that refers to them.
    std::function<TMarkup(const TFolders&)> make;
    // Opens of files other than pages while the page is shown.
    int minOpens = 0;
    int maxOpens = std::numeric_limits<int>::max();
    // More bytes than the browser reads while the page is shown.
    std::uint64_t maxBytes = PngCheck::MAX_PICTURE_BYTES;
    // Whether the page shows; one whose style sheet the check reads and
    // refuses shows as not found.
    bool shown = true;
};

// Shows each page as the program does, after a page before it, in the
// working folder, then again at another size, with a watchdog on every
// named pipe of the two folders; checks that the browser waits for none of
// them and what the page cost.
void ShowReferringPages(const std::vector<TReferringPage>& pages)
{
    for (const TReferringPage& test : pages) {
        SCOPED_TRACE(test.what);
        TPageFolder folder;
        const TFolders folders{folder.path / "pages", folder.path / "working"};
        fs::create_directories(folders.page);
        fs::create_directories(folders.working);
        const TMarkup markup = test.make(folders);
        ASSERT_NE(markup.head + markup.body, "");
        TWebBrowser browser(nullptr);
        Show(browser, folder.Page("first.html", "First", "", "<p>Text</p>"));
        const std::string page = (folders.page / "page.html").string();
        std::ofstream(page) << "<html><head><title>Refers</title>" << markup.head << "</head><body><p>Text</p>"
                            << markup.body << "</body></html>";

        std::vector<std::string> pipes;
        for (const fs::path& files : {folders.page, folders.working})
            for (const fs::directory_entry& file : fs::recursive_directory_iterator(files))
                if (file.is_fifo())
                    pipes.push_back(file.path().string());
        TWorkingFolder working(folders.working);
        TOpenCounter counter({folders.page, folders.working});
        TWatchdog watchdog(pipes);
        const std::uint64_t before = BytesRead();
        Show(browser, page);
        browser.resize(500, 400);
        Show(browser, page);
        const std::uint64_t read = BytesRead() - before;
        EXPECT_FALSE(watchdog.Stop()) << "the browser waited for a writer";
        EXPECT_EQ(Title(browser), test.shown ? "Refers" : "Page refused");
        const int opens = counter.Opens();
        EXPECT_GE(opens, test.minOpens);
        EXPECT_LE(opens, test.maxOpens);
        EXPECT_LT(read, test.maxBytes);
    }
}

// Every file a page refers to is read as its pages are: only a regular file
// of at most its bound (a picture's: PngCheck::MAX_PICTURE_BYTES). Anything else is
// not read at all, and the page shows without it.
TEST(WebBrowser, APageShowsWithoutAPictureOrStyleSheetThatIsNoSmallRegularFile)
{
    // The markup, or none when the named pipe cannot be made.
    const auto pipe = [](const fs::path& path, const TMarkup& markup) {
        fs::create_directories(path.parent_path());
        return ::mkfifo(path.c_str(), 0644) == 0 ? markup : TMarkup();
    };
    ShowReferringPages({
        {.what = "a picture that is a named pipe",
         .make =
             [&](const TFolders& folders) {
                 return pipe(folders.page / "picture.png", {.body = "<img src=\"picture.png\">"});
             }},
        {.what = "a picture in a folder that is a named pipe",
         .make =
             [&](const TFolders& folders) {
                 return pipe(folders.page / "pictures" / "picture.png", {.body = "<img src=\"pictures/picture.png\">"});
             }},
        {.what = "a picture named by its full path that is a named pipe",
         .make =
             [&](const TFolders& folders) {
                 const fs::path path = folders.page / "picture.png";
                 return pipe(path, {.body = "<img src=\"" + path.string() + "\">"});
             }},
        {.what = "a picture named by its file address that is a named pipe",
         .make =
             [&](const TFolders& folders) {
                 const fs::path path = folders.page / "picture.png";
                 const QUrl address = QUrl::fromLocalFile(QString::fromStdString(path.string()));
                 return pipe(path, {.body = "<img src=\"" + address.toString().toStdString() + "\">"});
             }},
        {.what = "a style sheet that is a named pipe",
         .make =
             [&](const TFolders& folders) {
                 return pipe(folders.page / "style.css",
                             {.head = "<link rel=\"stylesheet\" type=\"text/css\" href=\"style.css\">"});
             }},
        {.what = "a picture larger than its bound",
         .make =
             [](const TFolders& folders) {
                 QImage picture(1300, 1300, QImage::Format_RGB32);
                 picture.fill(Qt::darkGreen);
                 const fs::path path = folders.page / "large.bmp";
                 const bool made = picture.save(QString::fromStdString(path.string()), "BMP")
                                   && fs::file_size(path) > PngCheck::MAX_PICTURE_BYTES;
                 return made ? TMarkup{.body = "<img src=\"large.bmp\">"} : TMarkup();
             }},
        {.what = "a device as a picture",
         .make = [](const TFolders&) { return TMarkup{.body = "<img src=\"/dev/zero\">"}; }},
    });
}

// A page's own pictures and style sheet, named relative to it, are read.
TEST(WebBrowser, APageShowsItsPicturesAndStyleSheet)
{
    TPageFolder folder;
    fs::create_directory(folder.path / "pictures");
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(QString::fromStdString((folder.path / "pictures" / "picture.png").string()), "PNG"));
    std::ofstream(folder.path / "style.css") << "h1 { color: #123456; }";
    const std::string page =
        folder.Page("page.html", "Pictures", "<link rel=\"stylesheet\" type=\"text/css\" href=\"style.css\">",
                    "<h1>Heading</h1><p><img src=\"pictures/picture.png\"></p>");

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

// The files that a page names are those of its own folder, whatever the
// working folder: a "file:" address of a relative path, which would name a
// file of the working folder, is refused with its page, as is a page's link
// to one.
TEST(WebBrowser, APageNamesTheFilesOfItsOwnFolderWhateverTheWorkingFolder)
{
    struct TCase
    {
        const char* what;
        std::string head;
        std::string body;
        bool shown;
    };
    const TCase cases[] = {
        {"a style sheet and a picture by their paths", "<link rel=\"stylesheet\" type=\"text/css\" href=\"style.css\">",
         "<img src=\"picture.png\">", true},
        {"a style sheet at a file address of a relative path",
         "<link rel=\"stylesheet\" type=\"text/css\" href=\"file:style.css\">", "", false},
        {"a picture at a file address of a relative path", "", "<img src=\"file:picture.png\">", false},
        {"a link to a file address of a relative path", "", "<a href=\"file:sub/page.html\">on</a>", false},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.what);
        TPageFolder folder;
        const fs::path pages = folder.path / "pages";
        const fs::path working = folder.path / "working";
        for (const fs::path& files : {pages, working}) {
            fs::create_directories(files / "sub");
            QImage picture(4, 3, QImage::Format_RGB32);
            picture.fill(files == pages ? Qt::darkGreen : Qt::red);
            ASSERT_TRUE(picture.save(QString::fromStdString((files / "picture.png").string()), "PNG"));
            std::ofstream(files / "style.css")
                << (files == pages ? "h1 { color: #123456; }" : "h1 { color: #ff0000; }");
            std::ofstream(files / "sub" / "page.html") << "<html><head><title>Sub</title></head><body></body></html>";
        }
        const std::string page = (pages / "page.html").string();
        std::ofstream(page) << "<html><head><title>Names</title>" << test.head << "</head><body><h1>Heading</h1><p>"
                            << test.body << "</p></body></html>";

        TWorkingFolder workingFolder(working);
        TOpenCounter counter({working});
        TWebBrowser browser(nullptr);
        Show(browser, page);
        EXPECT_EQ(counter.Opens(), 0);
        EXPECT_EQ(Title(browser), test.shown ? "Names" : "Page refused");
        if (test.shown) {
            EXPECT_EQ(browser.document()->find("Heading").charFormat().foreground().color(), QColor("#123456"));
        }
    }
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
    const auto pipe = [](const fs::path& path) { EXPECT_EQ(::mkfifo(path.c_str(), 0644), 0); };
    const auto noPicture = [](const fs::path& path) { std::ofstream(path) << "no picture"; };
    const auto both = [](const std::string& address) {
        return TMarkup{"<link rel=\"stylesheet\" type=\"text/css\" href=\"" + address + "\">",
                       "<img src=\"" + address + "\">"};
    };
    ShowReferringPages({
        {.what = "one named pipe as style sheet and picture, by its full path",
         .make =
             [&](const TFolders& folders) {
                 pipe(folders.page / "both.png");
                 return both((folders.page / "both.png").string());
             },
         .maxOpens = 0},
        {.what = "one named pipe as style sheet and picture, relatively, and one of its name in the working folder",
         .make =
             [&](const TFolders& folders) {
                 pipe(folders.page / "both.png");
                 pipe(folders.working / "both.png");
                 return both("both.png");
             },
         .maxOpens = 0},
        {.what = "a picture that does not decode, a named pipe of its name in the working folder",
         .make =
             [&](const TFolders& folders) {
                 noPicture(folders.page / "picture.png");
                 pipe(folders.working / "picture.png");
                 return TMarkup{.body = "<img src=\"picture.png\">"};
             },
         .minOpens = 1,
         .maxOpens = 1},
        {.what = "a picture that does not decode, a 20 MB picture of its name in the working folder",
         .make =
             [&](const TFolders& folders) {
                 noPicture(folders.page / "picture.bmp");
                 SaveBmp(folders.working / "picture.bmp", 2600, 2600);
                 return TMarkup{.body = "<img src=\"picture.bmp\">"};
             },
         .minOpens = 1,
         .maxOpens = 1},
        {.what = "one address as style sheet and as a 25 MB picture",
         .make =
             [&](const TFolders& folders) {
                 SaveBmp(folders.page / "large.bmp", 2900, 2900);
                 return both((folders.page / "large.bmp").string());
             },
         .maxOpens = 0},
        {.what = "a regular file that does not decode, which a named pipe could replace after the check",
         .make =
             [&](const TFolders& folders) {
                 noPicture(folders.page / "picture.png");
                 return TMarkup{.body = "<img src=\"" + (folders.page / "picture.png").string() + "\">"};
             },
         .minOpens = 1,
         .maxOpens = 1},
    });
}
} // namespace

namespace {
// A page is read as HTML, and checked as one, whatever its name ends with
// (Qt would take a name ending in ".md" for Markdown).
TEST(WebBrowser, APageIsReadAsHtmlWhateverItsNameEndsWith)
{
    TPageFolder folder;
    TWebBrowser browser(nullptr);
    Show(browser, folder.Page("page.md", "Page", "", "<p>Text</p>"));
    EXPECT_EQ(Title(browser), "Page");
    std::ofstream(folder.path / "page.md", std::ios::app) << std::string(1024, '\0');
    browser.reload();
    EXPECT_EQ(Title(browser), "Page refused");
}

// A page that Qt could not lay out at once is shown as one that cannot be
// read; a page within the bounds shows.
TEST(WebBrowser, APageThatWouldHoldTheViewerIsShownAsNotFound)
{
    const auto page = [](const std::string& body) {
        return "<html><head><title>Page</title><link rel=\"stylesheet\" type=\"text/css\" href=\"style.css\">"
               "</head><body>"
               + body + "</body></html>";
    };
    // A page of exactly the size given, of paragraphs.
    const auto pageOfSize = [&](std::size_t size) {
        std::string text = page("");
        const std::string paragraph = "<p>The chord editor shows a chord and its voicings.</p>\n";
        std::string body;
        while (text.size() + body.size() + paragraph.size() <= size)
            body += paragraph;
        body += std::string(size - text.size() - body.size(), ' ');
        return page(body);
    };
    const auto repeat = [](const std::string& text, int times) {
        std::string repeated;
        for (int time = 0; time < times; ++time)
            repeated += text;
        return repeated;
    };
    // Links to the page's style sheet under addresses of their own.
    const auto styleSheets = [](int count) {
        std::string links;
        for (int link = 1; link <= count; ++link)
            links += "<link rel=\"stylesheet\" type=\"text/css\" href=\"style.css?" + std::to_string(link) + "\">";
        return links;
    };
    const auto tables = [](int depth) {
        std::string open, close;
        for (int level = 0; level < depth; ++level) {
            open += "<table><tr><td>";
            close += "</td></tr></table>";
        }
        return open + "x" + close;
    };
    struct TCase
    {
        const char* what;
        std::string content;
        // The page's style sheet.
        std::string styleSheet{};
        bool shown;
    };
    const TCase cases[] = {
        {.what = "a page that ends in zero bytes, as a crash while writing leaves it",
         .content = page("<p>Text</p>") + std::string(4096, '\0'),
         .shown = false},
        {.what = "a page of 16 KiB", .content = pageOfSize(16 * 1024), .shown = true},
        {.what = "a page of 16 KiB and one byte", .content = pageOfSize(16 * 1024 + 1), .shown = false},
        {.what = "tables one after another", .content = page(tables(1) + tables(1) + tables(1)), .shown = true},
        {.what = "a table inside a table", .content = page(tables(2)), .shown = false},
        {.what = "16 tables side by side", .content = page(repeat(tables(1), 16)), .shown = true},
        {.what = "17 tables side by side", .content = page(repeat(tables(1), 17)), .shown = false},
        {.what = "a table inside a table, written in capitals with spaces",
         .content = page("<TABLE ><TR><TD>< TABLE><TR><TD>x</TD></TR></TABLE></TD></TR></TABLE>"),
         .shown = false},
        {.what = "64 pictures", .content = page(repeat("<img src=\"p.png\">", 64)), .shown = true},
        {.what = "65 pictures", .content = page(repeat("<img src=\"p.png\">", 65)), .shown = false},
        {.what = "a word of 64 characters, two of them no-break spaces",
         .content = page(std::string(28, 'w') + "&nbsp;" + std::string(28, 'w') + "&#160;" + std::string(6, 'w')),
         .shown = true},
        {.what = "a word of 65 characters", .content = page(std::string(65, 'w')), .shown = false},
        {.what = "a letter with 128 combining marks", .content = page("a" + repeat("\u0301", 128)), .shown = false},
        {.what = "a cell that spans four rows and four columns",
         .content = page("<table><tr><td rowspan=\"4\" colspan=\"4\">x</td></tr></table>"),
         .shown = true},
        {.what = "a cell that spans five columns",
         .content = page("<table><tr><td colspan=\"5\">x</td></tr></table>"),
         .shown = false},
        {.what = "rows whose cells span 100,000 columns, written with leading zeros",
         .content = page("<table><tr><td COLSPAN = 000100000>x</td></tr><tr><td colspan=100000>y</td></tr></table>"),
         .shown = false},
        {.what = "a span named with a character reference",
         .content = page("<table><tr><td col&#115;pan=\"100000\">x</td></tr></table>"),
         .shown = false},
        {.what = "a span's number written with character references",
         .content = page("<table><tr><td rowspan=\"&#x31;&#48;&#48;&#48;&#48;\">x</td></tr></table>"),
         .shown = false},
        {.what = "90 paragraphs with a margin of 100,000 pixels above, taller than Qt lays out",
         .content = page(repeat("<p style=\"margin-top: 100000px\">x</p>", 90)),
         .shown = false},
        {.what = "paragraphs with a margin of 100,000 pixels above from the style sheet",
         .content = page(repeat("<p>x</p>", 90)),
         .styleSheet = "p { margin-top: 100000px }",
         .shown = false},
        {.what = "sizes at their bounds",
         .content = page("<table border=\"4\" cellpadding=\"16\" cellspacing=\"16\"><tr><td rowspan=\"4\" "
                         "colspan=\"4\">z</td></tr></table><p><img src=\"p.png\" height=\"4096\"></p>"),
         .styleSheet = "p { margin-top: 32px; margin-bottom: 32px; font-size: 32pt }",
         .shown = true},
        {.what = "sizes given by style attributes and properties that the manual does not use",
         .content = page("<p style=\"font-size: 72pt; line-height: 200px\">x</p><p style=\"font-size: 96px\">y</p>"
                         "<table border=\"200\" cellpadding=\"200\" cellspacing=\"200\" height=\"200\">"
                         "<tr><td style=\"padding: 200px\">z</td></tr></table><img src=\"p.png\" height=\"4096\">"),
         .styleSheet = "p { margin-top: 200px; margin-bottom: 200px } table { margin: 200px }",
         .shown = false},
        {.what = "a font of 73 points", .content = page("<p style=\"font-size: 73pt\">x</p>"), .shown = false},
        {.what = "a font of 97 pixels", .content = page("<p style=\"font-size: 97px\">x</p>"), .shown = false},
        {.what = "a line height of 201 pixels",
         .content = page("<p style=\"line-height: 201px\">x</p>"),
         .shown = false},
        {.what = "a margin of 201 pixels below",
         .content = page("<p>x</p>"),
         .styleSheet = "p { margin-bottom: 201px }",
         .shown = false},
        {.what = "a table border of 201 pixels",
         .content = page("<table border=\"201\"><tr><td>x</td></tr></table>"),
         .shown = false},
        {.what = "a cell padding of 201 pixels",
         .content = page("<table><tr><td>x</td></tr></table>"),
         .styleSheet = "td { padding: 201px }",
         .shown = false},
        {.what = "a picture given a height of 4,097 pixels",
         .content = page("<img src=\"p.png\" height=\"4097\">"),
         .shown = false},
        {.what = "a rule with a descendant selector over 1,000 nested elements",
         .content = "<html><head><title>Page</title><style>q *{color:red}</style></head><body>" + repeat("<b>", 1000)
                    + "x" + repeat("</b>", 1000) + "</body></html>",
         .shown = false},
        {.what = "32 style sheets of 1 KiB with a descendant selector over 200 nested elements",
         .content = "<html><head><title>Page</title>" + styleSheets(32) + "</head><body>" + repeat("<b>", 200) + "x"
                    + repeat("</b>", 200) + "</body></html>",
         .styleSheet = "q * { color: #ff0000; }\n/*" + std::string(996, ' ') + "*/",
         .shown = false},
        {.what = "character references of the manual's characters",
         .content = page("<p>A &#215; B &#xA0; C &amp; D &#8722; E &#12</p>"),
         .shown = true},
        {.what = "a character reference of a letter that no installed font draws",
         .content = page("<p>A &#x1200; B</p>"),
         .shown = false},
    };
    TPageFolder folder;
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.what);
        const std::string path = (folder.path / "page.html").string();
        std::ofstream(path, std::ios::binary | std::ios::trunc) << test.content;
        std::ofstream(folder.path / "style.css", std::ios::trunc) << test.styleSheet;
        TWatchdog watchdog({});
        TWebBrowser browser(nullptr);
        Show(browser, path);
        EXPECT_FALSE(watchdog.Stop());
        if (test.shown) {
            EXPECT_EQ(Title(browser), "Page");
        } else {
            EXPECT_EQ(Title(browser), "Page refused");
            EXPECT_NE(browser.toPlainText().toStdString().find(path), std::string::npos);
        }
    }
}

// What one shown page loads is bounded: at most 32 files named, 32 KiB of
// style sheets, 2 MiB of pictures; past that a style sheet is none and a
// picture the icon.
TEST(WebBrowser, WhatOnePageLoadsIsBounded)
{
    const auto styleSheet = [](const std::string& address) {
        return "<link rel=\"stylesheet\" type=\"text/css\" href=\"" + address + "\">";
    };
    // A style sheet that imports itself under so many addresses.
    const auto selfImporting = [&](const fs::path& folder, int addresses) {
        std::ofstream sheet(folder / "a.css");
        for (int address = 1; address <= addresses; ++address)
            sheet << "@import \"a.css?" << address << "\";\n";
        sheet << "p { color: #123456; }\n";
        return TMarkup{.head = styleSheet("a.css")};
    };
    ShowReferringPages({
        {.what = "a style sheet of 48 KB that imports itself under 3,000 addresses",
         .make = [&](const TFolders& folders) { return selfImporting(folders.page, 3000); },
         .maxOpens = 0,
         .maxBytes = 1024 * 1024},
        {.what = "a style sheet of 19 KB that imports itself under 1,000 addresses",
         .make = [&](const TFolders& folders) { return selfImporting(folders.page, 1000); },
         .maxOpens = 1,
         .maxBytes = 1024 * 1024,
         .shown = false},
        {.what = "100 style sheets, each importing the next",
         .make =
             [&](const TFolders& folders) {
                 for (int sheet = 1; sheet <= 100; ++sheet)
                     std::ofstream(folders.page / ("s" + std::to_string(sheet) + ".css"))
                         << "@import \"s" << sheet + 1 << ".css\";\n";
                 return TMarkup{.head = styleSheet("s1.css")};
             },
         .maxOpens = 32,
         .maxBytes = 1024 * 1024,
         .shown = false},
        {.what = "a picture under 60 addresses",
         .make =
             [](const TFolders& folders) {
                 SaveBmp(folders.page / "p.bmp", 2, 2);
                 std::string pictures;
                 for (int address = 1; address <= 60; ++address)
                     pictures += "<img src=\"p.bmp?" + std::to_string(address) + "\">";
                 return TMarkup{.body = pictures};
             },
         .maxOpens = 32,
         .maxBytes = 1024 * 1024},
        {.what = "five pictures of 480 KB",
         .make =
             [](const TFolders& folders) {
                 std::string pictures;
                 for (const char* name : {"1.bmp", "2.bmp", "3.bmp", "4.bmp", "5.bmp"}) {
                     SaveBmp(folders.page / name, 400, 400);
                     pictures += "<img src=\"" + std::string(name) + "\">";
                 }
                 return TMarkup{.body = pictures};
             },
         .maxOpens = 4,
         .maxBytes = 2 * 1024 * 1024},
    });
}

// A page decodes at most 1.5 million pixels of pictures, and no picture is
// longer than 4,096 pixels on a side, as read or as drawn: past that, a
// picture shows as the icon, or within the bound.
TEST(WebBrowser, PicturesAreBoundedInPixelsAndSides)
{
    TPageFolder folder;
    const struct
    {
        const char* name;
        QSize size;
    } files[] = {
        {"first.png", {1200, 1200}}, {"second.png", {1200, 1200}}, {"long.png", {4097, 1}}, {"narrow.png", {1, 4096}}};
    for (const auto& file : files) {
        QImage picture(file.size, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        ASSERT_TRUE(picture.save(QString::fromStdString((folder.path / file.name).string()), "PNG"));
    }
    TWatchdog watchdog({});
    TWebBrowser browser(nullptr);
    // Given its width, the narrow picture would be 4,096 x 16.8 million
    // pixels.
    Show(browser, folder.Page("page.html", "Pictures", "",
                              "<img src=\"first.png\"><img src=\"second.png\"><img src=\"long.png\">"
                              "<img src=\"narrow.png\" width=\"4096\">"));
    EXPECT_FALSE(watchdog.Stop());
    const auto shownSize = [&](const char* name) {
        const QUrl url = QUrl::fromLocalFile(QString::fromStdString((folder.path / name).string()));
        return browser.document()->resource(QTextDocument::ImageResource, url).value<QPixmap>().size();
    };
    EXPECT_EQ(shownSize("first.png"), QSize(1200, 1200));
    EXPECT_EQ(shownSize("second.png"), QSize(16, 16));
    EXPECT_EQ(shownSize("long.png"), QSize(16, 16));
    EXPECT_EQ(shownSize("narrow.png"), QSize(1, 4096));
    // Four pictures of at most 4,096 pixels a side (past 2^25 pixels, Qt's
    // layout counts heights below zero).
    const qreal height = browser.document()->size().height();
    EXPECT_GT(height, 0);
    EXPECT_LT(height, 4 * 4096);
}
} // namespace

namespace {
std::string LittleEndian(std::uint32_t value)
{
    return {static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16),
            static_cast<char>(value >> 24)};
}

// The bytes of the rows of an interlaced grey picture of eight bits a pixel:
// those of its seven passes, each row a filter byte and its pixels.
std::size_t InterlacedRowBytes(int width, int height)
{
    const struct
    {
        int x, y, dx, dy;
    } passes[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    std::size_t bytes = 0;
    for (const auto& pass : passes) {
        const int columns = (width - pass.x + pass.dx - 1) / pass.dx;
        const int rows = (height - pass.y + pass.dy - 1) / pass.dy;
        if (columns > 0 && rows > 0)
            bytes += static_cast<std::size_t>(rows) * (1 + columns);
    }
    return bytes;
}

// The bytes of a picture as Qt writes it in the format.
std::string Saved(const QImage& picture, const char* format, bool progressive = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    EXPECT_TRUE(writer.write(picture));
    return bytes.toStdString();
}

QImage Filled(int width, int height, QImage::Format format = QImage::Format_RGB32)
{
    QImage picture(width, height, format);
    picture.fill(Qt::darkGreen);
    return picture;
}

// The most memory this process has held since the last call (or since it
// was made), beyond what it held then.
class TPeakMemory
{
public:
    TPeakMemory() { Reset(); }

    std::int64_t Growth()
    {
        const std::int64_t growth = Kilobytes("VmHWM:") - start;
        Reset();
        return growth * 1024;
    }

private:
    void Reset()
    {
        // "5" sets the peak to what the process holds now.
        std::ofstream("/proc/self/clear_refs") << "5";
        start = Kilobytes("VmRSS:");
    }

    static std::int64_t Kilobytes(const std::string& key)
    {
        std::ifstream status("/proc/self/status");
        std::string name;
        std::int64_t value = 0;
        while (status >> name) {
            if (name == key && status >> value)
                return value;
            status.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
        }
        return 0;
    }

    std::int64_t start = 0;
};

// The viewer decodes a picture only when it is a PNG file whose decoding is
// bounded from its structure, and keeps it only when what was decoded is
// within the page's bounds. Every other file shows as the file icon, taking
// no more memory than a picture within the page's budget.
TEST(WebBrowser, OnlyPngPicturesAreDecodedAndOnlyWithinTheirBounds)
{
    const std::string sevenMegabytesOfText = Zlib(std::string(7'900'000, 'a'));
    std::string text;
    for (const char* keyword : {"One", "Two", "Three", "Four"})
        text += PngChunk("zTXt", keyword + std::string(2, '\0') + sevenMegabytesOfText);
    const QImage palette = [] {
        QImage picture(40, 30, QImage::Format_Indexed8);
        picture.setColorTable({qRgba(0, 100, 0, 255), qRgba(0, 0, 0, 0)});
        picture.fill(1);
        return picture;
    }();
    const std::string bigPng = GreyPng(4096, 4096, std::string(4096 * 4097, '\0'));
    // The directory of one picture, then the picture.
    const std::string icon = std::string{0, 0, 1, 0, 1, 0} + std::string{16, 16, 0, 0, 1, 0, 32, 0}
                             + LittleEndian(static_cast<std::uint32_t>(bigPng.size())) + LittleEndian(22) + bigPng;
    // A picture of 1 x 1 pixels.
    const std::string gif("GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x64\x00\xff\xff\xff,\x00\x00\x00\x00\x01\x00\x01\x00"
                          "\x00\x02\x02\x44\x01\x00;",
                          35);
    // The rows of 1,536 x 1,024 pixels of red, green, blue and alpha behind
    // as many empty blocks, each of 90 bits, as the file holds.
    const std::string rows(1024 * (1 + 1536 * 4), '\0');
    const int emptyBlocks = static_cast<int>(
        (PngCheck::MAX_PICTURE_BYTES - Png(1536, 1024, 8, 6, ZlibAfterEmptyBlocks(rows, 0)).size()) * 8 / 90);
    const QSize ICON;
    const struct
    {
        const char* what;
        std::string bytes;
        // The size shown, or none for the icon.
        QSize shown;
    } cases[] = {
        {"a picture as the program's are, written by Qt", Saved(Filled(40, 30), "PNG"), {40, 30}},
        {"a picture of palette colours with a transparent one, written by Qt", Saved(palette, "PNG"), {40, 30}},
        {"a picture of 16 bits a channel with alpha", Saved(Filled(40, 30, QImage::Format_RGBA64), "PNG"), ICON},
        {"a PNG whose data holds empty blocks up to the file's bound, then the rows",
         Png(1536, 1024, 8, 6, ZlibAfterEmptyBlocks(rows, emptyBlocks)), ICON},
        {"an icon file whose directory says 16 x 16, holding a PNG of 4,096 x 4,096", icon, ICON},
        {"a PNG of 1 x 1 with four zTXt chunks of 7.9 MB of text", GreyPng(1, 1, std::string(2, '\0'), text), ICON},
        {"a PNG of 1 x 1 whose data inflates to 64 MiB past its row", GreyPng(1, 1, std::string(2 + (64 << 20), '\0')),
         ICON},
        {"a PNG whose header says 4,096 x 1,024 and whose data holds one row",
         GreyPng(4096, 1024, std::string(4097, '\0')), ICON},
        {"an interlaced PNG", GreyPng(40, 30, std::string(InterlacedRowBytes(40, 30), '\0'), "", 1), ICON},
        {"a progressive JPEG", Saved(Filled(2048, 512), "JPEG", true), ICON},
        {"a GIF", gif, ICON},
        {"a BMP", Saved(Filled(40, 30), "BMP"), ICON},
    };
    TPageFolder folder;
    const std::string page = folder.Page("page.html", "Picture", "", "<p><img src=\"picture.png\"></p>");
    const QUrl address = QUrl::fromLocalFile(QString::fromStdString((folder.path / "picture.png").string()));
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        std::ofstream(folder.path / "picture.png", std::ios::binary | std::ios::trunc) << test.bytes;
        TWebBrowser browser(nullptr);
        TPeakMemory memory;
        Show(browser, page);
        EXPECT_LT(memory.Growth(), 64 << 20);
        const QImage shown =
            browser.document()->resource(QTextDocument::ImageResource, address).value<QPixmap>().toImage();
        if (test.shown.isValid())
            EXPECT_EQ(shown.size(), test.shown);
        else
            EXPECT_TRUE(shown == browser.style()->standardIcon(QStyle::SP_FileIcon).pixmap(16, 16).toImage())
                << "shown at " << shown.width() << " x " << shown.height() << " instead of the icon";
    }
}
} // namespace

namespace {
// A page's pictures, named relative to it, are taken from its own folder
// from its first layout on: on the first page a browser shows and on a page
// of another folder than the one before, each picture is laid out at its
// own size and read once, from the page's folder.
TEST(WebBrowser, APageLaysOutItsPicturesFromItsOwnFolderAtOnce)
{
    TPageFolder folder;
    const struct
    {
        const char* folder;
        QSize picture;
    } folders[] = {{"first", {120, 200}}, {"second", {160, 300}}};
    for (const auto& pages : folders) {
        fs::create_directories(folder.path / pages.folder);
        ASSERT_TRUE(Filled(pages.picture.width(), pages.picture.height())
                        .save(QString::fromStdString((folder.path / pages.folder / "picture.png").string()), "PNG"));
        std::ofstream(folder.path / pages.folder / "page.html")
            << "<html><head><title>Picture</title></head><body><img src=\"picture.png\"></body></html>";
    }
    // A browser on the screen, as the manual's is.
    TWebBrowser browser(nullptr);
    browser.resize(500, 400);
    browser.show();
    TOpenCounter counter({folder.path / "first", folder.path / "second"});
    // The first page shown, one in another folder, and the first again.
    for (const auto& pages : {folders[0], folders[1], folders[0]}) {
        SCOPED_TRACE(pages.folder);
        browser.Navigate((folder.path / pages.folder / "page.html").string());
        // The layout made while the page was set, before it is drawn.
        const QSizeF laidOut = browser.document()->size();
        EXPECT_GE(laidOut.height(), pages.picture.height());
        EXPECT_LT(laidOut.height(), pages.picture.height() + 16);
        browser.grab();
        EXPECT_EQ(counter.Opens(), 1);
    }
}
} // namespace

namespace {
// The rows of a picture of 1,536 x 1,024 pixels of red, green, blue and
// alpha, as many pixels as a page decodes, each row of Paeth's filter; and
// extra rows after them.
std::string LargestRows(int extraRows = 0)
{
    const std::string row = '\x04' + std::string(1536 * 4, '\0');
    std::string rows;
    for (int y = 0; y < 1024 + extraRows; ++y)
        rows += row;
    return rows;
}

std::string LargestPng(const std::string& stream, char interlace = 0)
{
    return Png(1536, 1024, 8, 6, stream, "", interlace);
}

// The picture of the largest page, refused only once its last row has been
// decoded: its zlib check has one bit wrong.
std::string LateRefusedPng()
{
    std::string stream = Zlib(LargestRows());
    stream.back() ^= 1;
    return LargestPng(stream);
}

// A picture's pixels are taken from the page's before the picture is
// decoded, and stay taken when it is shown or refused after its last row: a
// page of pictures refused late decodes no more than one page of pixels, as
// a page of pictures that are shown does. A picture refused at its header
// costs none, and one whose data ends before its rows costs only the rows
// that its data holds: the pictures after it show.
TEST(WebBrowser, APicturesPixelsAreTakenFromThePageBeforeItIsDecoded)
{
    const struct
    {
        const char* what;
        std::string first;
        // Whether a small picture after it shows.
        bool smallShown;
    } cases[] = {
        {"a picture of the page's pixels whose zlib check has one bit wrong", LateRefusedPng(), false},
        {"a picture of the page's pixels with a byte after its zlib stream", LargestPng(Zlib(LargestRows()) + '\0'),
         false},
        {"a picture of the page's pixels with a row more than its header gives", LargestPng(Zlib(LargestRows(1))),
         false},
        {"a picture of the page's pixels that is shown", LargestPng(Zlib(LargestRows())), false},
        {"a picture of the page's pixels refused at its header, being interlaced", LargestPng(Zlib(LargestRows()), 1),
         true},
        {"a file of 59 bytes whose header gives the page's pixels, refused at its data", LargestPng("\x78\xda"), true},
        {"a picture of the page's pixels whose data holds its first row alone",
         LargestPng(Zlib(LargestRows().substr(0, 1 + 1536 * 4))), true},
    };
    TPageFolder folder;
    ASSERT_TRUE(Filled(64, 64).save(QString::fromStdString((folder.path / "small.png").string()), "PNG"));
    const std::string page =
        folder.Page("page.html", "Pictures", "", "<p><img src=\"first.png\"> <img src=\"small.png\"></p>");
    const QUrl small = QUrl::fromLocalFile(QString::fromStdString((folder.path / "small.png").string()));
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        std::ofstream(folder.path / "first.png", std::ios::binary | std::ios::trunc) << test.first;
        TWebBrowser browser(nullptr);
        Show(browser, page);
        const QSize shown = browser.document()->resource(QTextDocument::ImageResource, small).value<QPixmap>().size();
        EXPECT_EQ(shown, test.smallShown ? QSize(64, 64) : QSize(16, 16));
    }
}

// One picture refused after its last row, under 32 addresses or as 32
// files: only the first is decoded, and stderr says why each is not shown.
TEST(WebBrowser, APictureRefusedLateUnderManyNamesIsDecodedOnce)
{
    TPageFolder folder;
    const std::string late = LateRefusedPng();
    for (const bool files : {false, true}) {
        SCOPED_TRACE(files ? "32 files" : "32 addresses of one file");
        std::string pictures;
        for (int copy = 0; copy < 32; ++copy) {
            const std::string name =
                files ? "late" + std::to_string(copy) + ".png" : "late.png?" + std::to_string(copy);
            if (files || copy == 0)
                std::ofstream(folder.path / (files ? name : "late.png"), std::ios::binary | std::ios::trunc) << late;
            pictures += "<img src=\"" + name + "\">";
        }
        TWebBrowser browser(nullptr);
        TCapturedStderr captured;
        Show(browser, folder.Page("page.html", "Pictures", "", "<p>" + pictures + "</p>"));
        const std::string said = captured.Text();
        EXPECT_EQ(LinesHolding(said, "is not shown"), 32) << said;
        EXPECT_EQ(LinesHolding(said, "is not shown: the picture data is not a zlib stream that inflates and checks."),
                  1)
            << said;
        EXPECT_EQ(LinesHolding(said, "the page's pictures come to more than 1572864 pixels"), 31) << said;
    }
}

// A picture that is not shown shows as the file icon followed by its
// alternative text, once however the page is moved in (which reads nothing
// again); stderr names the page, the picture and the rule that it breaks. A picture that is shown
// shows no text.
TEST(WebBrowser, ARefusedPictureShowsItsAlternativeTextAndIsNamedOnStderr)
{
    TPageFolder folder;
    std::ofstream(folder.path / "broken.png") << "no picture";
    ASSERT_TRUE(Filled(40, 30).save(QString::fromStdString((folder.path / "shown.png").string()), "PNG"));
    const std::string longWord(100, 'w');
    const std::string page =
        folder.Page("page.html", "Pictures", "",
                    "<p>Before <img src=\"broken.png\" alt=\"The chord editor\"> after</p>"
                    "<table><tr><td><img src=\"missing.png\" alt=\"The New dialog\"><img src=\"missing.png\"> "
                    "<img src=\"missing.png\" alt=\""
                        + longWord + "\"></td></tr></table>"
                        + "<p><a href=\"#end\"><img src=\"shown.png\" alt=\"A picture shown\"></a></p>"
                          "<p><a name=\"end\">End</a></p>");
    const auto address = [&](const std::string& name) {
        return QUrl::fromLocalFile(QString::fromStdString((folder.path / name).string()));
    };
    TWebBrowser browser(nullptr);
    TCapturedStderr captured;
    Show(browser, page);
    browser.setSource(address("page.html").resolved(QUrl("#end")));
    const std::string said = captured.Text();
    browser.resize(500, 300);
    browser.setSource(address("page.html"));
    EXPECT_TRUE(browser.grab().save(QString(MORVANE_BUILD_DIR) + "/pictures_refused.png"));

    const QString text = browser.toPlainText();
    EXPECT_EQ(text.count(u"The chord editor"), 1) << text.toStdString();
    EXPECT_EQ(text.count(u"The New dialog"), 1) << text.toStdString();
    EXPECT_FALSE(text.contains(u"A picture shown")) << text.toStdString();
    // A word longer than a page's words is broken where it reaches their
    // length.
    EXPECT_TRUE(text.contains(QString(" %1 %2").arg(QString(64, 'w'), QString(36, 'w')))) << text.toStdString();
    EXPECT_LT(text.indexOf(u"Before"), text.indexOf(u"The chord editor"));
    EXPECT_LT(text.indexOf(u"The chord editor"), text.indexOf(u"after"));
    // Shown as text, right after the icon.
    const QTextCursor alternative = browser.document()->find("The chord editor");
    ASSERT_FALSE(alternative.isNull());
    EXPECT_FALSE(alternative.charFormat().isImageFormat());
    // The format of the character before the space, the picture's.
    QTextCursor icon(browser.document());
    icon.setPosition(alternative.selectionStart() - 1);
    ASSERT_TRUE(icon.charFormat().isImageFormat());
    EXPECT_EQ(icon.charFormat().toImageFormat().name(), "broken.png");
    const QPixmap shown =
        browser.document()->resource(QTextDocument::ImageResource, address("broken.png")).value<QPixmap>();
    EXPECT_TRUE(shown.toImage() == browser.style()->standardIcon(QStyle::SP_FileIcon).pixmap(16, 16).toImage());

    const std::string pageAddress = address("page.html").toString().toStdString();
    const std::string noPng = "no PNG file: its first 8 bytes are not PNG's signature";
    const std::string noFile = "it is no regular file of at most 524288 bytes that can be read";
    EXPECT_EQ(LinesHolding(said, pageAddress + ": the picture " + address("broken.png").toString().toStdString()
                                     + " is not shown: " + noPng + "."),
              1)
        << said;
    EXPECT_EQ(LinesHolding(said, pageAddress + ": the picture " + address("missing.png").toString().toStdString()
                                     + " is not shown: " + noFile + "."),
              1)
        << said;
    // The page gives the rule after each icon, after the alternative text
    // when there is one.
    EXPECT_TRUE(text.contains(QString::fromStdString("The chord editor (not shown: " + noPng + ")")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromStdString("The New dialog (not shown: " + noFile + ")")))
        << text.toStdString();
    EXPECT_EQ(text.count(QString::fromStdString("(not shown: " + noFile + ")")), 3) << text.toStdString();
    EXPECT_EQ(LinesHolding(said, "is not shown"), 2) << said;
}

// The page that tells that a page cannot be shown writes the page's address
// in the characters that a page may hold: each other character as its UTF-8
// bytes in percent-encoding. A character that no installed font draws would
// send Qt through every font that the system knows.
TEST(WebBrowser, APageNotFoundWritesItsAddressInTheCharactersOfPages)
{
    // Six letters of each of 16 scripts that no installed font draws.
    std::string uncovered;
    std::string encoded;
    for (const char32_t script : {0x1200, 0x0B85, 0x1780, 0x0F40, 0xA000, 0x1820, 0x13A0, 0x0D85, 0x1000, 0x0A85,
                                  0x0C05, 0x0C85, 0x0D05, 0x0985, 0x0A05, 0x0905})
        for (char32_t letter = script; letter < script + 6; ++letter) {
            const QByteArray bytes = QString::fromUcs4(&letter, 1).toUtf8();
            uncovered += bytes.toStdString();
            for (const char byte : bytes) {
                char hex[4];
                std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(byte));
                encoded += hex;
            }
        }
    TWebBrowser browser(nullptr);
    Show(browser, GetProgramDir() + "Seiten " + uncovered + "/caf\u00e9.html");
    EXPECT_EQ(Title(browser), "Page not found");
    const QString text = browser.toPlainText();
    EXPECT_TRUE(text.contains(QString::fromStdString(GetProgramDir() + "Seiten " + encoded + "/caf\u00e9.html")))
        << text.toStdString();
    int outside = 0;
    for (const char32_t c : text.toUcs4())
        outside += !PageCheck::IsRepertoireCharacter(c);
    EXPECT_EQ(outside, 0) << text.toStdString();
}

// Whether every byte of the text is a printable ASCII character or a line
// feed: what a terminal shows as itself.
bool PrintableAscii(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c == '\n' || (c >= 0x20 && c < 0x7f); });
}

// The lines on stderr for the author of a page write its address and those
// that it names in ASCII, each other character as its UTF-8 bytes in
// percent-encoding: a character that turns the text's direction, a control
// character or an invisible one in a name reaches the terminal as its code,
// never as itself.
TEST(WebBrowser, TheLinesForAPagesAuthorWriteAddressesInAscii)
{
    const struct
    {
        const char* what;
        // The name, as the page writes it and as the line writes it.
        std::string name;
        std::string written;
    } names[] = {
        {"a right-to-left override", "p%E2%80%AEgnp.exe", "p%E2%80%AEgnp.exe"},
        {"a control character of the C1 set", "x%C2%9B2Jy.png", "x%C2%9B2Jy.png"},
        {"a byte order mark", "%EF%BB%BFz.png", "%EF%BB%BFz.png"},
        {"an escape", "%1B%5B2Jw.png", "%1B%5B2Jw.png"},
    };
    TPageFolder folder;
    const std::string pageName = "p\u202eage.html";
    const std::string pageWritten =
        QUrl::fromLocalFile(QString::fromStdString(folder.path.string())).toString().toStdString()
        + "/p%E2%80%AEage.html";
    for (const auto& test : names) {
        SCOPED_TRACE(test.what);
        const std::string page = folder.Page(pageName, "Names", "", "<p><img src=\"" + test.name + "\"></p>");
        TWebBrowser browser(nullptr);
        TCapturedStderr captured;
        Show(browser, page);
        const std::string said = captured.Text();
        EXPECT_TRUE(PrintableAscii(said)) << said;
        EXPECT_EQ(LinesHolding(said, pageWritten + ": the picture " + pageWritten.substr(0, pageWritten.rfind('/') + 1)
                                         + test.written + " is not shown: "),
                  1)
            << said;
    }
}

// A link that leads to no page that can be read is named on stderr when it
// is followed, with the page that holds it, as a picture that is not shown
// is; a link to a page that shows says nothing, one to a refused page only
// that the page is refused, and a page that is not found when the program
// shows it, not by a link, nothing.
TEST(WebBrowser, ABrokenLinkIsNamedOnStderrWhenFollowed)
{
    TPageFolder folder;
    folder.Page("good.html", "Good", "", "<p>Good</p>");
    folder.Page("refused.html", "Refused", "", "<div>x</div>");
    const std::string page =
        folder.Page("page.html", "Links", "",
                    "<p><a href=\"good.html\">to a good page</a></p><p><a href=\"missing%E2%80%AE.html\">to a "
                    "missing page</a></p><p><a href=\"refused.html\">to a refused page</a></p><p><a "
                    "href=\"#end\">to the end</a></p><p><a name=\"end\">End</a></p>");
    const std::string pageAddress = QUrl::fromLocalFile(QString::fromStdString(page)).toString().toStdString();
    const std::string folderAddress = pageAddress.substr(0, pageAddress.rfind('/') + 1);
    const struct
    {
        const char* link;
        std::string title;
        // What stderr says, or nothing.
        std::string said;
    } links[] = {
        {"to a good page", "Good", ""},
        {"to a missing page", "Page not found",
         pageAddress + ": the link to " + folderAddress
             + "missing%E2%80%AE.html is broken: it is no regular file that can be read.\n"},
        {"to a refused page", "Page refused", "Page refused: " + folderAddress + "refused.html: "},
        {"to the end", "Links", ""},
    };
    TWebBrowser browser(nullptr);
    browser.resize(500, 400);
    browser.show();
    for (const auto& test : links) {
        SCOPED_TRACE(test.link);
        browser.Navigate(page);
        QTextCursor link = browser.document()->find(test.link);
        ASSERT_FALSE(link.isNull());
        link.setPosition(link.selectionStart() + 2);
        const QPoint at = browser.cursorRect(link).center();
        TCapturedStderr captured;
        QTest::mouseClick(browser.viewport(), Qt::LeftButton, Qt::NoModifier, at);
        const std::string said = captured.Text();
        EXPECT_EQ(Title(browser), test.title);
        EXPECT_EQ(said.substr(0, test.said.size()), test.said) << said;
        EXPECT_EQ(said.empty(), test.said.empty()) << said;
        // Shown again, not by a link: nothing more.
        TCapturedStderr again;
        browser.reload();
        EXPECT_EQ(again.Text().find("link"), std::string::npos);
    }
}
} // namespace
