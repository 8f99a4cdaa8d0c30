#pragma once

#include <array>
#include <vector>

#include "model/chords.h"
#include "model/motives.h"
#include "views/developmentsteps.h"

// The thirteen development methods, one row each, in the order their panels
// are created (TDevelopmentArea::TPanelIndex), which numbers the result
// holders. The panels are made from the rows, and the tests walk them.
//
// A plain method gives its three results from the source alone. A relative
// one first analyses the source into schemes; it then writes the melodies of
// the three results anew under each result's chords, on the source and again
// on "more" or when the user gives a result new chords.
struct TDevelopmentMethod
{
    // Its tab's caption: a key of the message bundle (the text itself
    // without a bundle).
    const char* caption;
    // Random methods draw three new results on "more".
    bool hasMore;
    // A plain method's three results of the source, without chords; null for
    // a relative method.
    std::vector<TMotive> (*develop)(const TMotive& source, const std::vector<TChord>& vocabulary);
    // A relative method's writing of the results under their chords; null
    // for a plain method.
    void (*regenerate)(const THarmSchemes& schemes, const TResultMotives& results, const TMotive& source);

    bool IsRelative() const { return regenerate != nullptr; }
};

inline constexpr int DEVELOPMENT_METHOD_COUNT = 13;
extern const std::array<TDevelopmentMethod, DEVELOPMENT_METHOD_COUNT> DEVELOPMENT_METHODS;

// A relative method on a new source: the schemes analyse it and each result
// becomes the source; when the schemes can regenerate it, the results lose
// their notes and the method writes them under the source's chords.
void StartRelativeResults(const TDevelopmentMethod& method, THarmSchemes& schemes, const TMotive& source,
                          const std::vector<TChord>& vocabulary, const TResultMotives& results);

// The three results the method's panel offers for a source dropped on its
// tab (a plain panel offers none for some sources; see VaryResults and
// PieceResults).
std::vector<TMotive> DevelopResults(const TDevelopmentMethod& method, const TMotive& source,
                                    const std::vector<TChord>& vocabulary);
