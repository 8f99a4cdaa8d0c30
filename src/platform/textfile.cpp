#include "platform/textfile.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <limits>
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

// Temporary files of saves are named "." + the target's stem + the
// program's marker + the saving process's id + "." + six letters or digits,
// beside the target. The stem is the target's name; a name too long to leave
// room for the rest within the system's limit on a name (NAME_MAX, 255
// bytes) is cut at a character's start and gets "~" and eight hexadecimal
// digits of a hash of the whole name, so that the temporary files of two
// long names that begin alike still tell their targets apart.
constexpr std::size_t MAX_NAME_BYTES = 255;
constexpr char TEMPORARY_MARKER[] = ".morvane-save.";
constexpr std::size_t MAX_PROCESS_DIGITS = 10;
constexpr std::size_t TEMPORARY_SUFFIX_LENGTH = 6;
constexpr std::size_t HASH_DIGITS = 8;
constexpr std::size_t MAX_STEM_BYTES =
    MAX_NAME_BYTES - 1 - (sizeof TEMPORARY_MARKER - 1) - MAX_PROCESS_DIGITS - 1 - TEMPORARY_SUFFIX_LENGTH;
constexpr char TEMPORARY_LETTERS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

std::uint32_t NameHash(const std::string& name)
{
    std::uint32_t hash = 2166136261u;
    for (char c : name)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return hash;
}

std::string TemporaryStem(const std::string& targetName)
{
    if (targetName.size() <= MAX_STEM_BYTES)
        return targetName;
    std::size_t cut = MAX_STEM_BYTES - 1 - HASH_DIGITS;
    while (cut > 0 && (static_cast<unsigned char>(targetName[cut]) & 0xC0) == 0x80)
        --cut;
    char hash[HASH_DIGITS + 1];
    std::snprintf(hash, sizeof hash, "%08x", static_cast<unsigned>(NameHash(targetName)));
    return targetName.substr(0, cut) + "~" + hash;
}

// The temporary name of a save of the target by the process, without the
// six letters or digits that end it.
std::string TemporaryPrefix(const std::string& targetName, pid_t process)
{
    return "." + TemporaryStem(targetName) + TEMPORARY_MARKER + std::to_string(process) + ".";
}

// The id of the process whose save of the target made a temporary file of
// that name, or 0 for any other name.
pid_t TemporaryFileProcess(const std::string& name, const std::string& targetName)
{
    const std::string head = "." + TemporaryStem(targetName) + TEMPORARY_MARKER;
    if (!name.starts_with(head) || name.size() < head.size() + 2 + TEMPORARY_SUFFIX_LENGTH)
        return 0;
    const std::size_t suffixDot = name.size() - TEMPORARY_SUFFIX_LENGTH - 1;
    const std::string digits = name.substr(head.size(), suffixDot - head.size());
    const std::string suffix = name.substr(suffixDot + 1);
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const auto isLetterOrDigit = [&](char c) { return isDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (name[suffixDot] != '.' || digits.empty() || digits.size() > MAX_PROCESS_DIGITS || digits[0] == '0'
        || !std::all_of(digits.begin(), digits.end(), isDigit)
        || !std::all_of(suffix.begin(), suffix.end(), isLetterOrDigit))
        return 0;
    const long long process = std::stoll(digits);
    return process <= std::numeric_limits<pid_t>::max() ? static_cast<pid_t>(process) : 0;
}

// Removes the temporary files that saves of the target by ended processes
// (killed half-way) left beside it: regular files of this user with the
// target's temporary names whose process no longer runs. Nothing else in the
// folder is touched.
void RemoveEndedSavesTemporaryFiles(const std::filesystem::path& folder, const std::string& targetName)
{
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        const pid_t process = TemporaryFileProcess(name, targetName);
        if (process <= 0 || process == getpid())
            continue;
        struct stat status
        {
        };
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
    const std::string prefix = TemporaryPrefix(targetName, getpid());
    for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
        std::string name = prefix;
        for (std::size_t i = 0; i < TEMPORARY_SUFFIX_LENGTH; ++i)
            name += TEMPORARY_LETTERS[pick(letters)];
        created = (folder / name).string();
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
    struct stat existing
    {
    };
    const bool exists = stat(target.c_str(), &existing) == 0;
    if (exists
        && (!S_ISREG(existing.st_mode) || (existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0
            || access(target.c_str(), W_OK) != 0))
        return false;

    const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
    RemoveEndedSavesTemporaryFiles(folder, target.filename().string());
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

bool ReadRegularFile(const std::string& path, std::string& content, std::size_t maxBytes)
{
    // A named pipe opened for reading in blocking mode waits for a writer,
    // and opening a device may act on it: anything that is no regular file
    // is refused before it is opened, and once more on the open file (it may
    // have been replaced in between), which is opened without blocking. A
    // file larger than the caller can use is refused before a byte is read,
    // and so is one that grows past that while it is read.
    if (!IsRegularFileWithin(path, maxBytes))
        return false;
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (file < 0)
        return false;
    struct stat status
    {
    };
    bool ok =
        fstat(file, &status) == 0 && S_ISREG(status.st_mode) && static_cast<std::uintmax_t>(status.st_size) <= maxBytes;
    // Room for the whole file at once: grown piece by piece, a large file
    // would be copied and its memory touched about twice over.
    if (ok)
        content.reserve(content.size() + static_cast<std::size_t>(status.st_size));
    char buffer[65536];
    std::size_t total = 0;
    while (ok) {
        const ssize_t count = read(file, buffer, sizeof buffer);
        if (count > 0 && static_cast<std::size_t>(count) <= maxBytes - total) {
            content.append(buffer, static_cast<std::size_t>(count));
            total += static_cast<std::size_t>(count);
        } else if (count == 0)
            break;
        else if (count > 0 || errno != EINTR)
            ok = false;
    }
    close(file);
    return ok;
}

bool IsRegularFile(const std::string& path)
{
    return IsRegularFileWithin(path, std::numeric_limits<std::size_t>::max());
}

bool IsRegularFileWithin(const std::string& path, std::size_t maxBytes)
{
    struct stat status
    {
    };
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode)
           && static_cast<std::uintmax_t>(status.st_size) <= maxBytes;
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
        case '&':
            result += "&amp;";
            break;
        case '<':
            result += "&lt;";
            break;
        case '>':
            result += "&gt;";
            break;
        case '"':
            result += "&quot;";
            break;
        case '\'':
            result += "&apos;";
            break;
        case '\n':
            result += "&#10;";
            break;
        case '\r':
            result += "&#13;";
            break;
        case '\t':
            result += "&#9;";
            break;
        default:
            result += c;
        }
    }
    return result;
}
