/*
 * Follows a TInstrumentConf to its file in the instruments folder and back: the exact bytes
 * written, what the reader accepts or refuses, and how a set name leads to a file. The fixture
 * supplies an empty folder, and a message box shown by the code under test ends up in messages,
 * which most tests expect to stay empty because reporting is the caller's job. Load tests start
 * from a set filled by ChangeEveryValue and compare it with a second one filled the same way, so a
 * value touched or reset by mistake shows up in Equals.
 */
#include <gtest/gtest.h>

#include <functional>

#include "instrumentfolder.h"
#include "model/messagebundle.h"
#include "platform/xmldocument.h"
#include "playback/instruments.h"
#include "support/instrumentvalues.h"

namespace {

// The default set as stored: 19 lines, each ending in CR LF.
const std::string DEFAULT_SET_FILE = "<INSTRUMENT_CONF>\r\n"
                                     "    <MELODY_VOICE PITCH=\"1\"/>\r\n"
                                     "    <CHORD_VOICE PITCH=\"89\"/>\r\n"
                                     "    <BASS_VOICE PITCH=\"32\"/>\r\n"
                                     "    <DRAFT_MELODY_VOICE PITCH=\"93\"/>\r\n"
                                     "    <DRAFT_CHORD_VOICE PITCH=\"89\"/>\r\n"
                                     "    <DRUM_VOICE PITCH=\"60\"/>\r\n"
                                     "    <UP_BEAT_DRUM_VOICE PITCH=\"62\"/>\r\n"
                                     "    <MELODY_VOLUME VOLUME=\"110\"/>\r\n"
                                     "    <CHORD_VOLUME VOLUME=\"100\"/>\r\n"
                                     "    <BASS_VOLUME VOLUME=\"105\"/>\r\n"
                                     "    <DRAFT_MELODY_VOLUME VOLUME=\"100\"/>\r\n"
                                     "    <DRAFT_CHORD_VOLUME VOLUME=\"90\"/>\r\n"
                                     "    <DRUM_VOLUME VOLUME=\"80\"/>\r\n"
                                     "    <MUTE_MELODY VALUE=\"NO\"/>\r\n"
                                     "    <MUTE_CHORD VALUE=\"NO\"/>\r\n"
                                     "    <MUTE_BASS VALUE=\"NO\"/>\r\n"
                                     "    <MUTE_DRUM VALUE=\"YES\"/>\r\n"
                                     "</INSTRUMENT_CONF>\r\n";

// Counts the calls a set makes to its listener. The load tests expect 0, as loading a file is not
// announced the way a setter's change is.
class CountingListener : public TInstrConfListener
{
public:
    void InstrumentConfChanged() override { ++calls; }
    int calls = 0;
};

class InstrumentFileTest : public InstrumentFolderTest
{
protected:
    // Joins without normalising, so PathOf("../Escaped.xml") keeps its ".." and can be compared as
    // text with the path given for a message.
    std::string PathOf(const std::string& fileName) const { return (folder / fileName).string(); }

    TEngMessageBundle bundle;
    // Shared by all the loads of one test, so in the failure cases it is used again right after a
    // load that failed.
    TXmlDocument document;
};

} // namespace

TEST_F(InstrumentFileTest, TheDefaultSetIsSavedByteForByte)
{
    // The name goes in without an extension; the save adds ".xml".
    ASSERT_TRUE(TInstrumentConf().SaveToFile("Default", &bundle));
    const std::string saved = ReadFile("Default.xml");
    EXPECT_EQ(saved, DEFAULT_SET_FILE);
    EXPECT_EQ(saved.size(), 608u);
    // The first line is 17 characters plus CR LF, so the second starts at offset 19. It is 31
    // bytes long: 4 spaces, 25 characters of element, CR LF. Giving the bytes in hex pins the
    // indent as spaces and the line end as 0D 0A.
    EXPECT_EQ(saved.substr(19, 31), std::string("\x20\x20\x20\x20\x3C\x4D\x45\x4C\x4F\x44\x59\x5F\x56\x4F\x49\x43\x45"
                                                "\x20\x50\x49\x54\x43\x48\x3D\x22\x31\x22\x2F\x3E\x0D\x0A"));

    // Saving again overwrites the file with the same bytes.
    ASSERT_TRUE(TInstrumentConf().SaveToFile("Default", &bundle));
    EXPECT_EQ(ReadFile("Default.xml"), DEFAULT_SET_FILE);
    EXPECT_TRUE(messages.empty());
}

