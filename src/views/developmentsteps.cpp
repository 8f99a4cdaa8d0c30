/*
 * Turns a source motive into result motives in two ways. The plain functions copy the source's
 * notes, alter them and set their flags. The relative ones need THarmSchemes::Analyse first and
 * CanRegenerate to agree; Generate then writes each melody under the result's own chords, and the
 * functions differ in whether they change the turns, the lights or the finished notes. Random
 * results go through DrawDistinctResult, and rule-breaking draws add to one counter shared by the
 * whole program.
 */
#include "views/developmentsteps.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

#include "engine/analysis.h"
#include "engine/development.h"
#include "engine/generator.h"
#include "engine/variation.h"
#include "model/notelist.h"
#include "platform/random.h"

namespace {

// Inclusive bounds for the tones ChordToneWithin accepts. The engine's 42 for no tone lies above
// them, so the range test refuses it as well.
constexpr int LOWEST_STEP = 13;
constexpr int HIGHEST_STEP = 34;
constexpr int OCTAVE = 7;

// Atomic, so counts from several threads are not lost.
std::atomic<int> rejectedResults = 0;

int ShiftPitch(int pitch, int shift)
{
    if (IsPitchInRange(pitch + shift))
        return pitch + shift;
    // The subtraction serves both directions: a shift of -3 becomes a move 3 steps up.
    if (IsPitchInRange(pitch - shift))
        return pitch - shift;
    return pitch;
}

// A chord-tone step of the chord away from the step, in the melody range:
// the count-th when it lies there, else the nearer ones in turn; the step
// itself when none does (the engine answers 42 for none).
int ChordToneWithin(const TChord& chord, const TKey& key, int step, int shift)
{
    // A shift of -3 tries the third, second and first chord tone below; a shift of 0 makes no pass
    // and returns the step.
    for (int count = std::abs(shift); count >= 1; --count) {
        const int tone =
            shift > 0 ? chord.GetChordToneAbove(step, key, count) : chord.GetChordToneBelow(step, key, count);
        if (tone >= LOWEST_STEP && tone <= HIGHEST_STEP)
            return tone;
    }
    return step;
}

} // namespace

int RejectedResultCount()
{
    return rejectedResults.load();
}

void CountRejectedResult()
{
    ++rejectedResults;
}

bool IsDuplicateResult(const TMotive& candidate, const TMotive& source, const std::vector<TMotive>& earlier)
{
    return candidate == source || std::any_of(earlier.begin(), earlier.end(), [&candidate](const TMotive& result) {
               return candidate == result;
           });
}

// For results without chords, where there is no chord to test a note against. RegenerateOther
// keeps chords and calls UpdateChordingFlags instead.
void MarkAllChordNotes(std::list<TNote>& notes)
{
    for (TNote& note : notes)
        note.isChordNote = true;
}

TMotive ShiftMotive(const TMotive& source, int shift)
{
    // Built from key and measure instead of copied, so that no chords come along; the upbeat
    // therefore has to be set separately.
    TMotive result(source.key, source.measure);
    result.upbeat = source.upbeat;
    result.notes = source.notes;
    for (TNote& note : result.notes)
        note.pitch = ShiftPitch(note.pitch, shift);
    MarkAllChordNotes(result.notes);
    // Runs after the shift, since the marks must suit the new pitches.
    MarkLeadingNoteSharps(result.notes, source.key);
    return result;
}

std::vector<TMotive> VaryResults(const TMotive& source, const std::vector<TChord>& vocabulary)
{
    std::vector<TMotive> results;
    if (source.IsEmpty())
        return results;
    // Carries over from round to round: when no draw keeps the rule, DrawDistinctResult restores
    // the previous result. Each draw still varies the source, so variations do not build on one
    // another.
    TMotive varied = source;
    for (int i = 0; i < RESULT_COUNT; ++i) {
        DrawDistinctResult(varied, source, results,
                           [&](TMotive& draw) { draw.notes = VaryMotive(source, vocabulary); });
        MarkAllChordNotes(varied.notes);
        MarkLeadingNoteSharps(varied.notes, source.key);
        results.push_back(varied);
    }
    return results;
}

