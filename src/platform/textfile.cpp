#include "platform/textfile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <random>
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

// Temporary files of saves are named "." + the target's name + "." + the
// saving process's id + "." + six letters or digits, beside the target.
constexpr std::size_t TEMPORARY_SUFFIX_LENGTH = 6;
constexpr char TEMPORARY_LETTERS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

bool IsTemporarySuffix(const std::string& text)
{
    return text.size() == TEMPORARY_SUFFIX_LENGTH &&
           std::all_of(text.begin(), text.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

// The id of the process that made a temporary file of the pattern above,
// or 0 for a name of another pattern.
pid_t TemporaryFileProcess(const std::string& name)
{
    if (name.size() < TEMPORARY_SUFFIX_LENGTH + 5 || name[0] != '.')
        return 0;
    const std::size_t suffixDot = name.size() - TEMPORARY_SUFFIX_LENGTH - 1;
    if (name[suffixDot] != '.' || !IsTemporarySuffix(name.substr(suffixDot + 1)))
        return 0;
    const std::size_t pidDot = name.rfind('.', suffixDot - 1);
    if (pidDot == std::string::npos || pidDot < 2 || pidDot + 1 == suffixDot || suffixDot - pidDot > 10)
        return 0;
    pid_t process = 0;
    for (std::size_t i = pidDot + 1; i < suffixDot; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(name[i])))
            return 0;
        process = process * 10 + (name[i] - '0');
    }
    return process;
}

// Removes the temporary files that saves of ended processes (killed
// half-way) left in the folder: regular files of this user with the
// pattern's names whose process no longer runs.
void RemoveEndedSavesTemporaryFiles(const std::filesystem::path& folder)
{
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        const pid_t process = TemporaryFileProcess(name);
        if (process <= 0 || process == getpid())
            continue;
        struct stat status{};
        if (lstat(entry->path().c_str(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != geteuid())
            continue;
        if (kill(process, 0) != 0 && errno == ESRCH)
            unlink(entry->path().c_str());
    }
}

// Creates a new temporary file for the target in the folder with the given
// rights; its descriptor, or -1.
int CreateTemporaryFile(const std::filesystem::path& folder, const std::string& targetName, mode_t mode,
                        std::string& created)
{
    constexpr int ATTEMPTS = 100;
    static thread_local std::mt19937 letters{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof TEMPORARY_LETTERS - 2);
    for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
        std::string suffix;
        for (std::size_t i = 0; i < TEMPORARY_SUFFIX_LENGTH; ++i)
            suffix += TEMPORARY_LETTERS[pick(letters)];
        created = (folder / ("." + targetName + "." + std::to_string(getpid()) + "." + suffix)).string();
        const int fd = open(created.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Synchronises the folder, so that a new name in it survives a crash. A
// file system that cannot synchronise folders, or a folder this user may
// not read, is left as it is.
bool SyncFolder(const std::filesystem::path& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return true;
    const bool ok = fsync(fd) == 0 || errno == EINVAL;
    close(fd);
    return ok;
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

    const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
    RemoveEndedSavesTemporaryFiles(folder);
    // A new file is created with the usual rights, which the system narrows
    // by the file-mode mask; a replacement starts private and then gets the
    // rights of the file it replaces.
    std::string temporary;
    const int fd = CreateTemporaryFile(folder, target.filename().string(), exists ? 0600 : 0666, temporary);
    if (fd < 0)
        return false;
    FILE* file = fdopen(fd, "wb");
    if (file == nullptr) {
        close(fd);
        unlink(temporary.c_str());
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    ok = std::fflush(file) == 0 && ok;
    ok = ok && (!exists || fchmod(fileno(file), existing.st_mode & 07777) == 0);
    ok = ok && fsync(fileno(file)) == 0;
    ok = std::fclose(file) == 0 && ok;
    ok = ok && std::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        unlink(temporary.c_str());
        return false;
    }
    return SyncFolder(folder);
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
