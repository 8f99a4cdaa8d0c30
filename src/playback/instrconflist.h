#pragma once

#include <string>
#include <vector>

// True for a text equal to the name given at construction without regard to
// case.
class TFindLowerCase
{
public:
    explicit TFindLowerCase(std::string name);
    bool operator()(const std::string& entry) const;

private:
    std::string lowerName;
};

// The names of the stored instrument sets: one per entry of the folder
// "instruments" whose name ends in ".xml" (in any case), without those four
// characters, in ascending byte order. Only a set that choosing it would open
// is listed: its name passes the set-name rule (IsValidSetName, which also
// keeps out a name the list would show other than it is), and the file the
// name finds (TSetFolder, as GetInstrumentFilePath) is a regular file, links
// followed, no larger than a set file is read at. That is told from each
// file's status: nothing in the folder is opened, so a named pipe or a device
// holds nothing up, and the folder is read once for all its entries. Build a
// fresh list whenever one is needed: it shows the folder as it was when it
// was built.
class TInstrConfList
{
public:
    TInstrConfList();

    void Refresh();
    // The names in list order, for filling a combo box or a list box.
    const std::vector<std::string>& GetNames() const { return names; }
    // The selection index that selects the name in a combo box filled with
    // this list's names: the index of the first name equal to it without
    // regard to case; -1 when there is none; the current index unchanged when
    // the combo box holds fewer items than that.
    int SelectInComboBox(std::string name, int itemCount, int currentIndex) const;
    // A name equal to the given one without regard to case is listed.
    bool Contains(std::string name) const;
    // The first name, or the empty text when the list is empty.
    std::string GetFirstName() const;

private:
    std::vector<std::string> names;
};
