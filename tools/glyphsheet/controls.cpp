// Button faces and small icons of the program's own controls. Glyphs that
// buttons copy opaquely stand on the face colour, so they blend with it.
#include <QPainter>

#include "sheet.h"

namespace {

// PLAY_GREEN and DARK_GREEN work as a pair, the fill and the outline of the coloured play
// triangles, and the two folder colours pair up in the same way. Changing one colour here
// recolours several glyphs at once.
const QColor PLAY_GREEN(0, 150, 40);
const QColor DARK_GREEN(0, 90, 20);
const QColor STOP_RED(190, 20, 20);
const QColor FOLDER_YELLOW(240, 200, 80);
const QColor FOLDER_DARK(150, 110, 20);
const QColor DISK_BLUE(40, 70, 160);
const QColor HELP_BLUE(30, 90, 200);
// Ground of the lit play glyph in place of FACE. It has to equal the colour of the lit bar, or the
// glyph would show as a rectangle on it.
const QColor LIT_BACKGROUND(128, 197, 238);

// A sheet of paper with a folded top-right corner.
void Page(QImage& ink, int x, int y, int width, int height)
{
    // The order matters: the FACE square wipes the corner of the paper and its frame, then three
    // lines draw the fold over it. With x = 1, y = 1 and width = 12 the wiped square covers
    // columns 9 to 12 and rows 1 to 4, and the diagonal runs from (8, 1) to (12, 5). The corner
    // only looks cut off on an ink filled with FACE.
    FillBox(ink, x, y, width, height, PAPER);
    Frame(ink, x, y, width, height, SHADOW);
    const int fold = 4;
    FillBox(ink, x + width - fold, y, fold, fold, FACE);
    Line(ink, x + width - fold - 1, y, x + width - 1, y + fold, SHADOW);
    VLine(ink, x + width - fold - 1, y, y + fold, SHADOW);
    HLine(ink, x + width - fold - 1, x + width - 1, y + fold, SHADOW);
}

void Floppy(QImage& ink, int x, int y, int size, const QColor& body, const QColor& label)
{
    // The parts are fixed insets from the size, painted from back to front. Size 16 gives a label
    // of 10 x 7 and a grey plate of 8 x 5 that leaves one row of body below it; size 13 gives 7 x
    // 5 and 5 x 5. At size 8 or less the plate would have no width left.
    FillBox(ink, x, y, size, size, body);
    FillBox(ink, x + 3, y, size - 6, size / 2 - 1, label);
    FillBox(ink, x + 4, y + size - 6, size - 8, 5, QColor(200, 200, 200));
    FillBox(ink, x + size - 7, y + size - 5, 2, 3, body);
    // One pixel of face colour clips the top-right corner, so this too relies on a FACE ground.
    FillBox(ink, x + size - 1, y, 1, 1, FACE);
}

void Folder(QImage& ink, int x, int y, int width, int height)
{
    // The dark back and its tab come first, and the yellow flap then covers their lower part. The
    // tab's third row overlaps the top row of the back, so the two join without a gap.
    FillBox(ink, x, y + 2, width - 3, height - 2, FOLDER_DARK);
    FillBox(ink, x, y, width / 3, 3, FOLDER_DARK);
    QPainterPath flap;
    // The flap is a parallelogram leaning three pixels to the right, which makes the folder look
    // open. Its outline reaches column x + width and row y + height, one beyond a box of that
    // size, so the ink needs that extra pixel.
    flap.moveTo(x + 3, y + 6);
    flap.lineTo(x + width, y + 6);
    flap.lineTo(x + width - 3, y + height);
    flap.lineTo(x, y + height);
    flap.closeSubpath();
    QImage& target = ink;
    QPainter painter(&target);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(FOLDER_DARK);
    painter.setBrush(FOLDER_YELLOW);
    painter.drawPath(flap);
}

void PlayTriangle(QImage& ink, double x, double y, double width, double height, const QColor& fill,
                  const QColor& outline)
{
    // The outline is a full triangle in the darker colour with a smaller one laid over it. For (5,
    // 2, 13, 16) the outer corners are (5, 2), (18, 10) and (5, 18), the inner ones (6.5, 4.5),
    // (15.2, 10) and (6.5, 15.5). The larger insets at the tip and the corners keep the slanted
    // borders about as thick as the left one. A width below 4.3 or a height below 5 would turn the
    // inner triangle inside out.
    Triangle(ink, {x, y}, {x + width, y + height / 2}, {x, y + height}, outline);
    Triangle(ink, {x + 1.5, y + 2.5}, {x + width - 2.8, y + height / 2}, {x + 1.5, y + height - 2.5}, fill);
}

void RedCross(QImage& ink, int x, int y, int size)
{
    // Each diagonal is drawn twice, one column apart, for a stroke two pixels wide. The first pass
    // stops at size - 2 so that the second still ends inside the box: x = 4 and size = 12 use
    // columns 4 to 15.
    for (int i = 0; i < 2; ++i) {
        Line(ink, x + i, y, x + size - 2 + i, y + size - 1, STOP_RED);
        Line(ink, x + size - 2 + i, y, x + i, y + size - 1, STOP_RED);
    }
}

void HelpMark(QImage& ink, const QRectF& box)
{
    Ellipse(ink, box, HELP_BLUE, QColor(10, 50, 130));
    // The insets leave the middle 40% of the width and 60% of the height for the question mark, so
    // it scales with the disc. It must follow the ellipse, which would otherwise cover it.
    FillFitted(ink, TextOutline("?"),
               box.adjusted(box.width() * 0.3, box.height() * 0.2, -box.width() * 0.3, -box.height() * 0.2), PAPER);
}

void Toolbar(QImage& sheet)
{
    {
        // Every block draws on an ink of its own in coordinates local to the glyph, then places it
        // on the sheet. NewInk and Place must name the same glyph.
        QImage ink = NewInk(GLYPH_TOOLBAR[0], FACE);
        Page(ink, 1, 1, 12, 16);
        Place(sheet, GLYPH_TOOLBAR[0], ink);
    }
    {
        QImage ink = NewInk(GLYPH_TOOLBAR[1], FACE);
        Floppy(ink, 1, 1, 16, DISK_BLUE, PAPER);
        Place(sheet, GLYPH_TOOLBAR[1], ink);
    }
    {
        QImage ink = NewInk(GLYPH_TOOLBAR[2], FACE);
        Folder(ink, 1, 3, 16, 13);
        Place(sheet, GLYPH_TOOLBAR[2], ink);
    }
    {
        QImage ink = NewInk(GLYPH_TOOLBAR[3], FACE);
        PlayTriangle(ink, 4, 1, 14, 15, PLAY_GREEN, DARK_GREEN);
        Place(sheet, GLYPH_TOOLBAR[3], ink);
    }
    {
        QImage ink = NewInk(GLYPH_TOOLBAR[4], FACE);
        FillBox(ink, 0, 4, 9, 9, STOP_RED);
        Frame(ink, 0, 4, 9, 9, QColor(110, 0, 0));
        Place(sheet, GLYPH_TOOLBAR[4], ink);
    }
    { // The save button, disabled.
        QImage ink = NewInk(GLYPH_TOOLBAR[5], FACE);
        Floppy(ink, 1, 1, 13, QColor(150, 150, 150), QColor(225, 225, 225));
        Place(sheet, GLYPH_TOOLBAR[5], ink);
    }
}

void InstrumentSets(QImage& sheet)
{
    { // New set: a page of notes with a green plus.
        QImage ink = NewInk(GLYPH_INSTRUMENT_SET[0], FACE);
        Page(ink, 0, 1, 11, 15);
        SmallNote(ink, 4, 12, 7, INK);
        // Four strips one pixel thick make a plus with arms two pixels thick, in columns 9 to 13
        // and rows 11 to 15. It comes last because it overlaps the lower right corner of the page.
        FillBox(ink, 9, 13, 5, 1, PLAY_GREEN);
        FillBox(ink, 11, 11, 1, 5, PLAY_GREEN);
        FillBox(ink, 9, 12, 5, 1, PLAY_GREEN);
        FillBox(ink, 10, 11, 1, 5, PLAY_GREEN);
        Place(sheet, GLYPH_INSTRUMENT_SET[0], ink);
    }
    { // Modify set: a page of notes with a pencil.
        QImage ink = NewInk(GLYPH_INSTRUMENT_SET[1], FACE);
        Page(ink, 0, 1, 11, 15);
        SmallNote(ink, 4, 12, 7, INK);
        // Three parallel lines one column apart form the shaft. They end in row 15 at columns 7, 6
        // and 5, where the dark tip is then set over the lower end.
        for (int i = 0; i < 3; ++i)
            Line(ink, 13 - i, 5, 7 - i, 15, QColor(200, 120, 0));
        FillBox(ink, 5, 15, 2, 2, SHADOW);
        Place(sheet, GLYPH_INSTRUMENT_SET[1], ink);
    }
    { // Delete set: a page of notes struck out.
        QImage ink = NewInk(GLYPH_INSTRUMENT_SET[2], FACE);
        Page(ink, 1, 1, 11, 15);
        SmallNote(ink, 5, 12, 7, INK);
        RedCross(ink, 8, 8, 9);
        Place(sheet, GLYPH_INSTRUMENT_SET[2], ink);
    }
}

void InstrumentEditor(QImage& sheet)
{
    { // Open a set: a folder with a note.
        QImage ink = NewInk(GLYPH_INSTRUMENT_EDITOR[1], FACE);
        Folder(ink, 1, 2, 17, 13);
        SmallNote(ink, 17, 13, 7, INK);
        Place(sheet, GLYPH_INSTRUMENT_EDITOR[1], ink);
    }
    { // Save a set: a disk with a note.
        QImage ink = NewInk(GLYPH_INSTRUMENT_EDITOR[2], FACE);
        Floppy(ink, 1, 1, 16, DISK_BLUE, PAPER);
        SmallNote(ink, 8, 6, 7, INK);
        Place(sheet, GLYPH_INSTRUMENT_EDITOR[2], ink);
    }
    { // Play: shared with the result rows and the chooser.
        QImage ink = NewInk(GLYPH_INSTRUMENT_EDITOR[3], FACE);
        PlayTriangle(ink, 5, 2, 13, 16, PLAY_GREEN, DARK_GREEN);
        Place(sheet, GLYPH_INSTRUMENT_EDITOR[3], ink);
    }
    { // The tick of a mute box.
        QImage ink = NewInk(GLYPH_INSTRUMENT_EDITOR[4], FACE);
        // The short and the long stroke meet at (2, 5), and the second pass repeats both one row
        // lower to thicken the tick to two rows.
        for (int i = 0; i < 2; ++i) {
            Line(ink, 0, 3 + i, 2, 5 + i, INK);
            Line(ink, 2, 5 + i, 7, 0 + i, INK);
        }
        Place(sheet, GLYPH_INSTRUMENT_EDITOR[4], ink);
    }
    { // The edit button: "...".
        QImage ink = NewInk(GLYPH_INSTRUMENT_EDITOR[5], FACE);
        for (int i = 0; i < 3; ++i)
            FillBox(ink, 2 + 4 * i, 7, 2, 2, INK);
        Place(sheet, GLYPH_INSTRUMENT_EDITOR[5], ink);
    }
}

void ToolPanel(QImage& sheet)
{
    { // How-to buttons: a demonstration starts.
        QImage ink = NewInk(GLYPH_TOOL_PANEL[0], FACE);
        PlayTriangle(ink, 2, 2, 9, 10, PLAY_GREEN, DARK_GREEN);
        // The caption gets the width that remains after column 12, just clear of the triangle,
        // whose tip is at 2 + 9 = 11.
        Caption(ink, "How to...", QRectF(12, 0, ink.width() - 12, ink.height()), INK);
        Place(sheet, GLYPH_TOOL_PANEL[0], ink);
    }
    {
        QImage ink = NewInk(GLYPH_TOOL_PANEL[1], FACE);
        HelpMark(ink, QRectF(0.5, 0.5, 16, 16));
        Place(sheet, GLYPH_TOOL_PANEL[1], ink);
    }
    {
        QImage ink = NewInk(GLYPH_TOOL_PANEL[2], FACE);
        Caption(ink, "Simple mode", QRectF(0, 0, ink.width(), ink.height()), INK);
        Place(sheet, GLYPH_TOOL_PANEL[2], ink);
    }
    {
        QImage ink = NewInk(GLYPH_TOOL_PANEL[3], FACE);
        Caption(ink, "Advanced mode", QRectF(0, 0, ink.width(), ink.height()), INK);
        Place(sheet, GLYPH_TOOL_PANEL[3], ink);
    }
}

// A circular arrow: more results.
void MoreArrow(QImage& ink)
{
    QPainter painter(&ink);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(DISK_BLUE, 2));
    // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock. The arc
    // starts at 60 degrees and sweeps 280 to end at 340, which leaves a gap of 80 degrees on the
    // right. The arrowhead below covers the starting end.
    painter.drawArc(QRect(4, 4, 12, 12), 60 * 16, 280 * 16);
    // An image can have only one active painter, so this one ends before Triangle draws on the
    // same ink.
    painter.end();
    Triangle(ink, {11, 0.5}, {17, 4.5}, {11, 8.5}, DISK_BLUE);
}

