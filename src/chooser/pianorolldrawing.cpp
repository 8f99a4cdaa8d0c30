/*
 * Paints the piano roll layer by layer into an off-screen canvas, later layers over earlier ones,
 * and then copies the finished picture to the view. Painting also renews the ruler, the step band,
 * the measure areas and the notes' body and handle areas, so these match the coordinates last
 * drawn. TimeToX and RowTop turn time and pitch into x and y, and with an upbeat a gap of BAR_GAP
 * splits the grid at the bar line. Redraw needs a canvas and a model; without the glyph bitmap the
 * pictures are left out and the lines and notes are still drawn.
 */
#include "chooser/pianoroll.h"

#include "chooser/variantview.h"
#include "model/notelist.h"
#include "variantmodels/variantmodel.h"
#include "views/buttons.h"
#include "views/glyphdrawing.h"

namespace {

constexpr int WIDTH = 479;
constexpr int HEIGHT = 450;
constexpr int BAND_WIDTH = 59;
constexpr TColor BAND_COLOUR = 15793151;
constexpr TColor CHORD_TONE_COLOUR = 16765146;
constexpr TColor OTHER_COLOUR = 14400764;
constexpr TColor NOTE_COLOUR = 3815994;
constexpr TColor POSITION_COLOUR = 4539717;
constexpr TColor TRACK_COLOUR = 12632256;
constexpr TColor SOUNDING_COLOUR = 65280;
constexpr int BAR_TICK = 15;
constexpr int BEAT_TICK = 8;

void VerticalLine(TCanvas& canvas, int x, int top, int bottom, TColor colour)
{
    canvas.pen.color = colour;
    canvas.MoveTo(x, top);
    canvas.LineTo(x, bottom);
}

void HorizontalLine(TCanvas& canvas, int left, int right, int y, TColor colour)
{
    canvas.pen.color = colour;
    canvas.MoveTo(left, y);
    canvas.LineTo(right, y);
}

} // namespace

void TPianoRollStrategy::Redraw()
{
    if (canvas == nullptr || Model() == nullptr)
        return;
    DrawBackground();
    DrawRuler();
    DrawCells();
    menu.Draw(canvas, gridRight, GRID_TOP);
    DrawNotes();
    DrawDragNote();
    DrawPosition();
    DrawButtons();
    DrawStepBand();
    ShowOnView();
}

// Source and target rectangles are equal, so nothing is scaled. The call to update() schedules a
// repaint and does not paint at once.
void TPianoRollStrategy::ShowOnView()
{
    TCanvas& front = view->Canvas();
    front.copyMode = SRCCOPY;
    front.CopyRect({0, 0, WIDTH, HEIGHT}, *canvas, {0, 0, WIDTH, HEIGHT});
    view->update();
}

void TPianoRollStrategy::DrawBackground()
{
    // This fill covers the previous picture completely, so it has to come before the other layers.
    // The narrower band is laid over it and carries the degree glyphs at x 32.
    FillFramedBackground(*canvas, WIDTH, HEIGHT, clWhite);
    FillFramedBackground(*canvas, BAND_WIDTH, HEIGHT, BAND_COLOUR);
    const TBitmap* glyphs = view->GetGlyphs();
    if (glyphs == nullptr)
        return;
    PaintGlyph(*canvas, *glyphs, GLYPH_PIANO_ROLL[3], 0, GRID_TOP);
    // The scale degree of every row, in the motive's key.
    const TKey& key = Model()->GetKey();
    for (int step = LOWEST_STEP; step <= HIGHEST_STEP; ++step)
        PaintGlyphMasked(*canvas, *glyphs, GetDegreeGlyphRect(static_cast<std::int8_t>(key.GetDegree(step))), 32,
                         RowTop(step) + 3);
}

void TPianoRollStrategy::DrawRuler()
{
    const int start = StartPosition();
    const int length = MeasureLength();
    int x = GRID_LEFT;
    for (int ticks = start; ticks < start + length; ticks += GRID_STEP) {
        // With an upbeat the bar line lies inside the loop's range: for a start of 72 and a length
        // of 96, ticks run from 72 to below 168 and the gap opens at 96. The test is for equality,
        // so start and length must be a whole number of grid steps apart.
        if (HasUpbeat() && ticks == length)
            x += BAR_GAP;
        VerticalLine(*canvas, x, 0, ticks % length == 0 ? BAR_TICK : BEAT_TICK, clGray);
        x += CELL_WIDTH;
    }
    ruler = {GRID_LEFT, 0, gridRight, RULER_BOTTOM};
    stepBand = {GRID_LEFT, RULER_BOTTOM, gridRight, GRID_TOP};
}

