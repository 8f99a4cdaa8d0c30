// How a chord column paints itself: the grid of candidate cells with their
// soprano-motion marks, the guide bands of the voices, the hovered chord's
// voicing panel, the selected voicing's bass panel, the menu and the footer.
// Drawing rebuilds the hit areas the mouse handling uses.
#include <algorithm>

#include "chooser/chordcolumn.h"
#include "chooser/variantview.h"
#include "views/glyphdrawing.h"

namespace {

// Per column: the centre-side geometry of the voicing boxes and marks.
struct TColumnLook
{
    // Added to a cell's left x to place the stroke of DrawMotionMarks: on the left side in column
    // 0, 19 pixels further right in column 1.
    int markOffset;
    // Counted from the x where a group of voicings starts to the left side of its first box.
    int firstBoxOffset;
    int boxStep;
    // Counted from a box's left side, as is pendingTickOffset, so the negative values of column 0
    // lie left of the box.
    int sopranoMarkOffset;
    int pendingTickOffset;
    // Counted from the left of the bass panel, which is 8 pixels wide: 8 lies just right of it, -1
    // just left of it.
    int edgeOffset;
    // Leads from the hovered cell's edge to the left side that DrawCellLink starts from.
    int cellFromEdge;
};

// Indexed by column. Column 0 grows leftwards from the centre and column 1 rightwards, hence the
// opposite box steps. The other offsets are not plain negatives of each other, because boxes and
// marks are placed by their left side in both columns.
constexpr TColumnLook LOOKS[2] = {
    {0, -15, -15, -4, -5, 8, -19},
    {19, 7, 15, 9, 11, -1, 0},
};

// The y offsets of a soprano motion's two chord-coloured pixels and its tick.
struct TMotionMark
{
    int first;
    int second;
    int tick;
};

// Indexed by the motion in DrawMotionMarks, so the entries must keep the order of the motion
// constants. Neighbouring entries share a pixel, as 9 ends the first and begins the second, and
// each tick lies between its two pixels.
constexpr TMotionMark MOTION_MARKS[5] = {{3, 9, 5}, {9, 14, 11}, {14, 16, 15}, {16, 21, 19}, {21, 27, 25}};

// Leaves the pen in the given colour, so a caller that outlines a shape afterwards has to set the
// pen again.
void Line(TCanvas& canvas, int x1, int y1, int x2, int y2, TColor color)
{
    canvas.pen.color = color;
    canvas.MoveTo(x1, y1);
    canvas.LineTo(x2, y2);
}

// Takes the left corner and covers x to x + 2 and y - 1 to y + 1; DrawVoicings relies on this
// extent when it wipes a diamond out.
void Diamond(TCanvas& canvas, int x, int y, TColor color)
{
    canvas.pen.color = color;
    canvas.MoveTo(x, y);
    canvas.LineTo(x + 1, y - 1);
    canvas.LineTo(x + 2, y);
    canvas.LineTo(x + 1, y + 1);
    canvas.LineTo(x, y);
}

// An empty or inverted rectangle means that the chord has no such glyph.
bool HasGlyph(const TGlyphRect& glyph)
{
    return glyph.right > glyph.left && glyph.bottom > glyph.top;
}

// Four zeros stand for "no rectangle", so a real one must have at least one side that is not zero.
bool IsSet(const TRectWithCheck& rect)
{
    return rect.left != 0 || rect.top != 0 || rect.right != 0 || rect.bottom != 0;
}

// A single voice off the staff rejects the whole chord, whereas DrawVoiceBands leaves out negative
// voices one by one.
bool HasFourVoices(const TVoices& voices)
{
    return std::all_of(voices.begin(), voices.end(), [](std::int32_t voice) { return IsOnStaff(voice); });
}

} // namespace

