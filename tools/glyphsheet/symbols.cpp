// Duration symbols, scale-degree labels, the pictures of the mode rows and
// of the motive types. They are drawn as small framed cards.
#include <QPainter>

#include "sheet.h"

namespace {

constexpr char32_t HALF_NOTE = 0x1D15E;
constexpr char32_t QUARTER_NOTE = 0x1D15F;
constexpr char32_t EIGHTH_NOTE = 0x1D160;
constexpr char32_t SIXTEENTH_NOTE = 0x1D161;
constexpr char32_t QUARTER_REST = 0x1D13D;
constexpr char32_t EIGHTH_REST = 0x1D13E;
constexpr char32_t SIXTEENTH_REST = 0x1D13F;

// A white card with a grey frame; the picture goes inside the inner box,
// which stays clear of the 2-pixel border that the inner copy of a symbol
// leaves out.
QImage Card(const TGlyphRect& glyph)
{
    QImage ink = NewInk(glyph, PAPER);
    Frame(ink, 0, 0, ink.width(), ink.height(), GREY);
    return ink;
}

QRectF Inner(const QImage& ink)
{
    return QRectF(3, 3, ink.width() - 6, ink.height() - 6);
}

// A tie: a thin crescent under two heads.
void Tie(QImage& ink, double x1, double x2, double y)
{
    QPainterPath path;
    const double middle = (x1 + x2) / 2;
    path.moveTo(x1, y);
    path.quadTo(middle, y + 5, x2, y);
    path.quadTo(middle, y + 3, x1, y);
    QPainter painter(&ink);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(INK, 1));
    painter.drawPath(path);
}

void Dot(QImage& ink, int x, int y)
{
    FillBox(ink, x, y, 2, 2, INK);
}

// One note or rest symbol in a box; a dot beside the head when dotted.
void Symbol(QImage& ink, char32_t symbol, QRectF box, bool dotted, bool isRest)
{
    if (dotted)
        box.setWidth(box.width() - 3);
    FillFitted(ink, MusicSymbol(symbol), box, INK);
    if (dotted) {
        const int x = static_cast<int>(box.right()) + 1;
        const int y = isRest ? static_cast<int>(box.top() + box.height() * 0.35) : static_cast<int>(box.bottom()) - 5;
        Dot(ink, x, y);
    }
}

void NoteSymbol(QImage& sheet, int index, char32_t symbol, bool dotted)
{
    const TGlyphRect& glyph = GLYPH_DURATION[index];
    QImage ink = Card(glyph);
    Symbol(ink, symbol, Inner(ink), dotted, false);
    Place(sheet, glyph, ink);
}

// A quarter tied to a shorter note.
void TiedNoteSymbol(QImage& sheet, int index, char32_t second, bool dotted)
{
    const TGlyphRect& glyph = GLYPH_DURATION[index];
    QImage ink = Card(glyph);
    const QRectF inner = Inner(ink);
    const double half = inner.width() / 2;
    QRectF left(inner.x(), inner.y(), half - 1, inner.height() - 3);
    QRectF right(inner.x() + half, inner.y(), half, inner.height() - 3);
    Symbol(ink, QUARTER_NOTE, left, false, false);
    Symbol(ink, second, right, dotted, false);
    Tie(ink, left.x() + 2, right.x() + 2, inner.bottom() - 2);
    Place(sheet, glyph, ink);
}

void RestSymbol(QImage& sheet, int index, char32_t symbol, bool dotted)
{
    const TGlyphRect& glyph = GLYPH_DURATION[index];
    QImage ink = Card(glyph);
    QRectF inner = Inner(ink);
    inner.adjust(0, 4, 0, -4);
    Symbol(ink, symbol, inner, dotted, true);
    Place(sheet, glyph, ink);
}

void TwoRests(QImage& sheet, int index, char32_t second, bool dotted)
{
    const TGlyphRect& glyph = GLYPH_DURATION[index];
    QImage ink = Card(glyph);
    QRectF inner = Inner(ink);
    inner.adjust(0, 4, 0, -4);
    const double half = inner.width() / 2;
    Symbol(ink, QUARTER_REST, QRectF(inner.x(), inner.y(), half - 1, inner.height()), false, true);
    Symbol(ink, second, QRectF(inner.x() + half + 1, inner.y(), half - 1, inner.height()), dotted, true);
    Place(sheet, glyph, ink);
}

