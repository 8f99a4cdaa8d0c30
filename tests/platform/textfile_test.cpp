#include <gtest/gtest.h>

#include <algorithm>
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
#include "support/files.h"
#include "support/filesizelimit.h"

namespace {

// What the process asks of the system while a save runs, seen through the
// two calls below, which stand in for the C library's in this test program.
struct TCallWatch
{
    std::atomic<bool> watching{false};
    // Ends the process at the first synchronised file, as a save killed
    // half-way: its temporary file stays.
    std::atomic<bool> endAtFileSync{false};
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
    struct stat status
    {
    };
    if (Watch().endAtFileSync && ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode))
        ::_exit(0);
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
        folder = std::filesystem::temp_directory_path()
                 / ("morvane_text_file_" + std::to_string(::getpid()) + "_"
                    + ::testing::UnitTest::GetInstance()->current_test_info()->name());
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
        {
            std::ofstream(path, std::ios::binary) << "previous\r\n";
        }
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
        {
            std::ofstream(path, std::ios::binary) << "previous";
        }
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
    {
        std::ofstream(file, std::ios::binary) << "previous";
    }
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

// The temporary file that a save of the target leaves when its process ends
// half-way: the save runs in a child process that ends once the file is
// written. Its name, or the empty text when the save left no file.
std::string TemporaryFileOfAnEndedSave(const std::filesystem::path& target)
{
    const std::filesystem::path folder = target.parent_path();
    std::vector<std::string> before;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        before.push_back(entry.path().filename().string());
    const pid_t child = ::fork();
    if (child == 0) {
        Watch().endAtFileSync = true;
        SaveTextFileAtomically(target.string(), "half");
        ::_exit(1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    std::string left;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (std::find(before.begin(), before.end(), name) == before.end())
            left = name;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? left : std::string();
}

// A save killed half-way leaves its temporary file; the next save of the same
// target removes it. Every other file stays, however much it looks like one:
// the save removes only what a save of this program made for this target.
TEST_F(TextFileTest, TheNextSaveOfTheTargetRemovesOnlyItsOwnTemporaryFilesOfEndedSaves)
{
    const std::string stale = TemporaryFileOfAnEndedSave(folder / "doc.ptt");
    ASSERT_FALSE(stale.empty());
    ASSERT_EQ(ReadFile(folder / stale), "half");
    ASSERT_TRUE(stale.starts_with(".doc.ptt."));
    // The stale name with its process number and its six letters or digits
    // taken apart, to build the near misses.
    const std::size_t suffixDot = stale.rfind('.');
    const std::size_t processDot = stale.rfind('.', suffixDot - 1);
    const std::string head = stale.substr(0, processDot + 1);
    const std::string process = stale.substr(processDot + 1, suffixDot - processDot - 1);
    const std::string suffix = stale.substr(suffixDot + 1);
    ASSERT_EQ(suffix.size(), 6u);
    const std::string ended = std::to_string(EndedProcess());
    const std::string running = std::to_string(::getppid());
    const std::string other = ".notes.ptt" + head.substr(std::string(".doc.ptt").size());

    const std::vector<std::string> kept = {
        ".doc.ptt.2023.backup",                  // a user's backup of the target
        ".zshrc.2023.backup",                    // and of another file
        ".doc.ptt." + ended + ".Ab12Cd",         // no mark of this program
        ".doc.ptt." + process + "." + suffix,    // the stale name without the mark
        other + process + "." + suffix,          // another target's temporary file
        head + running + "." + suffix,           // a save of a running process
        head + process + "." + suffix.substr(1), // five letters
        head + process + "." + suffix + "x",     // seven letters
        head + process + ".Ab-2Cd",              // a sign among them
        head + process + "." + suffix + ".bak",  // more after them
        head + "x" + process + "." + suffix,     // no number
        head + "0" + process + "." + suffix,     // a number written otherwise
        head + "99999999999." + suffix,          // no process number at all
        head + "." + suffix,                     // an empty number
        stale.substr(1),                         // not hidden
        "." + stale,                             // one dot more
        ".Doc.ptt" + head.substr(std::string(".doc.ptt").size()) + process + "." + suffix, // other case
        "notes.txt",
    };
    for (const std::string& name : kept)
        std::ofstream(folder / name) << "user's";
    // Of the stale name's shape, but no regular file of this user.
    const std::string ended2 = std::to_string(EndedProcess());
    const std::string link = head + ended2 + ".Lnk000";
    const std::string subfolder = head + ended2 + ".Dir000";
    const std::string foreign = head + ended2 + ".Usr000";
    std::filesystem::create_symlink("notes.txt", folder / link);
    std::filesystem::create_directory(folder / subfolder);
    std::ofstream(folder / foreign) << "user's";
    const bool foreignOwned = ::geteuid() == 0 && ::chown((folder / foreign).c_str(), 65534, 65534) == 0;

    ASSERT_TRUE(SaveTextFileAtomically((folder / "doc.ptt").string(), "new"));
    EXPECT_EQ(ReadFile(folder / "doc.ptt"), "new");
    EXPECT_FALSE(std::filesystem::exists(folder / stale)) << stale;
    for (const std::string& name : kept)
        EXPECT_EQ(ReadFile(folder / name), "user's") << name;
    EXPECT_TRUE(std::filesystem::is_symlink(folder / link));
    EXPECT_TRUE(std::filesystem::is_directory(folder / subfolder));
    EXPECT_EQ(std::filesystem::exists(folder / foreign), foreignOwned) << foreign;
    EXPECT_EQ(EntriesIn(folder), kept.size() + 3 + (foreignOwned ? 1 : 0));
}

// Any name the system allows can be saved: the temporary name stays within
// the 255 bytes of a name however long the target's is, and two long names
// that begin alike keep their temporary files apart.
TEST_F(TextFileTest, NamesUpToTheSystemsLimitSaveAndKeepTheirTemporaryFilesApart)
{
    const std::string letters = "\xC3\xA4"; // a two-byte letter
    std::string twoByteName;
    while (twoByteName.size() + letters.size() <= 250)
        twoByteName += letters;
    for (const std::string& name : {std::string(250, 'a') + "", std::string(251, 'a') + ".ptt",
                                    std::string(246, 'b') + ".xml", twoByteName, twoByteName.substr(1) + "x"}) {
        SCOPED_TRACE(std::to_string(name.size()) + " bytes");
        ASSERT_LE(name.size(), 255u);
        const auto path = folder / name;
        ASSERT_TRUE(SaveTextFileAtomically(path.string(), "old"));
        ASSERT_TRUE(SaveTextFileAtomically(path.string(), "new"));
        EXPECT_EQ(ReadFile(path), "new");
    }
    EXPECT_EQ(EntriesIn(folder), 5u) << "no temporary file left";

    const auto first = folder / (std::string(250, 'c') + "1.ptt");
    const auto second = folder / (std::string(250, 'c') + "2.ptt");
    const std::string firstStale = TemporaryFileOfAnEndedSave(first);
    const std::string secondStale = TemporaryFileOfAnEndedSave(second);
    ASSERT_FALSE(firstStale.empty());
    ASSERT_FALSE(secondStale.empty());
    EXPECT_LE(firstStale.size(), 255u);
    ASSERT_TRUE(SaveTextFileAtomically(first.string(), "new"));
    EXPECT_FALSE(std::filesystem::exists(folder / firstStale));
    EXPECT_EQ(ReadFile(folder / secondStale), "half");
    ASSERT_TRUE(SaveTextFileAtomically(second.string(), "new"));
    EXPECT_FALSE(std::filesystem::exists(folder / secondStale));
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
