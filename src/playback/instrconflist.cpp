#include "playback/instrconflist.h"

#include <algorithm>
#include <filesystem>

#include "model/commonconsts.h"
#include "model/utilities.h"
#include "platform/textfile.h"
#include "playback/instruments.h"

namespace {

// The set files' extension, matched without regard to case.
constexpr char SET_FILE_EXTENSION[] = ".xml";
constexpr std::size_t SET_FILE_EXTENSION_LENGTH = sizeof(SET_FILE_EXTENSION) - 1;

} // namespace

TFindLowerCase::TFindLowerCase(std::string name) : lowerName(ToLowerCase(name)) {}

bool TFindLowerCase::operator()(const std::string& entry) const
{
    return ToLowerCase(entry) == lowerName;
}

TInstrConfList::TInstrConfList()
{
    Refresh();
}

void TInstrConfList::Refresh()
{
    names.clear();
    const std::string folder = GetProgramDir() + INSTRUMENTS_FOLDER + "/";
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string fileName = entry->path().filename().string();
        if (fileName.size() < SET_FILE_EXTENSION_LENGTH
            || ToLowerCase(fileName.substr(fileName.size() - SET_FILE_EXTENSION_LENGTH)) != SET_FILE_EXTENSION)
            continue;
        std::string name = fileName.substr(0, fileName.size() - SET_FILE_EXTENSION_LENGTH);
        // The file that choosing the name opens, which need not be this
        // entry when another differs from it only in case.
        if (IsValidSetName(name)
            && IsRegularFileWithin(folder + ResolveFileNameCase(folder, name + SET_FILE_EXTENSION),
                                   TInstrumentConf::MAX_FILE_BYTES))
            names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
}

int TInstrConfList::SelectInComboBox(std::string name, int itemCount, int currentIndex) const
{
    auto found = std::find_if(names.begin(), names.end(), TFindLowerCase(name));
    if (found == names.end())
        return -1;
    const int index = static_cast<int>(found - names.begin());
    return index < itemCount ? index : currentIndex;
}

bool TInstrConfList::Contains(std::string name) const
{
    return std::any_of(names.begin(), names.end(), TFindLowerCase(name));
}

std::string TInstrConfList::GetFirstName() const
{
    return names.empty() ? std::string() : names.front();
}