void ResultRowAndChooserBar(QImage& sheet)
{
    {
        QImage ink = NewInk(GLYPH_RESULT_ROW[1], FACE);
        MoreArrow(ink);
        Place(sheet, GLYPH_RESULT_ROW[1], ink);
    }
    { // Play all: two play triangles.
        QImage ink = NewInk(GLYPH_RESULT_ROW[2], FACE);
        PlayTriangle(ink, 2, 3, 9, 14, PLAY_GREEN, DARK_GREEN);
        // Starts one pixel before the first triangle's tip at 11, so the second overlaps it
        // slightly.
        PlayTriangle(ink, 10, 3, 9, 14, PLAY_GREEN, DARK_GREEN);
        Place(sheet, GLYPH_RESULT_ROW[2], ink);
    }
    { // Shown in chord editing: back to the melody.
        QImage ink = NewInk(GLYPH_CHOOSER_BAR[1], FACE);
        FillFitted(ink, MusicSymbol(0x1D160), QRectF(5, 1, 11, 18), DISK_BLUE);
        Place(sheet, GLYPH_CHOOSER_BAR[1], ink);
    }
    {
        QImage ink = NewInk(GLYPH_CHOOSER_BAR[2], FACE);
        RedCross(ink, 4, 4, 12);
        Place(sheet, GLYPH_CHOOSER_BAR[2], ink);
    }
    {
        QImage ink = NewInk(GLYPH_CHOOSER_BAR[3], FACE);
        HelpMark(ink, QRectF(2, 1.5, 17, 17));
        Place(sheet, GLYPH_CHOOSER_BAR[3], ink);
    }
    { // Shown in note editing: to the chords.
        QImage ink = NewInk(GLYPH_CHOOSER_BAR[4], FACE);
        // Three heads stacked four rows apart, at rows 15, 11 and 7, share one stem. The chooser's
        // button for playing the chord uses the same shape further left.
        for (int i = 0; i < 3; ++i)
            SmallHead(ink, 9, 15 - 4 * i, DISK_BLUE);
        VLine(ink, 11, 2, 15, DISK_BLUE);
        Place(sheet, GLYPH_CHOOSER_BAR[4], ink);
    }
}

