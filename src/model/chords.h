#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "model/commonconsts.h"
#include "model/notes.h"

class TKey;
class TPlayer;
class TXmlNode;

// Soprano, alto, tenor and bass as staff steps; -1 for a voice not chosen.
using TVoices = std::array<std::int32_t, 4>;

// How many of the three upper voices take the root, the third, the fifth and
// the seventh. The counts sum to 3; the bass is not counted.
struct TDoubling
{
    std::array<std::int32_t, 4> counts{};
};

// Spacing of the upper voices of an arrangement.
inline constexpr std::uint8_t POSITION_CLOSE = 0;
inline constexpr std::uint8_t POSITION_OPEN = 1;
inline constexpr std::uint8_t POSITION_MIXED = 2;

// One four-voice candidate of a chord: the upper voices and up to three bass
// alternatives an octave apart, highest first.
class TChordArrangement
{
public:
    void CopyFrom(const TChordArrangement& other) { *this = other; }
    // Some valid bass alternative is allowed after the previous chord.
    bool HasAllowedBass() const;

    std::array<std::int32_t, 3> upper{};
    std::array<std::int32_t, 3> basses{};
    std::int32_t bassCount = 0;
    std::array<bool, 3> bassAllowed{};
    std::uint8_t position = POSITION_CLOSE;
};

// Candidate arrangements of one doubling, keyed by the soprano step; equal
// keys keep the order in which they were filed.
using TArrangementMap = std::multimap<std::int32_t, TChordArrangement>;

// Soprano motions from the previous chord that the allowed arrangements offer.
enum TSopranoMotion : int {
    MOTION_LEAP_UP = 0,
    MOTION_STEP_UP = 1,
    MOTION_SAME = 2,
    MOTION_STEP_DOWN = 3,
    MOTION_LEAP_DOWN = 4,
    // A chord on degree 1 with an allowed soprano on scale degree 1.
    MOTION_TONIC_SOPRANO = 5,
};
inline constexpr int SOPRANO_MOTION_COUNT = 6;

// What every chord-tone search answers when there is no such step.
inline constexpr int NO_STEP = PITCH_COUNT;

// The harmony of one measure of a motive: its identity, its look, the
// doublings it allows, the arrangements generated for a soprano range and the
// four voices finally chosen. A value type; copies share nothing.
class TChord
{
public:
    // An empty chord without a type: a degree-1 triad in root position
    // without doublings or voices.
    TChord() = default;
    TChord(std::int8_t degree, std::int8_t toneCount, std::int8_t bassTone);
    void CopyFrom(const TChord& other) { *this = other; }

    // Type, time and voices; nothing else is compared.
    bool operator==(const TChord& other) const;
    bool operator!=(const TChord& other) const { return !(*this == other); }

    void AddDoubling(TDoubling doubling) { doublings.push_back(doubling); }
    void SetTypeName(std::string name) { typeName = std::move(name); }
    void SetVoices(const TVoices& newVoices) { voices = newVoices; }
    void ClearVoices() { voices = {-1, -1, -1, -1}; }
    bool HasVoices(const TVoices& other) const { return voices == other; }
    bool IsVoiced() const { return voices[0] != -1; }
    bool IsUsableIn(const TKey& key) const;
    void SetBassReference(int reference, bool preferLower);
    // Sum of the per-doubling counts: the columns the variant chooser needs.
    int GetArrangementCount() const;
    void PrintDebug(std::ostream& out) const;

    // The CHORD element of a document. Reading takes the type first, wherever
    // it stands among the attributes, so a time or voice written before it is
    // kept; an unknown type gives the empty chord.
    void WriteXml(std::ostream& out, int depth) const;
    void ReadXml(const TXmlNode& node);

    // Chord tones on the 42 staff steps in a key. A chord whose tone count is
    // not 3 or 4 or whose degree lies outside 1 to 7 has none.
    void MarkChordTones(std::array<bool, PITCH_COUNT>& out, const TKey& key) const;
    // False for every step off the staff.
    bool IsChordTone(int step, const TKey& key) const;
    std::vector<int> GetChordTones(const TKey& key) const;
    // The count-th chord tone (or non-chord step) above or below a step;
    // NO_STEP when there is none.
    int GetChordToneAbove(int step, const TKey& key, int count) const;
    int GetChordToneBelow(int step, const TKey& key, int count) const;
    int GetNonChordToneAbove(int step, const TKey& key, int count) const;
    int GetNonChordToneBelow(int step, const TKey& key, int count) const;
    // Single searches that lead from one step to the other.
    int CountChordTonesBetween(int from, int to, const TKey& key) const;
    int CountNonChordStepsBetween(int from, int to, const TKey& key) const;

