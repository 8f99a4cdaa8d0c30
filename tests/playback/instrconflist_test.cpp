#include <gtest/gtest.h>

#include "instrumentfolder.h"
#include "playback/instrconflist.h"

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
    EXPECT_EQ(list.GetNames(),
              (Names{"", "10", "Bells 2", "Organ", "Strings", "Zeta", "alpha", "old", "piano", "\xc3\x89tude"}));
    EXPECT_EQ(list.GetFirstName(), "");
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