void Marks(QImage& sheet)
{
    { // Drop here: an arrow into a tray.
        QImage ink = NewInk(GLYPH_PANEL_MARK, PAPER);
        // The shaft fills columns 5 to 7, so its middle is 6.5, the same as the arrowhead's tip.
        // The tip stops at 9.5, above the tray's floor in row 11.
        FillBox(ink, 5, 0, 3, 5, DARK_GREEN);
        Triangle(ink, {1.5, 4.5}, {11.5, 4.5}, {6.5, 9.5}, DARK_GREEN);
        VLine(ink, 0, 8, 11, SHADOW);
        VLine(ink, 12, 8, 11, SHADOW);
        HLine(ink, 0, 12, 11, SHADOW);
        Place(sheet, GLYPH_PANEL_MARK, ink);
    }
    // Level boxes: the level's colour with a bracket that spans the level.
    const QColor levels[] = {QColor(253, 147, 147), QColor(247, 228, 157), QColor(222, 245, 150)};
    for (int i = 0; i < 3; ++i) {
        QImage ink = NewInk(GLYPH_LEVEL_BOXES[i], levels[i]);
        // A factor of 220 divides the brightness by 2.2, so the bracket keeps the hue of its
        // level.
        const QColor dark = levels[i].darker(220);
        const int x = ink.width() / 2 - 1;
        // The bracket follows the glyph's height and leaves two rows free at either end: a height
        // of 20 gives rows 2 to 17.
        VLine(ink, x, 2, ink.height() - 3, dark);
        HLine(ink, x, x + 3, 2, dark);
        HLine(ink, x, x + 3, ink.height() - 3, dark);
        Place(sheet, GLYPH_LEVEL_BOXES[i], ink);
    }
}

