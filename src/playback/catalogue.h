#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class TXmlDocument;
class TXmlNode;

// One entry of an instrument catalogue: a General MIDI program or a
// percussion key, with the text shown for it.
struct TPitch
{
    // Reads NAME and INDEX; throws TConversionError when INDEX is not an
    // integer.
    void ReadXml(const TXmlNode& node);

    std::string name;
    // The INDEX written in the file; none when the element has no INDEX.
    std::optional<int> index;
};

// A named group of entries with consecutive numbers: the k-th entry (from 0)
// has the number baseNumber + k.
struct TPitchCategory
{
    // Reads NAME and the PITCH children. An entry whose reading fails is not
    // kept; the failure reaches the caller.
    void ReadXml(const TXmlNode& node);
    // The category holds an entry with this number.
    bool Covers(int number) const;

    std::string name;
    std::vector<TPitch> entries;
    // The INDEX of the first entry; none while the category has no entries
    // or its first entry has no INDEX, and then it covers no number.
    std::optional<int> baseNumber;
};

// One catalogue file: its categories in file order.
struct TInstrumentSet
{
    std::vector<TPitchCategory> categories;
};

// The audition of the catalogue entry under the mouse in the chooser.
class TPitchSelectionListener
{
public:
    virtual ~TPitchSelectionListener() = default;
    // Start sounding the program or key with this number.
    virtual void StartPitch(int number) = 0;
    virtual void StopPitch() = 0;
};

// The largest catalogue file that is read; a larger one is refused unread
// and gives an empty catalogue. Every entry stands for one MIDI number (a
// program or a percussion key, 0 to 127), so a catalogue holds at most 128
// entries, each in a category of its own at most. Each line gets 128 bytes
// (an entry line is under 80 with the longest General MIDI name), and four
// times that leaves room for other spacing, longer names and elements of
// other names.
inline constexpr std::size_t CATALOGUE_MIDI_NUMBERS = 128;
inline constexpr std::size_t MAX_CATALOGUE_LINE_BYTES = 128;
inline constexpr std::size_t MAX_CATALOGUE_BYTES =
    4 * MAX_CATALOGUE_LINE_BYTES * (2 + CATALOGUE_MIDI_NUMBERS + 2 * CATALOGUE_MIDI_NUMBERS);

// Empties the catalogue and reads the file of that name in the program
// folder. A file larger than MAX_CATALOGUE_BYTES is not read. A missing or broken file ends the reading silently: the
// catalogue keeps what was read before the failure.
void LoadCatalogue(TInstrumentSet& catalogue, TXmlDocument& document, std::string fileName);
// Every category with entries takes the INDEX of its first entry as its
// base number.
void AssignBaseNumbers(TInstrumentSet& catalogue);
// The first category, in catalogue order, that covers the number; null when
// none does.
const TPitchCategory* FindCategoryOfNumber(const TInstrumentSet& catalogue, int number);
// The name of the entry with this number in the first category that covers
// it; the empty text when none does.
std::string NameOfNumber(const TInstrumentSet& catalogue, int number);