    // Audition of the chosen voices on the edit chord channel.
    void SendNoteOn(TPlayer* player, const TKey& key) const;
    void SendNoteOff(TPlayer* player, const TKey& key) const;

    // Every arrangement whose soprano lies in the range, for each doubling;
    // replaces the maps and counts and sets every soprano motion.
    void BuildArrangements(const TKey& key, int lowSoprano, int highSoprano);
    // Judges the arrangements of the range against the previous voices and
    // recomputes the soprano motions from those that pass.
    void FilterArrangements(const TVoices& prevVoices, const TKey& key, int lowSoprano, int highSoprano);
    void MarkSopranoMotion(const TKey& key, int prevSoprano, int newSoprano);
    // Index of the bass alternative to sound with the arrangement.
    int ChooseBassAlternative(const TChordArrangement& arrangement) const;
    // Takes the allowed arrangement whose soprano (13 to 34) lies nearest to
    // the wanted one, in the first doubling that has any; otherwise the
    // voices stay.
    void ChooseArrangementNear(int soprano);
    void SetAllSopranoMotions(bool value) { sopranoMotions.fill(value); }

    // 1 for 0 to 3 steps, 2 for 4 to 7, 3 for more or for a negative distance.
    static int GetGapClass(int steps);
    // Over the first n flags: the number set, the first and the last set
    // index (0 when none).
    static int CountAllowed(const bool* flags, int n);
    static int FirstAllowed(const bool* flags, int n);
    static int LastAllowed(const bool* flags, int n);

    std::array<bool, SOPRANO_MOTION_COUNT> sopranoMotions{};
    bool preferLowerBass = false;
    std::int32_t referenceBass = -1;
    std::int32_t time = 0;
    std::int8_t degree = 1;
    std::int8_t toneCount = 3;
    std::int8_t bassTone = 0;
    std::vector<TDoubling> doublings;
    std::vector<TArrangementMap> arrangements;
    std::vector<std::int32_t> arrangementCounts;
    TVoices voices{-1, -1, -1, -1};
    TGlyphRect degreeGlyph{};
    TGlyphRect figureGlyph{};
    std::uint32_t color = 0xFFFFFF;
    bool inMajor = true;
    bool inMinor = true;
    std::int32_t level = 0;
    bool followsAny = false;
    std::string typeName;

private:
    struct TGenerationContext;

    bool HasChordShape() const;
    int SearchAbove(int step, const TKey& key, int count, bool chordTone) const;
    int SearchBelow(int step, const TKey& key, int count, bool chordTone) const;
    int CountSearchesBetween(int from, int to, const TKey& key, bool chordTone) const;
    void SendVoices(TPlayer* player, const TKey& key, bool on) const;
    void PlaceTenor(TGenerationContext& context, TChordArrangement arrangement, std::array<int, 4> remaining,
                    int gapClass, int altoTone, int altoStep);
    void PlaceBass(TGenerationContext& context, TChordArrangement arrangement, int tenorTone, int tenorStep);
};

// Strict ordering by start time.
bool CompareChordsByTime(const TChord& first, const TChord& second);

// Motion of one voice: 0 up, 1 held, 2 down.
int GetMotionDirection(int from, int to);

// Rules of four-part writing between the previous voices and a candidate;
// each answers true when the candidate passes.
bool CheckLeapCount(const TVoices& prev, const TVoices& next, const TKey& key);
bool CheckVoiceOverlap(const TVoices& prev, const TVoices& next, const TKey& key);
bool CheckMixedMotion(const TVoices& prev, const TVoices& next, const TKey& key);
bool CheckParallelFifthsOctaves(const TVoices& prev, const TVoices& next, const TKey& key);
bool CheckAugmentedSteps(const TVoices& prev, const TVoices& next, const TKey& key);
bool CheckHiddenFifthsOctaves(const TVoices& prev, const TVoices& next, const TKey& key);