void HistoryArrow(QImage& sheet, const TGlyphRect& glyph, bool back, bool enabled)
{
    QImage ink = NewInk(glyph, FACE);
    // Both directions fill columns 1 to 10. Back has its tip at 1, its base at 6 and its tail in
    // columns 6 to 9; forward has its tip at 10, its base at 5 and its tail in columns 1 to 4.
    const double tip = back ? 1 : 10;
    const double base = back ? 6 : 5;
    auto arrow = [&](double shift, const QColor& colour) {
        Triangle(ink, {tip + shift, 4 + shift}, {base + shift, -0.5 + shift}, {base + shift, 8.5 + shift}, colour);
        FillBox(ink, static_cast<int>((back ? base : 1) + shift), static_cast<int>(3 + shift), 4, 3, colour);
    };
    if (enabled) {
        arrow(0, INK);
    } else {
        // The disabled arrow looks engraved: a light copy one pixel down and to the right, then
        // the grey arrow over it. In the reverse order the light copy would cover most of the
        // grey.
        arrow(1, PAPER);
        arrow(0, GREY);
    }
    Place(sheet, glyph, ink);
}

void HistoryAndPlayPanel(QImage& sheet)
{
    HistoryArrow(sheet, GLYPH_HISTORY[0], true, true);
    HistoryArrow(sheet, GLYPH_HISTORY[1], false, true);
    HistoryArrow(sheet, GLYPH_HISTORY[2], true, false);
    HistoryArrow(sheet, GLYPH_HISTORY[3], false, false);
    {
        QImage ink = NewInk(GLYPH_PLAY_PANEL[0], FACE);
        PlayTriangle(ink, 3, 2, 11, 15, QColor(90, 90, 90), SHADOW);
        Place(sheet, GLYPH_PLAY_PANEL[0], ink);
    }
    { // Lit: on the lit bar's colour.
        QImage ink = NewInk(GLYPH_PLAY_PANEL[1], LIT_BACKGROUND);
        PlayTriangle(ink, 3, 2, 12, 16, PAPER, QColor(30, 80, 150));
        Place(sheet, GLYPH_PLAY_PANEL[1], ink);
    }
}

