/*
 * Holds the program's English wording and a number of its fixed names, and hands them out by key.
 * The constructor of the English bundle fills two separate maps, one of single texts and one of
 * ordered lists, from constant tables; GetText and GetList then look entries up and return copies.
 * An unknown key is not reported: the caller gets a fallback text or an empty list. Texts are told
 * apart by the spelling of their key and list entries by their position, so a change to either
 * reaches the callers that use it.
 */
#include "model/messagebundle.h"

#include <iterator>

#include "model/utilities.h"

namespace {

// One row of the text table. Plain pointers let the whole table be a compile-time constant; they
// point to string literals, which live as long as the program. Neither may be null, since AddText
// takes strings and a null pointer cannot be turned into one.
struct TBundlePair
{
    // Callers look the text up by this spelling. Spaces, slashes and unusual forms are part of it,
    // so a key changed here alone makes GetText miss and return its fallback without any error.
    const char* key;
    // Not always wording for the screen. Some rows give names used in files, page file names or
    // pieces of markup, and there the text is what counts, not the key: "PRESS" yields "DOWN".
    // Spaces at the ends belong to the text: " already exists. Replace?" starts with one and "Set
    // of Instruments - " ends with one, which leaves room for a name joined on directly.
    const char* text;
};

// In filling order; "sentence" and "warning" appear twice and keep their
// first text.
constexpr TBundlePair ENGLISH_TEXTS[] = {
    // Development methods
    {"scheme", "Scheme"},
    {"contrast", "Contrast"},
    {"sequence up", "Sequence Up"},
    {"sequence down", "Sequence Down"},
    {"rel. sequence up", "Rel. Sequence Up"},
    {"rel. sequence down", "Rel. Sequence Down"},
    {"variation", "Variation"},
    {"repeat", "Repeat"},
    {"rel. variation", "Rel. Variation"},
    {"rel. repeat", "Rel. Repeat"},
    {"rhythm", "Rhythm"},
    {"rel. rhythm", "Rel. Rhythm"},
    {"piece", "Parts"},
    {"other", "Other"},
    {"rel. piece", "Rel. Parts"},
    {"rel. other", "Rel. Other"},
    // Period structure and panel labels
    {"period", "Period"},
    {"sentence", "Sentence"},
    {"phrase", "Phrase"},
    {"bar", "bar"},
    {"fast menu", "Fast Menu"},
    {"contrast motive", "Motive For Contrast"},
    {"close", "Close"},
    {"scheme mode", "Mode:"},
    {"motive", "Motive"},
    {"minor", "Minor"},
    {"major", "Major"},
    {"duration before measure bar", "Duration before the measure bar:"},
    {"duration after measure bar", "Duration after the measure bar:"},
    {"sentence", "Sentence"},
    {"phrase big", "PHRASE"},
    {"phrase small", "Phrase"},
    // Messages and message-box captions
    {"save error", "The error occurs while saving of the file"},
    {"error", "Error"},
    {"open error", "Unable to open file"},
    {"the file", "The file"},
    {"already exists", " already exists. Replace?"},
    {"save changes", "The period has changes that are not saved. Save them?"},
    {"warning", "Warning"},
    {"temp", "Temp:"},
    {"midi device list error", "The error occurs while loading of the Midi Devices list"},
    {"warning", "Warning"},
    {"there are no devices", "There are no MIDI devices."},
    {"open midi error", "Cannot open MIDI output device."},
    {"dynamic help error", "There was an error. To execute given demonstration script it is impossible"},
    {"dynamic help canceled", "CANCELLING..."},
    {"step by step start warning", "Current edited melody will be closed after start of step-by-step help"},
    // Tool buttons
    {"new", "New"},
    {"save", "Save"},
    {"open", "Open"},
    {"play", "Play"},
    {"stop", "Stop play"},
    // Rhythm-scheme tools
    {"small dur gen", "Generate the rhythm scheme from short durations"},
    {"big dur gen", "Generate the rhythm scheme from long durations"},
    {"contrast small/big dur gen",
     "Generate the scheme contrast to Motive for Contrast, in 'short / long durations' category"},
    {"plavniy dur gen", "Generate uniform rhythm scheme"},
    {"otrivistiy dur gen", "Generate non-uniform rhythm scheme"},
    {"contrast plav/otr dur gen",
     "Generate the scheme contrast to Motive for Contrast, in 'uniform / non-uniform rhythm' category"},
    {"slow to fast dur gen",
     "Generate the rhythm scheme where durations are decreased from beginning of measure to the end"},
    {"fast to slow dur gen",
     "Generate the rhythm scheme where durations are increased from beginning of measure to the end"},
    {"contrast fts/stf dur gen", "Generate the scheme contrast to Motive for Contrast, in 'decrease / increase of "
                                 "duration to the end of measure' category"},
    {"with space dur gen", "Generate the scheme of durations with pauses"},
    {"without space dur gen", "Generate the scheme of durations without pauses"},
    {"contrast with/without space dur gen",
     "Generate the scheme contrast to Motive for Contrast, in 'rhythm with pauses / without pauses' category"},
    {"one dur gen", "Generate the scheme of durations from single duration"},
    {"many dur gen", "Generate the scheme of durations from several duration"},
    {"contrast one/many dur gen",
     "Generate the scheme contrast to Motive for Contrast, in 'rhythm from single / several durations' category"},
    {"clear dur scheme", "Delete all durations from the rhythm scheme"},
    {"default dur scheme", "Default the rhythm scheme"},
    {"random dur scheme", "Generate the rhythm scheme randomly"},
    {"turn dur scheme", "Invert current rhythm scheme, only if the mode - in order"},
    {"random current dur scheme", "Mix durations of current rhythm scheme, only if the mode - in order"},
    {"motive for contrast", "Drag and drop motive on this figure to define Motive for Contrast"},
    {"show motive for contrast", "Show Motive for Contrast"},
    // Pitch-scheme tools
    {"small turn gen", "Generate the pitch scheme from turns consisting from small intervals"},
    {"big turn gen", "Generate the pitch scheme from turns consisting from large intervals"},
    {"contrast small/big turn gen",
     "Generate the scheme contrast to Motive for Contrast, in 'turns from small / large intervals' category"},
    {"plav turn gen", "Generate uniform pitch scheme"},
    {"otr turn gen", "Generate non-uniform pitch scheme"},
    {"contrast plav/otr turn gen",
     "Generate the scheme contrast to Motive for Contrast, in 'uniform / non-uniform' category"},
    {"chord turn gen", "Generate the pitch scheme only from chord turns"},
    {"nonchord turn gen", "Generate the pitch scheme only from non-chord turns"},
    {"contrast chord/nonchord turn gen",
     "Generate the scheme contrast to Motive for Contrast, in 'from chord / non-chord turns' category"},
    {"picture1 chord turn gen", "Generate the pitch scheme with a figure: chord - non-chord turn"},
    {"picture2 chord turn gen", "Generate the pitch scheme with a figure: non-chord - chord turn"},
    {"contrast picture1/picture2 turn gen",
     "Generate the scheme contrast to Motive for Contrast, in 'chord - non-chord / non-chord - chord turn' category"},
    {"one turn gen", "Generate the pitch scheme only from single turn"},
    {"many turn gen", "Generate the pitch scheme from several turns"},
    {"contrast one/many turn gen",
     "Generate the scheme contrast to Motive for Contrast, in 'the scheme from single / several turns' category"},
    {"clear turn scheme", "Delete all turns from the pitch scheme"},
    {"default turn scheme", "Default pitch scheme"},
    {"random turn scheme", "Generate the pitch scheme randomly"},
    {"turn turn scheme", "Invert current pitch scheme, only if the mode - in order"},
    {"random current turn scheme", "Mix turns of current pitch scheme, only if the mode - in order"},
    {"drag drop for ryhtm", "Drag and drop motive on this figure to define the rhythm scheme"},
    {"current motive rythm scheme", "Show the rhythm scheme of current motive"},
    {"drag drop for pitch", "Drag and drop motive on this figure to define the pitch scheme"},
    {"current motive turn scheme", "Show the pitch scheme of current motive"},
    // Editing modes, moving between motives, playing
    {"select chord and notes", "Select chords and notes"},
    {"select notes", "Select notes"},
    {"select chords", "Select chords"},
    {"select chords under notes", "Choose chords for the current notes"},
    {"delete notes", "Delete notes"},
    {"generate motive", "Generate motive"},
    {"translate dur from motive",
     "Take the rhythm scheme from current motive, setup default pitch scheme, select notes"},
    {"translate template default turn", "Setup default pitch scheme, select notes, show the notes of motive which it "
                                        "is possible to drag and drop on this area"},
    {"translate template", "Select notes, show the notes of motive which it is possible to drag and drop on this area"},
    {"translate template delete all", "Delete the pitch scheme, delete the rhythm scheme, select notes, show the notes "
                                      "of motive which it is possible to drag and drop on this area"},
    {"move to right", "Move to the next motive"},
    {"move to left", "Move to the previous motive"},
    {"close fast menu", "Close Fast Menu"},
    {"play all", "Play all"},
    {"more", "More"},
    // Demonstrations and help
    {"demo1", "How to select the notes for the motive"},
    {"demo2", "How to select the notes of motive through Fast Menu"},
    {"demo3", "How to select a chord and its arrangement"},
    {"demo4", "How to select a chord and its location through Fast Menu"},
    {"demo5", "How to use simple (without Rel. prefix) methods of motive development"},
    {"demo6", "How to use relative (with Rel. prefix) methods of motive development"},
    {"demo7", "How to customize the rhythm scheme"},
    {"demo8", "Pitch scheme description"},
    {"demo9", "How to edit motive"},
    {"theory", "Display theory"},
    {"step by step", "Display step-by-step help"},
    // Program title, scheme buttons, mode rows, how-to topics, window caption
    {"themorvane", "The Morvane"},
    {"delete all from scheme", "Delete all from scheme"},
    {"default scheme", "Default scheme"},
    {"delete all notes", "Delete notes"},
    {"insert line", "Select notes - 'In the line'"},
    {"insert arpedgio", "Select notes - 'Arpedgio'"},
    {"insert classic", "Select notes - 'Classic way'"},
    {"insert new gen", "Select notes - 'New way'"},
    {"insert all", "Select notes - 'All'"},
    {"step sixteenth", "Durations with step - Sixteenth"},
    {"step eighth", "Durations with step - Eighth"},
    {"step quarter", "Durations with step - Quarter"},
    {"the same rhythm", "With the same rhythm"},
    {"how to notes", "How to select the notes for the motive"},
    {"how to chords", "How to select a chord and its arrangement"},
    {"how to simple way", "How to use simple (without Rel. prefix) methods of motive development"},
    {"how to rel way", "How to use relative (with Rel. prefix) methods of motive development"},
    {"program name", "The Morvane 3.2 - "},
    // Instrument editor
    {"wrong integer", "Please enter correct integer value in 0 ... 127 diapason."},
    {"instruments play mode melody", "Instruments - Melody - Play mode"},
    {"instruments play mode chord", "Instruments - Chord - Play mode"},
    {"instruments play mode bass", "Instruments - Bass - Play mode"},
    {"instruments rez mode melody", "Instruments - Melody - Edit mode"},
    {"instruments rez mode chord", "Instruments - Chord - Edit mode"},
    {"instruments metronome upbeat", "Instruments - Up Beat - Metronome"},
    {"instruments metronome beat", "Instruments - Beat - Metronome"},
    {"volume play mode melody", "Melody - Play mode"},
    {"volume play mode chord", "Chord - Play mode"},
    {"volume play mode bass", "Bass - Play mode"},
    {"volume rez mode melody", "Melody - Edit mode"},
    {"volume rez mode chord", "Chord - Edit mode"},
    {"volume metronome", "Metronome"},
    // Names in the instrument-set files and the settings file
    {"INSTRUMENT_CONF", "INSTRUMENT_CONF"},
    {"MELODY_VOICE", "MELODY_VOICE"},
    {"CHORD_VOICE", "CHORD_VOICE"},
    {"BASS_VOICE", "BASS_VOICE"},
    {"DRAFT_MELODY_VOICE", "DRAFT_MELODY_VOICE"},
    {"DRAFT_CHORD_VOICE", "DRAFT_CHORD_VOICE"},
    {"DRUM_VOICE", "DRUM_VOICE"},
    {"UP_BEAT_DRUM_VOICE", "UP_BEAT_DRUM_VOICE"},
    {"MELODY_VOLUME", "MELODY_VOLUME"},
    {"CHORD_VOLUME", "CHORD_VOLUME"},
    {"BASS_VOLUME", "BASS_VOLUME"},
    {"DRAFT_MELODY_VOLUME", "DRAFT_MELODY_VOLUME"},
    {"DRAFT_CHORD_VOLUME", "DRAFT_CHORD_VOLUME"},
    {"DRUM_VOLUME", "DRUM_VOLUME"},
    {"MUTE_MELODY", "MUTE_MELODY"},
    {"MUTE_CHORD", "MUTE_CHORD"},
    {"MUTE_BASS", "MUTE_BASS"},
    {"MUTE_DRUM", "MUTE_DRUM"},
    {"PITCH", "PITCH"},
    {"VOLUME", "VOLUME"},
    {"VALUE", "VALUE"},
    {"YES", "YES"},
    {"NO", "NO"},
    {"MIDI_DEVICE", "MIDI_DEVICE"},
    {"INSTRUMENT_SCHEME_NAME", "INSTRUMENT_SCHEME_NAME"},
    {"NAME", "NAME"},
    {"CONFIG", "CONFIG"},
    {"instr file extension", ".xml"},
    // Instrument sets, settings and web page
    {"instr set exists", "The Set of Instruments with such name already exists. \nDo you want to replace?"},
    {"instr name empty", "The field with name is empty."},
    {"select instr name", "Please select the Set of Instruments."},
    {"instr set", "Set of Instruments - "},
    {"new instr set", "New Set of Instruments"},
    {"modify instr set", "Modify current Set of Instruments"},
    {"delete instr set", "Delete current Set of Instruments"},
    {"confirm instr delete", "Are you sure you want to delete the Set of Instruments"},
    {"confirm", "Confirm"},
    {"unable delet instr set", "Unable to delete the Set of Instruments"},
    // "wrong file name" is added beside the table, with the longest name's length.
    {"wrong set name", "Wrong name.\n The name cannot contain two dots in a row."},
    {"CURSOR_DELAY", "CURSOR_DELAY"},
    {"site url", "https://morvane.example.org/"},
    // Variant chooser menus and window
    {"to the previous motive", "Move to the Previous Motive"},
    {"to the start of motive", "Move to the Start of the Motive"},
    {"to the start of takt/motive", "Move to the Start of the Measure/Motive"},
    {"to the next note", "Move to the Next Note"},
    {"to the next motive", "Move to the Next Motive"},
    {"to the previous note", "Move to the Previous Note"},
    {"chord editor", "Chord Editor"},
    {"motive editor", "Motive Editor"},
    {"edit chords", "To 'Chord Editor' mode"},
    {"edit notes", "To 'Motive Editor' mode"},
    {"close window", "Close Editor"},
    {"play motive", "Play Motive"},
    // Self-test scripts
    {"TEST", "TEST"},
    {"TYPE", "TYPE"},
    {"PRESS", "DOWN"},
    {"UP", "UP"},
    {"DO", "DO"},
    {"X", "X"},
    {"Y", "Y"},
    {"MOVE", "MOVE"},
    {"PRESS_TO_PREVIOUS_MOTIVE", "PRESS_TO_PREVIOUS_MOTIVE"},
    {"PRESS_TO_START", "PRESS_TO_START"},
    {"PRESS_TO_TAKT_START", "PRESS_TO_TAKT_START"},
    {"PRESS_TO_PREVIOUS_NOTE", "PRESS_TO_PREVIOUS_NOTE"},
    {"PRESS_TO_NEXT_NOTE", "PRESS_TO_NEXT_NOTE"},
    {"PRESS_TO_NEXT_MOTIVE", "PRESS_TO_NEXT_MOTIVE"},
    {"PRESS_PLAY", "PRESS_PLAY"},
    {"PRESS_CHANGE_MODE", "PRESS_CHANGE_MODE"},
    {"OPEN_BRACKET", "<"},
    {"OPEN_BRACKET_WITH_END", "</"},
    {"CLOSE_BRACKET", ">"},
    {"CLOSE_BRACKET_WITH_END", "/>"},
    {"TO_ATTRIBUTE", "=\""},
    // Manual pages
    {"introduction_manual", "introduction.html"},
    {"table_of_contents", "table_of_contents.html"},
    {"chapter_1", "motive.html"},
    {"chapter_2", "new_dialog.html"},
    {"chapter_3", "sample_1.html"},
    {"set_instruments", "set_instruments.html"},
    {"new_dialog", "new_dialog.html"},
    {"select_instr", "instr_instr.html"},
    {"help", "Help"},
    {"chord_editor", "chord_editor.html"},
    {"motive_editor", "motive_editor.html"},
    {"simple_ways", "simple_effects_how_to.html"},
    {"rel_ways", "rel_effects_how_to.html"},
    {"motive_editor_modal", "modal_me.html"},
    {"chord_editor_modal", "chord_modal.html"},
    // Variant chooser modes and settings values
    {"play not play chord", "Play the Chord"},
    {"switch to split mode", "Split Roll"},
    {"insert notes", "Edit notes"},
    {"simple mode", "Simple Mode - Piano Roll"},
    {"advanced mode", "Advanced Mode - Split Roll"},
    {"ADVANCED_MODE", "ADVANCED_MODE"},
    {"TRUE", "TRUE"},
    {"FALSE", "FALSE"},
    {"switch to piano roll", "Piano Roll"},
    {"piano_roll", "piano_roll.html"},
};

// What IsValidFileName refuses, said to whoever typed the name.
std::string WrongFileNameText()
{
    // Built at run time for the sake of the number, so the message follows MAX_FILE_NAME_BYTES by
    // itself. The characters it lists do not follow anything: they are plain wording and have to
    // change together with the check in IsValidFileName. The limit counts bytes of UTF-8, where a
    // letter outside ASCII takes two to four: room for 100 plain Latin letters is room for only 50
    // Cyrillic ones.
    return "Wrong name.\n The name cannot contain any of the following characters: \n \\ / : * ? \" < > |\n"
           " Nor can it contain control characters (such as tabs and line breaks), characters that change the "
           "direction of text, or bytes that are not UTF-8 text.\n The maximal length of the name is "
           + std::to_string(MAX_FILE_NAME_BYTES) + " bytes (fewer letters when they are not plain Latin letters).";
}

// Major keys from seven flats to seven sharps, so the entry at index i belongs to the signature i
// - 7, with sharps positive as in TKey: index 7 is C-dur without signs, index 6 has one flat,
// index 9 two sharps. The names are German: H is the note B, and B alone is B flat, so B-dur has
// two flats and H-dur five sharps.
constexpr const char* MAJOR_GROUP[] = {
    "7 Flats: Ces-dur", "6 Flats: Ges-dur",  "5 Flats: Des-dur",  "4 Flats: As-dur",
    "3 Flats: Es-dur",  "2 Flats: B-dur",    "1 Flat: F-dur",     "C-dur",
    "1 Sharp: G-dur",   "2 Sharps: D-dur",   "3 Sharps: A-dur",   "4 Sharps: E-dur",
    "5 Sharps: H-dur",  "6 Sharps: Fis-dur", "7 Sharps: Cis-dur",
};

// Laid out like the major list, so one index names the major and the minor key that share a
// signature: index 10, three sharps, gives A-dur there and fis-moll here. An entry added, dropped
// or moved in only one of the two lists would break that pairing.
constexpr const char* MINOR_GROUP[] = {
    "7 Flats: as-moll",   "6 Flats: es-moll",   "5 Flats: b-moll",    "4 Flats: f-moll",
    "3 Flats: c-moll",    "2 Flats: g-moll",    "1 Flat: d-moll",     "a-moll",
    "1 Sharp: e-moll",    "2 Sharps: h-moll",   "3 Sharps: fis-moll", "4 Sharps: cis-moll",
    "5 Sharps: gis-moll", "6 Sharps: dis-moll", "7 Sharps: ais-moll",
};

// Tempo words from the slow end to "Fast". They carry no numbers; only the position ranks them, so
// a word put in the middle shifts the index of those after it: one inserted before "Moderately"
// would move that entry from 3 to 4.
constexpr const char* TEMP_GROUP[] = {"Wide",       "Slowly",     "Unhurriedly", "Moderately",
                                      "Reservedly", "Animatedly", "Fast"};

// Each entry is one sixteenth longer than the one before, so index i stands for i + 1 sixteenths,
// or (i + 1) * 30 ticks where a quarter has 120: index 2, the pointed (dotted) eighth, is 3 * 30 =
// 90 ticks, and index 7, the half, is 240. Five and seven sixteenths have names made of two notes
// so that the run has no gap; leaving one out would put the longer names at the wrong length.
constexpr const char* DURATION_GROUP[] = {
    "Sixteenth",
    "Eighth",
    "Pointed Eighth",
    "Quarter",
    "Quarter and Sixteenth",
    "Pointed Quarter",
    "Quarter and pointed Eighth",
    "Half",
};

// Named after the feet of verse, by where the stress falls: on the last of two, the first of two
// (the choree is also called trochee) and the middle of three. An entry added at the end leaves
// the existing indexes alone.
constexpr const char* MOTIVE_TYPE_GROUP[] = {"Iamb", "Choree", "Amphibrach"};

} // namespace

