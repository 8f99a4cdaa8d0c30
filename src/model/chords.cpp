/*
 * Answers which staff steps belong to a chord in a key, and stores, reads and sounds the chord's
 * four chosen voices. The tone queries rest on MarkChordTones, which fills a table of flags for
 * the whole staff; the searches above and below walk that table, and the counting methods repeat
 * single searches. Nothing is cached, so each query follows the current degree, tone count and
 * key. Reading a chord rebuilds it from its type before its time and voices are set, and playing
 * it sends one note for each voice on the staff.
 */
#include "model/chords.h"

#include <algorithm>
#include <ostream>

#include "midiport/player.h"
#include "model/key.h"
#include "model/utilities.h"
#include "model/xmllines.h"
#include "platform/xmldocument.h"

namespace {

// Staff steps from each chord tone up to the next (the root above follows
// the last tone).
constexpr int TRIAD_STEPS_UP[3] = {2, 2, 3};
// Both tables add up to 7, one octave of staff steps, so a walk along them repeats the same tones
// in each octave.
constexpr int SEVENTH_STEPS_UP[4] = {2, 2, 2, 1};

// Subtracts one octave at most, which is enough for a degree of 1 to 7 plus 2: 7 + 2 = 9 becomes
// 2.
int WrapDegree(int degree)
{
    return degree > 7 ? degree - 7 : degree;
}

} // namespace

bool TChordArrangement::HasAllowedBass() const
{
    // Keeps a damaged count from indexing past the three flags.
    const int count = std::clamp(bassCount, 0, 3);
    for (int i = 0; i < count; ++i)
        if (bassAllowed[i])
            return true;
    return false;
}

TChord::TChord(std::int8_t degree_, std::int8_t toneCount_, std::int8_t bassTone_)
    : degree(degree_),
      toneCount(toneCount_),
      bassTone(bassTone_)
{}

// Arrangements are left out, so building or filtering them does not make a chord differ from its
// copy.
bool TChord::operator==(const TChord& other) const
{
    return typeName == other.typeName && time == other.time && voices == other.voices;
}

bool TChord::IsUsableIn(const TKey& key) const
{
    return key.IsMinor() ? inMinor : inMajor;
}

// Read by ChooseBassAlternative. A reference of -1 means there is none, and the preferred side
// then has no effect.
void TChord::SetBassReference(int reference, bool preferLower)
{
    referenceBass = reference;
    preferLowerBass = preferLower;
}

// Each entry is the largest number of arrangements filed for a single soprano step, so the sum is
// not the total number of arrangements.
int TChord::GetArrangementCount() const
{
    int sum = 0;
    for (std::int32_t count : arrangementCounts)
        sum += count;
    return sum;
}

void TChord::PrintDebug(std::ostream& out) const
{
    // The int casts matter: a stream prints std::int8_t as a character.
    out << "Chord: Base:" << int{degree} << " Tone Count:" << int{toneCount} << " Bass:" << int{bassTone} << "\n";
}

void TChord::WriteXml(std::ostream& out, int depth) const
{
    WriteEmptyElement(out, depth, TAG_CHORD,
                      {{ATTR_CHORD_TYPE, typeName},
                       {ATTR_TIME, IntToText(time)},
                       {ATTR_BASS, IntToText(voices[3])},
                       {ATTR_TENOR, IntToText(voices[2])},
                       {ATTR_ALT, IntToText(voices[1])},
                       {ATTR_SOPRANO, IntToText(voices[0])}});
}

void TChord::ReadXml(const TXmlNode& node)
{
    const auto attributes = node.Attributes();
    // This assignment replaces the whole chord, time and voices included, so it needs a pass of
    // its own before the others are read. Without a type attribute the chord keeps its present
    // type.
    for (const auto& [name, value] : attributes)
        if (name == ATTR_CHORD_TYPE)
            *this = CreateChordByType(value);
    for (const auto& [name, value] : attributes) {
        if (name == ATTR_TIME)
            time = WideToInt(value);
        else if (name == ATTR_BASS)
            voices[3] = WideToInt(value);
        else if (name == ATTR_TENOR)
            voices[2] = WideToInt(value);
        else if (name == ATTR_ALT)
            voices[1] = WideToInt(value);
        else if (name == ATTR_SOPRANO)
            voices[0] = WideToInt(value);
    }
}

// Guards the step tables against a bad index and the tone cycling against a modulo by zero.
bool TChord::HasChordShape() const
{
    return (toneCount == 3 || toneCount == 4) && degree >= 1 && degree <= 7;
}

// Finds the lowest chord tone on the staff, then climbs by the step table. For a degree 5 triad
// with a base degree of 1, the tones 5, 7 and 2 first appear at steps 4, 6 and 1. The walk starts
// at step 1 on the fifth and marks 1, 4, 6, 8 and so on.
void TChord::MarkChordTones(std::array<bool, PITCH_COUNT>& out, const TKey& key) const
{
    out.fill(false);
    if (!HasChordShape())
        return;
    const int* stepsUp = toneCount == 4 ? SEVENTH_STEPS_UP : TRIAD_STEPS_UP;
    const int base = key.GetBaseDegree();
    int start = PITCH_COUNT;
    int tone = 0;
    int toneDegree = degree;
    for (int i = 0; i < toneCount; ++i) {
        // Distance from the base degree up to this tone, 0 to 6. With base 3, degree 1 gives 1 + 7
        // - 3 = 5.
        const int lowest = toneDegree < base ? toneDegree + 7 - base : toneDegree - base;
        if (lowest < start) {
            start = lowest;
            tone = i;
        }
        toneDegree = WrapDegree(toneDegree + 2);
    }
    // The body adds the distance for the current tone before the loop header moves on to the next
    // tone; the other order would use the wrong distance.
    for (int step = start; step < PITCH_COUNT; tone = (tone + 1) % toneCount) {
        out[step] = true;
        step += stepsUp[tone];
    }
}