// Names of the chord types, as documents store them.
inline constexpr char TONIC_THREE_CHORD[] = "TONIC_THREE_CHORD";
inline constexpr char TONIC_SIXTH_CHORD[] = "TONIC_SIXTH_CHORD";
inline constexpr char TONIC_FOUR_CHORD[] = "TONIC_FOUR_CHORD";
inline constexpr char TOPM_THREE_CHORD[] = "TOPM_THREE_CHORD";
inline constexpr char LOWM_THREE_CHORD[] = "LOWM_THREE_CHORD";
inline constexpr char TOPM_FOUR_CHORD[] = "TOPM_FOUR_CHORD";
inline constexpr char SUBDOMINANT_THREE_CHORD[] = "SUBDOMINANT_THREE_CHORD";
inline constexpr char SUBDOMINANT_SIXTH_CHORD[] = "SUBDOMINANT_SIXTH_CHORD";
inline constexpr char SUBDOMINANT_FOUR_CHORD[] = "SUBDOMINANT_FOUR_CHORD";
inline constexpr char LOWINTRO_THREE_CHORD[] = "LOWINTRO_THREE_CHORD";
inline constexpr char LOWINTRO_SIXTH_CHORD[] = "LOWINTRO_SIXTH_CHORD";
inline constexpr char LOWINTRO_FOUR_CHORD[] = "LOWINTRO_FOUR_CHORD";
inline constexpr char LOWINTRO_SIXTH_FIFTH_CHORD[] = "LOWINTRO_SIXTH_FIFTH_CHORD";
inline constexpr char LOWINTRO_FOURTH_THIRD_CHORD[] = "LOWINTRO_FOURTH_THIRD_CHORD";
inline constexpr char LOWINTRO_SECOND_CHORD[] = "LOWINTRO_SECOND_CHORD";
inline constexpr char K_SIXTH_FOURTH_CHORD[] = "K_SIXTH_FOURTH_CHORD";
inline constexpr char LOWM_FOUR_CHORD[] = "LOWM_FOUR_CHORD";
inline constexpr char DOMINANT_THREE_CHORD[] = "DOMINANT_THREE_CHORD";
inline constexpr char LOWM_SIXTH_CHORD[] = "LOWM_SIXTH_CHORD";
inline constexpr char DOMINANT_SIXTH_CHORD[] = "DOMINANT_SIXTH_CHORD";
inline constexpr char DOMINANT_FOUR_CHORD[] = "DOMINANT_FOUR_CHORD";
inline constexpr char DOMINANT_SIXTH_FIFTH_CHORD[] = "DOMINANT_SIXTH_FIFTH_CHORD";
inline constexpr char DOMINANT_FOURTH_THIRD_CHORD[] = "DOMINANT_FOURTH_THIRD_CHORD";
inline constexpr char DOMINANT_SECOND_CHORD[] = "DOMINANT_SECOND_CHORD";
inline constexpr char TOPINTRO_SIXTH_CHORD[] = "TOPINTRO_SIXTH_CHORD";
inline constexpr char TOPINTRO_FOUR_CHORD[] = "TOPINTRO_FOUR_CHORD";
inline constexpr char TOPINTRO_SIXTH_FIFTH_CHORD[] = "TOPINTRO_SIXTH_FIFTH_CHORD";
inline constexpr char TOPINTRO_FOURTH_THIRD_CHORD[] = "TOPINTRO_FOURTH_THIRD_CHORD";
inline constexpr char TOPINTRO_SECOND_CHORD[] = "TOPINTRO_SECOND_CHORD";

// The type constructors: each builds a chord of its type with its doublings,
// look, level and use, without time, arrangements or voices.
TChord MakeTonicThreeChord();
TChord MakeTonicSixthChord();
TChord MakeTonicFourChord();
TChord MakeTopmThreeChord();
TChord MakeTopmFourChord();
TChord MakeSubdominantThreeChord();
TChord MakeSubdominantSixthChord();
TChord MakeSubdominantFourChord();
TChord MakeLowintroThreeChord();
TChord MakeLowintroSixthChord();
TChord MakeLowintroFourChord();
TChord MakeLowintroSixthFifthChord();
TChord MakeLowintroFourthThirdChord();
TChord MakeLowintroSecondChord();
TChord MakeKSixthFourthChord();
TChord MakeLowmThreeChord();
TChord MakeLowmFourChord();
TChord MakeDominantThreeChord();
TChord MakeLowmSixthChord();
TChord MakeDominantSixthChord();
TChord MakeDominantFourChord();
TChord MakeDominantSixthFifthChord();
TChord MakeDominantFourthThirdChord();
TChord MakeDominantSecondChord();
TChord MakeTopintroSixthChord();
TChord MakeTopintroFourChord();
TChord MakeTopintroSixthFifthChord();
TChord MakeTopintroFourthThirdChord();
TChord MakeTopintroSecondChord();

// The chord of the type whose name equals the name exactly; the empty chord
// of the default constructor for any other name.
TChord CreateChordByType(std::string name);
