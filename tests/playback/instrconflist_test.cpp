#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>

#include "instrumentfolder.h"
#include "model/messagebundle.h"
#include "platform/xmldocument.h"
#include "playback/instrconflist.h"
#include "playback/instruments.h"

namespace {

using Names = std::vector<std::string>;

class InstrConfListTest : public InstrumentFolderTest
{
protected:
    void CreateFiles(const Names& fileNames)
    {
        for (const std::string& fileName : fileNames)
            WriteFile(fileName, "<INSTRUMENT_CONF/>");
    }
};

// What an entry of the instruments folder is.
enum class TEntryKind {
    SET,            // a set file
    LARGEST_SET,    // a set file padded with spaces to the largest size a set file is read at
    LARGER_FILE,    // a set file padded with zero bytes to one byte past that
    HUGE_FILE,      // a set file padded with zero bytes to 50 MB
    FOLDER,         // an empty folder
    PIPE,           // a named pipe nobody writes to
    LINK_TO_SET,    // a symbolic link to the set file Organ.xml
    LINK_TO_FOLDER, // a symbolic link to the instruments folder itself
    LINK_TO_DEVICE, // a symbolic link to /dev/zero
    DANGLING_LINK,  // a symbolic link to a name that is not there
    LINK_LOOP,      // a symbolic link to itself
};

struct TEntryCase
{
    std::string fileName;
    TEntryKind kind;
    bool listed;
};

constexpr char SET_BODY[] = "<INSTRUMENT_CONF><MELODY_VOICE PITCH=\"20\"/></INSTRUMENT_CONF>";

} // namespace

TEST_F(InstrConfListTest, AnEmptyOrMissingFolderGivesAnEmptyList)
{
    EXPECT_TRUE(TInstrConfList().GetNames().empty());
    EXPECT_EQ(TInstrConfList().GetFirstName(), "");

    std::filesystem::remove_all(folder);
    TInstrConfList list;
    EXPECT_TRUE(list.GetNames().empty());
    EXPECT_EQ(list.GetFirstName(), "");
    EXPECT_FALSE(list.Contains(""));
    EXPECT_EQ(list.SelectInComboBox("Default", 0, -1), -1);
}

TEST_F(InstrConfListTest, NamesAreCutOfTheirExtensionAndSortedByBytes)
{
    CreateFiles({"piano.xml", "Organ.xml", "Bells 2.xml", "Strings.XML", "alpha.xml", "Zeta.xml", "10.xml",
                 "\xc3\x89tude.xml", ".xml", "notes.txt", "xml", "Organ.xml.bak"});
    std::filesystem::create_directory(folder / "old.xml");
    std::filesystem::create_directory(folder / "sub");

    TInstrConfList list;
    EXPECT_EQ(list.GetNames(), (Names{"10", "Bells 2", "Organ", "Strings", "Zeta", "alpha", "piano", "\xc3\x89tude"}));
    EXPECT_EQ(list.GetFirstName(), "10");
}

// A file name the list could not show as it stands, and whose set could not
// be opened by its name, is left out.
TEST_F(InstrConfListTest, NamesThatAreNotShowableTextAreLeftOut)
{
    CreateFiles({"Organ.xml", "\xC3\x89tude \xE9\x9F\xB3.xml", "a\xFFz.xml", "caf\xC3.xml", "a\xC0\xAFz.xml",
                 "set\xE2\x80\xAElmx.xml", "\xE2\x81\xA6isolated\xE2\x81\xA9.xml", "csi\xC2\x9B[31m.xml",
                 "next\xC2\x85line.xml", "esc\x1b[0m.xml", "tab\t.xml"});
    TInstrConfList list;
    EXPECT_EQ(list.GetNames(), (Names{"Organ", "\xC3\x89tude \xE9\x9F\xB3"}));
}

TEST_F(InstrConfListTest, TheListShowsTheFolderAsItWasWhenBuilt)
{
    CreateFiles({"piano.xml"});
    TInstrConfList list;
    CreateFiles({"Organ.xml"});
    EXPECT_EQ(list.GetNames(), (Names{"piano"}));
    list.Refresh();
    EXPECT_EQ(list.GetNames(), (Names{"Organ", "piano"}));
    EXPECT_EQ(list.GetFirstName(), "Organ");
}

TEST_F(InstrConfListTest, NamesAreLookedUpWithoutRegardToCase)
{
    CreateFiles({"piano.xml", "Organ.xml", "Bells 2.xml", "\xc3\x89tude.xml"});
    TInstrConfList list;

    EXPECT_TRUE(list.Contains("piano"));
    EXPECT_TRUE(list.Contains("PIANO"));
    EXPECT_TRUE(list.Contains("bells 2"));
    EXPECT_TRUE(list.Contains("\xc3\xa9tude"));
    EXPECT_FALSE(list.Contains("pian"));
    EXPECT_FALSE(list.Contains("piano.xml"));

    // A combo box filled with the list: Bells 2, Organ, piano, Etude.
    EXPECT_EQ(list.SelectInComboBox("ORGAN", 4, 0), 1);
    EXPECT_EQ(list.SelectInComboBox("Piano", 4, 0), 2);
    EXPECT_EQ(list.SelectInComboBox("Violin", 4, 2), -1);
    // An entry past the combo box's items leaves its selection as it is.
    EXPECT_EQ(list.SelectInComboBox("piano", 2, 1), 1);

    EXPECT_TRUE(TFindLowerCase("ORGAN")("organ"));
    EXPECT_TRUE(TFindLowerCase("organ")("OrGaN"));
    EXPECT_FALSE(TFindLowerCase("organ")("organs"));
}

