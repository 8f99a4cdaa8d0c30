#include "platform/text_file.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

bool SaveFileAtomically(const std::string& path, const std::string& bytes)
{
    std::filesystem::path target(path);
    std::filesystem::path folder = target.parent_path();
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
    ok = std::fclose(file) == 0 && ok;
    // mkstemp creates the file private to its owner; give it the usual rights.
    if (ok) {
        mode_t mask = umask(0);
        umask(mask);
        ok = chmod(pattern.c_str(), 0666 & ~mask) == 0;
    }
    ok = ok && std::rename(pattern.c_str(), path.c_str()) == 0;
    if (!ok)
        unlink(pattern.c_str());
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
