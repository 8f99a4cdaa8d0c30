#include "platform/text_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file a path names: symbolic links are followed to the file they point
// to (which need not exist yet), so that the link itself stays.
std::filesystem::path FollowLinks(const std::filesystem::path& path)
{
    constexpr int MAX_LINKS = 40;
    std::filesystem::path result = path;
    std::error_code error;
    for (int i = 0; i < MAX_LINKS && std::filesystem::is_symlink(std::filesystem::symlink_status(result, error)); ++i) {
        const std::filesystem::path link = std::filesystem::read_symlink(result, error);
        if (error)
            break;
        result = link.is_absolute() ? link : result.parent_path() / link;
    }
    return result;
}

} // namespace

bool SaveFileAtomically(const std::string& path, const std::string& bytes)
{
    const std::filesystem::path target = FollowLinks(path);
    // A file that is there keeps its permission bits; one that is
    // read-only is not replaced. The write bits are looked at as well as the
    // system's answer, which lets a privileged user write anything.
    struct stat existing{};
    const bool exists = stat(target.c_str(), &existing) == 0;
    if (exists && (!S_ISREG(existing.st_mode) || (existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
                   access(target.c_str(), W_OK) != 0))
        return false;

    const std::filesystem::path folder = target.parent_path();
    std::string pattern = (folder.empty() ? std::string(".") : folder.string()) + "/." +
                          target.filename().string() + ".XXXXXX";
    int fd = mkstemp(pattern.data());
    if (fd < 0)
        return false;
    FILE* file = fdopen(fd, "wb");
    if (file == nullptr) {
        close(fd);
        unlink(pattern.c_str());
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    ok = std::fflush(file) == 0 && ok;
    ok = ok && fsync(fileno(file)) == 0;
    // mkstemp creates the file private to its owner: give it the rights of
    // the file it replaces, or the usual ones for a new file.
    if (ok && exists) {
        ok = fchmod(fileno(file), existing.st_mode & 07777) == 0;
    } else if (ok) {
        mode_t mask = umask(0);
        umask(mask);
        ok = fchmod(fileno(file), 0666 & ~mask) == 0;
    }
    ok = std::fclose(file) == 0 && ok;
    ok = ok && std::rename(pattern.c_str(), target.c_str()) == 0;
    if (!ok)
        unlink(pattern.c_str());
    return ok;
}

bool ReadRegularFile(const std::string& path, std::string& content)
{
    // A named pipe opened for reading in blocking mode waits for a writer,
    // and opening a device may act on it: anything that is no regular file
    // is refused before it is opened, and once more on the open file (it may
    // have been replaced in between), which is opened without blocking.
    struct stat status{};
    if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (file < 0)
        return false;
    bool ok = fstat(file, &status) == 0 && S_ISREG(status.st_mode);
    char buffer[65536];
    while (ok) {
        const ssize_t count = read(file, buffer, sizeof buffer);
        if (count > 0)
            content.append(buffer, static_cast<std::size_t>(count));
        else if (count == 0)
            break;
        else if (errno != EINTR)
            ok = false;
    }
    close(file);
    return ok;
}

bool SaveTextFileAtomically(const std::string& path, const std::string& text)
{
    return SaveFileAtomically(path, ToCrLf(text));
}

std::string ToCrLf(const std::string& text)
{
    std::string result;
    result.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            result += '\r';
        result += text[i];
    }
    return result;
}

std::string EscapeXmlAttribute(const std::string& value)
{
    std::string result;
    result.reserve(value.size());
    for (char c : value) {
        switch (c) {
        case '&': result += "&amp;"; break;
        case '<': result += "&lt;"; break;
        case '>': result += "&gt;"; break;
        case '"': result += "&quot;"; break;
        case '\'': result += "&apos;"; break;
        case '\n': result += "&#10;"; break;
        case '\r': result += "&#13;"; break;
        case '\t': result += "&#9;"; break;
        default: result += c;
        }
    }
    return result;
}
