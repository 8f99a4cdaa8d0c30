/*
 * Reads named groups of numbered entries from an XML file and finds an entry's name by its number.
 * LoadCatalogue builds the categories, each of which reads its own entries, and AssignBaseNumbers
 * then gives them the base numbers that Covers and the lookups depend on. A lookup made before
 * that step finds nothing in a new category.
 */
#include "playback/catalogue.h"

#include <cstdint>
#include <exception>

#include "model/utilities.h"
#include "platform/xmldocument.h"

namespace {

// The reader's own vocabulary, compared exactly.
constexpr char CATEGORY_TAG[] = "CATEGORY";
constexpr char PITCH_TAG[] = "PITCH";
constexpr char NAME_ATTRIBUTE[] = "NAME";
constexpr char INDEX_ATTRIBUTE[] = "INDEX";

} // namespace

void TPitch::ReadXml(const TXmlNode& node)
{
    for (const auto& [attribute, value] : node.Attributes()) {
        const std::string attributeName = WideToString(attribute);
        if (attributeName == NAME_ATTRIBUTE)
            name = WideToString(value);
        else if (attributeName == INDEX_ATTRIBUTE)
            index = WideToInt(value);
    }
}

void TPitchCategory::ReadXml(const TXmlNode& node)
{
    entries.clear();
    for (const auto& [attribute, value] : node.Attributes()) {
        if (WideToString(attribute) == NAME_ATTRIBUTE)
            name = WideToString(value);
    }
    for (const TXmlNode& child : node.ChildNodes()) {
        if (WideToString(child.Name()) != PITCH_TAG)
            continue;
        TPitch entry;
        entry.ReadXml(child);
        // Added only once it is read in full: a bad INDEX throws above, and the entries before it
        // stay.
        entries.push_back(entry);
    }
}

bool TPitchCategory::Covers(int number) const
{
    if (!baseNumber)
        return false;
    // Widened to 64 bits, since the difference of two ints far apart can overflow an int.
    const std::int64_t offset = static_cast<std::int64_t>(number) - *baseNumber;
    // With base number 25 and 8 entries, 32 gives offset 7 and is covered, while 33 gives 8 and is
    // not.
    return offset >= 0 && offset < static_cast<std::int64_t>(entries.size());
}

void LoadCatalogue(TInstrumentSet& catalogue, TXmlDocument& document, std::string fileName)
{
    catalogue.categories.clear();
    try {
        // Throws before a category is added when the file cannot be read or is malformed, which
        // leaves the catalogue empty.
        document.LoadFromFile(GetProgramDir() + fileName, MAX_CATALOGUE_BYTES);
        for (const TXmlNode& child : document.DocumentElement().ChildNodes()) {
            if (WideToString(child.Name()) == CATEGORY_TAG) {
                // Placed in the catalogue before it is read, so a category whose reading throws
                // keeps its earlier entries there.
                catalogue.categories.emplace_back();
                catalogue.categories.back().ReadXml(child);
            }
            AssignBaseNumbers(catalogue);
        }
    } catch (const std::exception&) {
        // A broken file gives what was read before the failure; the entries
        // of a category cut short are numbered like those of a whole one.
        AssignBaseNumbers(catalogue);
    }
}

void AssignBaseNumbers(TInstrumentSet& catalogue)
{
    for (TPitchCategory& category : catalogue.categories) {
        // Only the first entry's INDEX counts: entries with INDEX 1 and 5 answer to 1 and 2.
        if (!category.entries.empty())
            category.baseNumber = category.entries.front().index;
    }
}

// The pointer leads into the catalogue's own vector, so it must not be used after the categories
// are changed or reloaded.
const TPitchCategory* FindCategoryOfNumber(const TInstrumentSet& catalogue, int number)
{
    for (const TPitchCategory& category : catalogue.categories) {
        if (category.Covers(number))
            return &category;
    }
    return nullptr;
}

std::string NameOfNumber(const TInstrumentSet& catalogue, int number)
{
    const TPitchCategory* category = FindCategoryOfNumber(catalogue, number);
    // Covers has already established that the base number exists and that the offset lies within
    // the entries.
    return category == nullptr ? std::string() : category->entries[number - *category->baseNumber].name;
}
