/*
 * Draws a motive in stages: the painter fills the shared notation bitmap, which holds one measure,
 * columns of it are copied to the scratch bitmap, chord boxes are added there, and DrawPicture
 * flushes the result. Other canvases use the same notation bitmap, so each paint binds the painter
 * to it again. Calls from the motive and the player lead to a repaint, to the chained listener, or
 * to virtual hooks whose bodies are empty here.
 */
#include "views/motivecanvas.h"

#include <QMouseEvent>
#include <algorithm>
#include <iterator>
#include <memory>

#include "model/notelist.h"
#include "playback/motiveplayer.h"
#include "views/buttons.h"
#include "views/glyphdrawing.h"

namespace {

// Returned by reference so that the callers can replace or reset the one bitmap; it is null until
// the first CreateSharedBuffer.
std::unique_ptr<TCustomBitmap>& NotationHolder()
{
    static std::unique_ptr<TCustomBitmap> notation;
    return notation;
}

} // namespace

TBaseMotiveCanvas::TBaseMotiveCanvas(QWidget* owner) : TCommonBufferedPanel(owner) {}

// measureWidth is initialised before the motive member, but it reads the parameter of that name,
// which is already valid.
TMotiveCanvas::TMotiveCanvas(QWidget* owner, TMotivePlayer* player, TMotive* motive)
    : TBaseMotiveCanvas(owner),
      motivePlayer(player),
      measureWidth(motive->measure.GetPixelWidth()),
      motive(motive)
{
    motive->listener = this;
    BindPainter();
    resize(GetCanvasWidth(), CANVAS_HEIGHT);
    if (player != nullptr)
        setCursor(Qt::PointingHandCursor);
}

TMotiveCanvas::~TMotiveCanvas() = default;

void TMotiveCanvas::ShowNoteStarted(int, int) {}

void TMotiveCanvas::ShowNoteStopped(int, int) {}

void TMotiveCanvas::TakeInsertPosition(int) {}

void TMotiveCanvas::PrepareForChange() {}

void TMotiveCanvas::NoteStarted(int motiveNumber, int noteIndex)
{
    ShowNoteStarted(motiveNumber, noteIndex);
}

void TMotiveCanvas::NoteStopped(int motiveNumber, int noteIndex)
{
    ShowNoteStopped(motiveNumber, noteIndex);
}

void TMotiveCanvas::MotiveStarted()
{
    if (chainedListener != nullptr)
        chainedListener->MotiveStarted();
}

void TMotiveCanvas::MotiveFinished()
{
    if (chainedListener != nullptr)
        chainedListener->MotiveFinished();
}

void TMotiveCanvas::MotiveChanged()
{
    Paint();
}

void TMotiveCanvas::InsertPositionChanged(int ticks)
{
    TakeInsertPosition(ticks);
}

void TMotiveCanvas::MotiveAboutToChange()
{
    PrepareForChange();
}

void TMotiveCanvas::DrawPicture()
{
    PaintMotive(*motive);
    FlushBuffer();
}

void TMotiveCanvas::PaintMotive(const TMotive& shown)
{
    // A meter wider than the shared bitmaps were made for grows them rather
    // than drawing past their edges.
    BindPainter();
    ReserveScratch(std::max(GetCanvasWidth(), width()), CANVAS_HEIGHT);
    TCustomBitmap& scratch = SharedScratch();
    // The white area goes down first, because PaintNotes copies the notation over it.
    DrawRaisedBox(scratch, clWhite, GetCanvasWidth(), NOTATION_AREA_HEIGHT);
    PaintNotes(shown);
    PaintChords(shown);
}

void TMotiveCanvas::PaintNotes(const TMotive& shown)
{
    const int length = shown.measure.GetLength();
    const int start = std::max(motive->GetStartTime(), 0);
    const auto& notes = shown.notes;
    // A single measure needs no split: the whole notation goes to x 1, just inside the box's left
    // edge.
    if (shown.GetMeasureCount() == 1) {
        painter.DrawMotive(FindNoteFrom(notes, 0), FindNoteFrom(notes, length), shown.measure, 0, 0, length, shown);
        CopyNotationColumns(0, measureWidth, 1);
        return;
    }
    int splitX = 0;
    int widthAfter = 0;
    GetMeasureSplit(splitX, widthAfter);
    painter.DrawMotive(FindNoteFrom(notes, 0), FindNoteFrom(notes, length), shown.measure, 0, start, length, shown);
    // Both measures are drawn on the same notation bitmap, so these columns must be copied before
    // the next DrawMotive draws over them.
    CopyNotationColumns(splitX, measureWidth, 1);
    painter.DrawMotive(FindNoteFrom(notes, length), FindNoteFrom(notes, 2 * length), shown.measure, length, 0,
                       length + start, shown);
    // The second measure follows where the first part ended. The 18 extra columns continue past
    // the bar-line column.
    CopyNotationColumns(0, splitX + 18, widthAfter);
}

void TMotiveCanvas::CopyNotationColumns(int first, int end, int x)
{
    // An empty or reversed range leaves the scratch bitmap untouched.
    if (end <= first)
        return;
    TCanvas& scratch = ScratchCanvas();
    // The canvas is shared and keeps its copy mode between users, so the mode is set here instead
    // of assumed.
    scratch.copyMode = SRCCOPY;
    scratch.CopyRect({x, 1, x + end - first, NOTATION_HEIGHT + 1}, SharedNotation()->Canvas(),
                     {first, 0, end, NOTATION_HEIGHT});
}

