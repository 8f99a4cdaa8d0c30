/*
 * Builds the cell that shows one motive, with its play bar, selection bar, drag handle and canvas,
 * and turns presses into playing or selecting. The bars keep only their own look and report
 * presses to TUMotiveSet, which starts the player or switches the selection and tells its own
 * listener. Playback state takes a longer way back: MotiveStarted and MotiveFinished only post a
 * message with the canvas number, and the light changes when ShowPlaybackStarted or
 * ShowPlaybackStopped is called. Each picture is drawn on a scratch canvas that must be reserved
 * first and flushed last.
 */
#include "views/periodcell.h"

#include <QMouseEvent>

#include "model/composition.h"
#include "playback/motiveplayer.h"
#include "services/panelmessages.h"
#include "views/buttons.h"
#include "views/cursors.h"
#include "views/glyphdrawing.h"

namespace {

constexpr TColor LIT_COLOR = 0xEEC580;
constexpr TColor SELECTED_COLOR = 0xFFA0C0;
constexpr TColor MARK_COLOR = 0xB1B1B1;
constexpr std::array<TColor, 3> LEVEL_COLORS{0x9393FD, 0x9DE4F7, 0x96F5DE};

// Right and bottom are the lines' own coordinates, not one past them: an inset of one pixel in a
// width of 100 passes 1 and 98.
void FrameLine(TCanvas& canvas, int left, int top, int right, int bottom)
{
    canvas.MoveTo(left, top);
    canvas.LineTo(right, top);
    canvas.LineTo(right, bottom);
    canvas.LineTo(left, bottom);
    canvas.LineTo(left, top);
}

} // namespace

TPlayPanel::TPlayPanel(QWidget* owner) : TCommonBufferedPanel(owner)
{
    setCursor(GetProgramCursor(CURSOR_PLAY));
}

void TPlayPanel::SetHighlighted(bool value)
{
    if (value == highlighted)
        return;
    highlighted = value;
    Paint();
}

void TPlayPanel::HandleMouseDown()
{
    // DrawPicture reads this flag, so it is set before Paint; the listener is told last.
    down = true;
    Paint();
    NotifyPressed();
}

void TPlayPanel::HandleMouseUp()
{
    // A bar that is still highlighted stays lit after the release, since DrawPicture tests both
    // flags.
    down = false;
    Paint();
}

void TPlayPanel::NotifyPressed()
{
    if (listener != nullptr)
        listener->HandleButtonPress(this);
}

void TPlayPanel::mousePressEvent(QMouseEvent*)
{
    HandleMouseDown();
}

void TPlayPanel::mouseReleaseEvent(QMouseEvent*)
{
    HandleMouseUp();
}

void TPlayPanel::DrawPicture()
{
    const int w = width();
    const int h = height();
    ReserveScratch(w, h);
    TCanvas& canvas = ScratchCanvas();
    // The unlit glyph's width centres both glyphs, so the picture starts at the same x in either
    // state.
    const int x = (w - GetRectWidth(GLYPH_PLAY_PANEL[0])) / 2;
    if (down || highlighted) {
        canvas.brush.color = LIT_COLOR;
        canvas.pen.color = LIT_COLOR;
        canvas.Rectangle(0, 0, w, h);
        canvas.pen.color = clWhite;
        // At a height of 28 the white frame runs from row 2 to row 25, clear of the gray lines on
        // rows 0 and 27.
        FrameLine(canvas, 1, 2, w - 2, h - 3);
        DrawGlyph(x, 4, GLYPH_PLAY_PANEL[1]);
    } else {
        canvas.brush.color = TUMotiveSet::FACE_COLOR;
        canvas.pen.color = TUMotiveSet::FACE_COLOR;
        canvas.Rectangle(0, 0, w, h);
        DrawGlyph(x, 4, GLYPH_PLAY_PANEL[0]);
    }
    // The edge lines come after the fill, which covers the whole bar and would hide them.
    canvas.pen.color = clGray;
    canvas.MoveTo(0, 0);
    canvas.LineTo(w, 0);
    canvas.MoveTo(0, h - 1);
    canvas.LineTo(w, h - 1);
    FlushBuffer();
}