TEST_F(InstrumentFileTest, TheProgramFolderHoldsTheDefaultSet)
{
    // Binary mode keeps CR LF as it is stored. If the file is absent, the content stays empty and
    // the comparison fails.
    std::ifstream in(std::string(MORVANE_PROGRAM_DIR) + "/instruments/Default.xml", std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    EXPECT_EQ(content.str(), DEFAULT_SET_FILE);
}

TEST_F(InstrumentFileTest, ASavedSetLoadsBackEqual)
{
    TInstrumentConf saved;
    ChangeEveryValue(saved);
    // A negative volume has to survive the round trip: neither the writer nor the reader may clamp
    // it to the MIDI range.
    saved.melodyVolume = -5;
    ASSERT_TRUE(saved.SaveToFile("Mixed", &bundle));
    EXPECT_NE(ReadFile("Mixed.xml").find("    <MELODY_VOLUME VOLUME=\"-5\"/>\r\n"), std::string::npos);

    // Starts from the defaults while the saved set holds other values, such as melodyProgram 10
    // instead of 1, so an element lost on the way would leave its default behind and break Equals.
    TInstrumentConf loaded;
    ASSERT_TRUE(loaded.LoadFromFile(&document, "Mixed", &bundle));
    EXPECT_TRUE(loaded.Equals(saved));
    EXPECT_EQ(loaded.melodyVolume, -5);
}

// The writer gives the failure and shows nothing: the command that saved
// tells the user (tests/forms/instrumentform_test.cpp).
TEST_F(InstrumentFileTest, AFailedSaveGivesFalseAndShowsNothing)
{
    // With the folder gone there is nowhere to put the file, and the save is expected to fail
    // rather than make the folder again.
    std::filesystem::remove_all(folder);
    EXPECT_FALSE(TInstrumentConf().SaveToFile("Piano", &bundle));

    // A folder in the target's place cannot be replaced: the save fails and
    // the folder stays.
    std::filesystem::create_directories(folder / "Organ.xml");
    EXPECT_FALSE(TInstrumentConf().SaveToFile("Organ", &bundle));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "Organ.xml"));

    // A name that would leave the folder writes nothing.
    for (const char* name : {"", "../Escaped", "a/b"}) {
        EXPECT_FALSE(TInstrumentConf().SaveToFile(name, &bundle)) << name;
        // "../Escaped" would resolve to this path, one level above the instruments folder.
        EXPECT_FALSE(std::filesystem::exists(folder.parent_path() / "Escaped.xml"));
    }
    // Covers all the failed saves above, since messages is not cleared in between.
    EXPECT_TRUE(messages.empty());
}

