#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/textfile.h"
#include "support/filesizelimit.h"
#include "support/files.h"

namespace {

// What the process asks of the system while a save runs, seen through the
// two calls below, which stand in for the C library's in this test program.
struct TCallWatch
{
    std::atomic<bool> watching{false};
    std::atomic<int> maskChanges{0};
    std::mutex mutex;
    // Each synchronised folder, with the target's content at that moment.
    std::vector<std::pair<std::string, std::string>> syncedFolders;
    std::string target;
};

TCallWatch& Watch()
{
    static TCallWatch watch;
    return watch;
}


} // namespace

// The file-mode mask is shared by every thread of the process.
extern "C" mode_t umask(mode_t mask)
{
    if (Watch().watching)
        ++Watch().maskChanges;
    return static_cast<mode_t>(syscall(SYS_umask, mask));
}

extern "C" int fsync(int fd)
{
    struct stat status{};
    if (Watch().watching && ::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
        char path[4096] = {};
        const ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path - 1);
        std::lock_guard lock(Watch().mutex);
        Watch().syncedFolders.emplace_back(std::string(path, length > 0 ? static_cast<std::size_t>(length) : 0),
                                           ReadFile(Watch().target));
    }
    return static_cast<int>(syscall(SYS_fsync, fd));
}

namespace {

// Watches the calls while it lives.
class TWatchedSave
{
public:
    explicit TWatchedSave(const std::filesystem::path& target)
    {
        Watch().maskChanges = 0;
        Watch().syncedFolders.clear();
        Watch().target = target.string();
        Watch().watching = true;
    }
    ~TWatchedSave() { Watch().watching = false; }
};

// A process id that no process has: a child that has ended and been reaped.
pid_t EndedProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

std::filesystem::perms Mode(const std::filesystem::path& path)
{
    return std::filesystem::status(path).permissions();
}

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
        folder = std::filesystem::temp_directory_path() /
                 ("morvane_text_file_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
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
    EXPECT_EQ(ReadFile(path), "<A>\r\n    <B/>\r\n</A>");
    EXPECT_EQ(ToCrLf("x\r\ny\n"), "x\r\ny\r\n");
}

TEST_F(TextFileTest, ReplacesTheTargetAndLeavesNoTemporaryFile)
{
    auto path = folder / "doc.ptt";
    ASSERT_TRUE(SaveTextFileAtomically(path.string(), "old"));
    ASSERT_TRUE(SaveTextFileAtomically(path.string(), "new"));
    EXPECT_EQ(ReadFile(path), "new");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
}

TEST_F(TextFileTest, AFailedSaveReportsFailureAndKeepsThePreviousFile)
{
    EXPECT_FALSE(SaveTextFileAtomically((folder / "missing" / "doc.ptt").string(), "x"));

    // A target that is a folder cannot be replaced by a file.
    auto blocked = folder / "blocked";
    std::filesystem::create_directories(blocked / "inner");
    EXPECT_FALSE(SaveTextFileAtomically(blocked.string(), "x"));
    EXPECT_TRUE(std::filesystem::is_directory(blocked / "inner"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
}

TEST_F(TextFileTest, AFullDiskFailsTheSaveAndKeepsThePreviousFile)
{
    const auto path = folder / "doc.ptt";
    ASSERT_TRUE(SaveTextFileAtomically(path.string(), "previous"));
    {
        TFileSizeLimit limit(4096);
        ASSERT_TRUE(limit.IsApplied());
        EXPECT_FALSE(SaveFileAtomically(path.string(), std::string(64 * 1024, 'x')));
    }
    EXPECT_EQ(ReadFile(path), "previous");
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
        std::filesystem::remove(path);
        { std::ofstream(path, std::ios::binary) << "previous\r\n"; }
        std::filesystem::permissions(path, mode);
        EXPECT_FALSE(SaveTextFileAtomically(path.string(), "new"));
        EXPECT_EQ(ReadFile(path), "previous\r\n");
        EXPECT_EQ(Mode(path), mode);
        EXPECT_EQ(EntriesIn(folder), 1u) << "no temporary file left";
    }
}

TEST_F(TextFileTest, AReplacedFileKeepsItsPermissionBitsAndANewOneGetsTheUsualOnes)
{
    using std::filesystem::perms;
    const perms modes[] = {perms::owner_read | perms::owner_write,
                           perms::owner_read | perms::owner_write | perms::group_read,
                           perms::owner_all | perms::group_read | perms::group_write | perms::others_read};
    for (perms mode : modes) {
        SCOPED_TRACE(static_cast<int>(mode));
        const auto path = folder / "kept.ptt";
        { std::ofstream(path, std::ios::binary) << "previous"; }
        std::filesystem::permissions(path, mode);
        ASSERT_TRUE(SaveTextFileAtomically(path.string(), "new"));
        EXPECT_EQ(ReadFile(path), "new");
        EXPECT_EQ(Mode(path), mode);
    }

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
    const Case cases[] = {
        {"a relative link", folder / "relative.ptt", "real/doc.ptt", file},
        {"an absolute link", folder / "absolute.ptt", file, file},
        {"a link to a link", folder / "second.ptt", "relative.ptt", file},
        {"a link to a file not there yet", folder / "dangling.ptt", "real/new.ptt", folder / "real" / "new.ptt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::create_symlink(c.pointsTo, c.link);
        ASSERT_TRUE(SaveTextFileAtomically(c.link.string(), c.what));
        EXPECT_TRUE(std::filesystem::is_symlink(c.link));
        EXPECT_EQ(std::filesystem::read_symlink(c.link), c.pointsTo);
        EXPECT_EQ(ReadFile(c.file), c.what);
    }
    EXPECT_EQ(EntriesIn(folder / "real"), 2u) << "no temporary file left";
}

// A save killed half-way leaves its temporary file; the next save into the
// folder removes such files of saves that ended, and nothing else.
TEST_F(TextFileTest, TheNextSaveIntoTheFolderRemovesTheTemporaryFilesOfEndedSaves)
{
    const std::string ended = std::to_string(EndedProcess());
    const std::string running = std::to_string(::getppid());
    const std::vector<std::string> stale = {".doc.ptt." + ended + ".Ab12Cd", ".config.xml." + ended + ".q9Z0aa"};
    const std::vector<std::string> kept = {
        ".doc.ptt." + running + ".Ab12Cd",     // a save of a running process
        ".doc.ptt." + ended + ".Ab12C",        // not the pattern: five letters
        ".doc.ptt." + ended + ".Ab-2Cd",       // not the pattern: a sign
        ".doc.ptt.x" + ended + ".Ab12Cd",      // not the pattern: no number
        "doc.ptt." + ended + ".Ab12Cd",        // not hidden
        "." + ended + ".Ab12Cd",               // no name
        "notes.txt",
    };
    for (const std::string& name : stale)
        std::ofstream(folder / name) << "half";
    for (const std::string& name : kept)
        std::ofstream(folder / name) << "other";
    const std::string link = ".link.ptt." + ended + ".Ab12Cd";
    const std::string subfolder = ".sub.ptt." + ended + ".Ab12Cd";
    std::filesystem::create_symlink("notes.txt", folder / link);
    std::filesystem::create_directory(folder / subfolder);

    ASSERT_TRUE(SaveTextFileAtomically((folder / "doc.ptt").string(), "new"));
    EXPECT_EQ(ReadFile(folder / "doc.ptt"), "new");
    for (const std::string& name : stale)
        EXPECT_FALSE(std::filesystem::exists(folder / name)) << name;
    for (const std::string& name : kept)
        EXPECT_EQ(ReadFile(folder / name), "other") << name;
    EXPECT_TRUE(std::filesystem::is_symlink(folder / link));
    EXPECT_TRUE(std::filesystem::is_directory(folder / subfolder));
    EXPECT_EQ(EntriesIn(folder), kept.size() + 3);
}

// Other threads create files meanwhile: the save never changes the
// process's file-mode mask, and a new file still gets the usual rights.
TEST_F(TextFileTest, TheSaveLeavesTheFileModeMaskAlone)
{
    const mode_t mask = ::umask(027);
    const auto path = folder / "fresh.ptt";
    {
        TWatchedSave watch(path);
        ASSERT_TRUE(SaveTextFileAtomically(path.string(), "new"));
        ASSERT_TRUE(SaveTextFileAtomically(path.string(), "newer"));
        EXPECT_EQ(Watch().maskChanges, 0);
    }
    ::umask(mask);
    using std::filesystem::perms;
    EXPECT_EQ(Mode(path), perms::owner_read | perms::owner_write | perms::group_read);
}

// The folder is synchronised once the new file has its name, so that a
// crash right after the save keeps the new file under that name.
TEST_F(TextFileTest, TheFolderIsSynchronisedAfterTheRename)
{
    const auto path = folder / "doc.ptt";
    ASSERT_TRUE(SaveTextFileAtomically(path.string(), "old"));
    TWatchedSave watch(path);
    ASSERT_TRUE(SaveTextFileAtomically(path.string(), "new"));
    std::lock_guard lock(Watch().mutex);
    const std::pair<std::string, std::string> renamed{std::filesystem::canonical(folder).string(), "new"};
    EXPECT_NE(std::find(Watch().syncedFolders.begin(), Watch().syncedFolders.end(), renamed),
              Watch().syncedFolders.end());
}
