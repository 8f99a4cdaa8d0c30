/*
 * Turns the name of an instrument set into a path, trying the exact name on disk first and then a
 * lookup without regard to case. The lookup and the list of entries share one lazy reading of the
 * folder, which the instance keeps for its lifetime.
 */
#include "model/setfolder.h"

#include <filesystem>

#include "model/commonconsts.h"
#include "model/utilities.h"
#include "platform/failure.h"
#include "platform/programdir.h"

std::string TSetFolder::FindFile(const std::string& setName)
{
    const std::string fileName = setName + FILE_EXTENSION;
    std::error_code error;
    // With the error code a failed check does not throw; it counts as "not there" and leads to the
    // lookup.
    if (std::filesystem::exists(PathOf(fileName), error))
        return PathOf(fileName);
    Read();
    const auto found = firstByLowerCase.find(ToLowerCase(fileName));
    return PathOf(found != firstByLowerCase.end() ? found->second : fileName);
}

std::string TSetFolder::NamedPath(const std::string& setName)
{
    return PathOf(setName + FILE_EXTENSION);
}

const std::vector<std::string>& TSetFolder::Entries()
{
    Read();
    return *entries;
}

std::string TSetFolder::PathOf(const std::string& fileName)
{
    return GetProgramDir() + INSTRUMENTS_FOLDER + "/" + fileName;
}

void TSetFolder::Read()
{
    if (entries)
        return;
    // Set before the reading starts, so a folder that cannot be read gives an empty list and is
    // not tried again.
    entries.emplace();
    std::error_code error;
    for (std::filesystem::directory_iterator entry(PathOf(""), error), end; !error && entry != end;
         entry.increment(error)) {
        std::string name = entry->path().filename().string();
        auto [first, added] = firstByLowerCase.try_emplace(ToLowerCase(name), name);
        // With "piano.xml" met first and "Piano.xml" later, both under the key "piano.xml", the
        // entry becomes "Piano.xml", as 'P' sorts before 'p'. The result thus does not depend on
        // the order the directory gives.
        if (!added && name < first->second)
            first->second = name;
        entries->push_back(std::move(name));
    }
}

std::string GetInstrumentFilePath(std::string setName)
{
    if (!IsValidSetName(setName))
        throw TOperationFailed{};
    // A new instance for each call, so the folder is seen as it is now.
    return TSetFolder().FindFile(setName);
}
