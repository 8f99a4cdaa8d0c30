#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>

#include "model/notes.h"

class TXmlNode;

// Accidentals that GetAccidental answers.
enum TAccidental : int {
    ACCIDENTAL_NONE = 0,
    ACCIDENTAL_SHARP = 1,
    ACCIDENTAL_DOUBLE_SHARP = 2,
    ACCIDENTAL_FLAT = 3,
    ACCIDENTAL_DOUBLE_FLAT = 4,
    ACCIDENTAL_NATURAL = 5,
};

// A key signature and a mode (minor is harmonic minor), with the MIDI note of
// each of the 42 staff steps. The table always follows from sign and mode.
class TKey
{
public:
    TKey(int sign, bool minor);
    TKey(const TKey& other);
    TKey& operator=(const TKey& other);

    const std::array<std::int32_t, PITCH_COUNT>& GetPitchTable() const { return pitches; }
    std::int8_t GetBaseDegree() const { return baseDegree; }
    bool IsMinor() const { return isMinor; }
    int GetSign() const { return sign; }

    // Scale degree 1 to 7 of a staff step.
    int GetDegree(int step) const;
    bool IsRaisedSeventh(int step) const;
    // The accidental drawn before a note on the step: alteration 1 raises
    // the step, 3 lowers it, 0 leaves it as the signature has it.
    int GetAccidental(int step, int alteration) const;

    bool operator==(const TKey& other) const;
    void PrintDebug(std::ostream& out) const;

    // The KEY element of a document; reading changes only what the element
    // names, then rebuilds the table.
    void WriteXml(std::ostream& out, int depth) const;
    void ReadXml(const TXmlNode& node);

    // Letter of the tonic counted from C (0 C ... 6 B); -2 and -1 for the
    // minor keys on A and B.
    std::int8_t GetTonicLetter() const;
    void SetBasePitch();
    void BuildPitchTable();

private:
    void CopyFrom(const TKey& other);

    std::int32_t sign;
    bool isMinor;
    std::int8_t baseDegree = 1;
    std::array<std::int32_t, PITCH_COUNT> pitches{};
};
