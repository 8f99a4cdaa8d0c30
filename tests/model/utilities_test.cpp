#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "model/messagebundle.h"
#include "model/utilities.h"
#include "platform/conversion.h"
#include "platform/messagebox.h"

TEST(TextConversions, Durations)
{
    const std::pair<DURATION, const char*> written[] = {
        {30, "SIXTEENTH"},
        {60, "EIGHTH"},
        {90, "POINTED_EIGHTH"},
        {120, "QUARTER"},
        {150, "QUARTER_AND_SIXTEENTH"},
        {180, "POINTED_QUARTER"},
        {210, "QUARTER_AND_POINTED_EIGHTH"},
        {240, "HALF"},
        {45, "45"},
        {-30, "-30"},
        {0, "0"},
        {480, "480"},
    };
    for (const auto& [ticks, text] : written) {
        EXPECT_EQ(DurationToText(ticks), text);
        EXPECT_EQ(TextToDuration(text), ticks);
    }
    EXPECT_EQ(TextToDuration(""), 0);
    EXPECT_EQ(TextToDuration("-120"), -120);
    EXPECT_EQ(TextToDuration("32768"), -32768);
    EXPECT_EQ(TextToDuration("65566"), 30);
    for (const char* bad : {"quarter", "Quarter", "12a", " 45", "+45", "4294967296", "1e3"})
        EXPECT_THROW(TextToDuration(bad), TConversionError) << bad;
    for (int value = INT16_MIN; value <= INT16_MAX; value += 7)
        ASSERT_EQ(TextToDuration(DurationToText(static_cast<DURATION>(value))), value);
    EXPECT_EQ(TextToDuration(DurationToText(INT16_MAX)), INT16_MAX);
}

TEST(TextConversions, PhraseLetters)
{
    const std::pair<int, const char*> letters[] = {{0, ""},    {4, ""},    {16, ""},   {-3, ""}, {5, "A"},
                                                   {10, "A1"}, {14, "E1"}, {15, "A2"}, {9, "E"}};
    for (const auto& [code, text] : letters)
        EXPECT_EQ(SuffixToText(static_cast<std::int8_t>(code)), text) << code;
    for (int code = 5; code <= 15; ++code)
        EXPECT_EQ(TextToSuffix(SuffixToText(static_cast<std::int8_t>(code))), code);
    for (const char* text : {"", "F", "a", "A3"})
        EXPECT_EQ(TextToSuffix(text), 5) << text;
    EXPECT_EQ(SuffixToLabel(0), "");
    EXPECT_EQ(SuffixToLabel(3), "3");
    EXPECT_EQ(SuffixToLabel(15), "A2");
    EXPECT_EQ(SuffixToLabel(16), "");
}

TEST(TextConversions, BooleansIntegersAndIndents)
{
    TEngMessageBundle bundle;
    EXPECT_EQ(BoolToText(true, &bundle), "TRUE");
    EXPECT_EQ(BoolToText(false, &bundle), "FALSE");
    EXPECT_TRUE(TextToBool("TRUE", &bundle));
    for (const char* text : {"true", "True", "1", "", "FALSE"})
        EXPECT_FALSE(TextToBool(text, &bundle)) << text;

    EXPECT_EQ(IntToText(-17), "-17");
    EXPECT_EQ(IntToText(0), "0");
    EXPECT_EQ(WideToInt("-5"), -5);
    EXPECT_THROW(WideToInt("5.0"), TConversionError);
    EXPECT_THROW(WideToInt(""), TConversionError);

    for (const auto& [depth, spaces] : {std::pair{3, 12}, {0, 0}, {-1, 0}, {1, 4}}) {
        std::ostringstream out;
        WriteIndent(out, depth);
        EXPECT_EQ(out.str(), std::string(spaces, ' '));
    }
}

TEST(FileNames, ValidityAndBlankness)
{
    EXPECT_TRUE(IsValidFileName(std::string(215, 'a')));
    EXPECT_FALSE(IsValidFileName(std::string(216, 'a')));
    EXPECT_TRUE(IsValidFileName("my set. 2"));
    EXPECT_TRUE(IsValidFileName(""));
    for (char c : std::string("\\/:*?\"<>|"))
        EXPECT_FALSE(IsValidFileName(std::string("a") + c + "b")) << c;
    EXPECT_TRUE(IsBlank(""));
    EXPECT_TRUE(IsBlank("   "));
    EXPECT_FALSE(IsBlank("\t"));
    EXPECT_FALSE(IsBlank(" a "));
}

namespace {

// The count of a two-byte letter (a with diaeresis) in UTF-8.
std::string TwoByteLetters(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "\xC3\xA4";
    return text;
}

} // namespace

// One rule for set names, typed or read from the settings.
TEST(FileNames, SetNamesAreNotBlankValidFileNamesWithoutTwoDotsInARow)
{
    const std::pair<std::string, bool> cases[] = {
        {"Piano", true},
        {" Strings 2 ", true},
        {"a.b", true},
        {".hidden", true},
        {"end.", true},
        {std::string(215, 'n'), true},
        {"", false},
        {"   ", false},
        {"my..set", false},
        {"..", false},
        {"...", false},
        {"a:b", false},
        {"a/b", false},
        {std::string(216, 'n'), false},
        // The length counts bytes of UTF-8: a two-byte letter counts twice.
        {TwoByteLetters(107) + "n", true},
        {TwoByteLetters(108), false},
        {TwoByteLetters(120), false},
        // Control characters, which a file name could hold but no set name should.
        {"a\tb", false},
        {"a\nb", false},
        {"\x1b[0m", false},
        {"a\x01", false},
        {"a\x1f", false},
        {"a\x7f", false},
        {"a\rb", false},
    };
    for (const auto& [name, valid] : cases)
        EXPECT_EQ(IsValidSetName(name), valid) << name;
}

