// Checks of the page files themselves, as the program folder holds them.
#include <gtest/gtest.h>

#include <QImageReader>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "help/pagecheck.h"
#include "helppages.h"
#include "model/messagebundle.h"
#include "platform/programdir.h"
#include "support/files.h"
#include "views/temppanel.h"

namespace {
namespace fs = std::filesystem;

// Targets of href and src attributes, without their #fragment.
std::vector<std::string> LinkTargets(const std::string& html)
{
    static const std::regex attribute(R"re((href|src)\s*=\s*"([^"]*)")re", std::regex::icase);
    std::vector<std::string> targets;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), attribute); it != std::sregex_iterator(); ++it) {
        std::string target = (*it)[2];
        target = target.substr(0, target.find('#'));
        targets.push_back(target);
    }
    return targets;
}

std::vector<fs::path> PagesIn(const std::string& folder)
{
    std::vector<fs::path> pages;
    for (const auto& entry : fs::directory_iterator(GetProgramDir() + folder))
        if (entry.path().extension() == ".html")
            pages.push_back(entry.path());
    return pages;
}

// Links between pages and to the stylesheet lead to files that are there;
// no page points outside the program folder.
TEST(HelpPages, EveryLinkLeadsToAFileOfTheFolder)
{
    for (const char* folder : {"manual/", "dynamichelp/"})
        for (const fs::path& page : PagesIn(folder)) {
            SCOPED_TRACE(page.string());
            const std::string html = ReadFile(page);
            EXPECT_NE(html.find("<title>"), std::string::npos);
            for (const std::string& target : LinkTargets(html)) {
                if (target.empty())
                    continue;
                EXPECT_EQ(target.find(':'), std::string::npos) << target;
                EXPECT_TRUE(fs::is_regular_file(page.parent_path() / target)) << target;
            }
        }
}

// Every page that the program ships passes the viewer's page check, read
// with its style sheets; every style sheet it ships is read so, by some
// page. So what the check allows holds what the manual is written in.
TEST(HelpPages, EveryPageAndStyleSheetOfTheProgramPassesThePageCheck)
{
    std::set<fs::path> styleSheets;
    for (const char* folder : {"manual/", "dynamichelp/"}) {
        for (const auto& entry : fs::directory_iterator(GetProgramDir() + folder))
            if (entry.path().extension() == ".css")
                styleSheets.insert(entry.path());
        for (const fs::path& page : PagesIn(folder)) {
            SCOPED_TRACE(page.string());
            int read = 0;
            const auto styleSheet = [&](const QUrl& address) {
                const fs::path path = address.toLocalFile().toStdString();
                const std::string bytes = ReadFile(path);
                EXPECT_NE(bytes, "") << path;
                styleSheets.erase(path);
                ++read;
                return QByteArray::fromStdString(bytes);
            };
            EXPECT_TRUE(
                ShowablePage(ReadFile(page), QUrl::fromLocalFile(QString::fromStdString(page.string())), styleSheet));
            EXPECT_EQ(read, 1);
        }
    }
    EXPECT_EQ(styleSheets, std::set<fs::path>());
}

// The repertoire of characters that the page check allows is that of the
// program's pages: every Unicode block of it holds a character that some
// page shows, and it holds no character of another block.
TEST(HelpPages, TheRepertoireOfThePageCheckIsTheBlocksThatThePagesUse)
{
    struct TBlock
    {
        const char* name;
        char32_t first;
        char32_t last;
        bool used = false;
    };
    TBlock blocks[] = {
        {"Basic Latin", 0x0000, 0x007f},           {"Latin-1 Supplement", 0x0080, 0x00ff},
        {"General Punctuation", 0x2000, 0x206f},   {"Mathematical Operators", 0x2200, 0x22ff},
        {"Miscellaneous Symbols", 0x2600, 0x26ff},
    };
    const auto blockOf = [&](char32_t c) -> TBlock* {
        for (TBlock& block : blocks)
            if (c >= block.first && c <= block.last)
                return &block;
        return nullptr;
    };
    for (const char* folder : {"manual/", "dynamichelp/"})
        for (const fs::path& page : PagesIn(folder)) {
            SCOPED_TRACE(page.string());
            QTextDocument document;
            document.setHtml(QString::fromStdString(ReadFile(page)));
            QString shown = document.metaInformation(QTextDocument::DocumentTitle);
            for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
                shown += block.text();
            for (const char32_t c : shown.toUcs4())
                if (c != QChar::ObjectReplacementCharacter) {
                    TBlock* block = blockOf(c);
                    ASSERT_NE(block, nullptr) << std::hex << static_cast<unsigned>(c);
                    block->used = true;
                }
        }
    for (const TBlock& block : blocks)
        EXPECT_TRUE(block.used) << block.name;
    for (char32_t c = 0; c <= 0x10ffff; ++c)
        if (PageCheck::IsRepertoireCharacter(c)) {
            EXPECT_NE(blockOf(c), nullptr) << std::hex << static_cast<unsigned>(c);
        }
}

