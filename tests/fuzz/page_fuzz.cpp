// Fuzz target of the manual viewer's page check: the bytes are a page and,
// after the first form feed (a character that no page shown holds), its
// style sheet, written as a page of a new name and style.css into a folder
// of their own. The folder holds pictures that a page may name (WritePictures):
// the program's own, and pictures of the most pixels that a page decodes,
// shown or refused early or late.
// The viewer of the manual window and the one of the demonstration overlay
// show the page as the program does: read through the check, laid out at
// their widths and drawn, at the top and at the end. Whatever the bytes,
// that takes less than PAGE_LIMIT of processor time (the fonts loaded
// first); a slower input aborts the run.

#include <QApplication>
#include <QScrollBar>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <unistd.h>

#include "help/helpform.h"
#include "help/pagecheck.h"
#include "help/picture.h"
#include "help/pngcheck.h"
#include "help/pngfiles.h"
#include "help/theoryform.h"
#include "help/webbrowser.h"
#include "inputtime.h"

namespace {
namespace fs = std::filesystem;

// The processor time that showing one page may take, in seconds. Under
// AddressSanitizer Qt's layout takes 5 to 10 times as long as in a release
// build, and longer on a busy machine: run as here on two busy cores, the
// program's own pages took up to 0.16 s and the slowest pages at the bounds
// 0.31 s, with the rest of the machine loaded too up to 0.34 s and 0.57 s
// (in a release build 0.04 s and 0.06 s). A third of the limit stays above
// each.
constexpr double PAGE_LIMIT = MORVANE_INPUT_SECONDS;

struct TViewers
{
    fs::path folder;
    std::unique_ptr<QApplication> application;
    std::unique_ptr<TTheoryForm> manual;
    std::unique_ptr<TWebBrowser> overlay;
    // Each page gets a name of its own: the viewer does not read again the
    // page that it shows.
    long long pages = 0;
};
TViewers* viewers = nullptr;

void RemoveFolder()
{
    std::error_code ignored;
    fs::remove_all(viewers->folder, ignored);
}

void WriteFile(const fs::path& path, std::string_view bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<long>(bytes.size()));
}

// Writes the pictures that a page may name into the folder:
// - pictures/*.png: the program's own, as its pages name them;
// - largest.png: the slowest picture found that a page shows (help/pngcheck.h):
//   1,536 x 1,024 pixels of red, green, blue and alpha, as many as a page
//   decodes, every row of Paeth's filter over random bytes, behind as many
//   empty blocks as the rows allow;
// - late.png: the same, its zlib check one bit wrong, refused only after its
//   last row has been decoded;
// - header.png: the same, interlaced, refused at its header;
// - blocks.png: the same header, its data more empty blocks than the rows
//   allow and no row, refused at the block past them, its pixels given back
//   to the page.
void WritePictures()
{
    fs::create_directories(viewers->folder / "pictures");
    std::error_code error;
    fs::copy(fs::path(MORVANE_PROGRAM_DIR) / "manual" / "pictures", viewers->folder / "pictures", error);
    if (error || fs::is_empty(viewers->folder / "pictures")) {
        std::fprintf(stderr, "The program's pictures are missing from %s/manual/pictures.\n", MORVANE_PROGRAM_DIR);
        std::abort();
    }
    std::mt19937 random(58);
    std::string row = "\x04";
    for (int byte = 0; byte < 1536 * 4; ++byte)
        row += static_cast<char>(random());
    std::string rows;
    for (int y = 0; y < 1024; ++y)
        rows += row;
    // The most empty blocks that the rows allow, and the most that leave the
    // picture shown.
    const auto mostBlocks = static_cast<int>(PngCheck::EXTRA_BLOCKS + rows.size() / PngCheck::ROW_BYTES_PER_BLOCK);
    std::string stream;
    for (int blocks = mostBlocks;; --blocks) {
        stream = ZlibAfterEmptyBlocks(rows, blocks);
        if (!DecodePicture(Png(1536, 1024, 8, 6, stream)).picture.isNull())
            break;
        if (blocks == 0) {
            std::fprintf(stderr, "The viewer does not show the largest picture.\n");
            std::abort();
        }
    }
    WriteFile(viewers->folder / "largest.png", Png(1536, 1024, 8, 6, stream));
    WriteFile(viewers->folder / "header.png", Png(1536, 1024, 8, 6, stream, "", 1));
    WriteFile(viewers->folder / "blocks.png", Png(1536, 1024, 8, 6, ZlibAfterEmptyBlocks("", mostBlocks + 1)));
    stream.back() ^= 1;
    WriteFile(viewers->folder / "late.png", Png(1536, 1024, 8, 6, stream));
}