void TPianoRollStrategy::DrawCells()
{
    const int start = StartPosition();
    const int length = MeasureLength();
    const TKey& key = Model()->GetKey();
    // The measure parts: one without an upbeat; with one, the upbeat before
    // the bar line and the measure after it.
    std::vector<std::pair<int, int>> parts;
    if (HasUpbeat())
        parts = {{start, length}, {length, start + length}};
    else
        parts = {{start, start + length}};
    measureAreas.clear();
    int left = GRID_LEFT;
    for (const auto& [from, to] : parts) {
        const int right = left + (to - from) / GRID_STEP * CELL_WIDTH;
        // The chord is looked up once per part, from the part's first tick, so an upbeat and the
        // measure after it can colour the same row differently.
        const TChord* chord = ChordOfMeasureAt(from);
        canvas->pen.color = clGray;
        canvas->brush.style = bsSolid;
        for (int step = LOWEST_STEP; step <= HIGHEST_STEP; ++step) {
            // Without a chord the rows of this part count as chord tones and share one colour.
            const bool chordTone = chord == nullptr || chord->IsChordTone(step, key);
            canvas->brush.color = chordTone ? CHORD_TONE_COLOUR : OTHER_COLOUR;
            // A row is filled as one rectangle over the width of the part; the vertical lines
            // drawn afterwards divide it into cells, so they must come second.
            canvas->Rectangle(left, RowTop(step), right + 1, RowTop(step) + ROW_HEIGHT);
        }
        measureAreas.push_back({left, GRID_TOP, right - 1, HEIGHT - 1});
        for (int x = left; x <= right; x += CELL_WIDTH)
            VerticalLine(*canvas, x, GRID_TOP, HEIGHT, clGray);
        // The next part starts after the same gap that DrawRuler leaves, which keeps the ruler
        // ticks above the cell borders.
        left = right + BAR_GAP;
    }
}

void TPianoRollStrategy::DrawNotes()
{
    bodyAreas.clear();
    handleAreas.clear();
    const std::list<TNote>& notes = Model()->GetNotes();
    int index = 0;
    for (const TNote& note : notes) {
        // A note outside the rows is not drawn and gets no hit area, but it still advances the
        // index, so the stored index remains the note's place in the model's list.
        if (note.pitch < LOWEST_STEP || note.pitch > HIGHEST_STEP) {
            ++index;
            continue;
        }
        const int left = TimeToX(note.time);
        // Integer division drops a remainder: a duration of two and a half grid steps is drawn two
        // cells wide. The extra pixel takes in the closing grid line.
        const int right = left + note.duration / GRID_STEP * CELL_WIDTH + 1;
        const int top = RowTop(note.pitch);
        const int bottom = top + ROW_HEIGHT;
        canvas->pen.color = NOTE_COLOUR;
        if (index == soundingNote) {
            canvas->brush.color = SOUNDING_COLOUR;
            canvas->brush.style = bsSolid;
        } else {
            // The hatch leaves the cells' colour showing between its lines.
            canvas->brush.color = NOTE_COLOUR;
            canvas->brush.style = bsBDiagonal;
        }
        canvas->Rectangle(left, top, right, bottom);
        // Brush settings stay with the canvas, so the hatch is undone here before later drawing
        // fills anything.
        canvas->brush.style = bsSolid;
        VerticalLine(*canvas, left + 2, top + 1, bottom - 1, NOTE_COLOUR);
        VerticalLine(*canvas, left + 1, top + 1, bottom - 1, clWhite);
        // In edit mode 0 a note has two areas: the body stops HANDLE_INSIDE before the right edge,
        // and the handle reaches from there to HANDLE_OUTSIDE beyond it. In the other modes the
        // whole note is one area.
        if (editMode == 0) {
            bodyAreas.push_back({{left, top, right - HANDLE_INSIDE, top + ROW_PITCH}, index});
            handleAreas.push_back({{right - HANDLE_INSIDE, top, right + HANDLE_OUTSIDE, top + ROW_PITCH}, index});
        } else {
            bodyAreas.push_back({{left, top, right, top + ROW_PITCH}, index});
        }
        ++index;
    }
}