std::vector<TMotive> PieceResults(const TMotive& source)
{
    std::vector<TMotive> results;
    if (source.notes.size() == 1)
        return results;
    TMotive thinned = source;
    for (int i = 0; i < RESULT_COUNT; ++i) {
        DrawDistinctResult(thinned, source, results, [&](TMotive& draw) {
            // Starts each attempt from the full melody; otherwise repeated attempts would thin the
            // notes further and further.
            draw.notes = source.notes;
            RemoveRandomNotes(draw.notes);
        });
        MarkAllChordNotes(thinned.notes);
        results.push_back(thinned);
    }
    return results;
}

std::vector<TMotive> NewRhythmResults(const TMotive& source)
{
    std::vector<TMotive> results;
    TMotive rhythm = source;
    for (int i = 0; i < RESULT_COUNT; ++i) {
        DrawDistinctResult(rhythm, source, results, [&](TMotive& draw) {
            // Resets the whole motive, because MakeNewRhythm changes it in place. The random
            // remainder picks type 0 or 1.
            draw = source;
            MakeNewRhythm(static_cast<std::uint8_t>(Random() % 2), draw);
        });
        MarkAllChordNotes(rhythm.notes);
        results.push_back(rhythm);
    }
    return results;
}

TMotive OtherResult(const TMotive& source, std::uint8_t type)
{
    TMotive result = source;
    result.chords.clear();
    ApplyOtherEffect(type, result);
    MarkAllChordNotes(result.notes);
    MarkLeadingNoteSharps(result.notes, source.key);
    return result;
}

// Takes the source by value because the flags may be rewritten below. With an empty vocabulary the
// notes keep the flags they came with.
void THarmSchemes::Analyse(TMotive copy, const std::vector<TChord>& vocabulary)
{
    const int measureCount = copy.GetMeasureCount();
    if (static_cast<int>(copy.chords.size()) != measureCount && !vocabulary.empty()) {
        // Without a harmony of its own the melody is read against chords
        // drawn at random; only the notes' flags keep them.
        const int length = copy.measure.GetLength();
        int position = copy.GetStartTime();
        for (int i = 0; i < measureCount; ++i) {
            const TChord& chord = vocabulary[static_cast<std::size_t>(Random()) % vocabulary.size()];
            // The first position may lie inside a measure, so it is rounded down to the bar; later
            // ones already stand on a bar line. With a length of 16, a start at 20 gives bar 16,
            // covers times 16 to 31 and moves on to 32. A note held over the bar line is judged by
            // the measure it starts in.
            const int bar = copy.measure.RoundDownToMeasure(position);
            for (TNote& note : copy.notes)
                if (note.time >= bar && note.time < bar + length)
                    note.isChordNote = chord.IsChordTone(note.pitch, copy.key);
            position = bar + length;
        }
    }
    MakeRhythmScheme(copy, rhythmScheme);
    AnalyseTurnScheme(turnScheme, copy);
    MakeLightScheme(copy, lightScheme);
}

// Afterwards CanRegenerate is false for any motive: the measure counts differ, or, with no
// measures, all three schemes are empty.
void THarmSchemes::Clear()
{
    turnScheme.clear();
    rhythmScheme.clear();
    lightScheme.clear();
}

bool THarmSchemes::CanRegenerate(const TMotive& motive) const
{
    if (static_cast<int>(turnScheme.size()) != motive.GetMeasureCount())
        return false;
    // A measure without turns still has its entry in the scheme, so the size alone does not show
    // whether there are any turns.
    const bool noTurns = std::all_of(turnScheme.begin(), turnScheme.end(),
                                     [](const TTurnWithDirVector& turns) { return turns.empty(); });
    if (noTurns && rhythmScheme.empty() && lightScheme.empty())
        return false;
    return motive.HasAllChords();
}

void THarmSchemes::Generate(TMotive& motive, const std::vector<TTurnWithDirVector>& turns,
                            const std::vector<TLight>& lights) const
{
    // The rhythm is always the analysed one; turns and lights are parameters so that callers can
    // pass altered copies and leave the schemes intact for the next writing.
    TMGenerator generator(motive.key, motive.measure);
    generator.Generate(rhythmScheme, turns, lights, motive);
}