// Paints from back to front, so the order of the calls matters: the bands cross the grid, the
// voicing panel covers the bands, and the boxes and the bass panel lie on top of it. Without
// candidates there is just the background and, in the active column, the menu.
void TChordVariantStrategy::DrawColumn(int column)
{
    if (canvas == nullptr)
        return;
    TCanvas& target = *canvas;
    const bool active = view->GetActiveColumn() == column;
    target.copyMode = SRCCOPY;
    target.brush.style = bsSolid;
    FillFramedBackground(target, COLUMN_WIDTH, COLUMN_HEIGHT, active ? ACTIVE_BACKGROUND : clWhite);
    if (!candidates.empty()) {
        DrawCellColumnLines(target, column);
        DrawChordGrid(target, column);
        // A chosen bass takes precedence: the bands then show the selected voicing instead of the
        // previous chord.
        const bool bassChosen = selection.voicingSelected && selection.bassChoice >= 0;
        if (bassChosen) {
            const TChordArrangement& voicing = selection.selectedVoicing;
            // Three upper voices and the chosen bass make up the four bands. The choice is already
            // known not to be negative, so the clamp matters for values above 2, which would index
            // past the third bass.
            DrawVoiceBands(target, {voicing.upper[0], voicing.upper[1], voicing.upper[2],
                                    voicing.basses[std::clamp(selection.bassChoice, 0, 2)]});
        } else if (HasFourVoices(previousChord.voices)) {
            DrawVoiceBands(target, previousChord.voices);
        }
        if (selection.hoveredChord != nullptr) {
            const TChord& chord = *selection.hoveredChord;
            const int rows = GetRowCount(static_cast<int>(candidates.size()));
            // Rows count from the bottom: with two rows, row 0 starts at CELL_HEIGHT and row 1 at
            // 0. The panels below begin one CELL_HEIGHT further down, at the hovered row's lower
            // border.
            const int rowTop = CELL_HEIGHT * (rows - selection.hoveredRow - 1);
            const int edge = GetHoveredCellEdgeX(CentreX(column), Direction(column));
            DrawVoicingPanel(target, chord, edge, rowTop + CELL_HEIGHT, Direction(column), selection.gapY);
            DrawCellLink(target, chord, column);
            DrawVoicings(target, chord, edge, column);
            if (selection.voicingSelected)
                DrawBassPanel(target, chord, column, rowTop + CELL_HEIGHT);
        } else {
            // With no hovered chord there is no panel on screen, so the areas of an earlier
            // drawing must not catch the mouse.
            selection.panelUpper = {};
            selection.panelLower = {};
            selection.voicingAreas.clear();
        }
        if (!selection.voicingSelected)
            selection.bassPanelRect = {};
    }
    if (active)
        menu.Draw(&target, 0, 0);
    if (!candidates.empty())
        DrawColumnFooter(target, column);
}

// The lines start at the top of the bottom row and run down to the column's end. Column 0 places
// them from 220 leftwards, column 1 from CELL_WIDTH rightwards; more than one row adds one line to
// those of the bottom row's cells.
void TChordVariantStrategy::DrawCellColumnLines(TCanvas& target, int column)
{
    const int n = static_cast<int>(candidates.size());
    const int rows = GetRowCount(n);
    const int count = std::min(n, CELLS_PER_ROW) + (rows > 1 ? 1 : 0);
    const int first = column == 0 ? 220 : CELL_WIDTH;
    const int step = column == 0 ? -CELL_WIDTH : CELL_WIDTH;
    for (int i = 0; i < count; ++i)
        Line(target, first + i * step, CELL_HEIGHT * (rows - 1), first + i * step, COLUMN_HEIGHT, MARK_COLOR);
}

// Rebuilds cellAreas along with the picture, each area carrying its candidate's index.
void TChordVariantStrategy::DrawChordGrid(TCanvas& target, int column)
{
    selection.cellAreas.clear();
    const int n = static_cast<int>(candidates.size());
    const int markOffset = LOOKS[column].markOffset;
    const int centre = CentreX(column);
    for (int i = 0; i < n; ++i) {
        const int x = GetCellX(i, column);
        const int y = GetCellY(i, n);
        // The last candidate also ends its row when the row is not full.
        const bool lastOfRow = i % CELLS_PER_ROW == CELLS_PER_ROW - 1 || i == n - 1;
        if (lastOfRow) {
            // Closes the cell on the side towards the centre; the far side gets its line from the
            // stroke of DrawMotionMarks.
            const int closeX = column == 0 ? x + CELL_WIDTH : x;
            Line(target, closeX, y, closeX, y + CELL_HEIGHT + 1, MARK_COLOR);
        }
        DrawChordCell(target, candidates[i], x, y);
        selection.cellAreas.push_back({TRectWithCheck{x, y, x + CELL_WIDTH, y + CELL_HEIGHT}, i});
        // The marks of a cell wait until the next cell is painted, since their ticks reach one
        // pixel to either side of the stroke and the neighbour's fill could cover them.
        if (i > 0)
            DrawMotionMarks(target, candidates[i - 1], GetCellX(i - 1, column) + markOffset, GetCellY(i - 1, n));
        if (lastOfRow) {
            const int row = i / CELLS_PER_ROW;
            int far = 0;
            // In the second row the horizontal lines run to a fixed x however many cells it holds;
            // in other rows they end at the last cell.
            if (row == 1)
                far = column == 0 ? 87 : 152;
            else
                far = column == 0 ? x : x + CELL_WIDTH;
            Line(target, centre, y + CELL_HEIGHT, far, y + CELL_HEIGHT, MARK_COLOR);
            Line(target, centre, y, far, y, MARK_COLOR);
        }
    }
    // No further cell follows the last one, so its marks are drawn after the loop.
    if (n > 0)
        DrawMotionMarks(target, candidates[n - 1], GetCellX(n - 1, column) + markOffset, GetCellY(n - 1, n));
}

