// The 29 chord types: one row each, and the type constructors that build a
// chord from their row.

#include "model/chords.h"

namespace {

// Rows fill this struct by position, so the order of these fields must match the order of the
// values in CHORD_TYPES.
struct TChordType
{
    // The lookup key, compared by its characters. If two rows had the same name, the lookup would
    // stop at the first.
    const char* name;
    // Scale degree of the root. It must lie in 1 to 7, or the chord has no chord tones.
    std::int8_t degree;
    // 3 selects the triad step tables and 4 the seventh-chord tables.
    std::int8_t toneCount;
    // Index of the tone in the bass, counted from the root: 0 root, 1 third, 2 fifth, 3 seventh.
    // It must be below toneCount, because PlaceBass walks down until it meets this index.
    std::int8_t bassTone;
    // Tried before the second one: ChooseArrangementNear goes on to a later doubling just when the
    // earlier one has no allowed arrangement.
    TDoubling firstDoubling;
    // A second doubling with all counts 0 means the type allows only one.
    TDoubling secondDoubling;
    TGlyphRect degreeGlyph;
    TGlyphRect figureGlyph;
    std::uint32_t color;
    // Rows may share a level, as the inversions of one seventh chord do.
    std::int32_t level;
    bool followsAny;
    // There is no matching flag for major: a chord built from a row keeps the default inMajor of
    // true.
    bool inMinor;
};

// Packs red into the lowest byte, then green, then blue. Rgb(185, 255, 255) gives 185 + 65280 +
// 16711680 = 0xFFFFB9. Each part must stay within 0 to 255, or it carries into the next byte.
constexpr std::uint32_t Rgb(std::uint32_t red, std::uint32_t green, std::uint32_t blue)
{
    return red + 256 * green + 65536 * blue;
}

// Marks an absent second doubling; MakeChord compares against it.
constexpr TDoubling NONE{};
// Counts run root, third, fifth, seventh. In a root-position triad the bass adds a second root; in
// a seventh chord with the seventh in the bass, the four voices make the complete chord.
constexpr TDoubling ONE_EACH{{1, 1, 1, 0}};
constexpr TDoubling ROOT_TWICE{{2, 1, 0, 0}};
// For first inversions: the bass already has the third, so the upper voices leave it out.
constexpr TDoubling ROOT_TWICE_NO_THIRD{{2, 0, 1, 0}};
constexpr TDoubling FIFTH_TWICE_NO_THIRD{{1, 0, 2, 0}};
// Leaves the root to the bass, so it fits rows whose bassTone is 0.
constexpr TDoubling THIRD_TWICE{{0, 2, 1, 0}};
constexpr TDoubling FIFTH_TWICE{{0, 1, 2, 0}};
// For seventh chords in root position. This and the next two leave out the tone that the bass
// supplies, so all four tones sound once.
constexpr TDoubling NO_ROOT{{0, 1, 1, 1}};
constexpr TDoubling NO_THIRD{{1, 0, 1, 1}};
// Besides the second inversions, DOMINANT_FOUR_CHORD uses this as its second doubling. There the
// bass has the root, so the root sounds twice and the fifth is missing.
constexpr TDoubling NO_FIFTH{{1, 1, 0, 1}};

// The glyph arrays count from 0, so degree n is at index n - 1.
constexpr TGlyphRect DEGREE_1 = GLYPH_CHORD_DEGREE[0];
constexpr TGlyphRect DEGREE_2 = GLYPH_CHORD_DEGREE[1];
constexpr TGlyphRect DEGREE_3 = GLYPH_CHORD_DEGREE[2];
constexpr TGlyphRect DEGREE_4 = GLYPH_CHORD_DEGREE[3];
constexpr TGlyphRect DEGREE_5 = GLYPH_CHORD_DEGREE[4];
constexpr TGlyphRect DEGREE_6 = GLYPH_CHORD_DEGREE[5];
constexpr TGlyphRect DEGREE_7 = GLYPH_CHORD_DEGREE[6];
constexpr TGlyphRect DEGREE_K = GLYPH_CHORD_K;
constexpr TGlyphRect DEGREE_2_SIXTH = GLYPH_CHORD_SIXTH_FORM[0];
constexpr TGlyphRect DEGREE_3_SIXTH = GLYPH_CHORD_SIXTH_FORM[1];
constexpr TGlyphRect TRIAD = GLYPH_CHORD_FIGURE[0];
constexpr TGlyphRect SIXTH = GLYPH_CHORD_FIGURE[1];
constexpr TGlyphRect SIX_FOUR = GLYPH_CHORD_FIGURE[2];
constexpr TGlyphRect SEVENTH = GLYPH_CHORD_FIGURE[3];
constexpr TGlyphRect SIX_FIVE = GLYPH_CHORD_FIGURE[4];
constexpr TGlyphRect FOUR_THREE = GLYPH_CHORD_FIGURE[5];
constexpr TGlyphRect SECOND = GLYPH_CHORD_FIGURE[6];
constexpr TGlyphRect SMALL = GLYPH_CHORD_FIGURE_SMALL;

// These names tell the two trailing flags of a row apart; !ANY and !MINOR stand for false.
constexpr bool ANY = true;
constexpr bool MINOR = true;

// In the order in which a stored name is looked up.
constexpr TChordType CHORD_TYPES[] = {
    {TONIC_THREE_CHORD, 1, 3, 0, ONE_EACH, ROOT_TWICE, DEGREE_1, TRIAD, Rgb(185, 255, 255), 1, ANY, MINOR},
    {TONIC_SIXTH_CHORD, 1, 3, 1, ROOT_TWICE_NO_THIRD, FIFTH_TWICE_NO_THIRD, DEGREE_1, SIXTH, Rgb(223, 224, 255), 2, ANY,
     MINOR},
    {TONIC_FOUR_CHORD, 1, 4, 0, NO_ROOT, NONE, DEGREE_1, SEVENTH, Rgb(185, 220, 255), 3, ANY, MINOR},
    {TOPM_THREE_CHORD, 6, 3, 0, ONE_EACH, THIRD_TWICE, DEGREE_6, TRIAD, Rgb(208, 235, 199), 4, ANY, MINOR},
    {LOWM_THREE_CHORD, 3, 3, 0, ONE_EACH, FIFTH_TWICE, DEGREE_3, TRIAD, Rgb(250, 216, 244), 13, ANY, !MINOR},
    {TOPM_FOUR_CHORD, 6, 4, 0, NO_ROOT, NONE, DEGREE_6, SEVENTH, Rgb(191, 231, 188), 5, !ANY, MINOR},
    {SUBDOMINANT_THREE_CHORD, 4, 3, 0, ONE_EACH, FIFTH_TWICE, DEGREE_4, TRIAD, Rgb(208, 235, 199), 6, !ANY, MINOR},
    {SUBDOMINANT_SIXTH_CHORD, 4, 3, 1, ROOT_TWICE_NO_THIRD, FIFTH_TWICE_NO_THIRD, DEGREE_4, SIXTH, Rgb(193, 255, 200),
     7, !ANY, MINOR},
    {SUBDOMINANT_FOUR_CHORD, 4, 4, 0, NO_ROOT, NONE, DEGREE_4, SEVENTH, Rgb(198, 255, 183), 8, !ANY, MINOR},
    {LOWINTRO_THREE_CHORD, 2, 3, 0, ONE_EACH, THIRD_TWICE, DEGREE_2, TRIAD, Rgb(189, 232, 217), 9, !ANY, !MINOR},
    {LOWINTRO_SIXTH_CHORD, 2, 3, 1, ONE_EACH, NONE, DEGREE_2_SIXTH, SMALL, Rgb(165, 226, 197), 10, !ANY, MINOR},
    {LOWINTRO_FOUR_CHORD, 2, 4, 0, NO_ROOT, NONE, DEGREE_2, SEVENTH, Rgb(165, 226, 197), 11, !ANY, MINOR},
    {LOWINTRO_SIXTH_FIFTH_CHORD, 2, 4, 1, NO_THIRD, NONE, DEGREE_2, SIX_FIVE, Rgb(165, 226, 197), 11, !ANY, MINOR},
    {LOWINTRO_FOURTH_THIRD_CHORD, 2, 4, 2, NO_FIFTH, NONE, DEGREE_2, FOUR_THREE, Rgb(165, 226, 197), 11, !ANY, MINOR},
    {LOWINTRO_SECOND_CHORD, 2, 4, 3, ONE_EACH, NONE, DEGREE_2, SECOND, Rgb(165, 226, 197), 11, !ANY, MINOR},
    {K_SIXTH_FOURTH_CHORD, 1, 3, 2, ONE_EACH, NONE, DEGREE_K, SIX_FOUR, Rgb(243, 203, 254), 12, !ANY, MINOR},
    {LOWM_FOUR_CHORD, 3, 4, 0, NO_ROOT, NONE, DEGREE_3, SEVENTH, Rgb(249, 208, 241), 14, !ANY, MINOR},
    {DOMINANT_THREE_CHORD, 5, 3, 0, ONE_EACH, FIFTH_TWICE, DEGREE_5, TRIAD, Rgb(253, 204, 227), 15, !ANY, MINOR},
    {LOWM_SIXTH_CHORD, 3, 3, 1, ONE_EACH, NONE, DEGREE_3_SIXTH, SMALL, Rgb(253, 204, 228), 15, !ANY, MINOR},
    {DOMINANT_SIXTH_CHORD, 5, 3, 1, ROOT_TWICE_NO_THIRD, FIFTH_TWICE_NO_THIRD, DEGREE_5, SIXTH, Rgb(251, 206, 227), 16,
     !ANY, MINOR},
    {DOMINANT_FOUR_CHORD, 5, 4, 0, NO_ROOT, NO_FIFTH, DEGREE_5, SEVENTH, Rgb(252, 194, 222), 17, !ANY, MINOR},
    {DOMINANT_SIXTH_FIFTH_CHORD, 5, 4, 1, NO_THIRD, NONE, DEGREE_5, SIX_FIVE, Rgb(252, 194, 222), 17, !ANY, MINOR},
    {DOMINANT_FOURTH_THIRD_CHORD, 5, 4, 2, NO_FIFTH, NONE, DEGREE_5, FOUR_THREE, Rgb(252, 194, 222), 17, !ANY, MINOR},
    {DOMINANT_SECOND_CHORD, 5, 4, 3, ONE_EACH, NONE, DEGREE_5, SECOND, Rgb(252, 194, 222), 17, !ANY, MINOR},
    {TOPINTRO_SIXTH_CHORD, 7, 3, 1, ONE_EACH, NONE, DEGREE_7, SIXTH, Rgb(252, 214, 215), 18, !ANY, MINOR},
    {TOPINTRO_FOUR_CHORD, 7, 4, 0, NO_ROOT, NONE, DEGREE_7, SEVENTH, Rgb(252, 207, 208), 19, !ANY, MINOR},
    {TOPINTRO_SIXTH_FIFTH_CHORD, 7, 4, 1, NO_THIRD, NONE, DEGREE_7, SIX_FIVE, Rgb(252, 207, 208), 19, !ANY, MINOR},
    {TOPINTRO_FOURTH_THIRD_CHORD, 7, 4, 2, NO_FIFTH, NONE, DEGREE_7, FOUR_THREE, Rgb(252, 207, 208), 19, !ANY, MINOR},
    {TOPINTRO_SECOND_CHORD, 7, 4, 3, ONE_EACH, NONE, DEGREE_7, SECOND, Rgb(252, 207, 208), 19, !ANY, MINOR},
};

// Copies a row into a new chord. Time, voices and arrangements keep their defaults, so
// BuildArrangements has to run before an arrangement can be chosen.
TChord MakeChord(const TChordType& type)
{
    TChord chord(type.degree, type.toneCount, type.bassTone);
    chord.AddDoubling(type.firstDoubling);
    // An all-zero doubling would give no tone to the soprano, so BuildArrangements would file
    // nothing for it and still keep an empty map and a count of 0.
    if (type.secondDoubling.counts != NONE.counts)
        chord.AddDoubling(type.secondDoubling);
    chord.degreeGlyph = type.degreeGlyph;
    chord.figureGlyph = type.figureGlyph;
    chord.color = type.color;
    chord.level = type.level;
    chord.inMinor = type.inMinor;
    chord.followsAny = type.followsAny;
    chord.SetTypeName(type.name);
    return chord;
}

// Scans the rows for an exact match and answers null when there is none. The pointer leads into
// the static table and stays valid for the whole run.
const TChordType* FindChordType(const std::string& name)
{
    for (const TChordType& type : CHORD_TYPES)
        if (name == type.name)
            return &type;
    return nullptr;
}

// Dereferences the result without a null test, so the name must have a row. Names read from
// documents go through CreateChordByType instead.
TChord MakeChordOfType(const char* name)
{
    return MakeChord(*FindChordType(name));
}

} // namespace

