// How a note column paints itself: the candidate rows with their duration
// marks, the duration header, the note just written, the stored melody, the
// degree labels and inner strip of the inactive column, the push indicators,
// the footer and the menu.
#include <algorithm>
#include <cstdlib>

#include "chooser/clipmaker.h"
#include "chooser/notecolumn.h"
#include "chooser/variantview.h"
#include "engine/scheme.h"
#include "model/notelist.h"
#include "variantmodels/variantmodel.h"
#include "views/glyphdrawing.h"

namespace {

// The id under which the strip beside the centre line is held in the clip maker. The edge colours
// below apply only while this clip is the active one.
constexpr int NOTE_STRIP_CLIP = 4;

// Where the column's inner strip lies in its image and on the view.
int StripXInColumn(int column)
{
    // The left strip covers x 210 to 239, so its last pixel column is the centre line itself.
    return column == 0 ? TNoteVariantStrategy::CENTRE_X + 1 - TNoteVariantStrategy::STRIP_WIDTH : 0;
}

// The right column's x 0 lies on view x 239, the same pixel as the left column's centre line, so
// the two columns overlap by that one pixel.
int StripXOnView(int column)
{
    return column == 0 ? TNoteVariantStrategy::CENTRE_X + 1 - TNoteVariantStrategy::STRIP_WIDTH
                       : TNoteVariantStrategy::CENTRE_X;
}

int CentreX(int column)
{
    return column == 0 ? TNoteVariantStrategy::CENTRE_X : 0;
}

// Leftward in the left column, rightward in the right one.
int Outward(int column)
{
    return column == 0 ? -1 : 1;
}

// The pushable edges as each part of the column shows them.
int CentreLineDirection(int column)
{
    return column == 0 ? TClipMaker::RIGHT_EDGE : TClipMaker::LEFT_EDGE;
}

int LengthenDirection(int column)
{
    return column == 0 ? TClipMaker::LEFT_EDGE : TClipMaker::RIGHT_EDGE;
}

// The push shown in a column is the one that crosses the centre line into it. It therefore uses
// the edge that CentreLineDirection gives for the other column. The value equals
// LengthenDirection's for the same column, but the meaning differs.
int IndicatorDirection(int column)
{
    return column == 0 ? TClipMaker::LEFT_EDGE : TClipMaker::RIGHT_EDGE;
}

int LabelX(int column)
{
    return column == 0 ? 159 : 65;
}

// A bar on a row from the centre line outward over the pixel length, one
// pixel wider than the length.
TRect BarRect(int column, int length, int top)
{
    // The extra pixel is the centre line. In the left column 120 ticks are 116 pixels, which gives
    // x 123 up to but not including 240; in the right column they give 0 up to 117.
    if (column == 0)
        return {TNoteVariantStrategy::CENTRE_X - length, top, TNoteVariantStrategy::CENTRE_X + 1,
                top + TNoteVariantStrategy::ROW_HEIGHT};
    return {0, top, length + 1, top + TNoteVariantStrategy::ROW_HEIGHT};
}

// Lines with both end points drawn.
void VerticalLine(TCanvas& canvas, int x, int top, int bottom, TColor color)
{
    canvas.pen.color = color;
    canvas.MoveTo(x, top);
    // LineTo leaves out its end point, so one more pixel is needed to draw the bottom one.
    canvas.LineTo(x, bottom + 1);
}

void HorizontalLine(TCanvas& canvas, int left, int right, int y, TColor color)
{
    canvas.pen.color = color;
    canvas.MoveTo(std::min(left, right), y);
    canvas.LineTo(std::max(left, right) + 1, y);
}

// The frame of the pixels from (x1, top) to (x2, bottom), all inclusive.
void Outline(TCanvas& canvas, int x1, int top, int x2, int bottom, TColor color)
{
    // The right column draws rightward and the left one leftward, so callers may pass the two x
    // values in either order.
    const int left = std::min(x1, x2);
    const int right = std::max(x1, x2);
    HorizontalLine(canvas, left, right, top, color);
    HorizontalLine(canvas, left, right, bottom, color);
    VerticalLine(canvas, left, top, bottom, color);
    VerticalLine(canvas, right, top, bottom, color);
}

void Box(TCanvas& canvas, const TRect& rect, TColor outline, TColor fill, TBrushStyle style = bsSolid)
{
    canvas.pen.color = outline;
    canvas.brush.color = fill;
    canvas.brush.style = style;
    canvas.Rectangle(rect);
    // The solid style is put back so that a hatched box does not affect later fills. The pen and
    // brush colours stay changed, so each drawing step sets its own.
    canvas.brush.style = bsSolid;
}

// Rests carry negative durations; their length on screen is the absolute value.
int Magnitude(DURATION duration)
{
    return std::abs(static_cast<int>(duration));
}

} // namespace