// Uses find because the index operator of a map would insert an entry for an unknown key and
// cannot be called in a const method. The caller gets its own copy and may append to it without
// touching the bundle.
std::string TMessageBundle::GetText(std::string key) const
{
    auto found = textMap.find(key);
    // A key nobody added therefore shows up as emptyText in place of the message, not as an
    // exception. The names of lists, such as "major group", miss here too, as they live in the
    // other map.
    return found != textMap.end() ? found->second : emptyText;
}

// Copies each string of the list on every call, so a caller that goes through it entry by entry
// does better to fetch it once and keep it.
std::vector<std::string> TMessageBundle::GetList(std::string key) const
{
    auto found = listMap.find(key);
    // For an unknown key the vector is empty, and any index into it is out of range.
    return found != listMap.end() ? found->second : std::vector<std::string>();
}

// Keeps the first text given for a key, since emplace does not overwrite. A later call for the
// same key changes nothing and reports nothing, so editing only the second "sentence" or "warning"
// row of the table has no effect.
void TMessageBundle::AddText(const std::string& key, const std::string& text)
{
    textMap.emplace(key, text);
}

// Turns a C array into a stored list. The array arrives as a bare pointer without its length, so
// the count must not exceed the number of entries, none of which may be null. A count of 0 stores
// an empty list, which GetList's callers cannot tell from an unknown key.
void TMessageBundle::AddList(const char* const items[], int count, const std::string& key)
{
    // The vector is built from the whole range before the map looks for the key, so for a key
    // already present the strings are made and thrown away.
    listMap.emplace(key, std::vector<std::string>(items, items + count));
}