// Fills the cell inside its left and top border and centres both glyphs in it. Without the glyph
// bitmap the cell stays a plain coloured field.
void TChordVariantStrategy::DrawChordCell(TCanvas& target, const TChord& chord, int x, int y)
{
    target.pen.color = chord.color;
    target.brush.color = chord.color;
    target.brush.style = bsSolid;
    target.Rectangle(x + 1, y + 1, x + CELL_WIDTH, y + CELL_HEIGHT);
    const TBitmap* glyphs = GetGlyphsBitmap();
    if (glyphs == nullptr)
        return;
    const int degreeHeight = GetRectHeight(chord.degreeGlyph);
    if (HasGlyph(chord.degreeGlyph))
        PaintGlyphMasked(target, *glyphs, chord.degreeGlyph, x + 1 + (CELL_WIDTH - GetRectWidth(chord.degreeGlyph)) / 2,
                         y + 2);
    // The degree glyph starts at y + 2, so this leaves two pixels between them: a degree 8 high
    // ends at y + 10 and the figure starts at y + 12.
    if (HasGlyph(chord.figureGlyph))
        PaintGlyphMasked(target, *glyphs, chord.figureGlyph, x + 1 + (CELL_WIDTH - GetRectWidth(chord.figureGlyph)) / 2,
                         y + degreeHeight + 4);
}

void TChordVariantStrategy::DrawMotionMarks(TCanvas& target, const TChord& chord, int x, int y)
{
    Line(target, x, y, x, y + CELL_HEIGHT + 1, MARK_COLOR);
    for (int motion = MOTION_LEAP_UP; motion <= MOTION_LEAP_DOWN; ++motion) {
        if (!chord.sopranoMotions[motion])
            continue;
        const TMotionMark& mark = MOTION_MARKS[motion];
        // The two pixels break the dark stroke in the chord's colour, and the tick crosses it
        // between them.
        target.SetPixel(x, y + mark.first, chord.color);
        target.SetPixel(x, y + mark.second, chord.color);
        Line(target, x - 1, y + mark.tick, x + 2, y + mark.tick, MARK_COLOR);
    }
    // Has to follow the loop: the chord-coloured middle replaces the part of the stroke, and of a
    // tick at y + 15, that was drawn there before.
    if (chord.degree == 1 && chord.sopranoMotions[MOTION_TONIC_SOPRANO]) {
        Line(target, x - 1, y + 14, x - 1, y + 17, MARK_COLOR);
        Line(target, x + 1, y + 14, x + 1, y + 17, MARK_COLOR);
        Line(target, x, y + 14, x, y + 17, chord.color);
    }
}

void TChordVariantStrategy::DrawVoiceBands(TCanvas& target, const TVoices& voices)
{
    target.pen.color = MARK_COLOR;
    target.brush.color = BAND_COLOR;
    target.brush.style = bsSolid;
    for (const std::int32_t step : voices) {
        // A negative step means no voice. For the others the lower side rises by 10 per step: 450
        // for step 0, 330 for step 12.
        if (step < 0)
            continue;
        target.Rectangle(0, GetSopranoRowY(step), COLUMN_WIDTH, 450 - 10 * step);
    }
}

