#pragma once

#include <cstddef>
#include <string>

// Saves bytes to a file without ever leaving a half-written target behind:
// the bytes go to a temporary file in the target's folder (named "." + the
// target's name + ".morvane-save." + the process id + "." + six letters or
// digits, the name cut and marked with a hash of the whole name when it would
// not fit the system's 255 bytes), the stream is checked after writing and
// after closing, the temporary file is renamed over the target and the
// folder is synchronised. Temporary files that saves of the same target by
// ended processes left beside it (regular files of this user with exactly
// such a name) are removed first; no other file is ever removed. A symbolic link is followed: the file it points to is
// replaced and the link stays. A previous file keeps its permission bits; a
// new one gets read and write rights narrowed by the file-mode mask, which
// the save never changes; a read-only one (no write bit, or not writable for
// this user) is not replaced. Returns false (and leaves any previous file
// untouched) on any failure, except that a folder which cannot be
// synchronised after the rename makes it false with the new file in place,
// since that file may not survive a crash.
bool SaveFileAtomically(const std::string& path, const std::string& bytes);

// The same for text: every line feed of the text is written as CR LF.
bool SaveTextFileAtomically(const std::string& path, const std::string& text);

// The whole content of a regular file of at most maxBytes bytes, appended to
// the content; false for a file that cannot be opened or read, for a larger
// file (refused before a byte is read), and for anything that is no regular
// file (a folder, a device, a named pipe), which is refused before a byte is
// read and without waiting for a writer.
bool ReadRegularFile(const std::string& path, std::string& content, std::size_t maxBytes);

// Whether the path names a regular file (symbolic links followed): the check
// before a file is handed to a library that opens it in blocking mode.
bool IsRegularFile(const std::string& path);
// Whether the path names a regular file (symbolic links followed) of at most
// maxBytes bytes: one that ReadRegularFile would read as it stands. Told from
// the file's status alone, so a named pipe or a device is never opened.
bool IsRegularFileWithin(const std::string& path, std::size_t maxBytes);

// Line feeds turned into CR LF (a CR already before a LF is kept single).
std::string ToCrLf(const std::string& text);

// An attribute value made safe to place between double quotes.
std::string EscapeXmlAttribute(const std::string& value);