TSelectionPanel::TSelectionPanel(QWidget* owner) : TCommonBufferedPanel(owner)
{
    setCursor(GetProgramCursor(CURSOR_MSELECT));
}

void TSelectionPanel::SetSelected(bool value)
{
    if (value == selected)
        return;
    selected = value;
    Paint();
}

void TSelectionPanel::NotifyPressed()
{
    if (listener != nullptr)
        listener->HandleButtonPress(this);
}

void TSelectionPanel::mousePressEvent(QMouseEvent*)
{
    HandleMouseDown();
}

void TSelectionPanel::DrawPicture()
{
    const int w = width();
    const int h = height();
    ReserveScratch(w, h);
    TCanvas& canvas = ScratchCanvas();
    const TColor fill = selected ? SELECTED_COLOR : TUMotiveSet::FACE_COLOR;
    canvas.brush.color = fill;
    canvas.pen.color = fill;
    canvas.Rectangle(0, 0, w, h);
    if (selected) {
        canvas.pen.color = clWhite;
        FrameLine(canvas, 1, 1, w - 2, h - 2);
    }
    canvas.pen.color = selected ? clWhite : MARK_COLOR;
    // Integer division centres the mark: at a height of 21, y0 is (21 - 8) / 2 = 6 and the lower
    // line is at 14.
    const int x0 = (w - MARK_WIDTH) / 2;
    const int y0 = (h - MARK_HEIGHT) / 2;
    FrameLine(canvas, x0, y0, x0 + MARK_WIDTH, y0 + MARK_HEIGHT);
    FlushBuffer();
}

// A level outside the colour table becomes 0, so a level of 3 draws as 0 and DrawPicture can index
// without a check.
TColoredBox::TColoredBox(QWidget* owner, std::uint8_t mark, std::uint8_t level)
    : TCommonBufferedPanel(owner),
      level(level < LEVEL_COLORS.size() ? level : 0),
      mark(mark)
{}

void TColoredBox::DrawPicture()
{
    ReserveScratch(width(), height());
    DrawRaisedBox(SharedScratch(), LEVEL_COLORS[level], width(), height());
    DrawGlyph(2, 2, GLYPH_LEVEL_BOXES[level]);
    FlushBuffer();
}

// The canvas must exist before the drag handle, which takes it, and LayOut comes last because it
// places all four children.
TUMotiveSet::TUMotiveSet(QWidget* owner, TBaseService* service, TMotive* motive) : QWidget(owner), service(service)
{
    playPanel = new TPlayPanel(this);
    selectionPanel = new TSelectionPanel(this);
    selectionPanel->SetListener(this);
    canvas = new TUMotiveCanvas(this, service, motive);
    canvas->chainedListener = this;
    canvas->AddListener(this);
    dragHandle = new TDragged(this, canvas);
    playPanel->SetListener(this);
    LayOut();
}

// This body runs before QWidget's destructor deletes the children, so the canvas still exists
// while the player lets go of it.
TUMotiveSet::~TUMotiveSet()
{
    // The player may still hold the canvas as the listener of queued notes.
    if (service != nullptr && service->GetMotivePlayer() != nullptr)
        service->GetMotivePlayer()->DetachListenersAndStop();
}

// The new motive may need another canvas width, hence the second LayOut. That places the children
// only: the owner must resize the cell from GetCellWidth afterwards.
void TUMotiveSet::ShowMotive(TMotive* motive)
{
    playPanel->SetHighlighted(false);
    selectionPanel->SetSelected(false);
    canvas->ShowMotive(motive);
    LayOut();
}

int TUMotiveSet::GetCellWidth() const
{
    return TDragged::GetHandleWidth() + canvas->GetCanvasWidth();
}

int TUMotiveSet::GetCellHeight()
{
    return TMotiveCanvas::GetCanvasHeight() + TPlayPanel::HEIGHT + TSelectionPanel::HEIGHT;
}

TMotive* TUMotiveSet::GetMotive() const
{
    return canvas->motive;
}