// Fills the bundle completely, so it can be read as soon as it is constructed. Each entry passes
// through AddText or AddList, so the rule that the first one stays also holds between the table
// and what is added after it.
TEngMessageBundle::TEngMessageBundle()
{
    for (const TBundlePair& pair : ENGLISH_TEXTS)
        AddText(pair.key, pair.text);
    // Comes after the table, so a row with this key up there would win, and the limit named in the
    // message would no longer follow the constant.
    AddText("wrong file name", WrongFileNameText());
    // std::size takes the length from the array's type, 15 here, so an entry added to the list is
    // counted by itself. It works on the array but not on a pointer, which is why AddList cannot
    // do it. The cast turns the unsigned size into the int that AddList takes.
    AddList(MAJOR_GROUP, static_cast<int>(std::size(MAJOR_GROUP)), "major group");
    AddList(MINOR_GROUP, static_cast<int>(std::size(MINOR_GROUP)), "minor group");
    // Not to be confused with the text "temp": that key gives the label, this one the words, and
    // each is found only through its own method.
    AddList(TEMP_GROUP, static_cast<int>(std::size(TEMP_GROUP)), "temp group");
    AddList(DURATION_GROUP, static_cast<int>(std::size(DURATION_GROUP)), "duration group");
    AddList(MOTIVE_TYPE_GROUP, static_cast<int>(std::size(MOTIVE_TYPE_GROUP)), "motive type group");
}