void HalfRestSymbol(QImage& sheet)
{
    const TGlyphRect& glyph = GLYPH_DURATION[8];
    QImage ink = Card(glyph);
    const int middle = ink.height() / 2;
    HLine(ink, 3, ink.width() - 4, middle, INK);
    FillBox(ink, 5, middle - 4, ink.width() - 10, 4, INK);
    Place(sheet, glyph, ink);
}

void DrawDurations(QImage& sheet)
{
    NoteSymbol(sheet, 0, HALF_NOTE, false);
    NoteSymbol(sheet, 1, QUARTER_NOTE, false);
    NoteSymbol(sheet, 2, EIGHTH_NOTE, false);
    NoteSymbol(sheet, 3, SIXTEENTH_NOTE, false);
    NoteSymbol(sheet, 4, QUARTER_NOTE, true);
    NoteSymbol(sheet, 5, EIGHTH_NOTE, true);
    TiedNoteSymbol(sheet, 6, SIXTEENTH_NOTE, false);
    TiedNoteSymbol(sheet, 7, EIGHTH_NOTE, true);
    HalfRestSymbol(sheet);
    RestSymbol(sheet, 9, QUARTER_REST, false);
    RestSymbol(sheet, 10, EIGHTH_REST, false);
    RestSymbol(sheet, 11, SIXTEENTH_REST, false);
    RestSymbol(sheet, 12, QUARTER_REST, true);
    RestSymbol(sheet, 13, EIGHTH_REST, true);
    TwoRests(sheet, 14, SIXTEENTH_REST, false);
    TwoRests(sheet, 15, EIGHTH_REST, true);
}

// Scale degree n: the numeral under a caret, on a framed white label.
void DrawDegreeLabels(QImage& sheet)
{
    for (int degree = 1; degree <= 7; ++degree) {
        const TGlyphRect& glyph = GLYPH_DEGREE_LABEL[degree - 1];
        QImage ink = Card(glyph);
        const int centre = ink.width() / 2;
        Line(ink, centre - 2, 3, centre, 1, INK);
        Line(ink, centre, 1, centre + 2, 3, INK);
        FillFitted(ink, TextOutline(QString::number(degree)), QRectF(centre - 3, 5, 7, 8), INK, STRETCH);
        Place(sheet, glyph, ink);
    }
}

void NoteModes(QImage& sheet)
{
    { // In the line: notes stepping up next to each other.
        QImage ink = Card(GLYPH_NOTE_MODES[1]);
        for (int i = 0; i < 4; ++i)
            SmallHead(ink, 4 + 2 * i, 24 - 5 * i, INK);
        Line(ink, 4, 21, 10, 6, GREY);
        Place(sheet, GLYPH_NOTE_MODES[1], ink);
    }
    { // Arpeggio: chord tones one above the other with the arpeggio wave.
        QImage ink = Card(GLYPH_NOTE_MODES[2]);
        for (int i = 0; i < 3; ++i)
            SmallHead(ink, 9, 23 - 7 * i, INK);
        for (int y = 6; y < 26; ++y)
            FillBox(ink, (y / 2) % 2 == 0 ? 3 : 4, y, 1, 1, INK);
        Place(sheet, GLYPH_NOTE_MODES[2], ink);
    }
    { // Classic way: the plain note.
        QImage ink = Card(GLYPH_NOTE_MODES[3]);
        FillFitted(ink, MusicSymbol(QUARTER_NOTE), Inner(ink), INK);
        Place(sheet, GLYPH_NOTE_MODES[3], ink);
    }
    { // New way: a note with a spark.
        QImage ink = Card(GLYPH_NOTE_MODES[4]);
        FillFitted(ink, MusicSymbol(EIGHTH_NOTE), QRectF(3, 9, 9, 19), INK);
        const QColor spark(230, 150, 0);
        HLine(ink, 7, 11, 5, spark);
        VLine(ink, 9, 3, 7, spark);
        FillBox(ink, 8, 4, 3, 3, spark);
        Place(sheet, GLYPH_NOTE_MODES[4], ink);
    }
    { // All: every candidate.
        QImage ink = Card(GLYPH_NOTE_MODES[5]);
        for (int row = 0; row < 5; ++row)
            for (int column = 0; column < 2; ++column)
                SmallHead(ink, 5 + 5 * column, 5 + 5 * row, INK);
        Place(sheet, GLYPH_NOTE_MODES[5], ink);
    }
    { // Delete notes: a note struck out.
        QImage ink = Card(GLYPH_NOTE_MODES[0]);
        FillFitted(ink, MusicSymbol(QUARTER_NOTE), Inner(ink), GREY);
        const QColor red(210, 0, 0);
        for (int i = 0; i < 2; ++i) {
            Line(ink, 2 + i, 9, 11 + i, 22, red);
            Line(ink, 11 + i, 9, 2 + i, 22, red);
        }
        Place(sheet, GLYPH_NOTE_MODES[0], ink);
    }
}