// Shows the page, lays it out and draws it at its top and at its end.
void Show(TWebBrowser& browser, const std::string& page)
{
    browser.Navigate(page);
    browser.document()->size();
    browser.grab();
    browser.verticalScrollBar()->setValue(browser.verticalScrollBar()->maximum());
    browser.grab();
    browser.clearHistory();
}

// Shows in both viewers, before the inputs, letters of the repertoire in
// every size, weight and slant that a page may give them, in the three
// families of the program's fonts (help/pagecheck.h): the fonts are loaded
// once for the process, which is no input's work. Under AddressSanitizer
// the first page to use a font took up to 0.4 s more than the next.
void LoadFonts()
{
    std::string sheet = ".serif { font-family: serif; }\n";
    std::string body;
    const std::string letters = "Ag\u00e9\u2212";
    for (int points = PageCheck::MIN_FONT_POINTS; points <= PageCheck::MAX_FONT_POINTS; ++points) {
        const std::string size = std::to_string(points);
        sheet += ".s" + size + " { font-size: " + size + "pt; }\n";
        body += "<p class=\"s" + size + "\">";
        for (const char* family : {"<span>", "<span class=\"serif\">", "<tt>"})
            body += family + letters + " <b>" + letters + "</b> <i>" + letters + " <b>" + letters + "</b></i>"
                    + (family[1] == 't' ? "</tt> " : "</span> ");
        body += "</p>\n";
    }
    const fs::path page = viewers->folder / "fonts.html";
    WriteFile(page, "<html><head><title>Fonts</title><link rel=\"stylesheet\" type=\"text/css\" href=\"style.css\">"
                    "</head><body>\n"
                        + body + "</body></html>\n");
    WriteFile(viewers->folder / "style.css", sheet);
    for (TWebBrowser* browser : {viewers->manual->webBrowser, viewers->overlay.get()}) {
        Show(*browser, page.string());
        if (browser->documentTitle() != "Fonts")
            std::abort();
    }
}
} // namespace

// Fontconfig keeps what it reads of a font the first time a font is asked
// for, which LeakSanitizer takes for a leak of that input.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" const char* __lsan_default_options()
{
    return "print_suppressions=0";
}

// AddressSanitizer keeps 256 MB of freed blocks by default, which Qt's layout
// fills in a few pages and which would count as their memory.
extern "C" const char* __asan_default_options()
{
    return "quarantine_size_mb=16";
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The viewers tell a page's author on std::cerr why a page is refused,
    // as most inputs here are: that would bury what is reported on the
    // standard error.
    std::cerr.rdbuf(nullptr);
    static int argc = 1;
    static char name[] = "page_fuzz";
    static char* argv[] = {name, nullptr};
    viewers = new TViewers;
    viewers->folder = fs::temp_directory_path() / ("page_fuzz-" + std::to_string(::getpid()));
    fs::create_directories(viewers->folder);
    std::atexit(RemoveFolder);
    WritePictures();
    viewers->application = std::make_unique<QApplication>(argc, argv);
    viewers->manual = std::make_unique<TTheoryForm>(nullptr, nullptr);
    viewers->manual->show();
    viewers->overlay = std::make_unique<TWebBrowser>(nullptr);
    viewers->overlay->resize(HELP_OVERLAY_WIDTH, HELP_OVERLAY_HEIGHT);
    viewers->overlay->show();
    LoadFonts();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t split = bytes.find('\f');
    const fs::path last = viewers->folder / ("page" + std::to_string(viewers->pages) + ".html");
    const std::string page = (viewers->folder / ("page" + std::to_string(++viewers->pages) + ".html")).string();
    std::error_code ignored;
    fs::remove(last, ignored);
    WriteFile(page, bytes.substr(0, split));
    WriteFile(viewers->folder / "style.css", split == std::string_view::npos ? "" : bytes.substr(split + 1));

    const double start = ThreadSeconds();
    Show(*viewers->manual->webBrowser, page);
    Show(*viewers->overlay, page);
    FailIfSlow(start, "Showing the page", PAGE_LIMIT);
    return 0;
}
