#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

// The instrument sets' files: one per set in the folder "instruments" of
// the program folder, named with the set's name and ".xml". Set names are
// told apart without regard to case, so the file a name finds is the one of
// exactly its name when that exists (links followed), otherwise the first
// entry, in byte order, that equals it without regard to case, and the one
// of exactly its name again when there is none. The folder is read once, when
// a name first needs it, so that one instance finds the files of a whole
// list of names; it shows the folder as it was then.
class TSetFolder
{
public:
    // The extension of a set's file; the list of sets takes an entry whose
    // extension differs from it only in case. The bundle's "instr file
    // extension" holds the same text, but the paths are not built from it:
    // the files a name opens and the files the list shows take their
    // extension from this one place, so they cannot come to differ.
    static constexpr char FILE_EXTENSION[] = ".xml";

    // The path of the file the set's name finds. The name is taken as it
    // stands: only a valid set name (IsValidSetName) stays in the folder.
    std::string FindFile(const std::string& setName);
    // The path the set's name gives when nothing is looked up.
    static std::string NamedPath(const std::string& setName);
    // The names of the folder's entries; none when it cannot be read.
    const std::vector<std::string>& Entries();

private:
    static std::string PathOf(const std::string& fileName);
    void Read();

    std::optional<std::vector<std::string>> entries;
    // The first entry in byte order of each name in lower case.
    std::map<std::string, std::string> firstByLowerCase;
};

// Path of an instrument set's file: program folder + "instruments/" + name +
// FILE_EXTENSION (not the bundle's text, see there), or the file that differs
// from it only in case (TSetFolder::FindFile). Throws TOperationFailed for a
// name that is no valid set name, so no name from a file reaches outside the
// folder.
std::string GetInstrumentFilePath(std::string setName);
