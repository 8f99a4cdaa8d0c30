/*
 * Keeps, stores and transmits the sound settings of the program. Two tables pair each stored value
 * with its element key and member pointer, and copying, comparing, saving and loading all loop
 * over them, so the set of values and their file order are fixed in one place. Setters go through
 * two helpers that tell the listener after a real change, while bulk operations write the fields
 * directly and tell nobody. Loading fills a scratch set and assigns it at the end. The last
 * functions turn a failed save or load into a message with the file's path.
 */
#include "playback/instruments.h"

#include <cstddef>
#include <iterator>
#include <sstream>

#include "midiport/player.h"
#include "model/commonconsts.h"
#include "model/messagebundle.h"
#include "model/setfolder.h"
#include "model/utilities.h"
#include "platform/random.h"
#include "platform/textfile.h"
#include "platform/xmldocument.h"

namespace {

enum class TAttributeKind { PITCH, VOLUME };

// The member pointer lets one loop read or write the field of any set. The key is not the tag
// itself but the key of its text in the message bundle.
struct TNumberElement
{
    const char* key;
    TAttributeKind attribute;
    int TInstrumentConf::*field;
};

// A type of its own, since these fields are atomic and the two member pointer types differ.
struct TFlagElement
{
    const char* key;
    std::atomic<bool> TInstrumentConf::*field;
};

// The elements of a set file in the order they are written and matched.
constexpr TNumberElement NUMBER_ELEMENTS[] = {
    {"MELODY_VOICE", TAttributeKind::PITCH, &TInstrumentConf::melodyProgram},
    {"CHORD_VOICE", TAttributeKind::PITCH, &TInstrumentConf::chordProgram},
    {"BASS_VOICE", TAttributeKind::PITCH, &TInstrumentConf::bassProgram},
    {"DRAFT_MELODY_VOICE", TAttributeKind::PITCH, &TInstrumentConf::editMelodyProgram},
    {"DRAFT_CHORD_VOICE", TAttributeKind::PITCH, &TInstrumentConf::editChordProgram},
    {"DRUM_VOICE", TAttributeKind::PITCH, &TInstrumentConf::drumKey},
    {"UP_BEAT_DRUM_VOICE", TAttributeKind::PITCH, &TInstrumentConf::upBeatDrumKey},
    {"MELODY_VOLUME", TAttributeKind::VOLUME, &TInstrumentConf::melodyVolume},
    {"CHORD_VOLUME", TAttributeKind::VOLUME, &TInstrumentConf::chordVolume},
    {"BASS_VOLUME", TAttributeKind::VOLUME, &TInstrumentConf::bassVolume},
    {"DRAFT_MELODY_VOLUME", TAttributeKind::VOLUME, &TInstrumentConf::editMelodyVolume},
    {"DRAFT_CHORD_VOLUME", TAttributeKind::VOLUME, &TInstrumentConf::editChordVolume},
    {"DRUM_VOLUME", TAttributeKind::VOLUME, &TInstrumentConf::drumVolume},
};

constexpr TFlagElement FLAG_ELEMENTS[] = {
    {"MUTE_MELODY", &TInstrumentConf::muteMelody},
    {"MUTE_CHORD", &TInstrumentConf::muteChord},
    {"MUTE_BASS", &TInstrumentConf::muteBass},
    {"MUTE_DRUM", &TInstrumentConf::muteDrum},
};

constexpr char ROOT_KEY[] = "INSTRUMENT_CONF";

// A set file holds its root's two tags and one line for each of its
// elements; the longest written line is under 40 bytes with its indentation
// and CR LF. Each line gets 64 bytes, and four times that leaves room for
// other spacing and for elements of other names.
constexpr std::size_t MAX_LINE_BYTES = 64;
constexpr int MIDI_VALUE_COUNT = 128;
// The keys 35 to 81 of the General MIDI percussion map.
constexpr int FIRST_DRUM_KEY = 35;
constexpr int DRUM_KEY_COUNT = 47;

// Writes one empty element with one attribute. Key and attributeKey are looked up in the bundle
// here, but value goes out as given, so a caller must pass the final text.
void WriteElement(std::ostream& out, const std::string& key, const std::string& attributeKey, const std::string& value,
                  const TMessageBundle* bundle)
{
    WriteIndent(out, 1);
    out << XML_OPEN_TAG << bundle->GetText(key) << ' ' << bundle->GetText(attributeKey) << XML_ATTRIBUTE_START
        << EscapeXmlAttribute(value) << '"' << XML_CLOSE_EMPTY_TAG << '\n';
}

// The value of the first attribute of that name, converted strictly; 0 when
// the element has none.
int ReadNumberAttribute(const TXmlNode& node, const std::string& attributeKey, const TMessageBundle* bundle)
{
    std::optional<std::string> value = node.Attribute(bundle->GetText(attributeKey));
    return value ? WideToInt(WideToString(*value)) : 0;
}

} // namespace