// Tree icons: a rhombus in the colour of the level.
void TreeIcons(QImage& sheet)
{
    // The first three colours repeat the level boxes in Marks, so a change to a level's colour has
    // to be made in both places.
    const QColor colours[] = {QColor(253, 147, 147), QColor(247, 228, 157), QColor(222, 245, 150),
                              QColor(170, 200, 255)};
    for (int i = 0; i < 4; ++i) {
        QImage ink = NewInk(GLYPH_CANVAS_BUTTONS[i], PAPER);
        QPainterPath rhombus;
        rhombus.moveTo(8, 0.5);
        rhombus.lineTo(15.5, 8);
        rhombus.lineTo(8, 15.5);
        rhombus.lineTo(0.5, 8);
        rhombus.closeSubpath();
        // The same outline is fitted twice, first darkened to half brightness in a 16-pixel box
        // and then in the level's colour in a 12-pixel box. The difference remains as a dark rim,
        // two pixels wide at the corners.
        FillFitted(ink, rhombus, QRectF(0, 0, 16, 16), colours[i].darker(200), STRETCH);
        FillFitted(ink, rhombus, QRectF(2, 2, 12, 12), colours[i], STRETCH);
        Place(sheet, GLYPH_CANVAS_BUTTONS[i], ink);
    }
}

} // namespace

// The helpers share nothing but the sheet, and each fills its own glyphs. A new group of controls
// appears on the sheet only once it is called from here.
void DrawControls(QImage& sheet)
{
    Toolbar(sheet);
    InstrumentSets(sheet);
    InstrumentEditor(sheet);
    ToolPanel(sheet);
    ResultRowAndChooserBar(sheet);
    Marks(sheet);
    HistoryAndPlayPanel(sheet);
    TreeIcons(sheet);
}
