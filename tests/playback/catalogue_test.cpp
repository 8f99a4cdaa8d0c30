/*
 * Checks how LoadCatalogue turns an XML file into categories of numbered names, and how
 * NameOfNumber and FindCategoryOfNumber look numbers up in them. The fixture writes each text into
 * the program folder, where LoadCatalogue finds it by its bare file name, and removes it after the
 * test. The shipped catalogues go the same way, as copies taken from their own folder. File names
 * carry the process id, so that test processes sharing the folder do not overwrite each other's
 * files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <unistd.h>

#include "platform/programdir.h"
#include "platform/xmldocument.h"
#include "playback/catalogue.h"

namespace {

// A file name of this test process's own: the test cases run side by side in
// one program folder.
std::string OwnFileName(const std::string& name)
{
    return std::to_string(getpid()) + "_" + name;
}

// Writes catalogue files into the test program's folder and reads them back.
class CatalogueTest : public ::testing::Test
{
protected:
    // Removing a file that does not exist is no error, so a test that wrote none passes here too.
    void TearDown() override { std::filesystem::remove(GetProgramDir() + fileName); }

    TInstrumentSet Load(const std::string& text)
    {
        // The stream is a temporary, closed at the end of this statement, so the whole text is on
        // disk before LoadCatalogue opens it. Opening it also empties the file, so a second Load
        // in one test replaces the first text.
        std::ofstream(GetProgramDir() + fileName, std::ios::binary) << text;
        TInstrumentSet catalogue;
        TXmlDocument document;
        LoadCatalogue(catalogue, document, fileName);
        return catalogue;
    }

    static std::vector<std::string> CategoryNames(const TInstrumentSet& catalogue)
    {
        std::vector<std::string> names;
        for (const TPitchCategory& category : catalogue.categories)
            names.push_back(category.name);
        return names;
    }

    const std::string fileName = OwnFileName("catalogue_test.xml");
};

// The catalogue the program ships, copied into the test program's folder.
TInstrumentSet LoadShipped(const std::string& fileName)
{
    const std::string copy = OwnFileName(fileName);
    // Without an error code argument a missing source throws and fails the test. Overwriting
    // allows for a copy left behind by an earlier process that had the same id.
    std::filesystem::copy_file(std::filesystem::path(MORVANE_PROGRAM_DIR) / fileName, GetProgramDir() + copy,
                               std::filesystem::copy_options::overwrite_existing);
    TInstrumentSet catalogue;
    TXmlDocument document;
    LoadCatalogue(catalogue, document, copy);
    std::filesystem::remove(GetProgramDir() + copy);
    return catalogue;
}

} // namespace

TEST_F(CatalogueTest, EntriesAreNumberedFromTheFirstIndexWhateverTheirOwnSay)
{
    const TInstrumentSet catalogue = Load("<INSTRUMENTS>"
                                          "<CATEGORY NAME=\"Odd\">"
                                          "<PITCH NAME=\"a\" INDEX=\"24\"/><PITCH NAME=\"b\" INDEX=\"5\"/>"
                                          "<PITCH NAME=\"c\" INDEX=\"99\"/>"
                                          "</CATEGORY></INSTRUMENTS>");
    ASSERT_EQ(catalogue.categories.size(), 1u);
    // The first entry's index becomes the base, and the others follow by position: a is 24, b is
    // 24 + 1 = 25 and c is 26. Their own 5 and 99 count for nothing, so looking those numbers up
    // finds no name.
    EXPECT_EQ(catalogue.categories[0].baseNumber, 24);
    EXPECT_EQ(NameOfNumber(catalogue, 24), "a");
    EXPECT_EQ(NameOfNumber(catalogue, 25), "b");
    EXPECT_EQ(NameOfNumber(catalogue, 26), "c");
    EXPECT_EQ(NameOfNumber(catalogue, 99), "");
    EXPECT_EQ(NameOfNumber(catalogue, 5), "");
    EXPECT_EQ(NameOfNumber(catalogue, 23), "");
}

TEST_F(CatalogueTest, TheEarlierOfTwoOverlappingCategoriesWins)
{
    // First covers 0 to 7 and Second 4 to 9, so both claim 4 to 7.
    std::string text = "<INSTRUMENTS><CATEGORY NAME=\"First\">";
    for (int i = 0; i < 8; ++i)
        text += "<PITCH NAME=\"first " + std::to_string(i) + "\" INDEX=\"" + std::to_string(i) + "\"/>";
    text += "</CATEGORY><CATEGORY NAME=\"Second\">";
    for (int i = 4; i < 10; ++i)
        text += "<PITCH NAME=\"second " + std::to_string(i) + "\" INDEX=\"" + std::to_string(i) + "\"/>";
    text += "</CATEGORY></INSTRUMENTS>";
    const TInstrumentSet catalogue = Load(text);
    EXPECT_EQ(NameOfNumber(catalogue, 5), "first 5");
    EXPECT_EQ(NameOfNumber(catalogue, 7), "first 7");
    // 7 is the last number of First. 8 lies past it and falls to Second, as its entry at position
    // 8 - 4 = 4.
    EXPECT_EQ(NameOfNumber(catalogue, 8), "second 8");
    // The result points into the catalogue that was passed in, so it is compared by address, and
    // is null when no category covers the number.
    EXPECT_EQ(FindCategoryOfNumber(catalogue, 5), &catalogue.categories[0]);
    EXPECT_EQ(FindCategoryOfNumber(catalogue, 9), &catalogue.categories[1]);
    EXPECT_EQ(FindCategoryOfNumber(catalogue, 10), nullptr);
}

TEST_F(CatalogueTest, OnlyExactNamesAreReadAndTheRootNameIsNotCompared)
{
    const TInstrumentSet catalogue =
        Load("<anything>"
             "<CATEGORY><PITCH NAME=\"nameless\" INDEX=\"1\" COLOUR=\"red\"/></CATEGORY>"
             "<CATEGORY NAME=\"Empty\"><Pitch NAME=\"x\" INDEX=\"3\"/></CATEGORY>"
             "<category NAME=\"lower\"><PITCH NAME=\"y\" INDEX=\"4\"/></category>"
             "<GROUP><CATEGORY NAME=\"nested\"/></GROUP>"
             "<CATEGORY NAME=\"Deep\"><SUB><PITCH NAME=\"z\" INDEX=\"5\"/></SUB></CATEGORY>"
             "</anything>");
    // A category without a name is kept with an empty one. The lower-case element and the category
    // inside GROUP are passed over, as categories are taken only directly below the root.
    EXPECT_EQ(CategoryNames(catalogue), (std::vector<std::string>{"", "Empty", "Deep"}));
    EXPECT_EQ(NameOfNumber(catalogue, 1), "nameless");
    // Pitch differs from PITCH in case, so the category is kept but has no entries, and without a
    // first entry it gets no base number.
    EXPECT_TRUE(catalogue.categories[1].entries.empty());
    EXPECT_FALSE(catalogue.categories[1].baseNumber.has_value());
    EXPECT_EQ(NameOfNumber(catalogue, 3), "");
    EXPECT_EQ(NameOfNumber(catalogue, 4), "");
    // Deep is listed, but its entry sits one level too far down, inside SUB, and is not read.
    EXPECT_EQ(NameOfNumber(catalogue, 5), "");
}

TEST_F(CatalogueTest, ACategoryWhoseFirstEntryHasNoIndexCoversNothing)
{
    const TInstrumentSet catalogue =
        Load("<INSTRUMENTS>"
             "<CATEGORY NAME=\"A\"><PITCH NAME=\"no index\"/><PITCH NAME=\"b\" INDEX=\"0\"/></CATEGORY>"
             "<CATEGORY NAME=\"B\"><PITCH NAME=\"c\" INDEX=\"0\"/><PITCH NAME=\"d\"/></CATEGORY>"
             "</INSTRUMENTS>");
    ASSERT_EQ(catalogue.categories.size(), 2u);
    // Only the first entry can set the base. The INDEX of 0 on the second entry does not make up
    // for the missing one, though both entries are kept.
    EXPECT_FALSE(catalogue.categories[0].baseNumber.has_value());
    EXPECT_EQ(catalogue.categories[0].entries.size(), 2u);
    // The first category covers nothing, so 0 passes on to the second, which begins there.
    EXPECT_EQ(NameOfNumber(catalogue, 0), "c");
    // An entry without an index after the first takes the next number.
    EXPECT_EQ(NameOfNumber(catalogue, 1), "d");
}

TEST_F(CatalogueTest, ABrokenFileKeepsWhatWasReadBeforeTheFailure)
{
    struct TCase
    {
        const char* text;
        std::vector<std::string> categories;
        // What looking up 10, 11 and 12 gives, in that order, with an empty string where no
        // category covers the number.
        std::vector<std::string> namesOf10To12;
    };
    // In the first case w takes 10 and p takes 11, then x12 stops the reading. Number 12 stays
    // without a name, which also shows that the last category, whose entry would have taken it,
    // was not reached. In the second case the leading space already makes the index no integer, so
    // the category is listed without a number.
    const TCase cases[] = {
        // An index that is not an integer ends the reading; the entries of the
        // category before it stay numbered.
        {"<I><CATEGORY NAME=\"Whole\"><PITCH NAME=\"w\" INDEX=\"10\"/></CATEGORY>"
         "<CATEGORY NAME=\"Cut\"><PITCH NAME=\"p\" INDEX=\"11\"/><PITCH NAME=\"q\" INDEX=\"x12\"/>"
         "<PITCH NAME=\"r\" INDEX=\"13\"/></CATEGORY>"
         "<CATEGORY NAME=\"Never\"><PITCH NAME=\"n\" INDEX=\"12\"/></CATEGORY></I>",
         {"Whole", "Cut"},
         {"w", "p", ""}},
        {"<I><CATEGORY NAME=\"Spaced\"><PITCH NAME=\"s\" INDEX=\" 10\"/></CATEGORY></I>", {"Spaced"}, {"", "", ""}},
        // Not well-formed: nothing at all.
        {"<I><CATEGORY NAME=\"Open\"><PITCH NAME=\"o\" INDEX=\"10\"/></I>", {}, {"", "", ""}},
        {"", {}, {"", "", ""}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.text);
        const TInstrumentSet catalogue = Load(c.text);
        EXPECT_EQ(CategoryNames(catalogue), c.categories);
        EXPECT_EQ((std::vector<std::string>{NameOfNumber(catalogue, 10), NameOfNumber(catalogue, 11),
                                            NameOfNumber(catalogue, 12)}),
                  c.namesOf10To12);
    }
}

TEST_F(CatalogueTest, AMissingFileEmptiesTheCatalogueWithoutAMessage)
{
    // Filled first, so that the second load has something to clear: loading replaces the contents
    // even when there is no file to read.
    TInstrumentSet catalogue = Load("<I><CATEGORY NAME=\"A\"><PITCH NAME=\"a\" INDEX=\"1\"/></CATEGORY></I>");
    ASSERT_EQ(catalogue.categories.size(), 1u);
    TXmlDocument document;
    LoadCatalogue(catalogue, document, "no such catalogue.xml");
    EXPECT_TRUE(catalogue.categories.empty());
    EXPECT_EQ(NameOfNumber(catalogue, 1), "");
}

// A file larger than any catalogue is not read, whatever it begins with: an
// empty catalogue, as for a file that is missing.
TEST_F(CatalogueTest, AFileLargerThanAnyCatalogueIsNotRead)
{
    const std::string text = "<I><CATEGORY NAME=\"A\"><PITCH NAME=\"a\" INDEX=\"1\"/></CATEGORY></I>";
    // The limit itself is still allowed; one byte more is refused.
    for (const std::size_t size : {MAX_CATALOGUE_BYTES, MAX_CATALOGUE_BYTES + 1}) {
        SCOPED_TRACE(size);
        std::ofstream(GetProgramDir() + fileName, std::ios::binary) << text;
        // Growing the file fills it with zero bytes after the root element. At the limit the entry
        // must still be found, so that padding must not count as malformed XML.
        std::filesystem::resize_file(GetProgramDir() + fileName, size);
        TInstrumentSet catalogue;
        TXmlDocument document;
        LoadCatalogue(catalogue, document, fileName);
        EXPECT_EQ(NameOfNumber(catalogue, 1), size <= MAX_CATALOGUE_BYTES ? "a" : "");
    }
}

TEST_F(CatalogueTest, ExtremeIndexesDoNotOverflow)
{
    const TInstrumentSet catalogue =
        Load("<I><CATEGORY NAME=\"Top\"><PITCH NAME=\"max\" INDEX=\"2147483647\"/><PITCH NAME=\"beyond\"/></CATEGORY>"
             "<CATEGORY NAME=\"Bottom\"><PITCH NAME=\"min\" INDEX=\"-2147483648\"/></CATEGORY></I>");
    // The entry after this one would be number 2147483648, which an int cannot hold; it must not
    // spoil the lookup of the one before.
    EXPECT_EQ(NameOfNumber(catalogue, 2147483647), "max");
    // Written as a subtraction because 2147483648 does not fit an int, so negating that literal
    // would not give an int.
    EXPECT_EQ(NameOfNumber(catalogue, -2147483647 - 1), "min");
    // The distance from the base -2147483648 to 0 is 2147483648, one more than an int holds, so a
    // lookup that subtracts in int would overflow here.
    EXPECT_EQ(NameOfNumber(catalogue, 0), "");
}

TEST(ShippedCatalogues, InstrumentsNameTheGeneralMidiProgramsInSixteenFamiliesOfEight)
{
    const TInstrumentSet catalogue = LoadShipped("instruments.xml");
    ASSERT_EQ(catalogue.categories.size(), 16u);
    std::set<std::string> names;
    for (std::size_t i = 0; i < catalogue.categories.size(); ++i) {
        const TPitchCategory& category = catalogue.categories[i];
        EXPECT_EQ(category.entries.size(), 8u);
        // Family i starts at i * 8, so the last one, 15, starts at 120 and its eighth entry is
        // 127.
        EXPECT_EQ(category.baseNumber, static_cast<int>(i) * 8);
        for (std::size_t k = 0; k < category.entries.size(); ++k) {
            EXPECT_EQ(category.entries[k].index, static_cast<int>(i * 8 + k));
            names.insert(category.entries[k].name);
        }
    }
    // The set drops duplicates, so 128 names from 16 times 8 entries means that no two are alike.
    EXPECT_EQ(names.size(), 128u);
    EXPECT_EQ(catalogue.categories[0].name, "Piano");
    EXPECT_EQ(catalogue.categories[15].name, "Sound Effects");
    EXPECT_EQ(NameOfNumber(catalogue, 0), "Acoustic Grand Piano");
    EXPECT_EQ(NameOfNumber(catalogue, 40), "Violin");
    EXPECT_EQ(NameOfNumber(catalogue, 127), "Gunshot");
    EXPECT_EQ(NameOfNumber(catalogue, 128), "");
}

TEST(ShippedCatalogues, DrumsNameThePercussionKeys35To81InContiguousCategories)
{
    const TInstrumentSet catalogue = LoadShipped("drums.xml");
    ASSERT_FALSE(catalogue.categories.empty());
    // Carried on from one category to the next, so a gap or an overlap between two of them fails
    // at the base number of the later one.
    int next = 35;
    for (const TPitchCategory& category : catalogue.categories) {
        EXPECT_FALSE(category.name.empty());
        EXPECT_EQ(category.baseNumber, next);
        for (const TPitch& entry : category.entries) {
            EXPECT_EQ(entry.index, next);
            EXPECT_FALSE(entry.name.empty());
            ++next;
        }
    }
    // One past the last key: 35 to 81 makes 47 entries in all.
    EXPECT_EQ(next, 82);
    EXPECT_EQ(NameOfNumber(catalogue, 35), "Acoustic Bass Drum");
    EXPECT_EQ(NameOfNumber(catalogue, 42), "Closed Hi-Hat");
    EXPECT_EQ(NameOfNumber(catalogue, 81), "Open Triangle");
    // The numbers just outside the range, on either side, have no name.
    EXPECT_EQ(NameOfNumber(catalogue, 34), "");
    EXPECT_EQ(NameOfNumber(catalogue, 82), "");
}