void TChordVariantStrategy::DrawVoicingPanel(TCanvas& target, const TChord& chord, int edge, int top, int dir, int gap)
{
    // The panel extends from the edge in the direction of dir. The two sides are then sorted,
    // because the rectangle needs left before right, and the right one is moved out by one to take
    // in the border.
    const int outer = edge + dir * GetPanelWidth(chord);
    const int x1 = std::min(edge, outer);
    const int x2 = std::max(edge, outer) + 1;
    target.pen.color = MARK_COLOR;
    target.brush.color = chord.color;
    target.brush.style = bsSolid;
    if (gap == 0) {
        target.Rectangle(x1, top, x2, COLUMN_HEIGHT);
        selection.panelUpper = {x1, top, x2, COLUMN_HEIGHT};
        // An undivided panel is stored as both parts, so a test of either part finds it.
        selection.panelLower = selection.panelUpper;
        // While the pointer is confined to the chord clip, the panel's edge shows how far the push
        // against it has come.
        if (Clips().GetActiveClipId() == CHORD_CLIP)
            Line(target, edge, top, edge, COLUMN_HEIGHT, Clips().GetEdgeColor());
        return;
    }
    // The gap is 20 high around its centre, but starts at least 3 below the panel's top and ends
    // at 447 at the latest. With top 60 and gap 200 the parts are 60 to 190 and 210 to the bottom;
    // the rows between belong to neither hit area.
    const int g1 = std::max(gap - 10, top + 3);
    const int g2 = std::min(gap + 10, 447);
    target.Rectangle(x1, top, x2, g1);
    target.Rectangle(x1, g2, x2, COLUMN_HEIGHT);
    selection.panelUpper = {x1, top, x2, g1};
    selection.panelLower = {x1, g2, x2, COLUMN_HEIGHT};
    target.brush.color = DarkenColor(chord.color, 50);
    target.brush.style = bsBDiagonal;
    // Overlaps each part by one pixel, so that the hatched strip shares their borders.
    target.Rectangle(x1, g1 - 1, x2, g2 + 1);
    target.brush.style = bsSolid;
}

void TChordVariantStrategy::DrawCellLink(TCanvas& target, const TChord& chord, int column)
{
    const int rows = GetRowCount(static_cast<int>(candidates.size()));
    const int y = CELL_HEIGHT * (rows - selection.hoveredRow);
    const int x = GetHoveredCellEdgeX(CentreX(column), Direction(column)) + LOOKS[column].cellFromEdge;
    // Paints over the border below the hovered cell in the chord's colour, so that cell and panel
    // look like one shape. It therefore has to come after the panel.
    Line(target, x + 1, y, x + CELL_WIDTH, y, chord.color);
}

// Goes through the groups of arrangements and, within each, through the soprano steps.
// Arrangements with the same step lie side by side in one row: with the edge at 200, column 0 puts
// them at 185, 170 and so on. Each box drawn also gets a hit area.
void TChordVariantStrategy::DrawVoicings(TCanvas& target, const TChord& chord, int edge, int column)
{
    selection.voicingAreas.clear();
    const TColumnLook& look = LOOKS[column];
    const TColor boxColor = selection.gapY != 0 ? DarkenColor(chord.color, 100) : BOX_COLOR;
    int x0 = edge;
    for (std::size_t d = 0; d < chord.arrangements.size(); ++d) {
        const TArrangementMap& map = chord.arrangements[d];
        for (int step = LOWEST_STEP; step <= HIGHEST_STEP; ++step) {
            int x = x0 + look.firstBoxOffset;
            const int y = GetSopranoRowY(step);
            const auto range = map.equal_range(step);
            for (auto entry = range.first; entry != range.second; ++entry) {
                const TChordArrangement& arrangement = entry->second;
                // Skipped before x moves on, so a voicing without an allowed bass leaves no hole
                // in the row.
                if (!HasAllowedBass(arrangement))
                    continue;
                // Set anew for each box, because Diamond has left the pen in the mark colour.
                target.pen.color = clWhite;
                target.brush.color = boxColor;
                target.brush.style = bsSolid;
                target.Rectangle(x, y, x + VOICING_BOX_WIDTH, y + GetVoicingBoxHeight(arrangement));
                selection.voicingAreas.push_back(
                    {TRectWithCheck{x, y, x + VOICING_BOX_WIDTH, y + VOICING_ROW_HEIGHT}, arrangement});
                Diamond(target, x + look.sopranoMarkOffset, y, MARK_COLOR);
                x += look.boxStep;
            }
        }
        const int count = d < chord.arrangementCounts.size() ? chord.arrangementCounts[d] : 0;
        // The next group starts beyond the space counted for this one; a group without a count
        // takes no space.
        x0 += Direction(column) * count * VOICING_COLUMN_STEP;
    }
    if (!IsSet(selection.pendingVoicingRect))
        return;
    const int l = selection.pendingVoicingRect.left;
    const int t = selection.pendingVoicingRect.top;
    target.pen.color = clWhite;
    target.brush.color = DarkenColor(chord.color, 100);
    target.Rectangle(l, t, l + VOICING_BOX_WIDTH, t + GetVoicingBoxHeight(selection.pendingVoicing));
    const int m = l + look.sopranoMarkOffset;
    target.pen.color = chord.color;
    target.brush.color = chord.color;
    // Covers exactly the 3 by 3 pixels of a diamond at the box's top, before the new one is drawn
    // 4 pixels lower.
    target.Rectangle(m, t - 1, m + 3, t + 2);
    Diamond(target, m, t + 4, MARK_COLOR);
    Line(target, l + look.pendingTickOffset, t + 4, l + look.pendingTickOffset + 2, t + 4, MARK_COLOR);
}

