/*
 * Reads and writes the settings as a small XML document whose element and attribute names come
 * from the message bundle, so a file is understood only with the same bundle texts it was written
 * with. Loading runs through ReadElements, and an exception on the way puts the four fields back
 * to their defaults. A setter changes its field first and then rewrites the whole file through
 * Save, whose result it hands to the caller.
 */
#include "shell/config.h"

#include <sstream>
#include <sys/stat.h>

#include "chooser/notecolumn.h"
#include "model/commonconsts.h"
#include "model/messagebundle.h"
#include "model/utilities.h"
#include "platform/conversion.h"
#include "platform/programdir.h"
#include "platform/textfile.h"
#include "platform/xmldocument.h"
#include "services/services.h"

namespace {

constexpr char FILE_NAME[] = "config.xml";

} // namespace

TConfig::TConfig(TBaseService* service) : service(service) {}

const TMessageBundle* TConfig::Bundle() const
{
    return service->GetMessageBundle();
}

std::string TConfig::GetFilePath()
{
    return GetProgramDir() + FILE_NAME;
}

int TConfig::GetFamilyCursorDelay()
{
    // Without a tuning for the system family the level is DEFAULT_CURSOR_DELAY, 4.
    const TNoteColumnTuning* tuning = GetFamilyNoteTuning();
    return tuning != nullptr ? tuning->defaultCursorDelay : DEFAULT_CURSOR_DELAY;
}

bool TConfig::CreateIfMissing()
{
    struct stat info;
    // Only the presence of something at that path is tested, not its content: a damaged file stays
    // in place and is left to Load.
    if (stat(GetFilePath().c_str(), &info) == 0)
        return true;
    midiDevice = 0;
    instrumentSchemeName = "Default";
    advancedMode = false;
    cursorDelay = GetFamilyCursorDelay();
    return Save();
}

// These are not the values of a new file: here the set name is empty instead of "Default", and the
// delay is 4 instead of the family's level.
void TConfig::ResetToDefaults()
{
    midiDevice = 0;
    instrumentSchemeName.clear();
    cursorDelay = DEFAULT_CURSOR_DELAY;
    advancedMode = false;
}

void TConfig::Load(TXmlDocument* document)
{
    try {
        document->LoadFromFile(GetFilePath(), MAX_FILE_BYTES);
        // The fields are filled one after another, so an exception midway would leave a mix of
        // file values and old ones; the reset in the handler clears that.
        ReadElements(document->DocumentElement(), Bundle());
    } catch (...) {
        ResetToDefaults();
    }
}

void TConfig::LoadFromText(TXmlDocument* document, const std::string& text)
{
    try {
        document->LoadFromText(text);
        ReadElements(document->DocumentElement(), Bundle());
    } catch (...) {
        ResetToDefaults();
    }
}

int TConfig::ReadMidiDevice(const TMessageBundle* bundle)
{
    // A null service is enough here because ReadElements takes the bundle as an argument. Bundle,
    // and with it Save and MakeFileText, would dereference the service.
    TConfig config(nullptr);
    try {
        TXmlDocument document;
        document.LoadFromFile(GetFilePath(), MAX_FILE_BYTES);
        config.ReadElements(document.DocumentElement(), bundle);
    } catch (...) {
        return 0;
    }
    return config.midiDevice;
}

void TConfig::ReadElements(const TXmlNode& root, const TMessageBundle* bundle)
{
    const std::string valueName = bundle->GetText("VALUE");
    // Elements of other names are skipped, a setting without an element keeps the value it had
    // before, and of two elements with the same name the later one wins.
    for (const TXmlNode& child : root.ChildNodes()) {
        const std::string name = WideToString(child.Name());
        if (name == bundle->GetText("MIDI_DEVICE")) {
            const auto value = child.Attribute(valueName);
            midiDevice = value ? WideToInt(*value) : 0;
        } else if (name == bundle->GetText("INSTRUMENT_SCHEME_NAME")) {
            const auto value = child.Attribute(bundle->GetText("NAME"));
            instrumentSchemeName = value && IsValidSetName(*value) ? *value : std::string();
        } else if (name == bundle->GetText("CURSOR_DELAY")) {
            const auto value = child.Attribute(valueName);
            cursorDelay = value ? WideToInt(*value) : DEFAULT_CURSOR_DELAY;
        } else if (name == bundle->GetText("ADVANCED_MODE")) {
            const auto value = child.Attribute(valueName);
            advancedMode = value ? TextToBool(*value, bundle) : false;
        }
    }
}

std::string TConfig::MakeFileText() const
{
    const TMessageBundle* bundle = Bundle();
    const std::string value = bundle->GetText("VALUE");
    std::ostringstream out;
    auto element = [&](const char* key, const std::string& attribute, const std::string& text) {
        WriteIndent(out, 1);
        out << XML_OPEN_TAG << bundle->GetText(key) << ' ' << attribute << XML_ATTRIBUTE_START << text << '"'
            << XML_CLOSE_EMPTY_TAG << '\n';
    };
    out << XML_OPEN_TAG << bundle->GetText("CONFIG") << XML_CLOSE_TAG << '\n';
    element("MIDI_DEVICE", value, IntToText(midiDevice));
    // The set name is free text, so it is escaped; a quotation mark in it would otherwise end the
    // attribute early.
    element("INSTRUMENT_SCHEME_NAME", bundle->GetText("NAME"), EscapeXmlAttribute(instrumentSchemeName));
    element("CURSOR_DELAY", value, IntToText(cursorDelay));
    element("ADVANCED_MODE", value, BoolToText(advancedMode, bundle));
    out << XML_OPEN_END_TAG << bundle->GetText("CONFIG") << XML_CLOSE_TAG;
    return ToCrLf(out.str());
}

bool TConfig::Save()
{
    return SaveFileAtomically(GetFilePath(), MakeFileText());
}

bool TConfig::SetMidiDevice(int device)
{
    midiDevice = device;
    return Save();
}

bool TConfig::SetInstrumentSchemeName(std::string name)
{
    instrumentSchemeName = std::move(name);
    return Save();
}

bool TConfig::SetCursorDelay(int level)
{
    // Lets a control report its level repeatedly without a file write each time; true, since no
    // write failed.
    if (level == cursorDelay)
        return true;
    cursorDelay = level;
    return Save();
}

bool TConfig::SetAdvancedMode(bool advanced)
{
    advancedMode = advanced;
    return Save();
}

void ShowSettingsSaveError(const TMessageBundle* bundle)
{
    ShowSaveError(bundle, TConfig::GetFilePath());
}
