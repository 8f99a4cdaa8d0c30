#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <vector>

#include "engine/schemetypes.h"
#include "model/chords.h"
#include "model/motives.h"
#include "model/notes.h"

// The computations behind the development panels: each turns a source motive
// into the motives its three result holders show. They work on plain motive
// values (a holder's own motive included), so the panels only stop playback,
// prepare the holders and show what comes back.

inline constexpr int RESULT_COUNT = 3;
// How often a random result is drawn again before a duplicate is kept.
inline constexpr int RESULT_ATTEMPTS = 10;

// True when the candidate equals the source or one of the earlier results:
// equal notes and chords (key, meter and upbeat are not compared).
bool IsDuplicateResult(const TMotive& candidate, const TMotive& source, const std::vector<TMotive>& earlier);

// How many results broke the rule of what a motive may hold (FindMotiveFault)
// since the program started: draws that DrawDistinctResult drew again and
// results a result holder refused to show. The methods keep the rule by what
// they write, so the count stays 0; the tests read it to see every result
// the development steps drew.
int RejectedResultCount();
void CountRejectedResult();

// Draws a result into the motive until it is a motive a document may hold
// (FindMotiveFault) and no duplicate of the source and the earlier results,
// at most RESULT_ATTEMPTS times. A draw that breaks the rule is counted
// (CountRejectedResult), drawn again and never kept: when no draw was both,
// the last draw that keeps the rule stays (a duplicate), and when none did,
// the motive as it was given.
template <typename Draw>
void DrawDistinctResult(TMotive& result, const TMotive& source, const std::vector<TMotive>& earlier, Draw draw)
{
    TMotive kept = result;
    for (int attempt = 0; attempt < RESULT_ATTEMPTS; ++attempt) {
        draw(result);
        if (FindMotiveFault(result) != nullptr) {
            CountRejectedResult();
            continue;
        }
        if (!IsDuplicateResult(result, source, earlier))
            return;
        kept = result;
    }
    result = kept;
}

void MarkAllChordNotes(std::list<TNote>& notes);

// Plain methods. The results carry no chords.

// The source's melody moved by the staff steps, note by note: a note that
// would leave the melody range moves the other way, and stays when both ways
// leave it. The result has the source's key, meter and upbeat.
TMotive ShiftMotive(const TMotive& source, int shift);
// Variations of the source's melody; none for a source without notes and
// chords.
std::vector<TMotive> VaryResults(const TMotive& source, const std::vector<TChord>& vocabulary);
// Thinned copies of the source's melody; none for a source of exactly one
// note.
std::vector<TMotive> PieceResults(const TMotive& source);
// The source's pitches in new rhythms.
std::vector<TMotive> NewRhythmResults(const TMotive& source);
// The other effects of the three results: inversion, reversed rhythm and
// pitches, shuffled rhythm and pitches.
inline constexpr std::array<std::uint8_t, RESULT_COUNT> OTHER_TYPES{0, 3, 5};
// One of the other effects on the source without its chords.
TMotive OtherResult(const TMotive& source, std::uint8_t type);

// What the relative methods analyse a source into: its rhythm, its turns per
// measure and one anchor pitch per measure. The melody generator writes new
// melodies from them under a result's own chords.
class THarmSchemes
{
public:
    // Analyses a copy of the source. Without one chord per measure the notes
    // are first flagged as chord tones of vocabulary chords drawn at random,
    // one per measure.
    void Analyse(TMotive copy, const std::vector<TChord>& vocabulary);
    void Clear();
    // True when the schemes fit the motive's measures, are not all empty and
    // the motive has one chord per measure.
    bool CanRegenerate(const TMotive& motive) const;
    // Writes the motive's melody under its chords from the rhythm scheme and
    // the given turns and lights.
    void Generate(TMotive& motive, const std::vector<TTurnWithDirVector>& turns,
                  const std::vector<TLight>& lights) const;
    void Generate(TMotive& motive) const { Generate(motive, turnScheme, lightScheme); }

    std::vector<TTurnWithDirVector> turnScheme;
    dur_vector rhythmScheme;
    std::vector<TLight> lightScheme;
};

// The lights moved by chord tones of the motive's chords, the first light
// under the first chord and so on: the |shift|-th chord tone above (below)
// when it lies in the melody range, else the nearer ones in turn; a light
// keeps its pitch when none does, and lights without a chord keep theirs.
std::vector<TLight> ShiftLightsByChordTones(const std::vector<TLight>& lights, const TMotive& motive, int shift);

// Relative methods: each writes the three result motives under their own
// chords from the schemes.
using TResultMotives = std::array<TMotive*, RESULT_COUNT>;

// Lights moved by 1, 2, 3 chord tones, upward or downward.
void RegenerateSequence(const THarmSchemes& schemes, const TResultMotives& results, bool upward);
// Lights moved by 0, +7 and -7 staff steps; a result whose lights would
// leave the melody range is not written.
void RegenerateRepeat(const THarmSchemes& schemes, const TResultMotives& results);
// Written melodies thinned, each distinct from the source and the others
// where the draws allow.
void RegeneratePiece(const THarmSchemes& schemes, const TResultMotives& results, const TMotive& source);
// Written melodies in new rhythms, distinct in the same way.
void RegenerateRhythm(const THarmSchemes& schemes, const TResultMotives& results, const TMotive& source);
// Inverted turns; a written melody reversed; a written melody shuffled
// (the other effects of the second and third result).
void RegenerateOther(const THarmSchemes& schemes, const TResultMotives& results);