// Hangs the panel 11 pixels below the top of the selected voicing's box, which must therefore be
// known, and stores the same rectangle as hit area.
void TChordVariantStrategy::DrawBassPanel(TCanvas& target, const TChord& chord, int column, int top)
{
    const int bx = selection.selectedVoicingRect.left;
    const int by = selection.selectedVoicingRect.top;
    target.pen.color = clWhite;
    target.brush.color = chord.color;
    target.brush.style = bsSolid;
    target.Rectangle(bx, by + 11, bx + 8, by + 41);
    selection.bassPanelRect = {bx, by + 11, bx + 8, by + 41};
    const TColor dark = DarkenColor(chord.color, 100);
    target.brush.color = dark;
    const TChordArrangement& voicing = selection.selectedVoicing;
    const int count = std::clamp(voicing.bassCount, 0, 3);
    for (int k = 0; k < count; ++k) {
        // A bass that is not allowed leaves its row empty instead of moving the next ones up, so a
        // row's position still tells the index k.
        if (!voicing.bassAllowed[k])
            continue;
        const int y = by + 11 + BASS_ROW_HEIGHT * k;
        const bool chosen = k == selection.bassChoice;
        target.pen.color = chosen ? dark : clWhite;
        target.MoveTo(bx, y + 4);
        target.LineTo(bx + 3, y + 1);
        target.LineTo(bx + 4, y + 1);
        target.LineTo(bx + 7, y + 4);
        target.LineTo(bx + 7, y + 5);
        target.LineTo(bx + 4, y + 8);
        target.LineTo(bx + 3, y + 8);
        target.LineTo(bx, y + 5);
        // Closes the outline; through an opening the flood fill would run out into the panel.
        target.LineTo(bx, y + 4);
        // The other basses are filled with the dark brush inside a white outline, while the chosen
        // one keeps the panel's colour inside a dark outline.
        if (!chosen)
            target.FloodFill(bx + 1, y + 4, chord.color);
    }
    const int x = bx + LOOKS[column].edgeOffset;
    const TColor edge = Clips().GetActiveClipId() == VOICING_CLIP ? Clips().GetEdgeColor() : MARK_COLOR;
    Line(target, x, top, x, COLUMN_HEIGHT, edge);
}

void TChordVariantStrategy::DrawColumnFooter(TCanvas& target, int column)
{
    // The first two glyphs serve a column that is active or whose neighbour is empty, the next two
    // any other: column 1 beside an active, filled column 0 takes index 3.
    const bool plain = view->GetActiveColumn() == column || view->IsColumnEmpty(1 - column);
    const TBitmap* glyphs = GetGlyphsBitmap();
    if (glyphs == nullptr)
        return;
    target.copyMode = SRCCOPY;
    PaintGlyph(target, *glyphs, GLYPH_CHOOSER_COLUMNS[column + (plain ? 0 : 2)], 0, 430);
}

// Redraws just the line beside the bass panel, straight on the view's canvas, and shows that strip
// alone, so a changed push level needs no new column drawing. Its position and colour must agree
// with the line at the end of DrawBassPanel.
void TChordVariantStrategy::DrawVoicingEdge(int column)
{
    if (!IsSet(selection.selectedVoicingRect) || candidates.empty())
        return;
    const int rows = GetRowCount(static_cast<int>(candidates.size()));
    const int x = selection.selectedVoicingRect.left + (column == 0 ? 8 : 238);
    const TColor color = Clips().GetActiveClipId() == VOICING_CLIP ? Clips().GetEdgeColor() : MARK_COLOR;
    const int top = CELL_HEIGHT * (rows - selection.hoveredRow);
    Line(view->Canvas(), x, top, x, TVariantView::GetColumnBitmapHeight(), color);
    view->ShowArea({x, top, x + 1, TVariantView::GetColumnBitmapHeight() + 1});
}
