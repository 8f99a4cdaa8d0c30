/*
 * Finds the instrument sets that can be chosen and answers questions about their names. The folder
 * is read while the list is built or refreshed; lookups afterwards work on the sorted names in
 * memory and compare through one lower-casing predicate.
 */
#include "playback/instrconflist.h"

#include <algorithm>
#include <iterator>

#include "model/setfolder.h"
#include "model/utilities.h"
#include "platform/textfile.h"
#include "playback/instruments.h"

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
    constexpr std::size_t extensionLength = std::size(TSetFolder::FILE_EXTENSION) - 1;
    TSetFolder folder;
    for (const std::string& fileName : folder.Entries()) {
        // The length test must come first: for a shorter file name the unsigned subtraction would
        // wrap and substr would throw.
        if (fileName.size() < extensionLength
            || ToLowerCase(fileName.substr(fileName.size() - extensionLength)) != TSetFolder::FILE_EXTENSION)
            continue;
        std::string name = fileName.substr(0, fileName.size() - extensionLength);
        // The file that choosing the name opens, which need not be this
        // entry when another differs from it only in case.
        if (IsValidSetName(name) && IsRegularFileWithin(folder.FindFile(name), TInstrumentConf::MAX_FILE_BYTES))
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
    // With 5 items in the combo box, a name found at 4 selects 4, while one found at 5 has no item
    // there and gives currentIndex back.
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