void TNoteVariantStrategy::DrawColumn(int column)
{
    PaintColumn(column, true);
}

// Paints in layers on the back canvas, later ones covering earlier ones: rows, stored melody,
// current note, edge lines, footer, menu. With no candidates only the background and perhaps the
// menu appear. PrepareColumn passes false to keep the row frames and the push indicator out of the
// picture it copies.
void TNoteVariantStrategy::PaintColumn(int column, bool withInactiveExtras)
{
    TCanvas& canvas = *view->GetBackCanvas();
    const bool active = view->GetActiveColumn() == column;
    canvas.copyMode = SRCCOPY;
    FillFramedBackground(canvas, COLUMN_WIDTH, COLUMN_HEIGHT, active ? ACTIVE_BACKGROUND : clWhite);
    if (!candidates.empty()) {
        DrawHeader(canvas, column);
        DrawCandidateRows(canvas, column);
        if (view->GetVariantModel()->ShowsStoredMotive() && columnPosition != -1)
            DrawStoredMelody(canvas, column);
        if (active) {
            if (HasWrittenNote())
                DrawCurrentNote(canvas, column);
            DrawLengthenMarkerOn(canvas, column, 0);
        } else {
            if (withInactiveExtras) {
                DrawRowFrames(canvas, StripXInColumn(column));
                DrawPushIndicator(canvas, column, StripXInColumn(column));
            }
            DrawDegreeLabels(canvas, column);
        }
        // Drawn after the bars, because each bar's outline also covers the centre line's pixel
        // column.
        DrawCentreLine(canvas, CentreX(column), CentreLineDirection(column));
        DrawFooter(canvas, column);
    }
    // The menu lies on top of everything else and shows only in the active column while no press
    // is held.
    if (active && !view->IsPressed() && menu)
        menu->Draw(canvas);
}

void TNoteVariantStrategy::DrawHeader(TCanvas& canvas, int column)
{
    Box(canvas, {1, 1, COLUMN_WIDTH - 1, HEADER_HEIGHT}, clWhite, clWhite);
    const TBitmap& glyphs = *GetGlyphsBitmap();
    // The marks come from the first candidate alone, so the set must not be empty; PaintColumn
    // checks that. A duration of 120 ticks is marked at x 123 in the left column and at 116 in the
    // right.
    for (DURATION duration : candidates.begin()->durations) {
        const int x = CentreX(column) + Outward(column) * TicksToPixels(Magnitude(duration));
        const TGlyphRect symbol = GetDurationGlyphInnerRect(duration);
        // A glyph rectangle with left 0 counts as no symbol, and then only the line is drawn. The
        // symbol stands on the centre side of its line in both columns.
        if (symbol.left != 0)
            PaintGlyphMasked(canvas, glyphs, symbol, column == 0 ? x + 2 : x - GetRectWidth(symbol), 2);
        VerticalLine(canvas, x, 0, HEADER_HEIGHT - 1, MARK_COLOR);
    }
    HorizontalLine(canvas, 0, COLUMN_WIDTH - 1, HEADER_HEIGHT, MARK_COLOR);
}

