#pragma once

#include <atomic>
#include <cstddef>
#include <iosfwd>
#include <string>

class TMessageBundle;
class TPlayer;
class TXmlDocument;
class TXmlNode;

// Told after a value of an instrument set changed through a setter.
class TInstrConfListener
{
public:
    virtual ~TInstrConfListener() = default;
    virtual void InstrumentConfChanged() = 0;
};

// The sound configuration of the program: the programs of the five voices
// (melody, chord and bass in playback; the note and the chord heard while
// editing), the metronome keys, the channel volumes and the mute flags.
// Values are not range-checked here: the port keeps every data byte in 0..127.
class TInstrumentConf
{
public:
    // The largest set file that is read (in bytes); a larger one is refused
    // unread, with the usual open error.
    static const std::size_t MAX_FILE_BYTES;

    TInstrumentConf() = default;
    TInstrumentConf(const TInstrumentConf&) = delete;
    // Copies the values; the target is left without a listener.
    TInstrumentConf& operator=(const TInstrumentConf& other);

    // Copies the 13 numbers and 4 flags and drops this set's listener; no
    // listener is told.
    void CopyValues(const TInstrumentConf& other);
    // Every value back at its default, no listener; no listener is told.
    void ResetToDefaults();
    void NotifyChanged();

    // Each setter stores a new value and tells the listener once; a value
    // equal to the stored one changes nothing.
    void SetMelodyProgram(int value);
    void SetChordProgram(int value);
    void SetBassProgram(int value);
    void SetEditMelodyProgram(int value);
    void SetEditChordProgram(int value);
    void SetDrumKey(int value);
    void SetUpBeatDrumKey(int value);
    void SetMelodyVolume(int value);
    void SetChordVolume(int value);
    void SetBassVolume(int value);
    void SetEditMelodyVolume(int value);
    void SetEditChordVolume(int value);
    void SetDrumVolume(int value);
    void SetMuteMelody(bool value);
    void SetMuteChord(bool value);
    void SetMuteBass(bool value);
    void SetMuteDrum(bool value);

    // General MIDI System On, the five programs and the six volumes.
    void ApplyToPlayer(TPlayer* player) const;
    // Every value drawn from the program's random generator; nobody is told.
    void Randomize();
    // All 13 numbers and 4 flags equal; listeners are not compared.
    bool Equals(const TInstrumentConf& other) const;

    // The file of a set: neither shows a failure, the caller does (with
    // ShowSetSaveError or ShowSetOpenError).
    // Writes the set as "instruments/<name>.xml" in the program folder. A
    // failure gives false and leaves the previous file, if any, as it was.
    bool SaveToFile(std::string setName, const TMessageBundle* bundle) const;
    // Reads the set of that name into this one, element by element; fields
    // whose element is missing keep their values. Listeners are not told.
    // A failure gives false and leaves every value as it was.
    bool LoadFromFile(TXmlDocument* document, std::string setName, const TMessageBundle* bundle);

    int melodyProgram = 1;
    int chordProgram = 89;
    int bassProgram = 32;
    int editMelodyProgram = 93;
    int editChordProgram = 89;
    int drumKey = 60;
    int upBeatDrumKey = 62;
    int melodyVolume = 110;
    int chordVolume = 100;
    int bassVolume = 105;
    int editMelodyVolume = 100;
    int editChordVolume = 90;
    int drumVolume = 80;
    // The player's timer thread reads the mute flags while the user changes
    // them.
    std::atomic<bool> muteMelody{false};
    std::atomic<bool> muteChord{false};
    std::atomic<bool> muteBass{false};
    std::atomic<bool> muteDrum{true};
    // Not owned; never copied and never stored in a file.
    TInstrConfListener* listener = nullptr;

private:
    // CopyValues without touching the listener.
    void AssignValues(const TInstrumentConf& other);
    void SetNumber(int TInstrumentConf::*field, int value);
    void SetFlag(std::atomic<bool> TInstrumentConf::*field, bool value);

    static void WritePitchElement(std::ostream& out, std::string key, int value, const TMessageBundle* bundle);
    static void WriteVolumeElement(std::ostream& out, std::string key, int value, const TMessageBundle* bundle);
    static void WriteValueElement(std::ostream& out, std::string key, bool value, const TMessageBundle* bundle);
    static int ReadPitchAttribute(const TXmlNode& node, const TMessageBundle* bundle);
    static int ReadVolumeAttribute(const TXmlNode& node, const TMessageBundle* bundle);
    static bool ReadValueAttribute(const TXmlNode& node, const TMessageBundle* bundle);
};

// The path of a set's file as a message names it: GetInstrumentFilePath's,
// or for a name that it refuses, the name in the folder as it stands.
std::string InstrumentSetPathForMessage(const std::string& setName);

// What the control or command that saved or opened a set shows when the set
// file gave false: the "save error" or "open error" with the set's path.
void ShowSetSaveError(const TMessageBundle* bundle, const std::string& setName);
void ShowSetOpenError(const TMessageBundle* bundle, const std::string& setName);
