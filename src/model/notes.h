#pragma once

#include <cstdint>
#include <iosfwd>
#include <vector>

class TKey;
class TPlayer;
class TXmlNode;

// A length in ticks (480 to a whole note); a negative value is a rest.
using DURATION = std::int16_t;
using dur_vector = std::vector<DURATION>;

inline constexpr DURATION SIXTEENTH = 30;
inline constexpr DURATION EIGHTH = 60;
inline constexpr DURATION POINTED_EIGHTH = 90;
inline constexpr DURATION QUARTER = 120;
inline constexpr DURATION QUARTER_AND_SIXTEENTH = 150;
inline constexpr DURATION POINTED_QUARTER = 180;
inline constexpr DURATION QUARTER_AND_POINTED_EIGHTH = 210;
inline constexpr DURATION HALF = 240;

// Staff steps run from 0 (a D) to 41; -1 is no pitch.
inline constexpr int PITCH_COUNT = 42;
inline constexpr int NO_PITCH = -1;

// One note of a motive's melody.
class TNote
{
public:
    TNote() = default;
    TNote(int time, int pitch, short duration);
    TNote(const TNote& other);
    TNote& operator=(const TNote& other);
    virtual ~TNote() = default;

    // Time, pitch, duration and the sharp flag; the chord-note and highlight
    // flags are not compared.
    bool operator==(const TNote& other) const;
    bool operator!=(const TNote& other) const { return !(*this == other); }

    bool IsRest() const { return duration < 0; }

    // Audition while editing, on the edit melody channel. A note without a
    // pitch on the staff sends nothing.
    void SendNoteOn(TPlayer* player, const TKey& key) const;
    void SendNoteOff(TPlayer* player, const TKey& key) const;

    void PrintDebug(std::ostream& out) const;

    // The NOTE element of a document.
    void WriteXml(std::ostream& out, int depth) const;
    void ReadXml(const TXmlNode& node);

    std::int32_t time = 0;
    std::int32_t pitch = NO_PITCH;
    DURATION duration = SIXTEENTH;
    bool isChordNote = true;
    // Set while the note sounds; never copied or stored.
    bool isHighlighted = false;
    // Written with a sharp: the raised seventh of a minor key.
    bool isSharp = false;
};

bool CompareNotesByTime(const TNote& first, const TNote& second);

// True for a staff step that has a sound in the key's table.
inline bool IsOnStaff(int pitch)
{
    return pitch >= 0 && pitch < PITCH_COUNT;
}
