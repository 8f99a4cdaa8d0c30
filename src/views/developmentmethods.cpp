/*
 * Puts the development steps behind two common function signatures, lists them in a table and runs
 * a row on a source. The pointer a row fills decides its path: DevelopResults calls develop
 * directly for a plain row, while a relative row gets three copies of the source and fresh
 * schemes, which StartRelativeResults analyses and hands to regenerate.
 */
#include "views/developmentmethods.h"

namespace {

// Pitches are counted in staff steps, so an octave is 7 and not 12.
constexpr int OCTAVE = 7;

// Needs no WithoutChords, because ShiftMotive builds its result without the source's chords.
std::vector<TMotive> ShiftedResults(const TMotive& source, const std::array<int, RESULT_COUNT>& shifts)
{
    std::vector<TMotive> results;
    for (int shift : shifts)
        results.push_back(ShiftMotive(source, shift));
    return results;
}

// Works on its own copy, so the caller's source keeps its chords. Stripping them first also lets
// the duplicate test compare motives that are equally without chords.
TMotive WithoutChords(TMotive motive)
{
    motive.chords.clear();
    return motive;
}

std::vector<TMotive> SequenceUp(const TMotive& source, const std::vector<TChord>&)
{
    return ShiftedResults(source, {1, 2, 3});
}

std::vector<TMotive> SequenceDown(const TMotive& source, const std::vector<TChord>&)
{
    return ShiftedResults(source, {-1, -2, -3});
}

// The melody as it is, an octave down and an octave up.
std::vector<TMotive> Repeat(const TMotive& source, const std::vector<TChord>&)
{
    return ShiftedResults(source, {0, -OCTAVE, OCTAVE});
}

std::vector<TMotive> Variation(const TMotive& source, const std::vector<TChord>& vocabulary)
{
    return VaryResults(WithoutChords(source), vocabulary);
}

std::vector<TMotive> Piece(const TMotive& source, const std::vector<TChord>&)
{
    return PieceResults(WithoutChords(source));
}

std::vector<TMotive> Rhythm(const TMotive& source, const std::vector<TChord>&)
{
    return NewRhythmResults(WithoutChords(source));
}

// Inversion, reversal and shuffle of the source.
std::vector<TMotive> Other(const TMotive& source, const std::vector<TChord>&)
{
    std::vector<TMotive> results;
    for (std::uint8_t type : OTHER_TYPES)
        results.push_back(OtherResult(source, type));
    return results;
}

// The sequences, the repeat and the other effects make no duplicate test, so these adapters drop
// the source. Piece and rhythm need it and stand in the table directly.
void RelativeSequenceUp(const THarmSchemes& schemes, const TResultMotives& results, const TMotive&)
{
    RegenerateSequence(schemes, results, true);
}

void RelativeSequenceDown(const THarmSchemes& schemes, const TResultMotives& results, const TMotive&)
{
    RegenerateSequence(schemes, results, false);
}

void RelativeRepeat(const THarmSchemes& schemes, const TResultMotives& results, const TMotive&)
{
    // The second result is the octave up and the third the octave down, the reverse of Repeat.
    RegenerateRepeat(schemes, results);
}

void RelativeOther(const THarmSchemes& schemes, const TResultMotives& results, const TMotive&)
{
    RegenerateOther(schemes, results);
}

} // namespace

constexpr std::array<TDevelopmentMethod, DEVELOPMENT_METHOD_COUNT> DEVELOPMENT_METHODS = {{
    {"sequence up", false, SequenceUp, nullptr},
    {"sequence down", false, SequenceDown, nullptr},
    {"variation", true, Variation, nullptr},
    {"repeat", false, Repeat, nullptr},
    {"piece", true, Piece, nullptr},
    {"rhythm", true, Rhythm, nullptr},
    {"other", false, Other, nullptr},
    {"rel. sequence up", false, nullptr, RelativeSequenceUp},
    {"rel. sequence down", false, nullptr, RelativeSequenceDown},
    {"rel. repeat", false, nullptr, RelativeRepeat},
    {"rel. piece", true, nullptr, RegeneratePiece},
    {"rel. rhythm", true, nullptr, RegenerateRhythm},
    {"rel. other", false, nullptr, RelativeOther},
}};

void StartRelativeResults(const TDevelopmentMethod& method, THarmSchemes& schemes, const TMotive& source,
                          const std::vector<TChord>& vocabulary, const TResultMotives& results)
{
    schemes.Analyse(source, vocabulary);
    for (TMotive* result : results)
        *result = source;
    // A source without a chord for every measure ends here, and the results stay plain copies of
    // it.
    if (!schemes.CanRegenerate(source))
        return;
    // A method may leave a result unwritten, as RegenerateRepeat does out of range; that result
    // then stays empty instead of showing the source's melody.
    for (TMotive* result : results)
        result->ClearNotes();
    method.regenerate(schemes, results, source);
}

std::vector<TMotive> DevelopResults(const TDevelopmentMethod& method, const TMotive& source,
                                    const std::vector<TChord>& vocabulary)
{
    if (!method.IsRelative())
        return method.develop(source, vocabulary);
    // Filled to its full size at once and not grown later, so the element pointers passed below
    // stay valid.
    std::vector<TMotive> results(RESULT_COUNT, source);
    THarmSchemes schemes;
    StartRelativeResults(method, schemes, source, vocabulary, {&results[0], &results[1], &results[2]});
    return results;
}
