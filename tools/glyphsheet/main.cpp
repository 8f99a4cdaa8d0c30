// Draws the glyph sheet: every rectangle of the glyph table holds the picture
// named for it, on white, and leaves its last row and column white.
//
// Pictures that the table leaves open, by rectangle:
// - GLYPH_TOOLBAR: new, save, open, play, stop, then save disabled.
// - GLYPH_INSTRUMENT_SET: new set, modify set, delete set.
// - GLYPH_INSTRUMENT_EDITOR: new set, open set, save set, play, the tick of a
//   mute box, the "..." of an edit button.
// - GLYPH_CHOOSER_BAR: play, note symbol (shown while editing chords),
//   close, help, chord symbol (shown while editing notes).
// - GLYPH_CHOOSER_COLUMNS: chord column footers left and right, then
//   inactive left and right; note column footers in the same order; the note
//   mark.
// - GLYPH_CHOOSER_MENUS: previous motive, start of motive, next motive, the
//   same three pressed; piano roll, pressed; start of measure, previous note,
//   next note, the same three pressed; split roll, pressed.
// - GLYPH_PIANO_ROLL: play the chord, edit notes, delete notes, keyboard
//   (steps 34 down to 13, 19 pixels apart), position marker, dragged pitch
//   marker, idle step icon, step cursor icon.
// - GLYPH_CANVAS_BUTTONS: rhombus icons of period, sentence, phrase, motive.
// - GLYPH_NOTE_MODES: delete notes, then the note modes in the line,
//   arpeggio, classic way, new way and all.
#include <QGuiApplication>
#include <cstdio>
#include <exception>

#include "sheet.h"

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: glyphsheet OUTPUT.bmp\n");
        return 2;
    }
    try {
        QImage sheet(GLYPH_SHEET_WIDTH, GLYPH_SHEET_HEIGHT, QImage::Format_RGB32);
        sheet.fill(PAPER);
        DrawNotation(sheet);
        DrawSymbols(sheet);
        DrawControls(sheet);
        DrawChooser(sheet);
        if (!sheet.convertToFormat(QImage::Format_RGB888).save(argv[1], "BMP")) {
            std::fprintf(stderr, "glyphsheet: cannot write %s\n", argv[1]);
            return 1;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "glyphsheet: %s\n", error.what());
        return 1;
    }
    return 0;
}