void TPianoRollStrategy::DrawDragNote()
{
    if (dragNote.pitch == NO_PITCH)
        return;
    const int left = TimeToX(dragNote.time);
    const int right = left + dragNote.duration / GRID_STEP * CELL_WIDTH + 1;
    const int top = RowTop(dragNote.pitch);
    const int bottom = top + ROW_HEIGHT;
    // The measure is chosen by the note's start: with a length of 96, a note at 90 asks for the
    // chord at 0 and one at 96 for the chord at 96.
    const TChord* chord = ChordOfMeasureAt(dragNote.time < MeasureLength() ? 0 : MeasureLength());
    const bool chordTone = chord == nullptr || chord->IsChordTone(dragNote.pitch, Model()->GetKey());
    canvas->pen.color = NOTE_COLOUR;
    canvas->brush.color = chordTone ? CHORD_TONE_COLOUR : OTHER_COLOUR;
    canvas->brush.style = bsSolid;
    canvas->Rectangle(left, top, right, bottom);
    canvas->pen.color = clWhite;
    canvas->MoveTo(left + 3, top + 3);
    canvas->LineTo(right - 4, top + 3);
    canvas->LineTo(right - 4, bottom - 4);
    canvas->LineTo(left + 3, bottom - 4);
    canvas->LineTo(left + 3, top + 3);
}

void TPianoRollStrategy::DrawPosition()
{
    const int x = TimeToX(Model()->GetPosition());
    VerticalLine(*canvas, x, 0, HEIGHT, POSITION_COLOUR);
    const TBitmap* glyphs = view->GetGlyphs();
    if (glyphs == nullptr)
        return;
    PaintGlyphMasked(*canvas, *glyphs, GLYPH_PIANO_ROLL[4], x - 3, 12);
    if (dragNote.pitch != NO_PITCH)
        PaintGlyphMasked(*canvas, *glyphs, GLYPH_PIANO_ROLL[5], 12, RowTop(dragNote.pitch) + 4);
}

void TPianoRollStrategy::DrawButtons()
{
    for (TCanvasFlatButton* button : {&playChordButton, &insertButton, &deleteButton})
        button->Paint();
    if (TCustomBitmap* back = view->GetBackBuffer()) {
        backButton->DrawTo(*back, backButton->x(), backButton->y());
        forwardButton->DrawTo(*back, forwardButton->x(), forwardButton->y());
    }
}

int TPianoRollStrategy::StepEdgeX() const
{
    const int x = TimeToX(Model()->GetPosition());
    // The edge is where the next grid step begins. One step short of the bar line after an upbeat,
    // that lies beyond the gap, at x + CELL_WIDTH + BAR_GAP.
    int edge = x + CELL_WIDTH;
    if (HasUpbeat() && Model()->GetPosition() + GRID_STEP == MeasureLength())
        edge += BAR_GAP;
    return edge;
}

void TPianoRollStrategy::DrawStepEdge(TCanvas& target)
{
    const int edge = StepEdgeX();
    VerticalLine(target, edge, 1, GRID_TOP, view->GetClipMaker().GetEdgeColor());
}

void TPianoRollStrategy::DrawStepBand()
{
    const TBitmap* glyphs = view->GetGlyphs();
    if (!IsStepping()) {
        if (glyphs != nullptr)
            PaintGlyphMasked(*canvas, *glyphs, GLYPH_PIANO_ROLL[6], 64, 6);
        return;
    }
    const int x = TimeToX(Model()->GetPosition());
    const int edge = StepEdgeX();
    HorizontalLine(*canvas, x + 5, edge, RULER_BOTTOM, TRACK_COLOUR);
    // The distance exceeds one cell just when StepEdgeX has added the gap, so this extra piece of
    // track appears at the bar line alone.
    if (edge - x > CELL_WIDTH)
        HorizontalLine(*canvas, edge - 2, edge - 14, GRID_TOP, TRACK_COLOUR);
    DrawStepEdge(*canvas);
    if (glyphs != nullptr)
        PaintGlyphMasked(*canvas, *glyphs, GLYPH_PIANO_ROLL[7], x + 10, 20);
}
