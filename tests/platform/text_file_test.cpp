/*
 * Saves files into a real folder and checks the bytes on disk, the old file's survival when a save
 * fails, and the handling of permission bits and symbolic links. The fixture gives each test an
 * empty folder of its own, so counting its entries afterwards reveals a temporary file left
 * behind. Files are read back in binary mode, so carriage returns are compared exactly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "platform/text_file.h"
#include "support/file_size_limit.h"

namespace {

std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

std::filesystem::perms Mode(const std::filesystem::path& path)
{
    return std::filesystem::status(path).permissions();
}

// Counts direct children only: a subfolder is one entry, whatever it holds.
std::size_t EntriesIn(const std::filesystem::path& folder)
{
    return static_cast<std::size_t>(
        std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()));
}

class TextFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps simultaneous runs apart and the test's name keeps the tests of one
        // run apart.
        folder = std::filesystem::temp_directory_path() /
                 ("morvane_text_file_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a run that died before TearDown may have left a folder of
        // this name.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
};

} // namespace

TEST_F(TextFileTest, WritesEveryLineFeedAsCrLf)
{
    auto path = folder / "a.xml";
    ASSERT_TRUE(SaveTextFileAtomically(path.string(), "<A>\n    <B/>\n</A>"));
    EXPECT_EQ(ReadAll(path), "<A>\r\n    <B/>\r\n</A>");
    // A line feed that already follows a carriage return gains no second one; only the last line
    // feed changes here.
    EXPECT_EQ(ToCrLf("x\r\ny\n"), "x\r\ny\r\n");
}

TEST_F(TextFileTest, ReplacesTheTargetAndLeavesNoTemporaryFile)
{
    auto path = folder / "doc.ptt";
    ASSERT_TRUE(SaveTextFileAtomically(path.string(), "old"));
    ASSERT_TRUE(SaveTextFileAtomically(path.string(), "new"));
    EXPECT_EQ(ReadAll(path), "new");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
}

TEST_F(TextFileTest, AFailedSaveReportsFailureAndKeepsThePreviousFile)
{
    EXPECT_FALSE(SaveTextFileAtomically((folder / "missing" / "doc.ptt").string(), "x"));

    // A target that is a folder cannot be replaced by a file.
    auto blocked = folder / "blocked";
    // The inner folder keeps the target from being empty, so even a plain remove could not clear
    // it away, and it shows below that the contents survived.
    std::filesystem::create_directories(blocked / "inner");
    EXPECT_FALSE(SaveTextFileAtomically(blocked.string(), "x"));
    EXPECT_TRUE(std::filesystem::is_directory(blocked / "inner"));
    // The one entry is "blocked": neither save left a temporary file, and the first did not create
    // "missing".
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
}

TEST_F(TextFileTest, AFullDiskFailsTheSaveAndKeepsThePreviousFile)
{
    const auto path = folder / "doc.ptt";
    ASSERT_TRUE(SaveTextFileAtomically(path.string(), "previous"));
    {
        TFileSizeLimit limit(4096);
        ASSERT_TRUE(limit.IsApplied());
        // The content is 65536 bytes against a limit of 4096, so the save fails on its size, while
        // the target itself is an ordinary file that was replaceable a moment ago.
        EXPECT_FALSE(SaveFileAtomically(path.string(), std::string(64 * 1024, 'x')));
    }
    EXPECT_EQ(ReadAll(path), "previous");
    EXPECT_EQ(EntriesIn(folder), 1u) << "no temporary file left";
}

TEST_F(TextFileTest, AReadOnlyTargetStaysAsItWas)
{
    // Tests may run as root, whom the system lets write anything: the save
    // must look at the write bits itself.
    using std::filesystem::perms;
    for (perms mode : {perms::owner_read | perms::group_read | perms::others_read, perms::none}) {
        SCOPED_TRACE(static_cast<int>(mode));
        const auto path = folder / "locked.ptt";
        // The round before left a file without write bits, which an ordinary user could not open
        // for writing again. Removing it needs write access to the folder only.
        std::filesystem::remove(path);
        { std::ofstream(path, std::ios::binary) << "previous\r\n"; }
        std::filesystem::permissions(path, mode);
        EXPECT_FALSE(SaveTextFileAtomically(path.string(), "new"));
        EXPECT_EQ(ReadAll(path), "previous\r\n");
        EXPECT_EQ(Mode(path), mode);
        EXPECT_EQ(EntriesIn(folder), 1u) << "no temporary file left";
    }
}

TEST_F(TextFileTest, AReplacedFileKeepsItsPermissionBitsAndANewOneGetsTheUsualOnes)
{
    using std::filesystem::perms;
    // In octal 600, 640 and 764. Under the common mask 022 a new file gets 644, which is none of
    // these, so a save that did not carry the bits over would show. Each keeps the owner's write
    // bit, without which the save would be refused.
    const perms modes[] = {perms::owner_read | perms::owner_write,
                           perms::owner_read | perms::owner_write | perms::group_read,
                           perms::owner_all | perms::group_read | perms::group_write | perms::others_read};
    for (perms mode : modes) {
        SCOPED_TRACE(static_cast<int>(mode));
        const auto path = folder / "kept.ptt";
        { std::ofstream(path, std::ios::binary) << "previous"; }
        std::filesystem::permissions(path, mode);
        ASSERT_TRUE(SaveTextFileAtomically(path.string(), "new"));
        EXPECT_EQ(ReadAll(path), "new");
        EXPECT_EQ(Mode(path), mode);
    }

    // The mask belongs to the process and comes from whoever started the tests. Fixing it at 022
    // makes the expected mode certain: 666 without the bits of 022 is 644.
    const mode_t mask = ::umask(022);
    const auto fresh = folder / "fresh.ptt";
    ASSERT_TRUE(SaveTextFileAtomically(fresh.string(), "new"));
    ::umask(mask);
    EXPECT_EQ(Mode(fresh), perms::owner_read | perms::owner_write | perms::group_read | perms::others_read);
}

TEST_F(TextFileTest, ASymbolicLinkIsFollowedAndStays)
{
    std::filesystem::create_directories(folder / "real");
    const auto file = folder / "real" / "doc.ptt";
    { std::ofstream(file, std::ios::binary) << "previous"; }
    struct Case
    {
        const char* what;
        std::filesystem::path link;
        std::filesystem::path pointsTo;
        std::filesystem::path file;
    };
    // The order matters: "second.ptt" points to "relative.ptt", which the first case creates. A
    // relative target is resolved from the folder holding the link, not from the working
    // directory.
    const Case cases[] = {
        {"a relative link", folder / "relative.ptt", "real/doc.ptt", file},
        {"an absolute link", folder / "absolute.ptt", file, file},
        {"a link to a link", folder / "second.ptt", "relative.ptt", file},
        {"a link to a file not there yet", folder / "dangling.ptt", "real/new.ptt", folder / "real" / "new.ptt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::create_symlink(c.pointsTo, c.link);
        // The case's own description is the content, so what an earlier case wrote to the same
        // file cannot pass for this save.
        ASSERT_TRUE(SaveTextFileAtomically(c.link.string(), c.what));
        // Renaming a temporary file onto the link's own path would put a regular file in its place
        // and leave the real file with its old content.
        EXPECT_TRUE(std::filesystem::is_symlink(c.link));
        EXPECT_EQ(std::filesystem::read_symlink(c.link), c.pointsTo);
        EXPECT_EQ(ReadAll(c.file), c.what);
    }
    // The two are "doc.ptt" and "new.ptt", the latter created through the dangling link.
    EXPECT_EQ(EntriesIn(folder / "real"), 2u) << "no temporary file left";
}