bool TChord::IsChordTone(int step, const TKey& key) const
{
    // Must come before the table is indexed.
    if (!IsOnStaff(step))
        return false;
    std::array<bool, PITCH_COUNT> tones;
    MarkChordTones(tones, key);
    return tones[step];
}

std::vector<int> TChord::GetChordTones(const TKey& key) const
{
    std::array<bool, PITCH_COUNT> tones;
    MarkChordTones(tones, key);
    std::vector<int> steps;
    for (int step = 0; step < PITCH_COUNT; ++step)
        if (tones[step])
            steps.push_back(step);
    return steps;
}

// Steps beyond the staff are taken as its edges (-1 and NO_STEP), which
// answers the same for every chord-tone search and keeps the walks short.
int TChord::SearchAbove(int step, const TKey& key, int count, bool chordTone) const
{
    std::array<bool, PITCH_COUNT> tones;
    MarkChordTones(tones, key);
    // Starting from -1 lets the first move land on step 0.
    step = std::clamp(step, -1, NO_STEP);
    // Each round moves at least one step first, so the starting step itself is not counted as a
    // find.
    for (int i = 0; i < count && step < NO_STEP; ++i) {
        ++step;
        while (step < NO_STEP && tones[step] != chordTone)
            ++step;
    }
    return std::min(step, NO_STEP);
}

int TChord::SearchBelow(int step, const TKey& key, int count, bool chordTone) const
{
    std::array<bool, PITCH_COUNT> tones;
    MarkChordTones(tones, key);
    step = std::clamp(step, -1, NO_STEP);
    for (int i = 0; i < count && step >= 0; ++i) {
        --step;
        while (step >= 0 && tones[step] != chordTone)
            --step;
    }
    // Running off the bottom also answers NO_STEP, which is larger than every staff step. Callers
    // must test for it before comparing positions.
    return step < 0 ? NO_STEP : step;
}

int TChord::GetChordToneAbove(int step, const TKey& key, int count) const
{
    return SearchAbove(step, key, count, true);
}

int TChord::GetChordToneBelow(int step, const TKey& key, int count) const
{
    return SearchBelow(step, key, count, true);
}

int TChord::GetNonChordToneAbove(int step, const TKey& key, int count) const
{
    return SearchAbove(step, key, count, false);
}

int TChord::GetNonChordToneBelow(int step, const TKey& key, int count) const
{
    return SearchBelow(step, key, count, false);
}

// Every search moves strictly towards its target or ends at NO_STEP, so the
// count stays below 44.
int TChord::CountSearchesBetween(int from, int to, const TKey& key, bool chordTone) const
{
    // A search that passes the target or fails still counts as a move. With chord tones at 1, 4
    // and 6, going from 1 to 5 takes two moves: to 4, then to 6.
    int moves = 0;
    int position = from;
    if (to > from) {
        while (position < to && position != NO_STEP) {
            position = SearchAbove(position, key, 1, chordTone);
            ++moves;
        }
    } else {
        // A failed downward search gives NO_STEP, which is above the target; without the second
        // test the walk would start again from the top of the staff.
        while (position > to && position != NO_STEP) {
            position = SearchBelow(position, key, 1, chordTone);
            ++moves;
        }
    }
    return moves;
}

int TChord::CountChordTonesBetween(int from, int to, const TKey& key) const
{
    return CountSearchesBetween(from, to, key, true);
}

int TChord::CountNonChordStepsBetween(int from, int to, const TKey& key) const
{
    return CountSearchesBetween(from, to, key, false);
}

void TChord::SendNoteOn(TPlayer* player, const TKey& key) const
{
    SendVoices(player, key, true);
}

void TChord::SendNoteOff(TPlayer* player, const TKey& key) const
{
    SendVoices(player, key, false);
}

// A voice off the staff (a damaged document can hold one) has no sound and
// is left out of both the note-on and the note-off.
void TChord::SendVoices(TPlayer* player, const TKey& key, bool on) const
{
    // Looks at the soprano alone; the other voices are tested one by one in the loop.
    if (!IsVoiced())
        return;
    // In the order of the voices array, soprano first.
    constexpr short VELOCITIES[4] = {VELOCITY_EDIT_CHORD_FIRST, VELOCITY_EDIT_CHORD_INNER, VELOCITY_EDIT_CHORD_INNER,
                                     VELOCITY_EDIT_CHORD_BASS};
    for (int voice = 0; voice < 4; ++voice) {
        if (!IsOnStaff(voices[voice]))
            continue;
        const auto note = static_cast<short>(key.GetPitchTable()[voices[voice]]);
        if (on)
            player->SendNoteOn(CHANNEL_EDIT_CHORD, note, VELOCITIES[voice]);
        else
            player->SendNoteOff(CHANNEL_EDIT_CHORD, note, VELOCITIES[voice]);
    }
}

// Chords with equal times rank as equivalent, as the standard sorting algorithms require.
bool CompareChordsByTime(const TChord& first, const TChord& second)
{
    return first.time < second.time;
}
