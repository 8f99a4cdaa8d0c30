/*
 * Tests how a TPeriodData is written as XML, read back, compared with its last marked state, and
 * saved to a file. The helpers build one small example period, the text expected for it, and short
 * documents with chosen content. Most tests send such a text through Read or a period through
 * Write and compare the result field by field or byte for byte. Tables of named cases cover what
 * the reader accepts, what it refuses and what counts as an edit. The file tests run in a folder
 * of their own and also check the title, its listener and what a failed save leaves behind.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <list>
#include <sstream>
#include <unistd.h>

#include "model/composition.h"
#include "model/documentsize.h"
#include "model/messagebundle.h"
#include "model/utilities.h"
#include "platform/conversion.h"
#include "platform/messagebox.h"
#include "platform/xmldocument.h"
#include "support/files.h"

namespace {

// One line of an expected document, with its nesting level kept apart from its text so that the
// tables below stay readable.
struct Line
{
    int depth;
    std::string text;
};

// The lines of a document, each after four blanks per level and followed by
// a line feed, except the last.
std::string Lines(const std::vector<Line>& lines)
{
    // Four blanks per level: a line at depth 2 starts after eight. The last line gets no line feed
    // because WriteXml ends without one, and the results are compared byte for byte.
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        text += std::string(4 * lines[i].depth, ' ') + lines[i].text;
        if (i + 1 < lines.size())
            text += "\n";
    }
    return text;
}

// Writes the period unindented into a string. The text has plain line feeds; the CR LF pairs come
// in with SaveToFile.
std::string Write(const TPeriodData& period)
{
    std::ostringstream out;
    period.WriteXml(out, 0);
    return out.str();
}

// Reads the text over a period that may already hold something, so tests can see what a document
// replaces and what it leaves. Exceptions from parsing or reading pass through to the caller,
// which the tests of refused documents rely on.
void Read(TPeriodData& period, const std::string& text)
{
    TXmlDocument document;
    document.LoadFromText(text);
    period.ReadXml(document.DocumentElement());
}

// Reads into a new period, so whatever the text does not name shows the default.
TPeriodData Read(const std::string& text)
{
    TPeriodData period;
    Read(period, text);
    return period;
}

// One sentence of one phrase of one motive, two flats in minor, in the default 2/4. Its three
// notes run 0 to 120, 120 to 180 and 180 to 240, so they fill the 240 ticks of the measure without
// gap or overlap.
TPeriodData ExamplePeriod()
{
    TPeriodData period;
    period.key = TKey(-2, true);
    period.sentences.resize(1);
    // One motive, letter code 5, which is written as A, and no upbeat.
    period.sentences[0].phrases.emplace_back(1, 5, period.key, period.measure, 0);
    TMotive& motive = period.sentences[0].phrases[0].motives[0];
    TChord chord = MakeTonicThreeChord();
    // Voices go from the highest down, so 24 is the soprano and 10 the bass; the written element
    // names them the other way round.
    chord.SetVoices({24, 19, 14, 10});
    motive.chords = {chord};
    // TNote takes time, pitch and duration: 60 ticks from 120, written as EIGHTH. The sharp and
    // the cleared chord-note flag make this note differ from its neighbours, so a flag lost or
    // moved to another note shows.
    TNote second(120, 23, 60);
    second.isSharp = true;
    second.isChordNote = false;
    motive.notes = {TNote(0, 24, 120), second, TNote(180, 24, 60)};
    return period;
}

// The exact text of ExamplePeriod. The two must change together, since tests compare them byte for
// byte, both in memory and as a saved file.
const std::vector<Line> EXAMPLE_LINES = {
    {0, "<PERIOD>"},
    {1, "<MEASURE BEATS_PER_MEASURE=\"2\" BEAT_VALUE=\"QUARTER\"/>"},
    {1, "<KEY LAD=\"MINOR\" SIGN=\"-2\"/>"},
    {1, "<TEMP VALUE=\"100\"/>"},
    {1, "<MOTIVE_TYPE VALUE=\"0\"/>"},
    {1, "<SENTENCE>"},
    {2, "<PHRASE SUFFIX=\"A\">"},
    {3, "<MOTIVE>"},
    {4, "<CHORDS>"},
    {5, "<CHORD CHORD_TYPE=\"TONIC_THREE_CHORD\" TIME=\"0\" BASS=\"10\" TENOR=\"14\" ALT=\"19\" SOPRANO=\"24\"/>"},
    {4, "</CHORDS>"},
    {4, "<NOTES>"},
    {5, "<NOTE TIME=\"0\" PITCH=\"24\" DURATION=\"QUARTER\" SIGN=\"NONE\" CHORDING_NOTE=\"YES\"/>"},
    {5, "<NOTE TIME=\"120\" PITCH=\"23\" DURATION=\"EIGHTH\" SIGN=\"SHARP\" CHORDING_NOTE=\"NO\"/>"},
    {5, "<NOTE TIME=\"180\" PITCH=\"24\" DURATION=\"EIGHTH\" SIGN=\"NONE\" CHORDING_NOTE=\"YES\"/>"},
    {4, "</NOTES>"},
    {3, "</MOTIVE>"},
    {2, "</PHRASE>"},
    {1, "</SENTENCE>"},
    {0, "</PERIOD>"},
};

// What a new period writes before any sentence: 2/4, major without signs, tempo 100 and no upbeat.
const std::vector<Line> HEAD = {
    {0, "<PERIOD>"},
    {1, "<MEASURE BEATS_PER_MEASURE=\"2\" BEAT_VALUE=\"QUARTER\"/>"},
    {1, "<KEY LAD=\"MAJOR\" SIGN=\"0\"/>"},
    {1, "<TEMP VALUE=\"100\"/>"},
    {1, "<MOTIVE_TYPE VALUE=\"0\"/>"},
};

// A document of the head above, then the given lines, then the closing tag.
std::string Document(std::vector<Line> body, std::vector<Line> head = HEAD)
{
    // The head is a copy, so adding to it leaves HEAD as it is. A caller who passes a shorter
    // head, such as the root tag alone, gets a document that names no key or meter.
    head.insert(head.end(), body.begin(), body.end());
    head.push_back({0, "</PERIOD>"});
    return Lines(head);
}

// One sentence of one phrase of one motive holding the given lines.
std::string MotiveDocument(std::vector<Line> motiveLines)
{
    // The motive stands at depth 3, so callers give their lines from depth 4. The depth matters to
    // the look of the text alone: some callers put whole nested elements on one line and they read
    // the same.
    std::vector<Line> body = {{1, "<SENTENCE>"}, {2, "<PHRASE SUFFIX=\"A\">"}, {3, "<MOTIVE>"}};
    body.insert(body.end(), motiveLines.begin(), motiveLines.end());
    body.insert(body.end(), {{3, "</MOTIVE>"}, {2, "</PHRASE>"}, {1, "</SENTENCE>"}});
    return Document(body);
}

// For changing a motive in place. The indexing is unchecked, so the period must have a first
// sentence, phrase and motive.
TMotive& FirstMotiveOf(TPeriodData& period)
{
    return period.sentences[0].phrases[0].motives[0];
}

// For looking at what was read. It uses at(), so a document whose sentence, phrase or motive got
// lost ends in an exception rather than in a read past the end of a vector.
const TMotive& FirstMotive(const TPeriodData& period)
{
    return period.sentences.at(0).phrases.at(0).motives.at(0);
}

// Gives a test an empty folder of its own. The process id and the test's name in the folder's name
// keep test programs that run side by side apart.
class DocumentFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path()
                 / ("morvane_document_" + std::to_string(::getpid()) + "_"
                    + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was cut short leaves its folder behind, and process ids come round again.
        // Some tests count the entries of the folder, so it has to start empty.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
};

// Records the titles it is told, in order, so a test can check both that a save announced the new
// title and that a failed one announced nothing.
struct TitleEvents : TPeriodDataListener
{
    void PeriodChanged() override {}
    void TempoChanged(int) override {}
    void TitleChanged(std::string title) override { titles.push_back(title); }
    void ContentChanged() override {}

    std::vector<std::string> titles;
};

} // namespace

TEST(Document, TheExampleIsWrittenByteForByteAndReadBackEqual)
{
    const TPeriodData period = ExamplePeriod();
    const std::string text = Write(period);
    EXPECT_EQ(text, Lines(EXAMPLE_LINES));

    TPeriodData back;
    // Different from the 100 in the document, so the tempo checked below must come from the text
    // and not from what the period held before.
    back.tempo = 70;
    Read(back, text);
    EXPECT_EQ(back.key, TKey(-2, true));
    EXPECT_EQ(back.measure.GetLength(), 240);
    EXPECT_EQ(back.upbeat, 0);
    EXPECT_EQ(back.tempo, 100);
    // The document holds no title, so the one of a new period remains.
    EXPECT_EQ(back.title, "Untitled");
    ASSERT_EQ(back.sentences.size(), 1u);
    ASSERT_EQ(back.sentences[0].phrases.size(), 1u);
    const TPhraseData& phrase = back.sentences[0].phrases[0];
    EXPECT_EQ(phrase.suffix, 5);
    // The document names no count; it follows from the number of MOTIVE elements read.
    EXPECT_EQ(phrase.motiveCount, 1);
    const TMotive& motive = phrase.motives.at(0);
    EXPECT_TRUE(motive == FirstMotive(period));
    EXPECT_EQ(motive.key, TKey(-2, true));
    // Reading gives the motive neither an id nor a listener.
    EXPECT_EQ(motive.id, -1);
    EXPECT_EQ(motive.listener, nullptr);
    const std::vector<bool> chordNotes = {true, false, true};
    std::size_t i = 0;
    for (const TNote& note : motive.notes)
        EXPECT_EQ(note.isChordNote, chordNotes[i++]);
    EXPECT_EQ(motive.chords.front().level, 1) << "a chord read is made by its type";
    // Writing what was read gives the same text again, which also covers values that the checks
    // above do not look at.
    EXPECT_EQ(Write(back), text);
}

TEST(Document, ANewPeriodAndTheDefaultPeriod)
{
    // Lines puts no line feed after its last line, so the one before the closing tag is added
    // here.
    EXPECT_EQ(Write(TPeriodData()), Lines(HEAD) + "\n</PERIOD>");

    // Two sentences of two phrases of two motives, A, B, A1, B1, two flats
    // in minor, 2/4, upbeat 60, tempo 100.
    TPeriodData period;
    // Letter codes: 5 and 6 are written as A and B, 10 and 11 as A1 and B1.
    const std::int8_t letters[2][2] = {{5, 6}, {10, 11}};
    const TKey key(-2, true);
    // Two beats of 120 ticks, a measure of 240. The period's own meter is not set below because
    // this is its default.
    const TMeasure meter(2, 120);
    for (auto& sentenceLetters : letters) {
        TSentenceData sentence;
        for (std::int8_t letter : sentenceLetters)
            sentence.phrases.emplace_back(2, letter, key, meter, 60);
        period.sentences.push_back(sentence);
    }
    // The head of the document is written from the period's own key and upbeat, not from the
    // motives, so they are set here as well as in the phrases.
    period.key = key;
    period.upbeat = 60;

    std::vector<Line> lines = {
        {0, "<PERIOD>"},
        {1, "<MEASURE BEATS_PER_MEASURE=\"2\" BEAT_VALUE=\"QUARTER\"/>"},
        {1, "<KEY LAD=\"MINOR\" SIGN=\"-2\"/>"},
        {1, "<TEMP VALUE=\"100\"/>"},
        {1, "<MOTIVE_TYPE VALUE=\"EIGHTH\"/>"},
    };
    const char* names[2][2] = {{"A", "B"}, {"A1", "B1"}};
    for (auto& sentenceNames : names) {
        lines.push_back({1, "<SENTENCE>"});
        for (const char* name : sentenceNames) {
            lines.push_back({2, std::string("<PHRASE SUFFIX=\"") + name + "\">"});
            // An empty motive is still written with both its lists, so two of them give twelve
            // lines per phrase.
            for (int m = 0; m < 2; ++m)
                lines.insert(lines.end(), {{3, "<MOTIVE>"},
                                           {4, "<CHORDS>"},
                                           {4, "</CHORDS>"},
                                           {4, "<NOTES>"},
                                           {4, "</NOTES>"},
                                           {3, "</MOTIVE>"}});
            lines.push_back({2, "</PHRASE>"});
        }
        lines.push_back({1, "</SENTENCE>"});
    }
    lines.push_back({0, "</PERIOD>"});
    EXPECT_EQ(Write(period), Lines(lines));

    const TPeriodData back = Read(Write(period));
    EXPECT_EQ(back.upbeat, 60);
    EXPECT_EQ(back.sentences.at(1).phrases.at(1).suffix, 11);
    // A motive with an upbeat starts that long before the end of its first measure: 240 - 60 =
    // 180. The document holds the upbeat once, in the head, and the reader passes it on to the
    // motives.
    EXPECT_EQ(back.sentences.at(1).phrases.at(1).motives.at(1).GetStartTime(), 180);
    EXPECT_EQ(Write(back), Write(period));
}

TEST(Document, OddValuesRoundTrip)
{
    TPeriodData period;
    // One beat of 330 ticks. That length is on the grid of 30 but has no name such as QUARTER, so
    // it is written as digits.
    period.measure = TMeasure(1, 330);
    period.sentences.resize(1);
    // Code 3 has no letter and is written as an empty SUFFIX. This is the one value here that is
    // meant to change on the way: it comes back as 5, phrase A.
    period.sentences[0].phrases.emplace_back(1, 3, period.key, period.measure, 0);
    TMotive& motive = period.sentences[0].phrases[0].motives[0];
    // The lowest pitch the reader takes, with a note that fills the whole measure.
    motive.notes = {TNote(0, -1, 330)};
    TChord unknown;
    unknown.time = 0;
    // The name holds the characters that markup gives a meaning, and a line feed. XML turns a bare
    // line feed inside an attribute into a blank, so it has to be written as a character reference
    // to come back.
    unknown.SetTypeName("a<b>&\"c\" 'd'\n");
    motive.chords = {unknown};

    const std::string text = Write(period);
    EXPECT_NE(text.find("BEAT_VALUE=\"330\""), std::string::npos);
    EXPECT_NE(text.find("DURATION=\"330\""), std::string::npos);
    EXPECT_NE(text.find("<PHRASE SUFFIX=\"\">"), std::string::npos);

    // The escaped type name is one attribute value that reads back whole.
    TXmlDocument document;
    document.LoadFromText(text);
    const TXmlNode chord =
        document.DocumentElement().ChildNodes()[4].ChildNodes()[0].ChildNodes()[0].ChildNodes()[0].ChildNodes()[0];
    EXPECT_EQ(chord.Attribute("CHORD_TYPE"), "a<b>&\"c\" 'd'\n");

    const TPeriodData back = Read(text);
    EXPECT_EQ(back.measure.beatValue, 330);
    EXPECT_EQ(FirstMotive(back).notes.front().duration, 330);
    EXPECT_EQ(FirstMotive(back).notes.front().pitch, -1);
    EXPECT_EQ(back.sentences[0].phrases[0].suffix, 5) << "codes without a letter come back as A";
    // The XML keeps the name, but the reader looks it up among the chord types and leaves it empty
    // when there is no such type.
    EXPECT_TRUE(FirstMotive(back).chords.front().typeName.empty()) << "no such chord type";
}

TEST(Document, TheReaderToleratesWhatItCanRead)
{
    // The check runs on the period after the text was read over it, and the description is shown
    // with a failure.
    struct Case
    {
        const char* what;
        std::string text;
        std::function<void(const TPeriodData&)> check;
    };
    // Names no key, meter or upbeat, so what its motive ends up with must come from the period.
    const std::string plainMotive = "<SENTENCE><PHRASE SUFFIX=\"B\"><MOTIVE/></PHRASE></SENTENCE>";
    const Case cases[] = {
        {"an empty upbeat value", Document({{1, "<MOTIVE_TYPE VALUE=\"\"/>"}}),
         [](const TPeriodData& p) { EXPECT_EQ(p.upbeat, 0); }},
        {"a motive type without value", Document({{1, "<MOTIVE_TYPE VALUE=\"EIGHTH\"/>"}, {1, "<MOTIVE_TYPE/>"}}),
         [](const TPeriodData& p) { EXPECT_EQ(p.upbeat, 0); }},
        {"another root name and line feeds only",
         "<SOMETHING>\n<KEY SIGN=\"3\" LAD=\"MAJOR\"/>\n" + plainMotive + "\n</SOMETHING>",
         [](const TPeriodData& p) {
             // The sign comes before the mode here, the other way round from the writer's order,
             // and both still count.
             EXPECT_EQ(p.key, TKey(3, false));
             EXPECT_EQ(p.sentences.at(0).phrases.at(0).suffix, 6);
         }},
        {"unknown elements, attributes, text and comments",
         "<PERIOD X=\"1\"><!-- c -->text<EXTRA><SENTENCE/></EXTRA><TEMP VALUE=\"90\" UNIT=\"bpm\"/>"
         "<SENTENCE><PHRASE><MOTIVE><OTHER/><NOTES><NOTE TIME=\"0\" PITCH=\"20\" COLOUR=\"red\"/><REST/></NOTES>"
         "</MOTIVE><TRIAL/></PHRASE></SENTENCE></PERIOD>",
         [](const TPeriodData& p) {
             // An attribute the reader does not know does not hinder the ones next to it.
             EXPECT_EQ(p.tempo, 90);
             // The SENTENCE inside the unknown EXTRA is not taken for one of the period's. An
             // ASSERT in here leaves this lambda alone, and the loop goes on with the next case.
             ASSERT_EQ(p.sentences.size(), 1u);
             // The unknown TRIAL beside the motive adds no motive, and the unknown REST beside the
             // note adds no note.
             EXPECT_EQ(p.sentences[0].phrases.at(0).motives.size(), 1u);
             EXPECT_EQ(p.sentences[0].phrases[0].motiveCount, 1);
             EXPECT_EQ(FirstMotive(p).notes.size(), 1u);
         }},
        {"a phrase without letter is phrase A", Document({{1, "<SENTENCE><PHRASE/></SENTENCE>"}}),
         [](const TPeriodData& p) { EXPECT_EQ(p.sentences.at(0).phrases.at(0).suffix, 5); }},
        {"a letter that is none of the eleven is A", Document({{1, "<SENTENCE><PHRASE SUFFIX=\"a1\"/></SENTENCE>"}}),
         [](const TPeriodData& p) { EXPECT_EQ(p.sentences.at(0).phrases.at(0).suffix, 5); }},
        {"no key: the motives take the key the period had",
         Lines({{0, "<PERIOD>"}, {1, plainMotive}, {0, "</PERIOD>"}}),
         [](const TPeriodData& p) {
             // The key is the one the loop at the end plants before reading.
             EXPECT_EQ(p.key, TKey(-4, true));
             EXPECT_EQ(FirstMotive(p).key, TKey(-4, true));
         }},
        // The motives get what a saved copy, which names them first, gives them.
        {"a sentence before the key, meter and motive type: its motives take them",
         Lines({{0, "<PERIOD>"},
                {1, plainMotive},
                {1, "<KEY LAD=\"MAJOR\" SIGN=\"1\"/>"},
                {1, "<MEASURE BEATS_PER_MEASURE=\"3\" BEAT_VALUE=\"EIGHTH\"/>"},
                {1, "<MOTIVE_TYPE VALUE=\"SIXTEENTH\"/>"},
                {0, "</PERIOD>"}}),
         [](const TPeriodData& p) {
             // The motive was met before these elements, so the reader has to hand out key, meter
             // and upbeat after it has seen the whole document. The measure is 3 * 60 = 180 ticks,
             // the upbeat one sixteenth of 30.
             EXPECT_EQ(p.key, TKey(1, false));
             EXPECT_EQ(FirstMotive(p).key, TKey(1, false));
             EXPECT_EQ(FirstMotive(p).measure.GetLength(), 180);
             EXPECT_EQ(FirstMotive(p).upbeat, 30);
         }},
        {"a meter named twice: the motives before the second take the second",
         Document({{1, "<MEASURE BEATS_PER_MEASURE=\"4\" BEAT_VALUE=\"QUARTER\"/>"},
                   {1, "<SENTENCE><PHRASE><MOTIVE/></PHRASE></SENTENCE>"},
                   {1, "<MEASURE BEATS_PER_MEASURE=\"3\" BEAT_VALUE=\"QUARTER\"/>"}}),
         [](const TPeriodData& p) {
             // The last meter named wins, 3 * 120 = 360. The 4/4 named before it would be refused
             // as a document's final meter, so the length is judged on the meter that stands at
             // the end.
             EXPECT_EQ(p.measure.GetLength(), 360);
             EXPECT_EQ(FirstMotive(p).measure.GetLength(), 360);
         }},
        {"a key naming only its mode keeps the sign", Document({{1, "<KEY LAD=\"MAJOR\"/>"}}, {{0, "<PERIOD>"}}),
         [](const TPeriodData& p) { EXPECT_EQ(p.key, TKey(-4, false)); }},
        {"a chord with its time and voices before its type",
         MotiveDocument({{4, "<CHORDS>"},
                         {5, "<CHORD TIME=\"120\" SOPRANO=\"25\" CHORD_TYPE=\"DOMINANT_THREE_CHORD\" ALT=\"22\" "
                             "TENOR=\"18\" BASS=\"11\"/>"},
                         {4, "</CHORDS>"}}),
         [](const TPeriodData& p) {
             // Setting the type must not wipe the time and the voices that came before it in the
             // element.
             const TChord& chord = FirstMotive(p).chords.front();
             EXPECT_EQ(chord.typeName, "DOMINANT_THREE_CHORD");
             EXPECT_EQ(chord.time, 120);
             EXPECT_EQ(chord.voices, (TVoices{25, 22, 18, 11}));
         }},
        {"a chord of no known type keeps its time and voices",
         MotiveDocument({{4, "<CHORDS><CHORD CHORD_TYPE=\"dominant\" TIME=\"0\" SOPRANO=\"20\"/></CHORDS>"}}),
         [](const TPeriodData& p) {
             // The type name is matched with its case, so "dominant" finds nothing. With no type
             // there are no doublings, and the voices not named are -1.
             const TChord& chord = FirstMotive(p).chords.front();
             EXPECT_TRUE(chord.typeName.empty());
             EXPECT_TRUE(chord.doublings.empty());
             EXPECT_EQ(chord.voices, (TVoices{20, -1, -1, -1}));
         }},
        {"a note with time and pitch only; a chord-note flag in lower case",
         MotiveDocument({{4, "<NOTES><NOTE TIME=\"60\" PITCH=\"20\"/>"
                             "<NOTE TIME=\"120\" PITCH=\"21\" CHORDING_NOTE=\"yes\" SIGN=\"sharp\"/></NOTES>"}}),
         [](const TPeriodData& p) {
             // Without the attributes a note lasts 30 ticks, is a chord note and has no sharp.
             const TNote& first = FirstMotive(p).notes.front();
             EXPECT_EQ(first.duration, 30);
             EXPECT_TRUE(first.isChordNote);
             EXPECT_FALSE(first.isSharp);
             // A flag that is present but not exactly YES counts as no, unlike a missing one,
             // which counts as yes. The sign likewise needs SHARP in capitals.
             EXPECT_FALSE(FirstMotive(p).notes.back().isChordNote);
             EXPECT_FALSE(FirstMotive(p).notes.back().isSharp);
         }},
        {"the second of two note lists",
         MotiveDocument({{4, "<NOTES><NOTE TIME=\"0\" PITCH=\"20\"/></NOTES>"},
                         {4, "<NOTES><NOTE TIME=\"60\" PITCH=\"21\"/></NOTES>"}}),
         [](const TPeriodData& p) {
             // A later list replaces the earlier one instead of adding to it.
             ASSERT_EQ(FirstMotive(p).notes.size(), 1u);
             EXPECT_EQ(FirstMotive(p).notes.front().pitch, 21);
         }},
        {"notes and chords out of order are put in time order",
         MotiveDocument({{4, "<CHORDS><CHORD CHORD_TYPE=\"TONIC_THREE_CHORD\" TIME=\"120\"/>"
                             "<CHORD CHORD_TYPE=\"DOMINANT_THREE_CHORD\" TIME=\"0\"/></CHORDS>"},
                         {4, "<NOTES><NOTE TIME=\"120\" PITCH=\"3\"/><NOTE TIME=\"0\" PITCH=\"2\"/>"
                             "<NOTE TIME=\"60\" PITCH=\"1\"/></NOTES>"}}),
         [](const TPeriodData& p) {
             const TMotive& motive = FirstMotive(p);
             EXPECT_EQ(motive.chords.front().typeName, "DOMINANT_THREE_CHORD");
             // The pitches mark the notes: written at times 120, 0 and 60 with pitches 3, 2 and 1,
             // they must come out in time order as 2, 1, 3.
             std::vector<int> pitches;
             for (const TNote& note : motive.notes)
                 pitches.push_back(note.pitch);
             EXPECT_EQ(pitches, (std::vector<int>{2, 1, 3}));
         }},
        {"tempos beyond 50 to 150 are clamped", Document({{1, "<TEMP VALUE=\"20\"/>"}}),
         [](const TPeriodData& p) { EXPECT_EQ(p.tempo, 50); }},
        {"tempos beyond 50 to 150 are clamped", Document({{1, "<TEMP VALUE=\"400\"/>"}}),
         [](const TPeriodData& p) { EXPECT_EQ(p.tempo, 150); }},
        {"the largest meter and upbeat",
         Document(
             {{1, "<MEASURE BEATS_PER_MEASURE=\"3\" BEAT_VALUE=\"QUARTER\"/>"}, {1, "<MOTIVE_TYPE VALUE=\"330\"/>"}}),
         [](const TPeriodData& p) {
             // The longest measure, 3 * 120 = 360, with the longest upbeat that is on the grid and
             // still shorter than it, 330. The upbeat has no name and is read from its digits.
             EXPECT_EQ(p.measure.GetLength(), 360);
             EXPECT_EQ(p.upbeat, 330);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TPeriodData period;
        // Unlike the key of a new period, so the cases that name no key, or part of one, show that
        // the old one was kept.
        period.key = TKey(-4, true);
        period.title = "kept.ptt";
        ASSERT_NO_THROW(Read(period, c.text));
        // A document has no say over the title, whatever else it replaces.
        EXPECT_EQ(period.title, "kept.ptt");
        c.check(period);
    }
}

TEST(Document, TheReaderRejectsWhatTheProgramCannotHold)
{
    struct Case
    {
        const char* what;
        std::string text;
        bool conversion; // a text that is no number, rather than a value out of bounds
    };
    // The text goes into the tag as it is, so a case can close the element inside it and open a
    // second NOTE, whose end is then supplied here.
    auto note = [](const std::string& attributes) {
        return MotiveDocument({{4, "<NOTES><NOTE " + attributes + "/></NOTES>"}});
    };
    auto chord = [](const std::string& attributes) {
        return MotiveDocument({{4, "<CHORDS><CHORD CHORD_TYPE=\"TONIC_THREE_CHORD\" " + attributes + "/></CHORDS>"}});
    };
    // The upbeat defaults to 0, so a case about the meter cannot fail on account of its upbeat.
    auto meter = [](const std::string& beats, const std::string& value, const std::string& upbeat = "0") {
        return Document({{1, "<MEASURE BEATS_PER_MEASURE=\"" + beats + "\" BEAT_VALUE=\"" + value + "\"/>"},
                         {1, "<MOTIVE_TYPE VALUE=\"" + upbeat + "\"/>"}});
    };
    std::vector<Line> manyMotives = {{1, "<SENTENCE>"}};
    // Phrases of 100 and 101 motives, 201 in all: neither phrase is over the limit of 200, so the
    // count must run over the whole period.
    for (int i = 0; i < 2; ++i) {
        manyMotives.push_back({2, "<PHRASE>"});
        for (int m = 0; m < 100 + i; ++m)
            manyMotives.push_back({3, "<MOTIVE/>"});
        manyMotives.push_back({2, "</PHRASE>"});
    }
    manyMotives.push_back({1, "</SENTENCE>"});
    // The time "x" would raise the other kind of error, TConversionError, so the type thrown tells
    // which of the two the reader met first.
    std::vector<Line> manyMotivesThenBadNumber = manyMotives;
    manyMotivesThenBadNumber.push_back(
        {1, "<SENTENCE><PHRASE><MOTIVE><NOTES><NOTE TIME=\"x\"/></NOTES></MOTIVE></PHRASE></SENTENCE>"});

    // The bounds follow from the motive's span. In 2/4 without upbeat that is 0 to 240, so a note
    // at 180 lasting 120 ends too late at 300. With an upbeat of 60 it is 180 to 480, so 150 is
    // too early and 480 too late. The extreme integers guard the arithmetic: 2147483647 beats of
    // 120, wrapped to 32 bits, would give -120 and pass for a short measure, and the lowest
    // integer has no positive counterpart.
    const Case cases[] = {
        {"eight sharps", Document({{1, "<KEY LAD=\"MAJOR\" SIGN=\"8\"/>"}}), false},
        {"eight flats", Document({{1, "<KEY LAD=\"MAJOR\" SIGN=\"-8\"/>"}}), false},
        {"the lowest integer as sign", Document({{1, "<KEY SIGN=\"-2147483648\"/>"}}), false},
        {"a note above the staff", note("TIME=\"0\" PITCH=\"42\""), false},
        {"a note below the staff", note("TIME=\"0\" PITCH=\"-2\""), false},
        {"a note of no length", note("TIME=\"0\" PITCH=\"20\" DURATION=\"0\""), false},
        {"a note of negative length", note("TIME=\"0\" PITCH=\"20\" DURATION=\"-30\""), false},
        {"a soprano above the staff", chord("SOPRANO=\"42\""), false},
        {"a bass below the staff", chord("BASS=\"-2\""), false},
        {"no beats", meter("0", "QUARTER"), false},
        {"negative beats", meter("-2", "QUARTER"), false},
        {"a beat value off the grid", meter("2", "45"), false},
        {"a beat value of 0", meter("2", "0"), false},
        {"a negative beat value", meter("2", "-120"), false},
        {"a measure of 4/4", meter("4", "QUARTER"), false},
        {"a huge number of beats", meter("2147483647", "QUARTER"), false},
        {"a negative upbeat", meter("2", "QUARTER", "-60"), false},
        {"an upbeat off the grid", meter("2", "QUARTER", "45"), false},
        {"an upbeat of a whole measure", meter("2", "QUARTER", "HALF"), false},
        {"201 motives", Document(manyMotives), false},
        // The limit stops the reading before the bad number further on.
        {"201 motives and then a time that is no number", Document(manyMotivesThenBadNumber), false},
        {"a note at the largest time", note("TIME=\"2147483647\" PITCH=\"20\""), false},
        {"a note at a negative time", note("TIME=\"-30\" PITCH=\"20\""), false},
        {"a note past the only measure", note("TIME=\"240\" PITCH=\"20\""), false},
        {"a note past the second measure of an upbeat motive",
         Document({{1, "<MOTIVE_TYPE VALUE=\"EIGHTH\"/>"},
                   {1, "<SENTENCE><PHRASE><MOTIVE><NOTES><NOTE TIME=\"480\" PITCH=\"20\"/></NOTES></MOTIVE></PHRASE>"
                       "</SENTENCE>"}}),
         false},
        {"a note within its motive's meter but past the meter the period names after it",
         Document({{1, "<SENTENCE><PHRASE><MOTIVE><NOTES><NOTE TIME=\"60\" PITCH=\"20\"/></NOTES></MOTIVE></PHRASE>"
                       "</SENTENCE>"},
                   {1, "<MEASURE BEATS_PER_MEASURE=\"2\" BEAT_VALUE=\"SIXTEENTH\"/>"}}),
         false},
        {"two notes at one time", note("TIME=\"0\" PITCH=\"20\"/><NOTE TIME=\"0\" PITCH=\"21\""), false},
        {"a note that starts before the one before it ends",
         note("TIME=\"0\" PITCH=\"20\" DURATION=\"QUARTER\"/><NOTE TIME=\"90\" PITCH=\"21\""), false},
        {"a note running past the end of the motive", note("TIME=\"180\" PITCH=\"20\" DURATION=\"QUARTER\""), false},
        {"a note before the start of an upbeat motive",
         Document({{1, "<MOTIVE_TYPE VALUE=\"EIGHTH\"/>"},
                   {1, "<SENTENCE><PHRASE><MOTIVE><NOTES><NOTE TIME=\"150\" PITCH=\"20\"/></NOTES></MOTIVE></PHRASE>"
                       "</SENTENCE>"}}),
         false},
        {"a chord at a negative time", chord("TIME=\"-1\""), false},
        {"a chord past the only measure", chord("TIME=\"240\""), false},
        {"a key of the largest sign after the motives",
         Document({{1, "<SENTENCE><PHRASE><MOTIVE/></PHRASE></SENTENCE>"}, {1, "<KEY SIGN=\"2147483647\"/>"}}), false},
        {"a time that is no number", note("TIME=\"1.5\" PITCH=\"20\""), true},
        {"an empty pitch", note("TIME=\"0\" PITCH=\"\""), true},
        {"a duration that is no number", note("TIME=\"0\" DURATION=\"LONG\""), true},
        {"a tempo in words", Document({{1, "<TEMP VALUE=\"fast\"/>"}}), true},
        {"a voice beyond the integers", chord("ALT=\"99999999999\""), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A failed read leaves the open period exactly as it was.
        TPeriodData period = ExamplePeriod();
        // Tempo and upbeat differ from the 100 and 0 that most of these documents name, so a
        // reader that stored the head before it found the fault would be noticed.
        period.tempo = 120;
        period.upbeat = 60;
        // The written text stands for the whole content, so the comparison catches a change in
        // whatever a document holds.
        const std::string before = Write(period);
        if (c.conversion)
            EXPECT_THROW(Read(period, c.text), TConversionError);
        else
            EXPECT_THROW(Read(period, c.text), TDocumentError);
        EXPECT_EQ(Write(period), before);
    }

    // 200 motives are fine.
    manyMotives.erase(manyMotives.end() - 3);
    EXPECT_EQ(Read(Document(manyMotives)).sentences[0].phrases[1].motives.size(), 100u);
}

// The document is modified when what a save would write differs from what
// it held when it was last marked unmodified: every kind of content counts,
// the title does not, and an edit taken back leaves it unmodified.
TEST(Document, KnowsWhetherItChangedSinceItWasMarkedUnmodified)
{
    // The edits are made straight on the fields, mostly without a setter, so the period cannot
    // rely on being told of them and has to compare. Validity plays no part: the last note moved
    // to 200 ends at 260, past the measure, and still counts as a change.
    const struct
    {
        const char* edit;
        std::function<void(TPeriodData&)> apply;
        bool modified;
    } cases[] = {
        {"nothing", [](TPeriodData&) {}, false},
        {"the title", [](TPeriodData& p) { p.SetTitle("elsewhere.ptt"); }, false},
        {"the tempo", [](TPeriodData& p) { p.SetTempo(75); }, true},
        {"a note's pitch", [](TPeriodData& p) { FirstMotiveOf(p).notes.front().pitch = 25; }, true},
        {"a note's time", [](TPeriodData& p) { FirstMotiveOf(p).notes.back().time = 200; }, true},
        {"a note's duration", [](TPeriodData& p) { FirstMotiveOf(p).notes.back().duration = 30; }, true},
        {"a note's sharp", [](TPeriodData& p) { FirstMotiveOf(p).notes.back().isSharp = true; }, true},
        {"a note's chord-note flag", [](TPeriodData& p) { FirstMotiveOf(p).notes.front().isChordNote = false; }, true},
        {"a chord's voices",
         [](TPeriodData& p) {
             FirstMotiveOf(p).chords.front().SetVoices({26, 19, 14, 10});
         },
         true},
        {"a chord's time", [](TPeriodData& p) { FirstMotiveOf(p).chords.front().time = 120; }, true},
        {"a chord's type", [](TPeriodData& p) { FirstMotiveOf(p).chords.front().SetTypeName("D"); }, true},
        {"a note removed", [](TPeriodData& p) { FirstMotiveOf(p).notes.pop_back(); }, true},
        {"the chords cleared", [](TPeriodData& p) { FirstMotiveOf(p).ClearChords(); }, true},
        {"the key", [](TPeriodData& p) { p.key = TKey(1, false); }, true},
        {"a phrase letter", [](TPeriodData& p) { p.sentences[0].phrases[0].suffix = 6; }, true},
        {"a sentence added", [](TPeriodData& p) { p.sentences.emplace_back(); }, true},
        {"a note changed and changed back",
         [](TPeriodData& p) {
             // A copy, not a reference, since the notes are cleared before they are put back from
             // it.
             const TMotive before = FirstMotiveOf(p);
             FirstMotiveOf(p).notes.clear();
             FirstMotiveOf(p).CopyContent(before);
         },
         false},
    };
    for (const auto& edit : cases) {
        SCOPED_TRACE(edit.edit);
        TPeriodData period = ExamplePeriod();
        // Sets the state that the later answers are measured against.
        period.MarkUnmodified();
        // Taken after the mark, so that assigning it back brings the marked content together with
        // the mark.
        const TPeriodData saved = period;
        edit.apply(period);
        EXPECT_EQ(period.IsModified(), edit.modified);
        // A copy must give the same answer as the period it was made from.
        EXPECT_EQ(TPeriodData(period).IsModified(), edit.modified);
        // Taken back after it was seen, the edit leaves nothing modified.
        period = saved;
        // IsModified has already answered for the edited content, so an answer kept from then
        // would show here.
        EXPECT_FALSE(period.IsModified());
        edit.apply(period);
        // Marking makes the edited content the new point of comparison.
        period.MarkUnmodified();
        EXPECT_FALSE(period.IsModified());
    }

    // Of several motives, an edit of the last one counts as well, and so do
    // motives that go from the end.
    TPeriodData several = ExamplePeriod();
    // Makes three motives: one in the first sentence and two in the second, each in a phrase of
    // its own.
    several.sentences.push_back(several.sentences[0]);
    several.sentences[1].phrases.push_back(several.sentences[0].phrases[0]);
    several.MarkUnmodified();
    // Refers into the vectors, so it may not be used once the phrase is removed below.
    TMotive& last = several.sentences[1].phrases[1].motives[0];
    last.notes.back().pitch = 25;
    EXPECT_TRUE(several.IsModified());
    // Back to the example's own pitch for its last note.
    last.notes.back().pitch = 24;
    EXPECT_FALSE(several.IsModified());
    several.sentences[1].phrases.pop_back();
    EXPECT_TRUE(several.IsModified());

    // A new period is unmodified; one written and read back over its edits
    // (a parked document brought back) is as unmodified as before.
    EXPECT_FALSE(TPeriodData().IsModified());
    TPeriodData period = ExamplePeriod();
    period.MarkUnmodified();
    // Written before the edits, so reading it brings back the content that was marked.
    const std::string parked = Write(period);
    period.SetTempo(60);
    FirstMotiveOf(period).notes.clear();
    ASSERT_TRUE(period.IsModified());
    Read(period, parked);
    EXPECT_FALSE(period.IsModified());
}

TEST_F(DocumentFile, SavingWritesCrLfAndTakesThePathAsTitle)
{
    TPeriodData period = ExamplePeriod();
    TitleEvents window;
    period.listener = &window;
    const std::string path = (folder / "example.ptt").string();
    ASSERT_TRUE(period.SaveToFile(path).written);
    // The expected bytes are the example's lines with each line feed turned into CR LF. The last
    // line has no line break in the file either.
    std::string expected = Lines(EXAMPLE_LINES);
    std::string crlf;
    for (char c : expected)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(ReadFile(path), crlf);
    EXPECT_EQ(period.title, path);
    // The listener is told the new title once, by the save itself.
    EXPECT_EQ(window.titles, std::vector<std::string>{path});

    TXmlDocument document;
    document.LoadFromFile(path, MAX_DOCUMENT_BYTES);
    TPeriodData back;
    back.ReadXml(document.DocumentElement());
    EXPECT_TRUE(FirstMotive(back) == FirstMotive(period));
}

// The largest period the program holds, saved: the most motives, each in a
// sentence of its own, each with a note on every tick of the longest measure
// and a chord on both measures it touches, its values as long as they get.
// It fits the largest document that is read; a file one byte larger is
// refused before it is read, whatever it holds.
TEST_F(DocumentFile, TheLargestPeriodFitsTheLargestDocumentThatIsRead)
{
    TPeriodData period;
    // Seven flats is the lowest sign the reader takes, and the minus makes it a character longer.
    period.key = TKey(-7, true);
    period.measure = TMeasure(3, 120);
    period.upbeat = 330;
    TChord chord = CreateChordByType("LOWINTRO_FOURTH_THIRD_CHORD");
    // 41 is the highest pitch the reader takes; 42 is refused.
    chord.SetVoices({41, 41, 41, 41});
    // A sentence and a phrase for each motive give the most enclosing tags that this number of
    // motives can have.
    for (int m = 0; m < MAX_PERIOD_MOTIVES; ++m) {
        period.sentences.emplace_back();
        period.sentences.back().phrases.emplace_back(1, 15, period.key, period.measure, period.upbeat);
        TMotive& motive = period.sentences.back().phrases.back().motives[0];
        // The motive starts at 360 - 330 = 30, so the notes stand at 30, 31 and so on, one tick
        // long, and none overlaps the next. With 360 of them the last starts at 389.
        for (int tick = 0; tick < MAX_MEASURE_LENGTH; ++tick) {
            TNote note(motive.GetStartTime() + tick, 41, 1);
            note.isSharp = true;
            motive.notes.push_back(note);
        }
        // One chord object serves for both measures, as push_back stores a copy. The first chord
        // is at 0, before the motive's start at 30, which the reader allows for chords.
        chord.time = 0;
        motive.chords.push_back(chord);
        chord.time = MAX_MEASURE_LENGTH;
        motive.chords.push_back(chord);
    }
    const std::string path = (folder / "largest.ptt").string();
    ASSERT_TRUE(period.SaveToFile(path).written);
    EXPECT_LE(std::filesystem::file_size(path), MAX_DOCUMENT_BYTES);
    TXmlDocument document;
    document.LoadFromFile(path, MAX_DOCUMENT_BYTES);
    TPeriodData back;
    back.ReadXml(document.DocumentElement());
    // Checks that the reader kept the full number of motives and notes and cut nothing off.
    ASSERT_EQ(back.sentences.size(), static_cast<std::size_t>(MAX_PERIOD_MOTIVES));
    EXPECT_EQ(back.sentences.back().phrases[0].motives[0].notes.size(), static_cast<std::size_t>(MAX_MEASURE_LENGTH));

    // Growing a file this way fills it up with zero bytes. One byte over the limit is the smallest
    // size that must be refused.
    std::filesystem::resize_file(path, MAX_DOCUMENT_BYTES + 1);
    EXPECT_THROW(document.LoadFromFile(path, MAX_DOCUMENT_BYTES), TXmlError);
}

TEST_F(DocumentFile, AFailedSaveSaysSoAndKeepsTitleAndFolder)
{
    TPeriodData period = ExamplePeriod();
    TitleEvents window;
    period.listener = &window;
    period.title = "before.ptt";
    // The folder does not exist, and a save does not create it.
    EXPECT_FALSE(period.SaveToFile((folder / "missing" / "a.ptt").string()).written);

    const auto blocked = folder / "blocked.ptt";
    // A folder that is not empty stands where the file should go, so no file can take its place.
    std::filesystem::create_directories(blocked / "inner");
    EXPECT_FALSE(period.SaveToFile(blocked.string()).written);
    EXPECT_TRUE(std::filesystem::is_directory(blocked / "inner"));
    EXPECT_EQ(period.title, "before.ptt");
    EXPECT_TRUE(window.titles.empty());
    // The blocked folder is the one entry left: no temporary file stayed behind, and no folder
    // "missing" was made.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
}

// A save writes only what the reader takes: each rule of the reader, broken,
// keeps the save from touching the file. The previous document stays byte
// for byte, the title stays, and the result says what the reader refuses
// for the message, naming the motive when the rule is a motive's. Each
// motive is judged as the reader makes it: with the period's meter, and with
// its notes in time order. The reader, given the same period, refuses it
// with the same words.
TEST_F(DocumentFile, ASaveOfWhatTheReaderRefusesLeavesTheFileAsItWas)
{
    // A bass of -2 is one step below the lowest pitch taken, -1; the other voices are in range.
    TChord lowBass = MakeTonicThreeChord();
    lowBass.SetVoices({24, 19, 14, -2});
    // Sentence 1 holds phrase A; sentence 2 phrase A, of two motives, and
    // phrase B1.
    const auto motiveOf = [](TPeriodData& period, int sentence, int phrase, int motive) -> TMotive& {
        return period.sentences[static_cast<std::size_t>(sentence)]
            .phrases[static_cast<std::size_t>(phrase)]
            .motives[static_cast<std::size_t>(motive)];
    };
    // Starting from a good period, plant breaks one rule, and named is the exact wording expected
    // for it.
    struct Case
    {
        const char* what;
        std::function<void(TPeriodData&)> plant;
        std::string named;
    };
    const Case cases[] = {
        {"a key of eight sharps", [](TPeriodData& period) { period.key = TKey(8, false); },
         "key signature out of range"},
        {"a key of eight flats", [](TPeriodData& period) { period.key = TKey(-8, false); },
         "key signature out of range"},
        {"a meter of no beats", [](TPeriodData& period) { period.measure = TMeasure(0, 120); },
         "measure without beats"},
        {"a beat off the sixteenths' grid", [](TPeriodData& period) { period.measure = TMeasure(2, 100); },
         "beat value off the time grid"},
        {"4/4, longer than 3/4", [](TPeriodData& period) { period.measure = TMeasure(4, 120); }, "measure too long"},
        {"an upbeat off the sixteenths' grid", [](TPeriodData& period) { period.upbeat = 45; },
         "upbeat off the time grid or not shorter than the measure"},
        {"an upbeat of the whole measure", [](TPeriodData& period) { period.upbeat = 240; },
         "upbeat off the time grid or not shorter than the measure"},
        {"one motive more than a period holds",
         [](TPeriodData& period) {
             // Replaces the phrase of two motives. With the one motive of phrase A before it and
             // the one of B1 after it, the period holds MAX_PERIOD_MOTIVES + 1.
             period.sentences[1].phrases[0] =
                 TPhraseData(MAX_PERIOD_MOTIVES - 1, 5, period.key, period.measure, period.upbeat);
         },
         "too many motives"},
        {"a note at step 42, above the staff",
         [&](TPeriodData& period) {
             // The first note is in order, so the fault reported can only be the second note's
             // pitch.
             motiveOf(period, 1, 1, 0).notes = {TNote(0, 20, 120), TNote(120, 42, 120)};
         },
         "Sentence 2, Phrase B1, Motive 1: note pitch off the staff"},
        {"a note that starts before the one before it ends",
         [&](TPeriodData& period) {
             // The first note lasts until 120 and the second starts at 60.
             motiveOf(period, 1, 0, 1).notes = {TNote(0, 20, 120), TNote(60, 21, 120)};
         },
         "Sentence 2, Phrase A, Motive 2: note before the end of the note before it"},
        {"a chord's bass below the staff", [&](TPeriodData& period) { motiveOf(period, 0, 0, 0).chords = {lowBass}; },
         "Sentence 1, Phrase A, Motive 1: chord voice off the staff"},
        {"a note inside the motive's own 3/4 but past the period's 2/4",
         [&](TPeriodData& period) {
             // The note ends at 360, just inside the motive's own 3/4. The period's 2/4 ends at
             // 240, and that is the meter the reader would give the motive.
             TMotive& motive = motiveOf(period, 1, 1, 0);
             motive.measure = TMeasure(3, 120);
             motive.notes = {TNote(300, 20, 60)};
         },
         "Sentence 2, Phrase B1, Motive 1: note outside the motive's span"},
        // Each rule of the reader kept, but more bytes than it reads: chords,
        // which no rule counts, all at the motive's start, more of them than
        // the largest document holds even unindented.
        {"a file larger than the largest document that is read",
         [&](TPeriodData& period) {
             const TChord chord = MakeTonicThreeChord();
             std::ostringstream line;
             // Unindented, so the length is the shortest the line can have. The division rounds
             // down and the 1 takes the total over the limit: with a limit of 1000 and lines of
             // 300, 3 + 1 chords make 1200 bytes.
             chord.WriteXml(line, 0);
             motiveOf(period, 0, 0, 0).chords.assign(MAX_DOCUMENT_BYTES / line.str().size() + 1, chord);
         },
         "document too large"},
    };
    const std::string path = (folder / "piece.ptt").string();
    // A second path, so that giving the reader the refused period leaves the good document alone.
    const std::string readBack = (folder / "read.ptt").string();
    const TEngMessageBundle bundle;
    std::vector<std::string> messages;
    // Collects the messages instead of showing them. The handler refers to the local vector, so
    // the previous one is put back before this test ends.
    const TMessageBoxHandler previous = SetMessageBoxHandler(
        [&messages](const std::string& text, const std::string& caption) { messages.push_back(caption + "|" + text); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TPeriodData period;
        period.sentences.resize(2);
        period.sentences[0].phrases.emplace_back(1, 5, period.key, period.measure, 0);
        period.sentences[1].phrases.emplace_back(2, 5, period.key, period.measure, 0);
        period.sentences[1].phrases.emplace_back(1, 11, period.key, period.measure, 0);
        // A note that fills the 2/4 measure, so the period is one that a save accepts before the
        // fault is planted.
        FirstMotiveOf(period).notes = {TNote(0, 24, 240)};
        // Each case starts from a document saved anew, not from the one of the case before.
        std::filesystem::remove(path);
        ASSERT_TRUE(period.SaveToFile(path).written);
        const std::string good = ReadFile(path);
        // Attached after the good save, so the title of that save is not recorded and the list
        // must stay empty.
        TitleEvents window;
        period.listener = &window;

        c.plant(period);
        const TSaveResult result = period.SaveToFile(path);
        EXPECT_FALSE(result.written);
        // Has to stop the test, since the refusal is dereferenced next.
        ASSERT_TRUE(result.refusal.has_value());
        // Turns the refusal into words and puts the place in front when the fault lies in a
        // motive.
        const std::string named = DescribeRefusal(*result.refusal, bundle);
        EXPECT_EQ(named, c.named);
        // Drops what the case before left, as exactly one message is expected.
        messages.clear();
        ShowSaveError(&bundle, path, named);
        EXPECT_EQ(messages, std::vector<std::string>{"Error|The error occurs while saving of the file\n" + path + "\n"
                                                     + c.named});
        EXPECT_EQ(ReadFile(path), good);
        EXPECT_EQ(period.title, path);
        EXPECT_TRUE(window.titles.empty());
        // Only the good document is in the folder; the refused save left no temporary file.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);

        // The same period as a file the reader is given.
        {
            // The inner block closes the stream, so its buffer is on disk before the size is
            // taken. WriteXml itself does not judge the period and writes it with its fault.
            std::ofstream out(readBack, std::ios::binary);
            period.WriteXml(out, 0);
        }
        TXmlDocument document;
        TPeriodData back;
        // A document that is too large is turned down when it is loaded, so the reader never sees
        // it and there are no words to compare.
        if (std::filesystem::file_size(readBack) > MAX_DOCUMENT_BYTES) {
            EXPECT_THROW(document.LoadFromFile(readBack, MAX_DOCUMENT_BYTES), TXmlError);
        } else {
            document.LoadFromFile(readBack, MAX_DOCUMENT_BYTES);
            try {
                back.ReadXml(document.DocumentElement());
                ADD_FAILURE() << "the reader takes it";
            } catch (const TDocumentError& error) {
                // The reader gives the fault alone, without the sentence, phrase and motive, so it
                // is compared with the refusal's fault and not with the described text.
                EXPECT_EQ(error.what(), std::string(result.refusal->fault));
            }
        }
        // Removed so that the next case again finds one entry in the folder.
        std::filesystem::remove(readBack);
    }
    SetMessageBoxHandler(previous);

    // Notes out of time order that the reader puts in order are saved.
    TPeriodData period = ExamplePeriod();
    // The times now run 180, 120, 0. In that order the overlap rule would fail, so the save has to
    // judge the notes sorted, as the reader does.
    FirstMotiveOf(period).notes.reverse();
    const TSaveResult result = period.SaveToFile(path);
    EXPECT_TRUE(result.written);
    EXPECT_FALSE(result.refusal.has_value());
    TXmlDocument document;
    document.LoadFromFile(path, MAX_DOCUMENT_BYTES);
    TPeriodData back;
    back.ReadXml(document.DocumentElement());
    EXPECT_TRUE(FirstMotive(back) == FirstMotive(ExamplePeriod()));
}

TEST_F(DocumentFile, AReadOnlyDocumentIsNotReplaced)
{
    const auto path = folder / "locked.ptt";
    {
        // The temporary stream is closed at the end of the statement, so the content is on disk
        // before the permissions change.
        std::ofstream(path, std::ios::binary) << "<PERIOD/>";
    }
    const auto readOnly = std::filesystem::perms::owner_read | std::filesystem::perms::group_read;
    // Replaces the whole set of permissions, so nobody has write permission on the file.
    std::filesystem::permissions(path, readOnly);
    TPeriodData period = ExamplePeriod();
    period.title = "before.ptt";
    // On POSIX, renaming another file onto this path needs write permission on the folder, not on
    // the file. A save that wrote a new file and renamed it would therefore succeed unless it took
    // the document's own permissions into account.
    EXPECT_FALSE(period.SaveToFile(path.string()).written);
    EXPECT_EQ(ReadFile(path), "<PERIOD/>");
    // The permissions must also be as before, as a save might have loosened them to write.
    EXPECT_EQ(std::filesystem::status(path).permissions(), readOnly);
    EXPECT_EQ(period.title, "before.ptt");
}
