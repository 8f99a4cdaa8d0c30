/*
 * Derives all that a key answers from two stored values, the signed number of accidentals and the
 * mode. Construction, assignment and reading a KEY element each end in BuildPitchTable, which gets
 * the tonic's letter, from it the degree of staff step 0 (a D), then that step's MIDI note, and
 * adds scale steps upward from there. The order matters: SetBasePitch reads the base degree that
 * BuildPitchTable has just stored.
 */
#include "model/key.h"

#include <algorithm>
#include <cstdlib>
#include <ostream>

#include "model/commonconsts.h"
#include "model/utilities.h"
#include "model/xmllines.h"
#include "platform/xmldocument.h"

namespace {

constexpr int MAJOR_STEPS[7] = {2, 2, 1, 2, 2, 2, 1};
constexpr int MINOR_STEPS[7] = {2, 1, 2, 2, 1, 3, 1};
constexpr int SHARP_POSITIONS[7] = {30, 27, 31, 28, 25, 29, 26};
constexpr int FLAT_POSITIONS[7] = {26, 29, 25, 28, 31, 27, 30};
constexpr int LETTER_D = 1;

// Accidentals of a signature; a damaged document may hold any sign at all.
long long SignCount(int sign)
{
    // Widened first, because the absolute value of the lowest int does not fit in an int.
    return std::llabs(static_cast<long long>(sign));
}

// Signs beyond seven accidentals have no further signature entries.
int SignatureLength(int sign)
{
    return static_cast<int>(std::min(SignCount(sign), 7LL));
}

} // namespace

TKey::TKey(int sign_, bool minor) : sign(sign_), isMinor(minor)
{
    BuildPitchTable();
}

TKey::TKey(const TKey& other) : sign(other.sign), isMinor(other.isMinor)
{
    BuildPitchTable();
}

TKey& TKey::operator=(const TKey& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

void TKey::CopyFrom(const TKey& other)
{
    sign = other.sign;
    isMinor = other.isMinor;
    BuildPitchTable();
}

int TKey::GetDegree(int step) const
{
    return ((baseDegree + step - 1) % 7 + 7) % 7 + 1;
}

bool TKey::IsRaisedSeventh(int step) const
{
    return isMinor && GetDegree(step) == 7;
}

int TKey::GetAccidental(int step, int alteration) const
{
    if (alteration == 0)
        return ACCIDENTAL_NONE;
    const int degree = GetDegree(step);
    const int* positions = sign > 0 ? SHARP_POSITIONS : FLAT_POSITIONS;
    bool inSignature = false;
    for (int i = 0; i < SignatureLength(sign); ++i) {
        // Compares degrees, not steps, so a sharp or flat of the signature counts in every octave.
        if (GetDegree(positions[i]) == degree) {
            inSignature = true;
            break;
        }
    }
    if (alteration == 1) {
        if (!inSignature)
            return ACCIDENTAL_SHARP;
        // In G major F is already sharp: raising it takes a double sharp, lowering it a natural.
        return sign > 0 ? ACCIDENTAL_DOUBLE_SHARP : ACCIDENTAL_NATURAL;
    }
    if (alteration == 3) {
        if (!inSignature)
            return ACCIDENTAL_FLAT;
        return sign > 0 ? ACCIDENTAL_NATURAL : ACCIDENTAL_DOUBLE_FLAT;
    }
    return ACCIDENTAL_NONE;
}

bool TKey::operator==(const TKey& other) const
{
    return isMinor == other.isMinor && sign == other.sign;
}

void TKey::PrintDebug(std::ostream& out) const
{
    out << "Tonalnost: " << (isMinor ? "Minor" : "Major") << " " << sign << "\n";
}

std::int8_t TKey::GetTonicLetter() const
{
    const long long count = SignCount(sign);
    // Each sharp moves the tonic up a fifth (4 letters), each flat up a fourth (3): two sharps
    // give 8 % 7 = 1, D.
    long long letter = sign > 0 ? (4 * count) % 7 : (3 * count) % 7;
    if (isMinor)
        letter -= 2;
    return static_cast<std::int8_t>(letter);
}

void TKey::SetBasePitch()
{
    int base = 26;
    // Harmonic minor raises its seventh: in E minor step 0 is D sharp, 27. In E flat minor the
    // flat on D brings it back to 26.
    if (baseDegree == 7 && isMinor)
        base = 27;
    const bool sharps = sign > 0;
    int letter = sharps ? 6 : 3;
    for (int i = 0; i < SignatureLength(sign); ++i) {
        letter = (letter + (sharps ? 4 : 3)) % 7;
        if (letter == LETTER_D) {
            base += sharps ? 1 : -1;
            break;
        }
    }
    pitches[0] = base;
}

void TKey::BuildPitchTable()
{
    const int* steps = isMinor ? MINOR_STEPS : MAJOR_STEPS;
    const int tonic = GetTonicLetter();
    // Letters from the tonic up to D: C major gives 1, so step 0 is degree 2; E gives 8 - 2 = 6,
    // degree 7.
    const int start = tonic <= 1 ? 1 - tonic : 8 - tonic;
    baseDegree = static_cast<std::int8_t>(start + 1);
    SetBasePitch();
    for (int i = 1; i < PITCH_COUNT; ++i)
        pitches[i] = pitches[i - 1] + steps[(start + i - 1) % 7];
}

void TKey::WriteXml(std::ostream& out, int depth) const
{
    WriteEmptyElement(out, depth, TAG_KEY, {{ATTR_LAD, isMinor ? VAL_MINOR : VAL_MAJOR}, {ATTR_SIGN, IntToText(sign)}});
}

void TKey::ReadXml(const TXmlNode& node)
{
    for (const auto& [name, value] : node.Attributes()) {
        if (name == ATTR_SIGN) {
            sign = WideToInt(value);
        } else if (name == ATTR_LAD) {
            if (value == VAL_MAJOR)
                isMinor = false;
            else if (value == VAL_MINOR)
                isMinor = true;
        }
    }
    BuildPitchTable();
}
