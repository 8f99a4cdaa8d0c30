#pragma once

#include <cstddef>
#include <string>

#include "model/utilities.h"

class TBaseService;
class TMessageBundle;
class TXmlDocument;
class TXmlNode;

// The four settings that outlive a run, kept in "config.xml" in the program
// folder: the MIDI output device, the instrument set in use, the cursor delay
// level of the chooser and the simple or advanced mode. Every setter writes
// the whole file at once; nothing is written at shutdown.
//
// A file that cannot be written never ends the program: the setter keeps the
// new value in memory and gives false. It shows nothing; the control or
// command that changed the setting tells the user (ShowSaveError with
// GetFilePath).
class TConfig
{
public:
    static constexpr int DEFAULT_CURSOR_DELAY = 4;

    // The largest settings file that is read; a larger one is refused unread
    // and the settings keep their defaults. The file has six lines; the set
    // name's line is the longest: a name of at most MAX_FILE_NAME_BYTES bytes
    // (the rule of set names), each of which may be written as an entity of
    // up to six bytes, beside the 64 bytes any line gets for its indentation,
    // names and number. Four times that leaves room for other spacing and for
    // elements of other names.
    static constexpr std::size_t MAX_LINE_BYTES = 64;
    static constexpr std::size_t MAX_FILE_BYTES = 4 * (6 * MAX_LINE_BYTES + 6 * MAX_FILE_NAME_BYTES);

    // Defaults only; reads nothing. The service is used for its message
    // bundle.
    explicit TConfig(TBaseService* service);

    // When the file does not exist: device 0, set "Default", simple mode and
    // the cursor delay of the system family, written at once. False when
    // that write failed.
    [[nodiscard]] bool CreateIfMissing();
    // Reads the file into the four fields; a missing, malformed or unreadable
    // file gives the defaults of the constructor, silently. A set name that
    // is no valid set name is read as none.
    void Load(TXmlDocument* document);
    // The device the file names (0 when it names none or cannot be read),
    // read before any window is made: the program opens it first.
    static int ReadMidiDevice(const TMessageBundle* bundle);
    // The same as Load from a text instead of the file.
    void LoadFromText(TXmlDocument* document, const std::string& text);
    // Writes the file; false when it could not be written (the previous file
    // then stays as it was).
    bool Save();

    // Each gives false when the file could not be written.
    [[nodiscard]] bool SetMidiDevice(int device);
    [[nodiscard]] bool SetInstrumentSchemeName(std::string name);
    // An equal level changes nothing and writes nothing.
    [[nodiscard]] bool SetCursorDelay(int level);
    [[nodiscard]] bool SetAdvancedMode(bool advanced);
    bool HasInstrumentSchemeName() const { return !instrumentSchemeName.empty(); }
    bool IsAdvancedMode() const { return advancedMode; }

    // The six lines of the file, CR LF after all but the last.
    std::string MakeFileText() const;
    static std::string GetFilePath();
    // The level a new file starts with on the system family.
    static int GetFamilyCursorDelay();

    int midiDevice = 0;
    std::string instrumentSchemeName;
    int cursorDelay = DEFAULT_CURSOR_DELAY;
    bool advancedMode = false;
    TBaseService* service;

private:
    void ReadElements(const TXmlNode& root, const TMessageBundle* bundle);
    void ResetToDefaults();
    const TMessageBundle* Bundle() const;
};

// What the control or command that changed a setting shows when its setter
// gave false: the "save error" with the settings file's path.
void ShowSettingsSaveError(const TMessageBundle* bundle);
