/*
 * Finds the executable's folder through its /proc link, once for all threads.
 */
#include "platform/programdir.h"

#include <filesystem>
#include <system_error>

std::string GetProgramDir()
{
    static const std::string dir = [] {
        std::error_code error;
        std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
        // If the link cannot be read, the current folder serves; the name added is what
        // parent_path strips.
        if (error)
            exe = std::filesystem::current_path(error) / "morvane";
        std::string folder = exe.parent_path().string();
        if (folder.empty() || folder.back() != '/')
            folder += '/';
        return folder;
    }();
    return dir;
}