// The bars take rows 0 to 27 and 28 to 48; the handle and the canvas stand side by side from row
// 49.
void TUMotiveSet::LayOut()
{
    const int handle = TDragged::GetHandleWidth();
    const int w = GetCellWidth();
    const int h = TMotiveCanvas::GetCanvasHeight();
    const int top = TPlayPanel::HEIGHT + TSelectionPanel::HEIGHT;
    playPanel->setGeometry(0, 0, w, TPlayPanel::HEIGHT);
    selectionPanel->setGeometry(0, TPlayPanel::HEIGHT, w, TSelectionPanel::HEIGHT);
    dragHandle->setGeometry(0, top, handle, h - 27);
    canvas->setGeometry(handle, top, canvas->GetCanvasWidth(), h);
}

// Tells no listener, so the strip can clear other cells without getting a selection report back.
void TUMotiveSet::SetSelected(bool selected)
{
    selectionPanel->SetSelected(selected);
}

void TUMotiveSet::HandleButtonPress(QWidget* sender)
{
    if (sender == nullptr)
        return;
    // The canvas goes along as the playback listener; without a player the press does nothing.
    if (sender == playPanel) {
        if (TMotivePlayer* player = service->GetMotivePlayer())
            player->PlayMotive(canvas->motive, canvas);
    } else if (sender == selectionPanel) {
        // The bar never changes its own state on a press, so it still holds the old one here and
        // the press toggles it.
        if (selectionPanel->IsSelected()) {
            selectionPanel->SetSelected(false);
            NotifySelected(nullptr);
        } else {
            selectionPanel->SetSelected(true);
            NotifySelected(this);
        }
    }
}

// A null cell is a message in its own right: it reports that the selection was cleared.
void TUMotiveSet::NotifySelected(TUMotiveSet* cell)
{
    if (buttonListener != nullptr)
        buttonListener->HandleButtonPress(cell);
}

void TUMotiveSet::NoteStarted(int, int) {}

void TUMotiveSet::NoteStopped(int, int) {}

void TUMotiveSet::MotiveStarted()
{
    PostPlaybackMessage(true);
}

void TUMotiveSet::MotiveFinished()
{
    PostPlaybackMessage(false);
}

void TUMotiveSet::PostPlaybackMessage(bool started)
{
    // Number 255 and above belong to other canvases.
    if (canvas->canvasNumber > LAST_CELL_NUMBER)
        return;
    // The number is all that identifies the cell in the message, so it must be unique among the
    // shown canvases.
    PostPanelMessage(service->GetPostMessagePanel(), PANEL_MESSAGE_PLAY_STATE, started ? PANEL_STARTED : PANEL_STOPPED,
                     canvas->canvasNumber);
}

void TUMotiveSet::ShowPlaybackStarted()
{
    // The light comes on in any case, but the strip is asked to bring the cell into view only
    // while no floating form is visible.
    playPanel->SetHighlighted(true);
    if (motiveListener != nullptr && !service->IsFloatingFormVisible())
        motiveListener->HandleCellPlaybackStarted(this);
}

void TUMotiveSet::ShowPlaybackStopped()
{
    playPanel->SetHighlighted(false);
}

void TUMotiveSet::HandleChordsChanged(TUMotiveCanvas*) {}

void TUMotiveSet::HandleEditStarting(TUMotiveCanvas*)
{
    // Sets the selection instead of toggling it, so editing a cell that is already selected keeps
    // it selected.
    selectionPanel->SetSelected(true);
    NotifySelected(this);
}

void TUMotiveSet::HandleMotiveChanged(TUMotiveCanvas*)
{
    if (service == nullptr)
        return;
    if (TPeriodData* period = service->GetPeriodData())
        period->NotifyContentChanged();
}

void TUMotiveSet::HandleInsertPositionMoved(TUMotiveCanvas* moved)
{
    // The canvas is passed on so that the strip can spare it when it clears the others.
    if (motiveListener != nullptr)
        motiveListener->HandleInsertPositionMoved(moved);
}