// File and set names are well-formed UTF-8 of at most 215 bytes, without
// controls or the characters that change the direction of text; such text is
// what IsShowableText tells apart.
TEST(FileNames, NamesAreShortWellFormedTextWithoutControlsOrDirectionFormatting)
{
    struct TCase
    {
        std::string name;
        bool showable;
        bool file; // IsValidFileName
        bool set;  // IsValidSetName
    };
    const TCase cases[] = {
        {"Piano", true, true, true},
        // Letters of two, three and four bytes.
        {"\xC3\x89tude \xC3\xA0 l'orgue", true, true, true},
        {"\xE9\x9F\xB3\xE6\xA5\xBD", true, true, true},
        {"Set \xF0\x9F\x8E\xB5", true, true, true},
        // U+00A0 just past the C1 controls, U+202F just past the overrides,
        // U+200D, a joiner some scripts need.
        {"a\xC2\xA0z", true, true, true},
        {"a\xE2\x80\xAFz", true, true, true},
        {"a\xE2\x80\x8Dz", true, true, true},
        // The length counts bytes.
        {std::string(215, 'n'), true, true, true},
        {std::string(216, 'n'), true, false, false},
        {TwoByteLetters(107), true, true, true},
        {TwoByteLetters(107) + "n", true, true, true},
        {TwoByteLetters(108), true, false, false},
        // C0 controls, NUL and DEL.
        {"a\x01z", false, false, false},
        {"a\x1b[0m", false, false, false},
        {std::string("a\0z", 3), false, false, false},
        {"a\x7f", false, false, false},
        // C1 controls written in UTF-8: U+0080, U+0085 (next line), U+009B
        // (a terminal's control sequence), U+009F.
        {"a\xC2\x80", false, false, false},
        {"a\xC2\x85z", false, false, false},
        {"\xC2\x9B[31mred", false, false, false},
        {"a\xC2\x9F", false, false, false},
        // Direction marks (U+061C, U+200E, U+200F), embeddings and overrides
        // (U+202A, U+202E) and isolates (U+2066, U+2069).
        {"a\xD8\x9Cz", false, false, false},
        {"a\xE2\x80\x8Ez", false, false, false},
        {"a\xE2\x80\x8Fz", false, false, false},
        {"a\xE2\x80\xAAz", false, false, false},
        {"set\xE2\x80\xAElmx", false, false, false},
        {"a\xE2\x81\xA6z", false, false, false},
        {"a\xE2\x81\xA9z", false, false, false},
        // Bytes that are not UTF-8: a byte no sequence holds, a continuation
        // byte alone, letters cut short at the end and inside, '/' and NUL
        // written in more bytes than they need, a surrogate (U+D800), a value
        // past U+10FFFF, a text that starts inside a letter.
        {"a\xFFz", false, false, false},
        {"a\x80z", false, false, false},
        {"caf\xC3", false, false, false},
        {"caf\xC3 noir", false, false, false},
        {"a\xE9\x9Fz", false, false, false},
        {"a\xC0\xAFz", false, false, false},
        {"a\xE0\x80\xAFz", false, false, false},
        {"a\xC0\x80z", false, false, false},
        {"a\xED\xA0\x80z", false, false, false},
        {"a\xF4\x90\x80\x80", false, false, false},
        {TwoByteLetters(3).substr(1), false, false, false},
        // The characters file names refuse, and what only set names refuse.
        {"a:b", true, false, false},
        {"a\\b", true, false, false},
        {"..", true, true, false},
        {"my..set", true, true, false},
        {"   ", true, true, false},
        {"", true, true, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.name));
        EXPECT_EQ(IsShowableText(c.name), c.showable);
        EXPECT_EQ(IsValidFileName(c.name), c.file);
        EXPECT_EQ(IsValidSetName(c.name), c.set);
    }
}

TEST(ProgramFolder, IsTheExecutablesFolderAndNeverChanges)
{
    const std::string dir = GetProgramDir();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), '/');
    EXPECT_TRUE(std::filesystem::exists(dir));
    auto previous = std::filesystem::current_path();
    std::filesystem::current_path("/");
    EXPECT_EQ(GetProgramDir(), dir);
    std::filesystem::current_path(previous);
}

TEST(Shared, LowerCaseCursorDelayAndWindowsFamily)
{
    EXPECT_EQ(ToLowerCase("Default SET"), "default set");
    EXPECT_EQ(ToLowerCase("\xC3\x84rger \xC3\x97"), "\xC3\xA4rger \xC3\x97"); // capital A umlaut; the sign stays
    const int delays[] = {11, 14, 13, 12, 11, 10, 9, 8, 11};
    for (int level = 0; level <= 8; ++level)
        EXPECT_EQ(MapCursorDelay(level), delays[level]) << level;
    EXPECT_EQ(GetWindowsFamily(), 2);
    SetWindowsFamilyForTests(1);
    EXPECT_EQ(GetWindowsFamily(), 1);
    SetWindowsFamilyForTests(2);
}

TEST(Shared, MessageBoxesGoThroughTheInstalledHandler)
{
    std::string seen;
    TMessageBoxHandler previous =
        SetMessageBoxHandler([&](const std::string& text, const std::string& caption) { seen = caption + "|" + text; });
    ShowMessageBox("Unable to open file\n/x.ptt", "Error");
    SetMessageBoxHandler(previous);
    EXPECT_EQ(seen, "Error|Unable to open file\n/x.ptt");
}