// The list offers a set only when choosing it opens it: its name passes the
// set-name rule and the name leads to a regular file (links followed) no
// larger than a set file can be. Nothing in the folder is opened for that,
// so a pipe never holds the list up.
TEST_F(InstrConfListTest, OnlySetsThatOpenAreListed)
{
    using enum TEntryKind;
    const std::size_t largest = TInstrumentConf::MAX_FILE_BYTES;
    const TEntryCase cases[] = {
        {.fileName = "Organ.xml", .kind = SET, .listed = true},
        {.fileName = "Upper.XML", .kind = SET, .listed = true},
        {.fileName = "a.b.xml", .kind = SET, .listed = true},
        {.fileName = " Strings 2 .xml", .kind = SET, .listed = true},
        {.fileName = std::string(215, 'n') + ".xml", .kind = SET, .listed = true},
        {.fileName = "Largest.xml", .kind = LARGEST_SET, .listed = true},
        {.fileName = "Linked.xml", .kind = LINK_TO_SET, .listed = true},
        // Names the set-name rule refuses.
        {.fileName = ".xml", .kind = SET, .listed = false},
        {.fileName = "   .xml", .kind = SET, .listed = false},
        {.fileName = "...xml", .kind = SET, .listed = false},
        {.fileName = "a..b.xml", .kind = SET, .listed = false},
        {.fileName = std::string(216, 'n') + ".xml", .kind = SET, .listed = false},
        {.fileName = "a:b.xml", .kind = SET, .listed = false},
        {.fileName = "a*b.xml", .kind = SET, .listed = false},
        {.fileName = "a?b.xml", .kind = SET, .listed = false},
        {.fileName = "a\"b.xml", .kind = SET, .listed = false},
        {.fileName = "a<b.xml", .kind = SET, .listed = false},
        {.fileName = "a>b.xml", .kind = SET, .listed = false},
        {.fileName = "a|b.xml", .kind = SET, .listed = false},
        {.fileName = "a\\b.xml", .kind = SET, .listed = false},
        // Entries that are no set file within the bound.
        {.fileName = "Larger.xml", .kind = LARGER_FILE, .listed = false},
        {.fileName = "Huge.xml", .kind = HUGE_FILE, .listed = false},
        {.fileName = "Folder.xml", .kind = FOLDER, .listed = false},
        {.fileName = "Pipe.xml", .kind = PIPE, .listed = false},
        {.fileName = "LinkedFolder.xml", .kind = LINK_TO_FOLDER, .listed = false},
        {.fileName = "Zero.xml", .kind = LINK_TO_DEVICE, .listed = false},
        {.fileName = "Gone.xml", .kind = DANGLING_LINK, .listed = false},
        {.fileName = "Loop.xml", .kind = LINK_LOOP, .listed = false},
        // The name Shadow opens the folder of exactly its name, not the set
        // file whose extension differs in case.
        {.fileName = "Shadow.XML", .kind = SET, .listed = false},
        {.fileName = "Shadow.xml", .kind = FOLDER, .listed = false},
    };
    for (const TEntryCase& c : cases) {
        const std::filesystem::path path = folder / c.fileName;
        switch (c.kind) {
        case SET:
            WriteFile(c.fileName, SET_BODY);
            break;
        case LARGEST_SET:
            WriteFile(c.fileName, SET_BODY + std::string(largest - std::size(SET_BODY) + 1, ' '));
            break;
        case LARGER_FILE:
        case HUGE_FILE:
            WriteFile(c.fileName, SET_BODY);
            std::filesystem::resize_file(path, c.kind == LARGER_FILE ? largest + 1 : 50'000'000);
            break;
        case FOLDER:
            std::filesystem::create_directory(path);
            break;
        case PIPE:
            ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
            break;
        case LINK_TO_SET:
            std::filesystem::create_symlink("Organ.xml", path);
            break;
        case LINK_TO_FOLDER:
            std::filesystem::create_symlink(".", path);
            break;
        case LINK_TO_DEVICE:
            std::filesystem::create_symlink("/dev/zero", path);
            break;
        case DANGLING_LINK:
            std::filesystem::create_symlink("Missing.xml", path);
            break;
        case LINK_LOOP:
            std::filesystem::create_symlink(c.fileName, path);
            break;
        }
    }
    ASSERT_EQ(std::filesystem::file_size(folder / "Largest.xml"), largest);

    Names expected;
    for (const TEntryCase& c : cases)
        if (c.listed)
            expected.push_back(c.fileName.substr(0, c.fileName.size() - 4));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(TInstrConfList().GetNames(), expected);

    // Each listed set opens; each entry left out fails to, as its name is
    // refused or it cannot be read.
    TEngMessageBundle bundle;
    TXmlDocument document;
    for (const TEntryCase& c : cases) {
        SCOPED_TRACE(c.fileName);
        TInstrumentConf conf;
        EXPECT_EQ(conf.LoadFromFile(&document, c.fileName.substr(0, c.fileName.size() - 4), &bundle), c.listed);
        if (c.listed) {
            EXPECT_EQ(conf.melodyProgram, 20);
        }
    }
}
