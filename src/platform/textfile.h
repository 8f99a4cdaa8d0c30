#pragma once

#include <string>

// Saves bytes to a file without ever leaving a half-written target behind:
// the bytes go to a temporary file in the target's folder (named "." + the
// target's name + "." + the process id + "." + six letters or digits), the
// stream is checked after writing and after closing, the temporary file is
// renamed over the target and the folder is synchronised. Temporary files
// of the same pattern that saves of ended processes left in the folder are
// removed first. A symbolic link is followed: the file it points to is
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

// The whole content of a regular file; false for a file that cannot be
// opened or read, and for anything that is no regular file (a folder, a
// device, a named pipe), which is refused before a byte is read and without
// waiting for a writer.
bool ReadRegularFile(const std::string& path, std::string& content);

// Line feeds turned into CR LF (a CR already before a LF is kept single).
std::string ToCrLf(const std::string& text);

// An attribute value made safe to place between double quotes.
std::string EscapeXmlAttribute(const std::string& value);
