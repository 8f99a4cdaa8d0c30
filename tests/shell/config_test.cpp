/*
 * Checks how the program's settings reach the file at TConfig::GetFilePath() and come back from
 * it. The tests drive a TConfig through CreateIfMissing, Load, LoadFromText or a setter, then look
 * at the file's bytes or at the fields, often those of a second TConfig that can know only what
 * the file holds. The fixture shares one XML document between loads and collects message boxes, so
 * that a test can prove that nothing was shown. The file, the message box handler and the system
 * family lie outside the fixture object, which is why SetUp and TearDown put them in order around
 * each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "model/messagebundle.h"
#include "model/utilities.h"
#include "platform/messagebox.h"
#include "platform/systeminfo.h"
#include "platform/xmldocument.h"
#include "shell/config.h"
#include "support/fifo.h"
#include "support/files.h"
#include "support/service_doubles.h"

namespace {

void WriteFile(const std::string& path, const std::string& text)
{
    // Binary mode keeps CR LF and zero bytes as given. The stream is a temporary, so the file is
    // flushed and closed at the end of this statement, before a test reads it.
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace

// Every test starts without a settings file in the program folder.
class ConfigTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A test may leave a folder or a pipe here instead of a file. remove_all takes these too
        // and is content when nothing is there.
        std::filesystem::remove_all(TConfig::GetFilePath());
        service.bundle = &bundle;
        // The handler captures the fixture, so TearDown has to put the previous one back before
        // the fixture is destroyed. A message is kept as its caption, a bar and its text.
        previousHandler = SetMessageBoxHandler(
            [this](const std::string& text, const std::string& caption) { messages.push_back(caption + "|" + text); });
    }
    void TearDown() override
    {
        SetMessageBoxHandler(previousHandler);
        // The family outlives the test that set it. Under 2 a new file gets the cursor delay 6,
        // which the first-start test expects.
        SetWindowsFamilyForTests(2);
        std::filesystem::remove_all(TConfig::GetFilePath());
    }

    TEngMessageBundle bundle;
    TFakeBaseService service;
    TXmlDocument document;
    std::vector<std::string> messages;
    TMessageBoxHandler previousHandler;
};

TEST_F(ConfigTest, FirstStartWritesTheSixLinesAndReadsThemBack)
{
    TConfig config(&service);
    EXPECT_TRUE(config.CreateIfMissing());
    // Compared byte for byte: four spaces of indentation, CR LF after each line but the last, and
    // nothing after the closing tag.
    EXPECT_EQ(ReadFile(TConfig::GetFilePath()), "<CONFIG>\r\n"
                                                "    <MIDI_DEVICE VALUE=\"0\"/>\r\n"
                                                "    <INSTRUMENT_SCHEME_NAME NAME=\"Default\"/>\r\n"
                                                "    <CURSOR_DELAY VALUE=\"6\"/>\r\n"
                                                "    <ADVANCED_MODE VALUE=\"FALSE\"/>\r\n"
                                                "</CONFIG>");

    // A second object, since the fields of the first would not show whether the file can be read.
    TConfig reader(&service);
    reader.Load(&document);
    EXPECT_EQ(reader.midiDevice, 0);
    EXPECT_EQ(reader.instrumentSchemeName, "Default");
    // The 6 can only come from the file: a Load that finds none gives 4.
    EXPECT_EQ(reader.cursorDelay, 6);
    EXPECT_FALSE(reader.advancedMode);
    EXPECT_TRUE(messages.empty());
}

TEST_F(ConfigTest, ANewFileStartsWithTheCursorDelayOfTheSystemFamily)
{
    const struct
    {
        int family;
        int level;
    } cases[] = {{0, 7}, {1, 5}, {2, 6}, {3, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family);
        // CreateIfMissing leaves an existing file alone. Without this removal the round for family
        // 1 would still read the 7 written for family 0 and not its own 5.
        std::filesystem::remove(TConfig::GetFilePath());
        SetWindowsFamilyForTests(c.family);
        TConfig config(&service);
        EXPECT_TRUE(config.CreateIfMissing());
        TConfig reader(&service);
        reader.Load(&document);
        EXPECT_EQ(reader.cursorDelay, c.level);
    }
}

TEST_F(ConfigTest, AnExistingFileIsNotRewrittenAtStart)
{
    WriteFile(TConfig::GetFilePath(), "<CONFIG><CURSOR_DELAY VALUE=\"2\"/></CONFIG>");
    TConfig config(&service);
    // True means that there was no failure, not that a file was made: it is also the result when
    // the file is already there.
    EXPECT_TRUE(config.CreateIfMissing());
    EXPECT_EQ(ReadFile(TConfig::GetFilePath()), "<CONFIG><CURSOR_DELAY VALUE=\"2\"/></CONFIG>");
}

// Three outcomes are told apart. An element that is absent keeps its field. A number that cannot
// be read, or malformed text, puts all four fields back to 0, an empty name, 4 and false. A name
// that is refused empties the name alone, so device 3, delay 2 and true remain.
TEST_F(ConfigTest, LoadingTable)
{
    // Every case starts from settings other than the defaults, so that an
    // element that does not occur is seen to leave its field alone.
    const struct
    {
        const char* name;
        const char* text;
        // A bad number also discards what was read well before it: with device 1 followed by the
        // delay "fast", the device ends as 0, not 1. Trailing text makes a number bad, so "1x"
        // does not count as 1.
        int device;
        // Two dots in a row are refused anywhere in the name, as in "my..set", while single dots
        // pass even at its ends, as in ".a.b.".
        const char* set;
        int delay;
        // The lower-case text gives false but is no error: the other fields keep 3, "Piano" and 2
        // instead of falling back to the defaults.
        bool advanced;
    } cases[] = {
        {"all four",
         "<CONFIG><MIDI_DEVICE VALUE=\"2\"/><INSTRUMENT_SCHEME_NAME NAME=\"Organ\"/>"
         "<CURSOR_DELAY VALUE=\"7\"/><ADVANCED_MODE VALUE=\"TRUE\"/></CONFIG>",
         2, "Organ", 7, true},
        {"reordered with unknown elements",
         "<X><ADVANCED_MODE VALUE=\"FALSE\"/><COLOUR VALUE=\"red\"/><CURSOR_DELAY VALUE=\"1\"/>"
         "<INSTRUMENT_SCHEME_NAME NAME=\"Harp\"/><MIDI_DEVICE VALUE=\"4\"/></X>",
         4, "Harp", 1, false},
        {"elements that do not occur", "<CONFIG><MIDI_DEVICE VALUE=\"5\"/></CONFIG>", 5, "Piano", 2, true},
        {"missing attributes",
         "<CONFIG><MIDI_DEVICE/><INSTRUMENT_SCHEME_NAME/><CURSOR_DELAY/><ADVANCED_MODE/></CONFIG>", 0, "", 4, false},
        {"repeated elements: the last counts",
         "<CONFIG><CURSOR_DELAY VALUE=\"3\"/><CURSOR_DELAY VALUE=\"5\"/></CONFIG>", 3, "Piano", 5, true},
        {"not a number", "<CONFIG><MIDI_DEVICE VALUE=\"1\"/><CURSOR_DELAY VALUE=\"fast\"/></CONFIG>", 0, "", 4, false},
        {"number with trailing text", "<CONFIG><MIDI_DEVICE VALUE=\"1x\"/></CONFIG>", 0, "", 4, false},
        {"lower-case true", "<CONFIG><ADVANCED_MODE VALUE=\"true\"/></CONFIG>", 3, "Piano", 2, false},
        {"malformed", "<CONFIG><MIDI_DEVICE VALUE=\"1\"></CONFIG>", 0, "", 4, false},
        {"empty", "", 0, "", 4, false},
        {"escaped name", "<CONFIG><INSTRUMENT_SCHEME_NAME NAME=\"Tom &amp; &apos;Jerry&apos;\"/></CONFIG>", 3,
         "Tom & 'Jerry'", 2, true},
        // A name no set can have, since the set editor refuses it.
        {"name with quotes", "<CONFIG><INSTRUMENT_SCHEME_NAME NAME=\"&quot;Jerry&quot;\"/></CONFIG>", 3, "", 2, true},
        {"name with a slash", "<CONFIG><INSTRUMENT_SCHEME_NAME NAME=\"../config\"/></CONFIG>", 3, "", 2, true},
        {"name with a backslash", "<CONFIG><INSTRUMENT_SCHEME_NAME NAME=\"a\\b\"/></CONFIG>", 3, "", 2, true},
        {"name with two dots", "<CONFIG><INSTRUMENT_SCHEME_NAME NAME=\"..\"/></CONFIG>", 3, "", 2, true},
        {"name with two dots inside", "<CONFIG><INSTRUMENT_SCHEME_NAME NAME=\"my..set\"/></CONFIG>", 3, "", 2, true},
        {"name with a colon", "<CONFIG><INSTRUMENT_SCHEME_NAME NAME=\"a:b\"/></CONFIG>", 3, "", 2, true},
        {"blank name", "<CONFIG><INSTRUMENT_SCHEME_NAME NAME=\"   \"/></CONFIG>", 3, "", 2, true},
        {"name with a C1 control", "<CONFIG><INSTRUMENT_SCHEME_NAME NAME=\"a&#x9B;z\"/></CONFIG>", 3, "", 2, true},
        {"name with a direction override", "<CONFIG><INSTRUMENT_SCHEME_NAME NAME=\"a\xE2\x80\xAEz\"/></CONFIG>", 3, "",
         2, true},
        {"name with a byte that is not UTF-8", "<CONFIG><INSTRUMENT_SCHEME_NAME NAME=\"a\xFFz\"/></CONFIG>", 3, "", 2,
         true},
        {"name with accented letters", "<CONFIG><INSTRUMENT_SCHEME_NAME NAME=\"\xC3\x89tude\"/></CONFIG>", 3,
         "\xC3\x89tude", 2, true},
        {"name with single dots", "<CONFIG><INSTRUMENT_SCHEME_NAME NAME=\".a.b.\"/></CONFIG>", 3, ".a.b.", 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The settings object is new for each case but the document is the same one, so the table
        // also shows that nothing of an earlier text, even a malformed one, carries over into the
        // next load.
        TConfig config(&service);
        config.midiDevice = 3;
        config.instrumentSchemeName = "Piano";
        config.cursorDelay = 2;
        config.advancedMode = true;
        config.LoadFromText(&document, c.text);
        EXPECT_EQ(config.midiDevice, c.device);
        EXPECT_EQ(config.instrumentSchemeName, c.set);
        EXPECT_EQ(config.cursorDelay, c.delay);
        EXPECT_EQ(config.advancedMode, c.advanced);
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(ConfigTest, NoFileGivesTheDefaultsSilently)
{
    TConfig config(&service);
    // Set away from the defaults, as otherwise a Load that did nothing would pass too.
    config.midiDevice = 3;
    config.instrumentSchemeName = "Piano";
    config.Load(&document);
    EXPECT_EQ(config.midiDevice, 0);
    EXPECT_EQ(config.instrumentSchemeName, "");
    // An absent file resets the fields, unlike an absent element. The delay is then 4 whatever the
    // family, not the 6 that CreateIfMissing would write under family 2.
    EXPECT_EQ(config.cursorDelay, 4);
    EXPECT_FALSE(config.advancedMode);
    EXPECT_TRUE(messages.empty());
    // Load only reads; making the file is left to CreateIfMissing and the setters.
    EXPECT_FALSE(std::filesystem::exists(TConfig::GetFilePath()));
}

// A named pipe in place of the file: start-up goes on at once with the
// defaults, and a later setting gives that it was not saved (its caller
// tells the user), the pipe kept.
TEST_F(ConfigTest, ANamedPipeInPlaceOfTheFileGivesTheDefaultsWithoutWaiting)
{
    TPipeWithoutWriter pipe(TConfig::GetFilePath());
    // Without the pipe the rest would merely repeat the test for an absent file, so the test stops
    // here.
    ASSERT_TRUE(pipe.IsMade());
    TConfig config(&service);
    config.midiDevice = 3;
    // Opening a pipe for reading normally waits until someone opens it for writing, and nobody
    // does here. The time limit turns such a wait into a failed check.
    EXPECT_TRUE(pipe.ReturnsInTime([&] {
        EXPECT_TRUE(config.CreateIfMissing());
        config.Load(&document);
    }));
    EXPECT_EQ(config.midiDevice, 0);
    EXPECT_FALSE(config.SetAdvancedMode(true));
    EXPECT_TRUE(messages.empty());
    struct stat status
    {
    };
    // The type is checked, not just that something exists, since a setter that put an ordinary
    // file in the pipe's place would also leave something at this path.
    ASSERT_EQ(::stat(TConfig::GetFilePath().c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

// A file larger than any settings file is not read: the defaults, silently,
// as for any file that cannot be read. One of the largest size is read.
TEST_F(ConfigTest, AFileLargerThanAnySettingsFileGivesTheDefaults)
{
    const std::string text = "<CONFIG><MIDI_DEVICE VALUE=\"2\"/><CURSOR_DELAY VALUE=\"7\"/></CONFIG>";
    for (const std::size_t size : {TConfig::MAX_FILE_BYTES, TConfig::MAX_FILE_BYTES + 1}) {
        SCOPED_TRACE(size);
        WriteFile(TConfig::GetFilePath(), text);
        // The text stays at the front and the file grows with zero bytes, so the case at the limit
        // also shows that zeros after the closing tag do no harm.
        std::filesystem::resize_file(TConfig::GetFilePath(), size);
        TConfig config(&service);
        config.Load(&document);
        // The limit itself still counts as readable: MAX_FILE_BYTES gives 2 and 7, one byte more
        // gives 0 and the default delay.
        const bool read = size <= TConfig::MAX_FILE_BYTES;
        EXPECT_EQ(config.midiDevice, read ? 2 : 0);
        EXPECT_EQ(config.cursorDelay, read ? 7 : TConfig::DEFAULT_CURSOR_DELAY);
    }
    EXPECT_TRUE(messages.empty());
}

// The longest name a set may have, each of its letters written as an entity,
// still fits the largest settings file.
TEST_F(ConfigTest, TheLongestSetNameFitsTheLargestFile)
{
    TConfig config(&service);
    const std::string longest(MAX_FILE_NAME_BYTES, '&');
    // These two checks pin the limit from both sides, so that the name tried is really the
    // longest: one more byte is refused.
    ASSERT_TRUE(IsValidSetName(longest));
    ASSERT_FALSE(IsValidSetName(longest + '&'));
    ASSERT_TRUE(config.SetInstrumentSchemeName(longest));
    TConfig reader(&service);
    reader.Load(&document);
    // A file refused for its size would give an empty name here.
    EXPECT_EQ(reader.instrumentSchemeName, longest);
    EXPECT_LE(std::filesystem::file_size(TConfig::GetFilePath()), TConfig::MAX_FILE_BYTES);
    EXPECT_TRUE(messages.empty());
}

TEST_F(ConfigTest, AnEqualCursorDelayWritesNothing)
{
    TConfig config(&service);
    // Assigned directly, because the setter would write the file.
    config.cursorDelay = 5;
    // This is no settings text, so any write would show at once. The config never loads it.
    WriteFile(TConfig::GetFilePath(), "untouched");
    EXPECT_TRUE(config.SetCursorDelay(5));
    EXPECT_EQ(ReadFile(TConfig::GetFilePath()), "untouched");
    // A differing value replaces the whole content, with no regard to what stood there.
    EXPECT_TRUE(config.SetCursorDelay(3));
    EXPECT_NE(ReadFile(TConfig::GetFilePath()).find("<CURSOR_DELAY VALUE=\"3\"/>"), std::string::npos);
}

TEST_F(ConfigTest, EverySetterWritesTheWholeFile)
{
    TConfig config(&service);
    EXPECT_TRUE(config.SetMidiDevice(2));
    EXPECT_TRUE(config.SetInstrumentSchemeName("Tom & 'Jerry' 1"));
    EXPECT_TRUE(config.SetAdvancedMode(true));
    // The last call writes what the first two set as well. The delay is 4, the value a new TConfig
    // starts with, because neither Load nor CreateIfMissing ran.
    EXPECT_EQ(ReadFile(TConfig::GetFilePath()),
              "<CONFIG>\r\n"
              "    <MIDI_DEVICE VALUE=\"2\"/>\r\n"
              "    <INSTRUMENT_SCHEME_NAME NAME=\"Tom &amp; &apos;Jerry&apos; 1\"/>\r\n"
              "    <CURSOR_DELAY VALUE=\"4\"/>\r\n"
              "    <ADVANCED_MODE VALUE=\"TRUE\"/>\r\n"
              "</CONFIG>");
    TConfig reader(&service);
    reader.Load(&document);
    EXPECT_EQ(reader.instrumentSchemeName, "Tom & 'Jerry' 1");
    EXPECT_TRUE(reader.advancedMode);
    EXPECT_EQ(reader.midiDevice, 2);
}

// The setter gives the failure and shows nothing: the control that changed
// the setting tells the user (commands_test.cpp, midisetup_test.cpp).
TEST_F(ConfigTest, AFailedWriteGivesFalseAndKeepsTheValue)
{
    // A folder in the file's place: nothing can be written there.
    std::filesystem::create_directory(TConfig::GetFilePath());
    TConfig config(&service);
    // Starts as true, so that the first check below can only pass if the setter itself gave false.
    bool saved = true;
    EXPECT_NO_THROW(saved = config.SetMidiDevice(3));
    EXPECT_FALSE(saved);
    // 6 differs from the starting value 4. With an equal value the setter would give true without
    // trying to write.
    EXPECT_NO_THROW(saved = config.SetCursorDelay(6));
    EXPECT_FALSE(saved);
    // The new values stay in force for the running program although the file does not hold them.
    EXPECT_EQ(config.midiDevice, 3);
    EXPECT_EQ(config.cursorDelay, 6);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(std::filesystem::is_directory(TConfig::GetFilePath()));
}