// Two beamed eighths, heads on row y + 8.
void EighthPair(QImage& ink, int x, int y)
{
    SmallHead(ink, x + 1, y + 8, INK);
    SmallHead(ink, x + 6, y + 8, INK);
    VLine(ink, x + 3, y, y + 7, INK);
    VLine(ink, x + 8, y, y + 7, INK);
    FillBox(ink, x + 3, y, 6, 2, INK);
}

void RhythmAndChordModes(QImage& sheet)
{
    { // The same rhythm: a rhythm, an equals sign, the same rhythm.
        QImage ink = Card(GLYPH_RHYTHM_MODES[3]);
        EighthPair(ink, 2, 3);
        HLine(ink, 4, 9, 14, INK);
        HLine(ink, 4, 9, 16, INK);
        EighthPair(ink, 2, 19);
        Place(sheet, GLYPH_RHYTHM_MODES[3], ink);
    }
    { // Select chords: a chord of three heads on one stem.
        QImage ink = Card(GLYPH_CHORD_MODES[0]);
        for (int i = 0; i < 3; ++i)
            SmallHead(ink, 6, 21 - 4 * i, INK);
        VLine(ink, 8, 6, 20, INK);
        Place(sheet, GLYPH_CHORD_MODES[0], ink);
    }
    { // Chords under the notes: a melody note above, an arrow, the chord.
        QImage ink = Card(GLYPH_CHORD_MODES[1]);
        const QColor melody(0, 80, 200);
        SmallHead(ink, 6, 5, melody);
        VLine(ink, 8, 2, 4, melody);
        VLine(ink, 7, 8, 12, GREY);
        Triangle(ink, {4.5, 12}, {10.5, 12}, {7.5, 15.5}, GREY);
        for (int i = 0; i < 3; ++i)
            SmallHead(ink, 6, 25 - 4 * i, INK);
        VLine(ink, 8, 15, 25, INK);
        Place(sheet, GLYPH_CHORD_MODES[1], ink);
    }
}

// Metrical marks: a short syllable (a breve), a long one (a bar), a bar line.
void Breve(QImage& ink, int x, int y)
{
    QPainter painter(&ink);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(INK, 2));
    painter.drawArc(QRect(x, y - 8, 12, 12), 180 * 16, 180 * 16);
}

void Long(QImage& ink, int x, int y)
{
    FillBox(ink, x, y - 1, 16, 3, INK);
}

void BarLine(QImage& ink, int x)
{
    FillBox(ink, x, 4, 2, ink.height() - 8, GREY);
}

void MotiveTypes(QImage& sheet)
{
    { // Iamb: weak | strong.
        QImage ink = Card(GLYPH_UPBEAT_TYPES[0]);
        Breve(ink, 12, 16);
        BarLine(ink, 34);
        Long(ink, 44, 16);
        Place(sheet, GLYPH_UPBEAT_TYPES[0], ink);
    }
    { // Choree: | strong weak.
        QImage ink = Card(GLYPH_UPBEAT_TYPES[1]);
        BarLine(ink, 8);
        Long(ink, 18, 16);
        Breve(ink, 42, 16);
        Place(sheet, GLYPH_UPBEAT_TYPES[1], ink);
    }
    { // Amphibrach: weak | strong weak.
        QImage ink = Card(GLYPH_UPBEAT_TYPES[2]);
        Breve(ink, 6, 16);
        BarLine(ink, 25);
        Long(ink, 33, 16);
        Breve(ink, 56, 16);
        Place(sheet, GLYPH_UPBEAT_TYPES[2], ink);
    }
}

} // namespace

void DrawSymbols(QImage& sheet)
{
    DrawDurations(sheet);
    DrawDegreeLabels(sheet);
    NoteModes(sheet);
    RhythmAndChordModes(sheet);
    MotiveTypes(sheet);
}