std::vector<TLight> ShiftLightsByChordTones(const std::vector<TLight>& lights, const TMotive& motive, int shift)
{
    std::vector<TLight> shifted = lights;
    auto chord = motive.chords.begin();
    for (TLight& light : shifted) {
        if (chord == motive.chords.end())
            break;
        light.pitch = ChordToneWithin(*chord, motive.key, light.pitch, shift);
        ++chord;
    }
    return shifted;
}

void RegenerateSequence(const THarmSchemes& schemes, const TResultMotives& results, bool upward)
{
    for (int i = 0; i < RESULT_COUNT; ++i) {
        TMotive& result = *results[i];
        const int shift = upward ? i + 1 : -(i + 1);
        // The shift follows the result's own chords, so the same light can land on different
        // pitches in results with different chords.
        schemes.Generate(result, schemes.turnScheme, ShiftLightsByChordTones(schemes.lightScheme, result, shift));
    }
}

void RegenerateRepeat(const THarmSchemes& schemes, const TResultMotives& results)
{
    constexpr std::array<int, RESULT_COUNT> shifts{0, OCTAVE, -OCTAVE};
    for (int i = 0; i < RESULT_COUNT; ++i) {
        std::vector<TLight> lights = schemes.lightScheme;
        bool inRange = true;
        for (TLight& light : lights) {
            light.pitch += shifts[i];
            inRange = inRange && IsPitchInRange(light.pitch);
        }
        // One light out of range cancels the whole result, since moving only some lights would
        // break the octave. The skipped motive keeps what it held before the call.
        if (inRange)
            schemes.Generate(*results[i], schemes.turnScheme, lights);
    }
}

void RegeneratePiece(const THarmSchemes& schemes, const TResultMotives& results, const TMotive& source)
{
    std::vector<TMotive> made;
    for (TMotive* result : results) {
        // Copied before the notes are cleared, so the earlier melody is what remains if no draw
        // keeps the rule. The copy also holds the result's chords, which the duplicate test
        // compares: with chords unlike the source's, it cannot count as a duplicate of the source.
        TMotive thinned = *result;
        result->ClearNotes();
        schemes.Generate(*result);
        DrawDistinctResult(thinned, source, made, [&](TMotive& draw) {
            // All attempts thin the same generated melody, which stays untouched in the result
            // until SetNotes replaces it.
            draw.notes = result->notes;
            RemoveRandomNotes(draw.notes);
        });
        made.push_back(thinned);
        result->SetNotes(thinned.notes);
    }
}

void RegenerateRhythm(const THarmSchemes& schemes, const TResultMotives& results, const TMotive& source)
{
    std::vector<TMotive> made;
    for (TMotive* result : results) {
        result->ClearNotes();
        schemes.Generate(*result);
        // Copied after generating, unlike in RegeneratePiece, so the fallback here is the newly
        // written melody.
        TMotive rhythm = *result;
        DrawDistinctResult(rhythm, source, made, [&](TMotive& draw) {
            draw = *result;
            MakeNewRhythm(static_cast<std::uint8_t>(Random() % 2), draw);
        });
        made.push_back(rhythm);
        result->SetNotes(rhythm.notes);
    }
}

void RegenerateOther(const THarmSchemes& schemes, const TResultMotives& results)
{
    // Inverts a copy, because the other two results are written from the original turns.
    std::vector<TTurnWithDirVector> inverted = schemes.turnScheme;
    InvertTurnScheme(inverted);
    schemes.Generate(*results[0], inverted, schemes.lightScheme);
    // Types 3 and 5 are applied to finished melodies. Type 0, the inversion, is done through the
    // turns above, so the generator still fits that melody to the chords.
    for (int i = 1; i < RESULT_COUNT; ++i) {
        TMotive& result = *results[i];
        schemes.Generate(result);
        ApplyOtherEffect(OTHER_TYPES[i], result);
        MarkLeadingNoteSharps(result.notes, result.key);
        // The effect rearranges notes after the generator has placed them under the chords, so
        // their flags must be worked out again, once the pitches are final.
        UpdateChordingFlags(result);
    }
}