void TNoteVariantStrategy::DrawCandidateRows(TCanvas& canvas, int column)
{
    for (const TScVariant& candidate : candidates) {
        if (candidate.durations.empty())
            continue;
        const int top = GetRowTop(candidate.pitch);
        const bool onlyRest = candidate.durations.size() == 1 && candidate.durations.front() < 0;
        const TColor fill = onlyRest ? clWhite : candidate.chordTone ? CHORD_TONE_COLOR : OTHER_TONE_COLOR;
        // The bar ends at the last duration in the list, so the marks stay inside it only if the
        // list ends with the longest one.
        Box(canvas, BarRect(column, TicksToPixels(Magnitude(candidate.durations.back())), top), MARK_COLOR, fill);
        for (DURATION duration : candidate.durations) {
            const int x = CentreX(column) + Outward(column) * TicksToPixels(Magnitude(duration));
            VerticalLine(canvas, x, top, top + ROW_HEIGHT - 1, MARK_COLOR);
        }
    }
}

void TNoteVariantStrategy::DrawStoredMelody(TCanvas& canvas, int column)
{
    const int p = columnPosition;
    const int outward = Outward(column);
    for (const TNote& note : view->GetScheme()->storedMotive.notes) {
        // Stopping here relies on the notes being ordered by start time.
        if (note.time >= p + STORED_MELODY_SPAN)
            break;
        const int end = note.time + Magnitude(note.duration);
        if (end <= p || !IsPitchInRange(note.pitch))
            continue;
        // Both ends are clipped to the 240 ticks after the position and measured from it. With the
        // position at 480, a note from 420 to 540 gives near 0 and far 58, for the 60 ticks that
        // remain.
        const int near = TicksToPixels(std::max(note.time, p) - p);
        const int far = TicksToPixels(std::min(end, p + STORED_MELODY_SPAN) - p);
        const int top = GetRowTop(note.pitch);
        const TRect rect = column == 0 ? TRect{CENTRE_X - far, top, CENTRE_X - near + 1, top + ROW_HEIGHT}
                                       : TRect{near, top, far + 1, top + ROW_HEIGHT};
        Box(canvas, rect, STORED_MELODY_COLOR, STORED_MELODY_COLOR, bsBDiagonal);
        const int start = CentreX(column) + outward * near;
        // A dark and a white line just outward of the near end mark where the note begins, so that
        // adjoining notes on one row can be told apart.
        VerticalLine(canvas, start + outward * 2, top + 1, top + ROW_HEIGHT - 1, STORED_MELODY_COLOR);
        VerticalLine(canvas, start + outward, top + 1, top + ROW_HEIGHT - 1, clWhite);
    }
}

void TNoteVariantStrategy::DrawCurrentNote(TCanvas& canvas, int column)
{
    const int top = GetRowTop(currentNote.pitch);
    const TRect bar = BarRect(column, TicksToPixels(Magnitude(currentNote.duration)), top);
    if (currentNote.IsRest()) {
        // A rest is a thin line inset four pixels at both ends of its bar; the right end takes 5
        // because the rectangle's right side is exclusive.
        HorizontalLine(canvas, bar.left + 4, bar.right - 5, top + 9, MARK_COLOR);
        return;
    }
    Box(canvas, bar, MARK_COLOR, chosenCandidate.chordTone ? CHORD_TONE_COLOR : OTHER_TONE_COLOR);
    Box(canvas, {bar.left + 3, bar.top + 3, bar.right - 3, bar.bottom - 3}, clWhite,
        GetDegreeColor(currentNote.pitch, view->GetVariantModel()->GetKey()));
}

// stripLength is in ticks and 0 means no strip. LineTo stops before the bitmap height, so the
// returned rectangle, one pixel wide, covers exactly the pixels drawn. offsetX shifts the line for
// a canvas whose origin is not the column's.
TRect TNoteVariantStrategy::DrawLengthenMarkerOn(TCanvas& canvas, int column, int offsetX)
{
    if (stripLength == 0 || candidates.empty())
        return {};
    const int x = offsetX + CentreX(column) + Outward(column) * TicksToPixels(stripLength);
    canvas.pen.color = GetStripEdgeColor(LengthenDirection(column));
    canvas.MoveTo(x, HEADER_HEIGHT);
    canvas.LineTo(x, view->GetColumnBitmapHeight());
    return {x, HEADER_HEIGHT, x + 1, view->GetColumnBitmapHeight()};
}

