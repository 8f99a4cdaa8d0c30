#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "files.h"
#include "filesizelimit.h"

// Runs `write` once for each way a user meets a file out of reach: a folder
// standing in its place, a read-only file, a full disk (at most `diskRoom`
// bytes may be written). After each, `checkReported` checks what the user was
// told; here it is checked that what stood at `path` (`previous`, or the
// folder) is as it was and that the write left no temporary file beside it.
inline void ForEachUnwritableFile(const std::filesystem::path& path, const std::string& previous, rlim_t diskRoom,
                                  const std::function<void()>& write, const std::function<void()>& checkReported)
{
    namespace fs = std::filesystem;
    const auto writePrevious = [&] { std::ofstream(path, std::ios::binary) << previous; };
    struct Case
    {
        const char* what;
        std::function<void()> prepare;
        bool fullDisk;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"a folder in its place", [&] { fs::create_directories(path / "inner"); }, false,
         [&] { EXPECT_TRUE(fs::is_directory(path / "inner")); }},
        {"a read-only file",
         [&] {
             writePrevious();
             fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         },
         false, [&] { EXPECT_EQ(ReadFile(path), previous); }},
        {"a full disk", writePrevious, true, [&] { EXPECT_EQ(ReadFile(path), previous); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(path);
        fs::create_directories(path.parent_path());
        c.prepare();
        {
            std::unique_ptr<TFileSizeLimit> limit;
            if (c.fullDisk)
                limit = std::make_unique<TFileSizeLimit>(diskRoom);
            write();
        }
        checkReported();
        c.check();
        const std::string temporary = "." + path.filename().string();
        for (const fs::directory_entry& entry : fs::directory_iterator(path.parent_path()))
            EXPECT_FALSE(entry.path().filename().string().starts_with(temporary)) << entry.path();
    }
    fs::remove_all(path);
}