// 4 x 64 x (2 + 13 + 4) = 4864 bytes; a row added to either table raises the limit by 256.
const std::size_t TInstrumentConf::MAX_FILE_BYTES =
    4 * MAX_LINE_BYTES * (2 + std::size(NUMBER_ELEMENTS) + std::size(FLAG_ELEMENTS));

TInstrumentConf& TInstrumentConf::operator=(const TInstrumentConf& other)
{
    // Without this test, assigning a set to itself would make CopyValues drop its listener.
    if (this != &other)
        CopyValues(other);
    return *this;
}

void TInstrumentConf::CopyValues(const TInstrumentConf& other)
{
    AssignValues(other);
    listener = nullptr;
}

// A field that is in neither table is not copied. The flags go over one by one, so the timer
// thread may see some new and some old ones in between.
void TInstrumentConf::AssignValues(const TInstrumentConf& other)
{
    for (const TNumberElement& element : NUMBER_ELEMENTS)
        this->*element.field = other.*element.field;
    for (const TFlagElement& element : FLAG_ELEMENTS)
        (this->*element.field).store(other.*element.field);
}

// The defaults are the member initialisers of a fresh set; the assignment operator brings them
// over and also clears the listener.
void TInstrumentConf::ResetToDefaults()
{
    *this = TInstrumentConf();
}

void TInstrumentConf::NotifyChanged()
{
    if (listener != nullptr)
        listener->InstrumentConfChanged();
}

// The value is stored before the call, so the listener reads the new one; a listener that sets the
// same value again stops at the equality test instead of recursing.
void TInstrumentConf::SetNumber(int TInstrumentConf::*field, int value)
{
    if (this->*field == value)
        return;
    this->*field = value;
    NotifyChanged();
}

void TInstrumentConf::SetFlag(std::atomic<bool> TInstrumentConf::*field, bool value)
{
    if (this->*field == value)
        return;
    this->*field = value;
    NotifyChanged();
}

void TInstrumentConf::SetMelodyProgram(int value)
{
    SetNumber(&TInstrumentConf::melodyProgram, value);
}
void TInstrumentConf::SetChordProgram(int value)
{
    SetNumber(&TInstrumentConf::chordProgram, value);
}
void TInstrumentConf::SetBassProgram(int value)
{
    SetNumber(&TInstrumentConf::bassProgram, value);
}
void TInstrumentConf::SetEditMelodyProgram(int value)
{
    SetNumber(&TInstrumentConf::editMelodyProgram, value);
}
void TInstrumentConf::SetEditChordProgram(int value)
{
    SetNumber(&TInstrumentConf::editChordProgram, value);
}
// TMotivePlayer copies the key into the clicks while it schedules a motive, so a new key is heard
// from the next scheduled motive on.
void TInstrumentConf::SetDrumKey(int value)
{
    SetNumber(&TInstrumentConf::drumKey, value);
}
void TInstrumentConf::SetUpBeatDrumKey(int value)
{
    SetNumber(&TInstrumentConf::upBeatDrumKey, value);
}
void TInstrumentConf::SetMelodyVolume(int value)
{
    SetNumber(&TInstrumentConf::melodyVolume, value);
}
void TInstrumentConf::SetChordVolume(int value)
{
    SetNumber(&TInstrumentConf::chordVolume, value);
}
void TInstrumentConf::SetBassVolume(int value)
{
    SetNumber(&TInstrumentConf::bassVolume, value);
}
void TInstrumentConf::SetEditMelodyVolume(int value)
{
    SetNumber(&TInstrumentConf::editMelodyVolume, value);
}
void TInstrumentConf::SetEditChordVolume(int value)
{
    SetNumber(&TInstrumentConf::editChordVolume, value);
}
void TInstrumentConf::SetDrumVolume(int value)
{
    SetNumber(&TInstrumentConf::drumVolume, value);
}
// TMotivePlayer asks for the flag as it plays each unit, so a change also reaches units already in
// the schedule.
void TInstrumentConf::SetMuteMelody(bool value)
{
    SetFlag(&TInstrumentConf::muteMelody, value);
}
void TInstrumentConf::SetMuteChord(bool value)
{
    SetFlag(&TInstrumentConf::muteChord, value);
}
void TInstrumentConf::SetMuteBass(bool value)
{
    SetFlag(&TInstrumentConf::muteBass, value);
}
void TInstrumentConf::SetMuteDrum(bool value)
{
    SetFlag(&TInstrumentConf::muteDrum, value);
}