void TNoteVariantStrategy::DrawRowFrames(TCanvas& canvas, int stripX)
{
    for (const TScVariant& candidate : candidates) {
        // The hovered row shows the push indicator in place of the frame.
        if (candidate.pitch == hoveredRow)
            continue;
        const int top = GetRowTop(candidate.pitch);
        Outline(canvas, stripX + 3, top + 3, stripX + 26, top + 16, clWhite);
    }
}

int TNoteVariantStrategy::GetPushIndicatorLength(int percent)
{
    constexpr float PIXELS_PER_PERCENT = 0.24f;
    // Without this case a full push would stop at 23, since 100 times the float falls just under
    // 24 and is cut.
    if (percent >= 99)
        return 24;
    // Multiplied at double precision: 50 x 0.24f is 11.9999997, which a
    // float product would round up to 12.
    return static_cast<int>(percent * static_cast<double>(PIXELS_PER_PERCENT));
}

void TNoteVariantStrategy::DrawPushIndicator(TCanvas& canvas, int column, int stripX)
{
    if (hoveredRow == -1)
        return;
    const int length = GetPushIndicatorLength(view->GetClipMaker().GetPushPercent(IndicatorDirection(column)));
    const int top = GetRowTop(hoveredRow);
    const int outward = Outward(column);
    // The indicator starts at the strip's centre-line side and grows outward. At the full length
    // of 24 in the right column it runs from offset 3 to 25, one pixel short of a row frame.
    const int start = stripX + (column == 0 ? 26 : 3);
    const int end = start + outward * (length - 2);
    if (length > 2)
        Outline(canvas, start, top + 3, end, top + 16, clWhite);
    if (length >= 9) {
        // An arrow pointing away from the centre line, with a dotted shaft.
        const int base = end - outward * 6;
        canvas.pen.color = MARK_COLOR;
        canvas.MoveTo(base, top + 5);
        canvas.LineTo(end, top + 9);
        canvas.MoveTo(end, top + 10);
        canvas.LineTo(base, top + 15);
        VerticalLine(canvas, end, top + 8, top + 12, MARK_COLOR);
        // The dots are two pixels square, one every three pixels, and stop before the arrowhead.
        // In the right column with stripX 0, length 24 has its base at 19 and dots at 4, 7, 10, 13
        // and 16; length 9 has none.
        for (int x = start + outward; outward * (base - x) > 1; x += outward * 3) {
            canvas.brush.color = MARK_COLOR;
            canvas.FillRect({std::min(x, x + outward), top + 9, std::min(x, x + outward) + 2, top + 11});
        }
    } else if (length >= 5) {
        // From 5 to 8 there is no room for an arrow, so a short tick just beyond the frame stands
        // in for it.
        VerticalLine(canvas, end + outward * 2, top + 8, top + 12, MARK_COLOR);
    }
}

void TNoteVariantStrategy::DrawDegreeLabels(TCanvas& canvas, int column)
{
    // A lone rest has no degree worth naming, so its row stays unlabelled.
    if (HasOnlyRest())
        return;
    const TBitmap& glyphs = *GetGlyphsBitmap();
    const TKey& key = view->GetVariantModel()->GetKey();
    for (const TScVariant& candidate : candidates) {
        const TGlyphRect label = GetDegreeGlyphRect(static_cast<std::int8_t>(key.GetDegree(candidate.pitch)));
        PaintGlyph(canvas, glyphs, label, LabelX(column), GetRowTop(candidate.pitch) + 3);
    }
}

void TNoteVariantStrategy::DrawCentreLine(TCanvas& canvas, int x, int directionId)
{
    canvas.pen.color = GetStripEdgeColor(directionId);
    canvas.MoveTo(x, HEADER_HEIGHT);
    canvas.LineTo(x, COLUMN_HEIGHT);
}

void TNoteVariantStrategy::DrawFooter(TCanvas& canvas, int column)
{
    // A column takes the inactive look only when the active one has candidates; beside an empty
    // active column it keeps the normal footer. The glyph index is 4 or 5 for the normal look and
    // 6 or 7 for the inactive one.
    const bool inactiveLook = view->GetActiveColumn() != column && !view->IsColumnEmpty(view->GetActiveColumn());
    const TGlyphRect footer = GLYPH_CHOOSER_COLUMNS[4 + column + (inactiveLook ? 2 : 0)];
    PaintGlyph(canvas, *GetGlyphsBitmap(), footer, 0, COLUMN_HEIGHT - GetRectHeight(footer) + 1);
}