// The path a failure names: the file's, found whatever its case, and for a
// name that no set may have, the name in the folder as it stands.
TEST_F(InstrumentFileTest, TheMessagePathOfASet)
{
    // Organ.xml is the one file present. "ORGAN" is therefore given back in the file's own
    // spelling, while "Piano", which has no file, keeps the spelling asked for.
    ASSERT_TRUE(TInstrumentConf().SaveToFile("Organ", &bundle));
    const struct
    {
        const char* name;
        std::string path;
    } cases[] = {
        {.name = "Piano", .path = PathOf("Piano.xml")},
        {.name = "ORGAN", .path = PathOf("Organ.xml")},
        {.name = "../Escaped", .path = PathOf("../Escaped.xml")},
        {.name = "a/b", .path = PathOf("a/b.xml")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InstrumentSetPathForMessage(c.name), c.path) << c.name;
}

TEST_F(InstrumentFileTest, TheReaderToleratesWhatItNeedNotUnderstand)
{
    struct TReaderCase
    {
        const char* what;
        std::string body;
        // Applied to a set filled by ChangeEveryValue. Whatever it leaves alone must keep the
        // value from before the load, not return to the default.
        std::function<void(TInstrumentConf&)> expectedChange;
    };
    // Wraps the elements in a root element with CR LF line ends. The second argument replaces the
    // root's name, which the reader is expected to ignore.
    auto file = [](const std::string& elements, const std::string& root = "INSTRUMENT_CONF") {
        return "<" + root + ">\r\n" + elements + "</" + root + ">\r\n";
    };
    // Element names and flag texts are matched with case: "melody_voice" changes nothing and "yes"
    // counts as false. An absent attribute reads as 0 or false, whereas one that is present but
    // empty makes the whole load fail, as the next test shows.
    const TReaderCase cases[] = {
        {"another root name", file("<MELODY_VOICE PITCH=\"20\"/>", "SOMETHING_ELSE"),
         [](TInstrumentConf& c) { c.melodyProgram = 20; }},
        {"only MUTE_DRUM YES", file("<MUTE_DRUM VALUE=\"YES\"/>"), [](TInstrumentConf& c) { c.muteDrum = true; }},
        {"a flag in lower case", file("<MUTE_MELODY VALUE=\"yes\"/>"),
         [](TInstrumentConf& c) { c.muteMelody = false; }},
        {"an element name in lower case", file("<melody_voice PITCH=\"20\"/>"), [](TInstrumentConf&) {}},
        {"a number without its attribute", file("<BASS_VOLUME/>"), [](TInstrumentConf& c) { c.bassVolume = 0; }},
        {"a flag without its attribute", file("<MUTE_CHORD/>"), [](TInstrumentConf& c) { c.muteChord = false; }},
        {"another flag text", file("<MUTE_MELODY VALUE=\"TRUE\"/>"), [](TInstrumentConf& c) { c.muteMelody = false; }},
        {"a declaration, comments, other attributes and orders",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- a set -->\n<INSTRUMENT_CONF>\n"
         "  <MUTE_BASS NOTE=\"x\" VALUE=\"NO\"/>\n  <!-- programs -->\n"
         "  <CHORD_VOICE VOLUME=\"3\" PITCH=\"21\" EXTRA=\"\">text<MELODY_VOICE PITCH=\"99\"/></CHORD_VOICE>\n"
         "  <UNKNOWN PITCH=\"abc\"/>\n</INSTRUMENT_CONF>\n",
         [](TInstrumentConf& c) {
             // These two values are the whole change. The MELODY_VOICE nested in CHORD_VOICE is
             // not read, so melodyProgram does not become 99, and the "abc" of the unknown element
             // is never taken as a number.
             c.muteBass = false;
             c.chordProgram = 21;
         }},
        {"a repeated element: the later one wins", file("<DRUM_VOLUME VOLUME=\"30\"/><DRUM_VOLUME VOLUME=\"31\"/>"),
         [](TInstrumentConf& c) { c.drumVolume = 31; }},
        {"the attribute of another element kind", file("<DRUM_VOICE VOLUME=\"50\"/>"),
         [](TInstrumentConf& c) { c.drumKey = 0; }},
        {"negative numbers", file("<UP_BEAT_DRUM_VOICE PITCH=\"-7\"/>"),
         [](TInstrumentConf& c) { c.upBeatDrumKey = -7; }},
    };
    for (const TReaderCase& readerCase : cases) {
        SCOPED_TRACE(readerCase.what);
        WriteFile("Case.xml", readerCase.body);
        TInstrumentConf conf;
        ChangeEveryValue(conf);
        CountingListener listener;
        conf.listener = &listener;
        TInstrumentConf expected;
        ChangeEveryValue(expected);
        readerCase.expectedChange(expected);

        EXPECT_TRUE(conf.LoadFromFile(&document, "Case", &bundle));
        EXPECT_TRUE(conf.Equals(expected));
        EXPECT_EQ(listener.calls, 0);
        // Assigning one set to another clears the target's listener, so a load that fills a set
        // aside and then assigns it has to keep this pointer.
        EXPECT_EQ(conf.listener, &listener);
    }
    EXPECT_TRUE(messages.empty());
}

// Loading is all or nothing: one bad value anywhere in the file discards the good ones too.
TEST_F(InstrumentFileTest, AFileThatFailsLeavesTheSetAsItWas)
{
    struct TFailureCase
    {
        const char* what;
        const char* body;     // null: no file at all
        std::size_t size = 0; // other than 0: the file is made this large (zero bytes after the body)
    };
    // In the first two cases a good PITCH of 20 precedes the bad value. A reader that stored
    // values as it met them would leave melodyProgram at 20 and fail the comparison. 4294967296 is
    // 2 to the power 32, which would turn into 0 if it were cut to 32 bits instead of being
    // refused.
    const TFailureCase cases[] = {
        {"a number of letters after a good element",
         "<INSTRUMENT_CONF><MELODY_VOICE PITCH=\"20\"/><CHORD_VOICE PITCH=\"abc\"/></INSTRUMENT_CONF>"},
        {"an empty number",
         "<INSTRUMENT_CONF><MELODY_VOICE PITCH=\"20\"/><BASS_VOLUME VOLUME=\"\"/></INSTRUMENT_CONF>"},
        {"a number with a plus sign", "<INSTRUMENT_CONF><DRUM_VOICE PITCH=\"+5\"/></INSTRUMENT_CONF>"},
        {"a number with spaces", "<INSTRUMENT_CONF><DRUM_VOICE PITCH=\" 5\"/></INSTRUMENT_CONF>"},
        {"a number out of range", "<INSTRUMENT_CONF><DRUM_VOICE PITCH=\"4294967296\"/></INSTRUMENT_CONF>"},
        {"text that is not well-formed", "<INSTRUMENT_CONF><MELODY_VOICE PITCH=\"20\"/>"},
        {"an empty file", ""},
        {"no file", nullptr},
        {"a good set in a file larger than any set file",
         "<INSTRUMENT_CONF><MELODY_VOICE PITCH=\"20\"/></INSTRUMENT_CONF>", 1u << 20},
    };
    for (const TFailureCase& failure : cases) {
        SCOPED_TRACE(failure.what);
        // Clears away the file of the case before, or the "no file" case would find it. Removing a
        // file that is not there is no error.
        std::filesystem::remove(folder / "Broken.xml");
        // An empty body is not null: it makes a file of zero bytes, which differs from having no
        // file.
        if (failure.body != nullptr)
            WriteFile("Broken.xml", failure.body);
        // Skipped for size 0, which also keeps the "no file" case from resizing a file that does
        // not exist, as that would throw.
        if (failure.size != 0)
            std::filesystem::resize_file(folder / "Broken.xml", failure.size);
        messages.clear();
        TInstrumentConf conf;
        ChangeEveryValue(conf);
        CountingListener listener;
        conf.listener = &listener;
        TInstrumentConf before;
        ChangeEveryValue(before);

        EXPECT_FALSE(conf.LoadFromFile(&document, "Broken", &bundle));
        EXPECT_TRUE(conf.Equals(before));
        EXPECT_EQ(conf.listener, &listener);
        EXPECT_EQ(listener.calls, 0);
        // The caller tells the user.
        EXPECT_TRUE(messages.empty());
    }
}

TEST_F(InstrumentFileTest, ANameFindsItsFileWhateverItsCase)
{
    TInstrumentConf organ;
    organ.melodyProgram = 20;
    ASSERT_TRUE(organ.SaveToFile("Organ", &bundle));

    TInstrumentConf loaded;
    ASSERT_TRUE(loaded.LoadFromFile(&document, "ORGAN", &bundle));
    EXPECT_EQ(loaded.melodyProgram, 20);

    // Saving under another case replaces the same file.
    organ.melodyProgram = 21;
    // Writes into Organ.xml, which keeps its spelling, so no second file appears beside it.
    ASSERT_TRUE(organ.SaveToFile("organ", &bundle));
    // Means something only on a file system that tells case apart; elsewhere organ.xml and
    // Organ.xml are one file.
    EXPECT_FALSE(std::filesystem::exists(folder / "organ.xml"));
    ASSERT_TRUE(loaded.LoadFromFile(&document, "Organ", &bundle));
    EXPECT_EQ(loaded.melodyProgram, 21);

    // The extension too: Strings.XML is the set Strings.
    WriteFile("Strings.XML", "<INSTRUMENT_CONF><BASS_VOICE PITCH=\"44\"/></INSTRUMENT_CONF>");
    ASSERT_TRUE(loaded.LoadFromFile(&document, "Strings", &bundle));
    EXPECT_EQ(loaded.bassProgram, 44);

    // A file of exactly that name comes before one that differs in case.
    WriteFile("piano.xml", "<INSTRUMENT_CONF><BASS_VOICE PITCH=\"1\"/></INSTRUMENT_CONF>");
    // Both files stand side by side, and their different programs, 1 and 2, tell which of them was
    // read.
    WriteFile("Piano.xml", "<INSTRUMENT_CONF><BASS_VOICE PITCH=\"2\"/></INSTRUMENT_CONF>");
    ASSERT_TRUE(loaded.LoadFromFile(&document, "piano", &bundle));
    EXPECT_EQ(loaded.bassProgram, 1);
    ASSERT_TRUE(loaded.LoadFromFile(&document, "Piano", &bundle));
    EXPECT_EQ(loaded.bassProgram, 2);
    EXPECT_TRUE(messages.empty());
}

TEST_F(InstrumentFileTest, ANameThatIsNoFileNameFailsToLoad)
{
    // Gives "../instruments/Good" a real set to lead to, so that load can fail only because the
    // name is refused, not because the file is absent.
    WriteFile("Good.xml", DEFAULT_SET_FILE);
    for (const char* name : {"", "   ", "../instruments/Good", "a/b"}) {
        TInstrumentConf conf;
        EXPECT_FALSE(conf.LoadFromFile(&document, name, &bundle)) << name;
    }
    EXPECT_TRUE(messages.empty());
}
