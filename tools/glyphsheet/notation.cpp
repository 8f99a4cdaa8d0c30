// Notation glyphs: the staff head with both clefs, accidentals, heads,
// stems and flags, rests, chord labels and their figures.
#include "sheet.h"

namespace {

// Code points of the music font.
constexpr char32_t G_CLEF = 0x1D11E;
constexpr char32_t F_CLEF = 0x1D122;
constexpr char32_t FLAT_SIGN = 0x266D;
constexpr char32_t NATURAL_SIGN = 0x266E;
constexpr char32_t SHARP_SIGN = 0x266F;
constexpr char32_t DOUBLE_SHARP_SIGN = 0x1D12A;
constexpr char32_t VOID_HEAD = 0x1D157;
constexpr char32_t BLACK_HEAD = 0x1D158;
constexpr char32_t FLAG_1 = 0x1D16E;
constexpr char32_t FLAG_2 = 0x1D16F;
constexpr char32_t QUARTER_REST = 0x1D13D;
constexpr char32_t EIGHTH_REST = 0x1D13E;
constexpr char32_t SIXTEENTH_REST = 0x1D13F;

void DrawStaffHead(QImage& sheet)
{
    QImage ink = NewInk(GLYPH_STAFF_HEAD, PAPER);
    // The painter puts the glyph at y 19: staff lines at 30 ... 70 and
    // 90 ... 130 on the canvas are rows 11 ... 51 and 71 ... 111 here.
    for (int line = 0; line < 5; ++line) {
        HLine(ink, 0, ink.width() - 1, 11 + 10 * line, INK);
        HLine(ink, 0, ink.width() - 1, 71 + 10 * line, INK);
    }
    VLine(ink, 0, 11, 111, INK);
    VLine(ink, 1, 11, 111, INK);
    // Treble clef curling round the G line (row 41); bass clef with its dots
    // round the F line (row 81).
    FillFitted(ink, MusicSymbol(G_CLEF), QRectF(5, 0, 30, 66), INK);
    FillFitted(ink, MusicSymbol(F_CLEF), QRectF(5, 71, 32, 28), INK);
    Place(sheet, GLYPH_STAFF_HEAD, ink);
}

void DrawAccidentals(QImage& sheet)
{
    QImage sharp = NewInk(GLYPH_SHARP, PAPER);
    FillFitted(sharp, MusicSymbol(SHARP_SIGN), QRectF(0, 0, 7, 16), INK, STRETCH);
    Place(sheet, GLYPH_SHARP, sharp);

    // The bulb of the flat sits round row 8, the pitch of the sign.
    QImage flat = NewInk(GLYPH_FLAT, PAPER);
    FillFitted(flat, MusicSymbol(FLAT_SIGN), QRectF(0, 0, 5, 13), INK, STRETCH);
    Place(sheet, GLYPH_FLAT, flat);

    QImage doubleSharp = NewInk(GLYPH_DOUBLE_SHARP, PAPER);
    FillFitted(doubleSharp, MusicSymbol(DOUBLE_SHARP_SIGN), QRectF(0, 3, 5, 5), INK, STRETCH);
    Place(sheet, GLYPH_DOUBLE_SHARP, doubleSharp);

    QImage natural = NewInk(GLYPH_NATURAL, PAPER);
    FillFitted(natural, MusicSymbol(NATURAL_SIGN), QRectF(0, 0, 5, 15), INK, STRETCH);
    Place(sheet, GLYPH_NATURAL, natural);

    QImage dot = NewInk(GLYPH_DOT, PAPER);
    FillBox(dot, 0, 0, 3, 3, INK);
    Place(sheet, GLYPH_DOT, dot);
}

// A 9 x 9 head centred on (4, 4); its middle row is inked across so that a
// staff line runs on through it. Stem-up heads reach up to the stem's foot at
// the right, stem-down heads down to it at the left.
QImage Head(const TGlyphRect& glyph, char32_t symbol, const QColor& colour, int stemSide)
{
    QImage ink = NewInk(glyph, PAPER);
    FillFitted(ink, MusicSymbol(symbol), QRectF(0, 1, 9, 7), colour, STRETCH);
    if (symbol == BLACK_HEAD)
        HLine(ink, 0, 8, 4, colour);
    if (stemSide > 0)
        VLine(ink, 8, 0, 4, colour);
    if (stemSide < 0)
        VLine(ink, 0, 4, 8, colour);
    return ink;
}

void DrawHeads(QImage& sheet)
{
    const QColor colours[] = {INK, NONCHORD_INK, SOUNDING_INK};
    for (int i = 0; i < 3; ++i) {
        Place(sheet, GLYPH_HEAD_LONG[i], Head(GLYPH_HEAD_LONG[i], VOID_HEAD, colours[i], 0));
        Place(sheet, GLYPH_HEAD_STEM_UP[i], Head(GLYPH_HEAD_STEM_UP[i], BLACK_HEAD, colours[i], 1));
        Place(sheet, GLYPH_HEAD_STEM_DOWN[i], Head(GLYPH_HEAD_STEM_DOWN[i], BLACK_HEAD, colours[i], -1));
    }
}

// Stems are in column 0. Up stems run from the flag (row 0) down to the
// head; down stems from the head (row 0) down to the flag.
void DrawStems(QImage& sheet)
{
    QImage stem = NewInk(GLYPH_STEM, PAPER);
    VLine(stem, 0, 0, stem.height() - 1, INK);
    Place(sheet, GLYPH_STEM, stem);

    const int last = GLYPH_STEM_FLAGS[0].Height() - 2;
    QImage eighthUp = NewInk(GLYPH_STEM_FLAGS[0], PAPER);
    FillFitted(eighthUp, MusicSymbol(FLAG_1), QRectF(0, 0, 7, 15), INK, STRETCH);
    VLine(eighthUp, 0, 0, last, INK);
    Place(sheet, GLYPH_STEM_FLAGS[0], eighthUp);

    QImage sixteenthUp = NewInk(GLYPH_STEM_FLAGS[1], PAPER);
    FillFitted(sixteenthUp, MusicSymbol(FLAG_2), QRectF(0, 0, 7, 18), INK, STRETCH);
    VLine(sixteenthUp, 0, 0, last, INK);
    Place(sheet, GLYPH_STEM_FLAGS[1], sixteenthUp);

    QImage sixteenthDown = NewInk(GLYPH_STEM_FLAGS[2], PAPER);
    FillFittedMirrored(sixteenthDown, MusicSymbol(FLAG_2), QRectF(0, last - 17, 7, 18), INK);
    VLine(sixteenthDown, 0, 0, last, INK);
    Place(sheet, GLYPH_STEM_FLAGS[2], sixteenthDown);

    QImage eighthDown = NewInk(GLYPH_STEM_FLAGS[3], PAPER);
    FillFittedMirrored(eighthDown, MusicSymbol(FLAG_1), QRectF(0, last - 14, 7, 15), INK);
    VLine(eighthDown, 0, 0, last, INK);
    Place(sheet, GLYPH_STEM_FLAGS[3], eighthDown);
}

void DrawRests(QImage& sheet)
{
    QImage half = NewInk(GLYPH_RESTS[0], PAPER);
    FillBox(half, 0, 0, half.width(), half.height(), INK);
    Place(sheet, GLYPH_RESTS[0], half);

    QImage quarter = NewInk(GLYPH_RESTS[1], PAPER);
    FillFitted(quarter, MusicSymbol(QUARTER_REST), QRectF(1, 0, 6, 19), INK, STRETCH);
    Place(sheet, GLYPH_RESTS[1], quarter);

    QImage eighth = NewInk(GLYPH_RESTS[2], PAPER);
    FillFitted(eighth, MusicSymbol(EIGHTH_REST), QRectF(0, 1, 7, 14), INK, STRETCH);
    Place(sheet, GLYPH_RESTS[2], eighth);

    QImage sixteenth = NewInk(GLYPH_RESTS[3], PAPER);
    FillFitted(sixteenth, MusicSymbol(SIXTEENTH_REST), QRectF(0, 1, 8, 18), INK, STRETCH);
    Place(sheet, GLYPH_RESTS[3], sixteenth);
}

// Chord labels stand on the bottom row, 13 pixels high.
constexpr int LABEL_TOP = 3;

// A Roman numeral of bars and vees with strokes of the given width, from x.
void Roman(QImage& ink, int x, const QString& numeral, int stroke)
{
    const int bottom = ink.height() - 1;
    for (const QChar letter : numeral) {
        if (letter == 'I') {
            FillBox(ink, x, LABEL_TOP, stroke, bottom - LABEL_TOP + 1, INK);
            x += stroke + 1;
        } else {
            for (int i = 0; i < stroke; ++i) {
                Line(ink, x + i, LABEL_TOP, x + 3, bottom, INK);
                Line(ink, x + 6 - i, LABEL_TOP, x + 3, bottom, INK);
            }
            x += 8;
        }
    }
}

void Letter(QImage& sheet, const TGlyphRect& glyph, const QString& letter)
{
    QImage ink = NewInk(glyph, PAPER);
    FillFitted(ink, TextOutline(letter), QRectF(0, LABEL_TOP, ink.width(), ink.height() - LABEL_TOP), INK, STRETCH,
               0.9);
    Place(sheet, glyph, ink);
}

void Numeral(QImage& sheet, const TGlyphRect& glyph, const QString& numeral)
{
    QImage ink = NewInk(glyph, PAPER);
    Roman(ink, 0, numeral, 2);
    Place(sheet, glyph, ink);
}

// A numeral with a small raised 6: the sixth-chord form of a label.
void SixthForm(QImage& sheet, const TGlyphRect& glyph, const QString& numeral, int stroke)
{
    QImage ink = NewInk(glyph, PAPER);
    Roman(ink, 0, numeral, stroke);
    FillFitted(ink, TextOutline("6"), QRectF(ink.width() - 5, 0, 5, 8), INK, STRETCH);
    Place(sheet, glyph, ink);
}

void Figure(QImage& sheet, const TGlyphRect& glyph, const QString& digits)
{
    QImage ink = NewInk(glyph, PAPER);
    const double width = 5.0 * digits.size() + (digits.size() - 1);
    FillFitted(ink, TextOutline(digits), QRectF((ink.width() - width) / 2, 0, width, ink.height()), INK, STRETCH, 0.4);
    Place(sheet, glyph, ink);
}

void DrawChordLabels(QImage& sheet)
{
    // Function and degree letters of degrees 1 to 7.
    Letter(sheet, GLYPH_CHORD_DEGREE[0], "T");
    Numeral(sheet, GLYPH_CHORD_DEGREE[1], "II");
    Numeral(sheet, GLYPH_CHORD_DEGREE[2], "III");
    Letter(sheet, GLYPH_CHORD_DEGREE[3], "S");
    Letter(sheet, GLYPH_CHORD_DEGREE[4], "D");
    Numeral(sheet, GLYPH_CHORD_DEGREE[5], "VI");
    Numeral(sheet, GLYPH_CHORD_DEGREE[6], "VII");
    Letter(sheet, GLYPH_CHORD_K, "K");
    SixthForm(sheet, GLYPH_CHORD_SIXTH_FORM[0], "II", 2);
    SixthForm(sheet, GLYPH_CHORD_SIXTH_FORM[1], "III", 1);

    const char* const figures[] = {"53", "6", "64", "7", "65", "43", "2"};
    for (int i = 0; i < 7; ++i)
        Figure(sheet, GLYPH_CHORD_FIGURE[i], figures[i]);
    // The sixth-chord forms carry their figure; theirs is a blank slot with
    // one pale pixel.
    QImage small = NewInk(GLYPH_CHORD_FIGURE_SMALL, PAPER);
    FillBox(small, 0, 0, 1, 1, QColor(232, 232, 232));
    Place(sheet, GLYPH_CHORD_FIGURE_SMALL, small);
}

} // namespace

void DrawNotation(QImage& sheet)
{
    DrawStaffHead(sheet);
    DrawAccidentals(sheet);
    DrawHeads(sheet);
    DrawStems(sheet);
    DrawRests(sheet);
    DrawChordLabels(sheet);
}