void TInstrumentConf::ApplyToPlayer(TPlayer* player) const
{
    // System On comes first because it puts the device back to its General MIDI defaults and would
    // undo programs and volumes sent before it.
    player->SendGMSystemOn();
    player->SendProgramChange(CHANNEL_MELODY, static_cast<short>(melodyProgram));
    player->SendProgramChange(CHANNEL_CHORD, static_cast<short>(chordProgram));
    player->SendProgramChange(CHANNEL_BASS, static_cast<short>(bassProgram));
    player->SendProgramChange(CHANNEL_EDIT_MELODY, static_cast<short>(editMelodyProgram));
    player->SendProgramChange(CHANNEL_EDIT_CHORD, static_cast<short>(editChordProgram));
    player->SendVolume(CHANNEL_MELODY, static_cast<short>(melodyVolume));
    player->SendVolume(CHANNEL_CHORD, static_cast<short>(chordVolume));
    player->SendVolume(CHANNEL_BASS, static_cast<short>(bassVolume));
    player->SendVolume(CHANNEL_EDIT_MELODY, static_cast<short>(editMelodyVolume));
    player->SendVolume(CHANNEL_EDIT_CHORD, static_cast<short>(editChordVolume));
    // The metronome channel gets no program change; each click names its sound by its key.
    player->SendVolume(CHANNEL_METRONOME, static_cast<short>(drumVolume));
}

// Writes the fields without the setters, which would tell the listener after each change. The
// order of the draws decides which field gets which number, so moving a line changes the result
// for the same random sequence.
void TInstrumentConf::Randomize()
{
    melodyProgram = Random() % MIDI_VALUE_COUNT;
    chordProgram = Random() % MIDI_VALUE_COUNT;
    bassProgram = Random() % MIDI_VALUE_COUNT;
    editMelodyProgram = Random() % MIDI_VALUE_COUNT;
    editChordProgram = Random() % MIDI_VALUE_COUNT;
    // The remainder 0..46 plus 35 stays within 35..81: a draw of 100 gives 100 % 47 = 6, so key
    // 41.
    drumKey = Random() % DRUM_KEY_COUNT + FIRST_DRUM_KEY;
    upBeatDrumKey = Random() % DRUM_KEY_COUNT + FIRST_DRUM_KEY;
    melodyVolume = Random() % MIDI_VALUE_COUNT;
    chordVolume = Random() % MIDI_VALUE_COUNT;
    bassVolume = Random() % MIDI_VALUE_COUNT;
    editMelodyVolume = Random() % MIDI_VALUE_COUNT;
    editChordVolume = Random() % MIDI_VALUE_COUNT;
    drumVolume = Random() % MIDI_VALUE_COUNT;
    for (const TFlagElement& element : FLAG_ELEMENTS)
        this->*element.field = Random() % 2 == 0;
}

bool TInstrumentConf::Equals(const TInstrumentConf& other) const
{
    for (const TNumberElement& element : NUMBER_ELEMENTS)
        if (this->*element.field != other.*element.field)
            return false;
    for (const TFlagElement& element : FLAG_ELEMENTS)
        if (this->*element.field != other.*element.field)
            return false;
    return true;
}