// The table of contents reaches every page of the manual, and every page
// offers the way back to it.
TEST(HelpPages, TheTableOfContentsLinksEveryManualPage)
{
    const std::string manual = GetProgramDir() + "manual/";
    std::set<std::string> linked;
    for (const std::string& target : LinkTargets(ReadFile(manual + "table_of_contents.html")))
        linked.insert(target);
    for (const TTopicPage& topic : MANUAL_TOPICS) {
        SCOPED_TRACE(topic.page);
        if (std::string(topic.page) != "table_of_contents.html") {
            EXPECT_TRUE(linked.count(topic.page));
        }
        const std::vector<std::string> targets = LinkTargets(ReadFile(manual + topic.page));
        EXPECT_NE(std::find(targets.begin(), targets.end(), "manual.css"), targets.end());
        EXPECT_NE(std::find(targets.begin(), targets.end(), "table_of_contents.html"), targets.end());
    }
}

// The pictures of the manual show at their own size: no page gives a picture
// a width or height below the picture's own (the program's pictures are full
// of small labels that smear when scaled down), nor sizes it by percent or
// by style.
TEST(HelpPages, NoManualPageScalesAPictureBelowItsOwnSize)
{
    static const std::regex image(R"re(<img\b[^>]*>)re", std::regex::icase);
    static const std::regex attribute(R"re(\b(src|width|height|style)\s*=\s*"([^"]*)")re", std::regex::icase);
    int pictures = 0;
    for (const fs::path& page : PagesIn("manual/")) {
        const std::string html = ReadFile(page);
        for (auto tag = std::sregex_iterator(html.begin(), html.end(), image); tag != std::sregex_iterator(); ++tag) {
            const std::string text = tag->str();
            SCOPED_TRACE(page.filename().string() + ": " + text);
            std::map<std::string, std::string> attributes;
            for (auto it = std::sregex_iterator(text.begin(), text.end(), attribute); it != std::sregex_iterator();
                 ++it) {
                std::string name = (*it)[1];
                std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
                attributes[name] = (*it)[2];
            }
            const fs::path picture = page.parent_path() / attributes["src"];
            const QSize own = QImageReader(QString::fromStdString(picture.string())).size();
            ASSERT_TRUE(own.isValid());
            ++pictures;
            EXPECT_EQ(attributes.count("style"), 0u);
            const struct
            {
                const char* name;
                int own;
            } sides[] = {{"width", own.width()}, {"height", own.height()}};
            for (const auto& side : sides) {
                if (attributes.count(side.name) == 0)
                    continue;
                const std::string& value = attributes[side.name];
                ASSERT_TRUE(std::regex_match(value, std::regex("[0-9]+"))) << side.name << "=" << value;
                EXPECT_GE(std::stoi(value), side.own) << side.name;
            }
        }
    }
    EXPECT_GE(pictures, 5);
}
} // namespace

// What the manual says of the tempo number is what plays: a quarter note
// lasts 8 x (200 - number) milliseconds. The tempo table gives each name the
// number the tempo panel gives it and the quarter notes a minute that number
// plays (rounded); every "N plays M quarter notes a minute" holds, and no
// page counts the numbers 50 to 150 as beats a minute.
TEST(HelpPages, TheManualDescribesTheTempoNumberAsItPlays)
{
    const auto quartersPerMinute = [](int number) { return std::lround(60000.0 / (8.0 * (200 - number))); };
    const auto flat = [](const fs::path& page) {
        return std::regex_replace(ReadFile(page), std::regex(R"(\s+)"), " ");
    };

    const std::string table = flat(GetProgramDir() + "manual/new_dialog.html");
    static const std::regex row(R"(<tr><td>([A-Za-z]+)</td><td>(\d+)</td><td>(\d+)</td></tr>)");
    TEngMessageBundle bundle;
    const std::vector<std::string> names = bundle.GetList("temp group");
    std::set<std::string> named;
    for (auto it = std::sregex_iterator(table.begin(), table.end(), row); it != std::sregex_iterator(); ++it) {
        const std::string name = (*it)[1];
        const int number = std::stoi((*it)[2]);
        SCOPED_TRACE(name);
        const auto item = std::find(names.begin(), names.end(), name);
        ASSERT_NE(item, names.end());
        EXPECT_EQ(TTempPanel::NameItemToTempo(static_cast<int>(item - names.begin())), number);
        EXPECT_EQ(std::stol((*it)[3]), quartersPerMinute(number));
        named.insert(name);
    }
    EXPECT_EQ(named.size(), names.size());

    static const std::regex claim(R"((\d+) plays (\d+) quarter notes a minute)");
    static const std::regex beats(R"(50 to 150\)? beats a minute|beats a minute \(50 to 150)");
    int claims = 0;
    for (const fs::path& page : PagesIn("manual/")) {
        SCOPED_TRACE(page.string());
        const std::string text = flat(page);
        EXPECT_FALSE(std::regex_search(text, beats));
        for (auto it = std::sregex_iterator(text.begin(), text.end(), claim); it != std::sregex_iterator();
             ++it, ++claims)
            EXPECT_EQ(std::stol((*it)[2]), quartersPerMinute(std::stoi((*it)[1]))) << (*it)[0];
    }
    EXPECT_GE(claims, 2);
}