void TMotiveCanvas::PaintChords(const TMotive& shown)
{
    TCanvas& scratch = ScratchCanvas();
    scratch.pen.color = FACE_COLOR;
    scratch.brush.color = FACE_COLOR;
    scratch.brush.style = bsSolid;
    // The strip is cleared over the full scratch width even when there are no chords, or boxes
    // from an earlier picture would stay visible.
    scratch.Rectangle(0, NOTATION_AREA_HEIGHT, scratch.Width(), CANVAS_HEIGHT);
    if (shown.chords.empty())
        return;
    DrawChordBox(shown.chords.front(), 0, CHORD_BOX_TOP);
    // Both conditions matter: a second chord in a one-measure motive gets no box, and two measures
    // with one chord show only the first.
    if (shown.GetMeasureCount() == 2 && shown.chords.size() >= 2) {
        int splitX = 0;
        int widthAfter = 0;
        GetMeasureSplit(splitX, widthAfter);
        DrawChordBox(*std::next(shown.chords.begin()), widthAfter, CHORD_BOX_TOP);
    }
}

void TMotiveCanvas::DrawChordBox(const TChord& chord, int x, int y)
{
    const int labelWidth = GetChordLabelWidth(chord);
    const int labelHeight = GetRectHeight(chord.degreeGlyph);
    TCanvas& scratch = ScratchCanvas();
    scratch.pen.color = clGray;
    scratch.brush.color = chord.color;
    scratch.brush.style = bsSolid;
    // A label 40 pixels wide at x 0 gets a box from 0 to 43, with its glyphs centred on 40 / 2 + 2
    // = 22.
    scratch.Rectangle(x, y, x + labelWidth + 3, y + labelHeight + 3);
    DrawGlyphPairCentered(scratch, *glyphs, chord.degreeGlyph, chord.figureGlyph, x + labelWidth / 2 + 2, y + 2);
}

void TMotiveCanvas::BindPainter()
{
    TCustomBitmap* notation = SharedNotation();
    // The bitmap is only widened here, never narrowed, since a canvas with a longer meter may be
    // using it too.
    if (notation->Width() < measureWidth)
        notation->SetSize(measureWidth, NOTATION_HEIGHT);
    // Bound anew on each call, because CreateSharedBuffer may have replaced the bitmap and the
    // painter would then hold a canvas that is gone.
    painter.Bind(&notation->Canvas(), measureWidth, NOTATION_HEIGHT);
}

void TMotiveCanvas::UpdateWidth()
{
    // The new width must be stored first, as both GetCanvasWidth and BindPainter read it.
    measureWidth = motive->measure.GetPixelWidth();
    resize(GetCanvasWidth(), height());
    BindPainter();
}

// The motive object stays the same and only its content changes, so other holders of the pointer
// see it too. measureWidth is not touched; a different meter also needs UpdateWidth.
void TMotiveCanvas::SetMotive(const TMotive& other)
{
    *motive = other;
    motive->NotifyChanged();
}

void TMotiveCanvas::GetMeasureSplit(int& splitX, int& widthAfter) const
{
    const int length = motive->measure.GetLength();
    // An upbeat from a file may be as long as the measure or longer; the
    // split then stays inside the measure.
    const int upbeat = std::clamp<int>(motive->upbeat, 0, length);
    // Whole steps of 30 ticks count, 23 pixels each. With length 480 and upbeat 120, 360 / 30 * 23
    // = 276; a measure width of 387 then leaves 387 - 276 + 1 = 112.
    splitX = (length - upbeat) / 30 * 23;
    widthAfter = measureWidth - splitX + 1;
}

void TMotiveCanvas::MarkNoteSounding(bool flag, int noteIndex)
{
    // std::next does no range check of its own, so the index has to be tested before the walk.
    if (noteIndex < 0 || noteIndex >= static_cast<int>(motive->notes.size()))
        return;
    std::next(motive->notes.begin(), noteIndex)->isHighlighted = flag;
}

void TMotiveCanvas::CreateSharedBuffer(const TMeasure& measure)
{
    NotationHolder() = std::make_unique<TCustomBitmap>(measure.GetPixelWidth(), NOTATION_HEIGHT, "TMotiveCanvas");
}

// Freeing is not final: the next SharedNotation call makes a new bitmap.
void TMotiveCanvas::FreeSharedBuffer()
{
    NotationHolder().reset();
}

TCustomBitmap* TMotiveCanvas::SharedNotation()
{
    // A canvas made before the main window made the bitmap (the instrument
    // editor's tests, the key box) gets one for the longest meter.
    if (!NotationHolder())
        CreateSharedBuffer(TMeasure(3, 120));
    return NotationHolder().get();
}

void TMotiveCanvas::mousePressEvent(QMouseEvent*)
{
    // The canvas passes itself as the listener, which brings the note and motive calls back to it.
    // Without a player a press does nothing.
    if (motivePlayer != nullptr)
        motivePlayer->PlayMotive(motive, this);
}