bool TInstrumentConf::SaveToFile(std::string setName, const TMessageBundle* bundle) const
{
    // The text is complete in memory before the file is touched.
    std::ostringstream out;
    out << XML_OPEN_TAG << bundle->GetText(ROOT_KEY) << XML_CLOSE_TAG << '\n';
    for (const TNumberElement& element : NUMBER_ELEMENTS) {
        if (element.attribute == TAttributeKind::PITCH)
            WritePitchElement(out, element.key, this->*element.field, bundle);
        else
            WriteVolumeElement(out, element.key, this->*element.field, bundle);
    }
    for (const TFlagElement& element : FLAG_ELEMENTS)
        WriteValueElement(out, element.key, this->*element.field, bundle);
    out << XML_OPEN_END_TAG << bundle->GetText(ROOT_KEY) << XML_CLOSE_TAG << '\n';

    try {
        return SaveTextFileAtomically(GetInstrumentFilePath(setName), out.str());
    } catch (...) {
        // A name that cannot be a file name in the folder.
        return false;
    }
}

bool TInstrumentConf::LoadFromFile(TXmlDocument* document, std::string setName, const TMessageBundle* bundle)
{
    try {
        document->LoadFromFile(GetInstrumentFilePath(setName), MAX_FILE_BYTES);
        // Read into a copy, so a file that fails half-way changes nothing.
        TInstrumentConf loaded;
        // Starting from the current values, not the defaults, is what lets a missing element keep
        // its value.
        loaded.AssignValues(*this);
        // Names that match no row are passed over, and of two elements with the same name the
        // later one wins.
        for (const TXmlNode& node : document->DocumentElement().ChildNodes()) {
            const std::string name = WideToString(node.Name());
            bool matched = false;
            for (const TNumberElement& element : NUMBER_ELEMENTS) {
                // Tags are compared with the bundle's texts, as SaveToFile wrote them, so saving
                // and loading need bundles that agree on them.
                if (name != bundle->GetText(element.key))
                    continue;
                // A matched element without its attribute loads as 0, unlike a missing element: a
                // MELODY_VOLUME with no VOLUME gives volume 0, not the old one.
                loaded.*element.field = element.attribute == TAttributeKind::PITCH ? ReadPitchAttribute(node, bundle)
                                                                                   : ReadVolumeAttribute(node, bundle);
                matched = true;
                break;
            }
            if (matched)
                continue;
            for (const TFlagElement& element : FLAG_ELEMENTS) {
                if (name == bundle->GetText(element.key)) {
                    loaded.*element.field = ReadValueAttribute(node, bundle);
                    break;
                }
            }
        }
        // Reached only when the whole document was read. CopyValues would drop this set's listener
        // here.
        AssignValues(loaded);
        return true;
    } catch (...) {
        return false;
    }
}

void TInstrumentConf::WritePitchElement(std::ostream& out, std::string key, int value, const TMessageBundle* bundle)
{
    WriteElement(out, key, "PITCH", IntToText(value), bundle);
}

void TInstrumentConf::WriteVolumeElement(std::ostream& out, std::string key, int value, const TMessageBundle* bundle)
{
    WriteElement(out, key, "VOLUME", IntToText(value), bundle);
}

void TInstrumentConf::WriteValueElement(std::ostream& out, std::string key, bool value, const TMessageBundle* bundle)
{
    WriteElement(out, key, "VALUE", bundle->GetText(value ? "YES" : "NO"), bundle);
}

int TInstrumentConf::ReadPitchAttribute(const TXmlNode& node, const TMessageBundle* bundle)
{
    return ReadNumberAttribute(node, "PITCH", bundle);
}

int TInstrumentConf::ReadVolumeAttribute(const TXmlNode& node, const TMessageBundle* bundle)
{
    return ReadNumberAttribute(node, "VOLUME", bundle);
}

// An absent attribute compares unequal to any text, so it reads as false, as does every text other
// than the one for YES.
bool TInstrumentConf::ReadValueAttribute(const TXmlNode& node, const TMessageBundle* bundle)
{
    return node.Attribute(bundle->GetText("VALUE")) == bundle->GetText("YES");
}

// The fallback keeps a refused name from throwing again while its own error is being shown.
std::string InstrumentSetPathForMessage(const std::string& setName)
{
    try {
        return GetInstrumentFilePath(setName);
    } catch (...) {
        return TSetFolder::NamedPath(setName);
    }
}

void ShowSetSaveError(const TMessageBundle* bundle, const std::string& setName)
{
    ShowSaveError(bundle, InstrumentSetPathForMessage(setName));
}

void ShowSetOpenError(const TMessageBundle* bundle, const std::string& setName)
{
    ShowOpenError(bundle, InstrumentSetPathForMessage(setName));
}