TColor TNoteVariantStrategy::GetStripEdgeColor(int directionId)
{
    TClipMaker& clipMaker = view->GetClipMaker();
    // While another clip is active its push state says nothing about this strip, so the edge is
    // drawn in the neutral mark colour.
    return clipMaker.GetActiveClipId() == NOTE_STRIP_CLIP ? clipMaker.GetEdgeColor(directionId) : MARK_COLOR;
}

bool TNoteVariantStrategy::HasOnlyRest() const
{
    // This check must come first, as it also keeps begin() from being read on an empty set.
    if (candidates.size() != 1)
        return false;
    const dur_vector& durations = candidates.begin()->durations;
    return durations.size() == 1 && durations.front() < 0;
}

// Paints the column and stores two pictures of its inner strip, which DrawInnerStrip later
// combines so that a pointer move does not need the whole column repainted.
void TNoteVariantStrategy::PrepareColumn(int column)
{
    PaintColumn(column, false);
    TCanvas& canvas = *view->GetBackCanvas();
    const int height = view->GetColumnBitmapHeight();
    const TRect strip{StripXInColumn(column), 0, StripXInColumn(column) + STRIP_WIDTH, height};
    const TRect whole{0, 0, STRIP_WIDTH, height};
    // This copy must be taken before the frames are drawn: it is the frameless picture that
    // supplies the hovered row. The second copy, after DrawRowFrames, holds the framed rows.
    view->GetFirstLineBitmap().Canvas().CopyRect(whole, canvas, strip);
    DrawRowFrames(canvas, StripXInColumn(column));
    view->GetPianoStripBitmap().Canvas().CopyRect(whole, canvas, strip);
}

void TNoteVariantStrategy::DrawInnerStrip(int column)
{
    // The strip images belong to the last prepared column; an emptied column
    // has no strip of its own.
    if (candidates.empty())
        return;
    // A stale picture draws itself through the back buffer: first.
    view->Canvas();
    TCanvas& canvas = *view->GetBackCanvas();
    const int height = view->GetColumnBitmapHeight();
    const TRect whole{0, 0, STRIP_WIDTH, height};
    canvas.copyMode = SRCCOPY;
    canvas.CopyRect(whole, view->GetPianoStripBitmap().Canvas(), whole);
    if (hoveredRow != -1) {
        const TRect row{0, GetRowTop(hoveredRow), STRIP_WIDTH, GetRowTop(hoveredRow) + ROW_HEIGHT};
        // The hovered row's frame is replaced by the plain picture, leaving room for the push
        // indicator drawn next.
        canvas.CopyRect(row, view->GetFirstLineBitmap().Canvas(), row);
    }
    DrawPushIndicator(canvas, column, 0);
    // The back canvas holds the strip at x 0 here, so the left column's centre line is at 29
    // instead of 239.
    DrawCentreLine(canvas, column == 0 ? STRIP_WIDTH - 1 : 0, IndicatorDirection(column));
    const int x = StripXOnView(column);
    view->ShowChangedRows({x, 0, x + STRIP_WIDTH, height}, canvas, whole);
}

// Paints directly on the view's picture and not through the back canvas, so the highlight stays
// until the column is redrawn, which is how ClearHighlight removes it.
void TNoteVariantStrategy::HighlightPitch(int column, int step)
{
    TCanvas& canvas = view->Canvas();
    const int x = StripXOnView(column);
    const int top = GetRowTop(step);
    Box(canvas, {x, top, x + STRIP_WIDTH, top + ROW_HEIGHT}, MARK_COLOR, HIGHLIGHT_COLOR);
    view->ShowArea({x, top, x + STRIP_WIDTH, top + ROW_HEIGHT});
}

void TNoteVariantStrategy::ClearHighlight(int column)
{
    view->DrawColumn(column);
}