TChord MakeTonicThreeChord()
{
    return MakeChordOfType(TONIC_THREE_CHORD);
}
TChord MakeTonicSixthChord()
{
    return MakeChordOfType(TONIC_SIXTH_CHORD);
}
TChord MakeTonicFourChord()
{
    return MakeChordOfType(TONIC_FOUR_CHORD);
}
TChord MakeTopmThreeChord()
{
    return MakeChordOfType(TOPM_THREE_CHORD);
}
TChord MakeTopmFourChord()
{
    return MakeChordOfType(TOPM_FOUR_CHORD);
}
TChord MakeSubdominantThreeChord()
{
    return MakeChordOfType(SUBDOMINANT_THREE_CHORD);
}
TChord MakeSubdominantSixthChord()
{
    return MakeChordOfType(SUBDOMINANT_SIXTH_CHORD);
}
TChord MakeSubdominantFourChord()
{
    return MakeChordOfType(SUBDOMINANT_FOUR_CHORD);
}
// With LOWM_THREE_CHORD, one of the two rows that are not usable in minor.
TChord MakeLowintroThreeChord()
{
    return MakeChordOfType(LOWINTRO_THREE_CHORD);
}
TChord MakeLowintroSixthChord()
{
    return MakeChordOfType(LOWINTRO_SIXTH_CHORD);
}
TChord MakeLowintroFourChord()
{
    return MakeChordOfType(LOWINTRO_FOUR_CHORD);
}
TChord MakeLowintroSixthFifthChord()
{
    return MakeChordOfType(LOWINTRO_SIXTH_FIFTH_CHORD);
}
TChord MakeLowintroFourthThirdChord()
{
    return MakeChordOfType(LOWINTRO_FOURTH_THIRD_CHORD);
}
TChord MakeLowintroSecondChord()
{
    return MakeChordOfType(LOWINTRO_SECOND_CHORD);
}
// A degree 1 triad with its fifth in the bass, drawn with a degree glyph of its own instead of the
// one for degree 1.
TChord MakeKSixthFourthChord()
{
    return MakeChordOfType(K_SIXTH_FOURTH_CHORD);
}
TChord MakeLowmThreeChord()
{
    return MakeChordOfType(LOWM_THREE_CHORD);
}
TChord MakeLowmFourChord()
{
    return MakeChordOfType(LOWM_FOUR_CHORD);
}
TChord MakeDominantThreeChord()
{
    return MakeChordOfType(DOMINANT_THREE_CHORD);
}
// Shares level 15 with DOMINANT_THREE_CHORD although its root is degree 3.
TChord MakeLowmSixthChord()
{
    return MakeChordOfType(LOWM_SIXTH_CHORD);
}
TChord MakeDominantSixthChord()
{
    return MakeChordOfType(DOMINANT_SIXTH_CHORD);
}
// The one four-tone row with two doublings: first the complete chord, then the one without a
// fifth.
TChord MakeDominantFourChord()
{
    return MakeChordOfType(DOMINANT_FOUR_CHORD);
}
TChord MakeDominantSixthFifthChord()
{
    return MakeChordOfType(DOMINANT_SIXTH_FIFTH_CHORD);
}
TChord MakeDominantFourthThirdChord()
{
    return MakeChordOfType(DOMINANT_FOURTH_THIRD_CHORD);
}
TChord MakeDominantSecondChord()
{
    return MakeChordOfType(DOMINANT_SECOND_CHORD);
}
TChord MakeTopintroSixthChord()
{
    return MakeChordOfType(TOPINTRO_SIXTH_CHORD);
}
TChord MakeTopintroFourChord()
{
    return MakeChordOfType(TOPINTRO_FOUR_CHORD);
}
TChord MakeTopintroSixthFifthChord()
{
    return MakeChordOfType(TOPINTRO_SIXTH_FIFTH_CHORD);
}
TChord MakeTopintroFourthThirdChord()
{
    return MakeChordOfType(TOPINTRO_FOURTH_THIRD_CHORD);
}
TChord MakeTopintroSecondChord()
{
    return MakeChordOfType(TOPINTRO_SECOND_CHORD);
}

// Entry point for names from outside the program, used by ReadXml. An unknown name gives a chord
// whose typeName is empty.
TChord CreateChordByType(std::string name)
{
    const TChordType* type = FindChordType(name);
    return type ? MakeChord(*type) : TChord();
}
