// Pictures of the floating chooser: column footers, menu items and the piano
// roll's keyboard, markers and buttons.
#include <QPainter>

#include "sheet.h"

namespace {

const QColor MENU_ICON(30, 60, 140);
const QColor MENU_FACE(238, 238, 244);
const QColor MENU_PRESSED(196, 200, 220);

void LeftTriangle(QImage& ink, double x, double y, double size, const QColor& colour)
{
    Triangle(ink, {x, y + size / 2}, {x + size * 0.8, y}, {x + size * 0.8, y + size}, colour);
}

void RightTriangle(QImage& ink, double x, double y, double size, const QColor& colour)
{
    Triangle(ink, {x + size * 0.8, y + size / 2}, {x, y}, {x, y + size}, colour);
}

// A column footer: a bar naming the column, with an arrow at its outer end.
void Footer(QImage& sheet, const TGlyphRect& glyph, const QString& name, bool left, bool usual)
{
    QImage ink = NewInk(glyph, usual ? QColor(226, 228, 240) : QColor(244, 244, 244));
    Frame(ink, 0, 0, ink.width(), ink.height(), GREY);
    HLine(ink, 1, ink.width() - 2, 1, PAPER);
    const QColor text = usual ? MENU_ICON : QColor(160, 160, 160);
    Caption(ink, name, QRectF(0, 1, ink.width(), ink.height() - 1), text, usual);
    if (left)
        LeftTriangle(ink, 6, 5, 10, text);
    else
        RightTriangle(ink, ink.width() - 14, 5, 10, text);
    Place(sheet, glyph, ink);
}

void Footers(QImage& sheet)
{
    Footer(sheet, GLYPH_CHOOSER_COLUMNS[0], "Chords", true, true);
    Footer(sheet, GLYPH_CHOOSER_COLUMNS[1], "Chords", false, true);
    Footer(sheet, GLYPH_CHOOSER_COLUMNS[2], "Chords", true, false);
    Footer(sheet, GLYPH_CHOOSER_COLUMNS[3], "Chords", false, false);
    Footer(sheet, GLYPH_CHOOSER_COLUMNS[4], "Notes", true, true);
    Footer(sheet, GLYPH_CHOOSER_COLUMNS[5], "Notes", false, true);
    Footer(sheet, GLYPH_CHOOSER_COLUMNS[6], "Notes", true, false);
    Footer(sheet, GLYPH_CHOOSER_COLUMNS[7], "Notes", false, false);

    // The note mark: a small note.
    QImage mark = NewInk(GLYPH_CHOOSER_COLUMNS[8], PAPER);
    SmallNote(mark, 4, 8, 7, INK);
    Line(mark, 7, 1, 9, 4, INK);
    Place(sheet, GLYPH_CHOOSER_COLUMNS[8], mark);
}

enum TMenuIcon {
    PREVIOUS_MOTIVE,
    MOTIVE_START,
    NEXT_MOTIVE,
    PIANO_ROLL,
    MEASURE_START,
    PREVIOUS_NOTE,
    NEXT_NOTE,
    SPLIT_ROLL,
};

// A note with its head at the bottom of a 7 x 16 box at (x, y).
void SmallNoteAt(QImage& ink, int x, int y, const QColor& colour)
{
    FillBox(ink, x, y + 12, 5, 4, colour);
    FillBox(ink, x + 1, y + 11, 4, 1, colour);
    FillBox(ink, x + 1, y + 16, 3, 1, colour);
    FillBox(ink, x + 5, y, 1, 14, colour);
}

void MenuIcon(QImage& ink, TMenuIcon icon, int dx, int dy)
{
    const int cx = ink.width() / 2 + dx;
    const int cy = ink.height() / 2 + dy;
    const double size = 14;
    const double top = cy - size / 2;
    switch (icon) {
    case PREVIOUS_MOTIVE:
        FillBox(ink, cx - 14, cy - 7, 3, 15, MENU_ICON);
        LeftTriangle(ink, cx - 10, top, size, MENU_ICON);
        LeftTriangle(ink, cx + 1, top, size, MENU_ICON);
        break;
    case MOTIVE_START:
        FillBox(ink, cx - 9, cy - 7, 2, 15, MENU_ICON);
        FillBox(ink, cx - 6, cy - 7, 2, 15, MENU_ICON);
        LeftTriangle(ink, cx - 2, top, size, MENU_ICON);
        break;
    case NEXT_MOTIVE:
        RightTriangle(ink, cx - 13, top, size, MENU_ICON);
        RightTriangle(ink, cx - 2, top, size, MENU_ICON);
        FillBox(ink, cx + 11, cy - 7, 3, 15, MENU_ICON);
        break;
    case PIANO_ROLL:
        for (int key = 0; key < 5; ++key) {
            FillBox(ink, cx - 12, cy - 10 + 4 * key, 24, 4, PAPER);
            HLine(ink, cx - 12, cx + 11, cy - 10 + 4 * key, MENU_ICON);
        }
        HLine(ink, cx - 12, cx + 11, cy + 10, MENU_ICON);
        VLine(ink, cx - 12, cy - 10, cy + 10, MENU_ICON);
        VLine(ink, cx + 11, cy - 10, cy + 10, MENU_ICON);
        for (int key : {0, 1, 3})
            FillBox(ink, cx - 12, cy - 8 + 4 * key, 12, 2, MENU_ICON);
        break;
    case MEASURE_START:
        FillBox(ink, cx - 7, cy - 7, 2, 15, MENU_ICON);
        LeftTriangle(ink, cx - 3, top, size, MENU_ICON);
        break;
    case PREVIOUS_NOTE:
        LeftTriangle(ink, cx - 12, top, size, MENU_ICON);
        SmallNoteAt(ink, cx + 2, cy - 9, INK);
        break;
    case NEXT_NOTE:
        SmallNoteAt(ink, cx - 10, cy - 9, INK);
        RightTriangle(ink, cx + 1, top, size, MENU_ICON);
        break;
    case SPLIT_ROLL:
        for (int column = 0; column < 2; ++column) {
            const int x = cx - 13 + 15 * column;
            FillBox(ink, x, cy - 10, 11, 21, PAPER);
            Frame(ink, x, cy - 10, 11, 21, MENU_ICON);
            for (int row = 0; row < 3; ++row)
                HLine(ink, x + 2, x + 8, cy - 5 + 5 * row, MENU_ICON);
        }
        break;
    }
}

void MenuItem(QImage& sheet, const TGlyphRect& glyph, TMenuIcon icon, bool pressed)
{
    QImage ink = NewInk(glyph, pressed ? MENU_PRESSED : MENU_FACE);
    Frame(ink, 0, 0, ink.width(), ink.height(), GREY);
    const QColor light = pressed ? GREY : PAPER;
    HLine(ink, 1, ink.width() - 2, 1, light);
    VLine(ink, 1, 1, ink.height() - 2, light);
    MenuIcon(ink, icon, pressed ? 1 : 0, pressed ? 1 : 0);
    Place(sheet, glyph, ink);
}

void Menus(QImage& sheet)
{
    const TMenuIcon first[] = {PREVIOUS_MOTIVE, MOTIVE_START, NEXT_MOTIVE};
    for (int i = 0; i < 3; ++i) {
        MenuItem(sheet, GLYPH_CHOOSER_MENUS[i], first[i], false);
        MenuItem(sheet, GLYPH_CHOOSER_MENUS[3 + i], first[i], true);
    }
    MenuItem(sheet, GLYPH_CHOOSER_MENUS[6], PIANO_ROLL, false);
    MenuItem(sheet, GLYPH_CHOOSER_MENUS[7], PIANO_ROLL, true);
    const TMenuIcon second[] = {MEASURE_START, PREVIOUS_NOTE, NEXT_NOTE};
    for (int i = 0; i < 3; ++i) {
        MenuItem(sheet, GLYPH_CHOOSER_MENUS[8 + i], second[i], false);
        MenuItem(sheet, GLYPH_CHOOSER_MENUS[11 + i], second[i], true);
    }
    MenuItem(sheet, GLYPH_CHOOSER_MENUS[14], SPLIT_ROLL, false);
    MenuItem(sheet, GLYPH_CHOOSER_MENUS[15], SPLIT_ROLL, true);
}

// The keyboard beside the roll: one 20-pixel white key per staff step from
// step 34 (a C, at the top) down to step 13 (a C), 19 pixels apart, with the
// black keys between them.
void Keyboard(QImage& sheet)
{
    const TGlyphRect& glyph = GLYPH_PIANO_ROLL[3];
    QImage ink = NewInk(glyph, PAPER);
    const int width = ink.width();
    for (int step = 34; step >= 13; --step) {
        const int top = 19 * (34 - step);
        HLine(ink, 0, width - 1, top, GREY);
        HLine(ink, 0, width - 1, top + 19, GREY);
        // Step 6 is a C: name the Cs with their octave.
        if ((step - 6) % 7 == 0)
            Caption(ink, QString("C%1").arg(3 + (step - 13) / 7), QRectF(11, top + 1, width - 12, 18), GREY);
    }
    VLine(ink, 0, 0, ink.height() - 1, GREY);
    VLine(ink, width - 1, 0, ink.height() - 1, GREY);
    // A black key lies on the border above every step that is a C#, D#, F#,
    // G# or A# below it: above the steps D, E, G, A and B.
    for (int step = 34; step > 13; --step) {
        const int letter = (step - 6) % 7; // 0 C, 1 D, 2 E, 3 F, 4 G, 5 A, 6 B
        const int below = letter == 0 ? 6 : letter - 1;
        if (below == 2 || below == 6)
            continue;
        const int border = 19 * (34 - step) + 19;
        FillBox(ink, 1, border - 5, 10, 11, INK);
    }
    Place(sheet, glyph, ink);
}

void PianoRoll(QImage& sheet)
{
    { // Play the chord: a chord with sound waves.
        QImage ink = NewInk(GLYPH_PIANO_ROLL[0], PAPER);
        for (int i = 0; i < 3; ++i)
            SmallHead(ink, 5, 15 - 4 * i, INK);
        VLine(ink, 7, 3, 15, INK);
        QPainter painter(&ink);
        painter.setPen(QPen(PLAY_GREEN_COLOUR, 1));
        painter.drawArc(QRect(8, 5, 6, 9), -60 * 16, 120 * 16);
        painter.drawArc(QRect(8, 2, 11, 15), -60 * 16, 120 * 16);
        painter.end();
        Place(sheet, GLYPH_PIANO_ROLL[0], ink);
    }
    { // Edit notes: a pencil writing a note.
        QImage ink = NewInk(GLYPH_PIANO_ROLL[1], PAPER);
        SmallNoteAt(ink, 2, 2, INK);
        for (int i = 0; i < 3; ++i)
            Line(ink, 18 - i, 4, 10 - i, 15, QColor(200, 120, 0));
        FillBox(ink, 8, 15, 2, 2, SHADOW);
        Place(sheet, GLYPH_PIANO_ROLL[1], ink);
    }
    { // Delete notes: a note struck out.
        QImage ink = NewInk(GLYPH_PIANO_ROLL[2], PAPER);
        SmallNoteAt(ink, 7, 2, GREY);
        for (int i = 0; i < 2; ++i) {
            Line(ink, 4 + i, 4, 15 + i, 16, QColor(210, 0, 0));
            Line(ink, 15 + i, 4, 4 + i, 16, QColor(210, 0, 0));
        }
        Place(sheet, GLYPH_PIANO_ROLL[2], ink);
    }
    Keyboard(sheet);
    { // The position marker, pointing down at the position line.
        QImage ink = NewInk(GLYPH_PIANO_ROLL[4], PAPER);
        Triangle(ink, {-0.5, 0}, {7.5, 0}, {3.5, 8.5}, QColor(210, 0, 0));
        Place(sheet, GLYPH_PIANO_ROLL[4], ink);
    }
    { // The dragged pitch, pointed at on the keyboard.
        QImage ink = NewInk(GLYPH_PIANO_ROLL[5], PAPER);
        Triangle(ink, {0, 0}, {11, 5.5}, {0, 11}, PLAY_GREEN_COLOUR);
        Place(sheet, GLYPH_PIANO_ROLL[5], ink);
    }
    { // The step band at rest: a step to the right.
        QImage ink = NewInk(GLYPH_PIANO_ROLL[6], PAPER);
        RightTriangle(ink, 1, 0, 9, GREY);
        VLine(ink, 9, 0, 8, GREY);
        Place(sheet, GLYPH_PIANO_ROLL[6], ink);
    }
    { // The step cursor.
        QImage ink = NewInk(GLYPH_PIANO_ROLL[7], PAPER);
        FillBox(ink, 0, 8, 7, 4, INK);
        Triangle(ink, {6, 2}, {14, 10}, {6, 18}, INK);
        VLine(ink, 15, 2, 18, INK);
        Place(sheet, GLYPH_PIANO_ROLL[7], ink);
    }
}

} // namespace

void DrawChooser(QImage& sheet)
{
    Footers(sheet);
    Menus(sheet);
    PianoRoll(sheet);
}
