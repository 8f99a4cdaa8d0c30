/*
 * Paints bevelled and flat buttons and the motive drag handle, and turns mouse events into state
 * changes and listener calls. The buttons' Qt event overrides only forward to the Handle methods,
 * which change the flags, repaint and then tell any listener. The bevelled kinds share
 * DrawButtonFace, while the widgets draw into the shared scratch bitmap and finish with
 * FlushBuffer. Hovering over a flat button also clears its siblings through their group. A drag
 * handle passes pointer positions to TDragManager, and GetDraggedMotive finds the motive behind a
 * drag source.
 */
#include "views/buttons.h"

#include <QMouseEvent>

#include "services/services.h"
#include "views/glyphdrawing.h"
#include "views/umotivecanvas.h"

namespace {

bool RightOrMiddleHeld(Qt::MouseButtons buttons)
{
    return (buttons & (Qt::RightButton | Qt::MiddleButton)) != 0;
}

} // namespace

void DrawButtonFace(TBitmap& bitmap, const QRect& area, const TGlyphRect& glyph, bool down, std::uint8_t drawMode,
                    TColor lightColour, TColor darkColour)
{
    const int x = area.x();
    const int y = area.y();
    // Centres the glyph: in an area 20 wide, a GetRectWidth of 11 gives (20 - 10) / 2 = 5 pixels
    // from the left edge, or 6 when the button is down.
    int glyphX = x + (area.width() - (GetRectWidth(glyph) - 1)) / 2;
    int glyphY = y + (area.height() - (GetRectHeight(glyph) - 1)) / 2;
    if (down) {
        // The edge colours are passed in swapped order, which turns the raised bevel into a sunken
        // one.
        DrawBevelBoxOnBitmap(bitmap, FACE_COLOR, darkColour, lightColour, x, y, area.width(), area.height());
        ++glyphX;
        ++glyphY;
    } else {
        DrawBevelBoxOnBitmap(bitmap, FACE_COLOR, lightColour, darkColour, x, y, area.width(), area.height());
    }
    if (drawMode == 0)
        PaintGlyph(bitmap.Canvas(), *GetGlyphsBitmap(), glyph, glyphX, glyphY);
    else if (drawMode == 1)
        PaintGlyphMasked(bitmap.Canvas(), *GetGlyphsBitmap(), glyph, glyphX, glyphY);
}

TRealButton::TRealButton(QWidget* owner, const TGlyphRect& glyph, std::uint8_t drawMode, bool sticky)
    : TRealButton(owner, glyph, glyph, drawMode, sticky)
{}

TRealButton::TRealButton(QWidget* owner, const TGlyphRect& glyph, const TGlyphRect& disabledGlyph,
                         std::uint8_t drawMode, bool sticky)
    : TCommonBufferedPanel(owner),
      glyph(glyph),
      disabledGlyph(disabledGlyph),
      sticky(sticky),
      drawMode(drawMode)
{}

void TRealButton::DrawPicture()
{
    DrawTo(SharedScratch(), 0, 0);
    FlushBuffer();
}

// The size comes from the widget and only the corner from the caller; DrawPicture passes (0, 0)
// because FlushBuffer copies from there.
void TRealButton::DrawTo(TBitmap& bitmap, int x, int y)
{
    DrawButtonFace(bitmap, QRect(x, y, width(), height()), isEnabled() ? glyph : disabledGlyph, down, drawMode,
                   lightColour, darkColour);
}

// The listener is not told, so an owner can raise a sticky button without triggering its action
// again.
void TRealButton::SetDown(bool flag)
{
    down = flag;
    if (parentWidget() != nullptr)
        Paint();
}

void TRealButton::mousePressEvent(QMouseEvent*)
{
    HandleMouseDown();
}

void TRealButton::mouseReleaseEvent(QMouseEvent*)
{
    HandleMouseUp();
}

void TRealButton::HandleMouseDown()
{
    down = true;
    Paint();
}

void TRealButton::HandleMouseUp()
{
    if (!sticky)
        down = false;
    Paint();
    // Called last, once state and picture are settled: the listener finds a sticky button down and
    // an ordinary one up.
    if (listener != nullptr)
        listener->HandleButtonPress(this);
}

TDrawnButton::TDrawnButton(const QRect& area, const TGlyphRect& glyph, const TGlyphRect& disabledGlyph,
                           TColor lightColour)
    : area(area),
      glyph(glyph),
      disabledGlyph(disabledGlyph),
      lightColour(lightColour)
{}

void TDrawnButton::DrawTo(TBitmap& bitmap) const
{
    DrawButtonFace(bitmap, area, enabled ? glyph : disabledGlyph, down, 0, lightColour, clGray);
}

TFlatButton::TFlatButton(QWidget* owner, const TGlyphRect& glyph) : TFlatButton(owner, glyph, glyph, TSecondGlyph::DOWN)
{}

TFlatButton::TFlatButton(QWidget* owner, const TGlyphRect& glyph, const TGlyphRect& second, TSecondGlyph kind)
    : TCommonBufferedPanel(owner),
      normalGlyph(glyph),
      disabledGlyph(kind == TSecondGlyph::DISABLED ? second : glyph),
      downGlyph(kind == TSecondGlyph::DOWN ? second : glyph)
{
    // Without tracking, Qt sends move events only while a mouse button is held, and the hover look
    // would not appear.
    setMouseTracking(true);
}

void TFlatButton::DrawPicture()
{
    int glyphX = (width() - GetRectWidth(normalGlyph)) / 2 + 1;
    int glyphY = (height() - GetRectHeight(normalGlyph)) / 2 + 1;
    const bool enabled = isEnabled();
    // A disabled button stays flat whatever its flags say, and pressed wins over hovered.
    if (pressed && enabled) {
        DrawSunkenBox(SharedScratch(), FACE_COLOR, width(), height());
        ++glyphX;
        ++glyphY;
    } else if (hovered && enabled) {
        DrawRaisedBox(SharedScratch(), FACE_COLOR, width(), height());
    } else {
        TCanvas& canvas = ScratchCanvas();
        canvas.brush.color = FACE_COLOR;
        canvas.brush.style = bsSolid;
        canvas.FillRect({0, 0, width(), height()});
    }
    // Being latched changes only the glyph; the box still follows pressed and hovered.
    const TGlyphRect& shown = !enabled ? disabledGlyph : (pressed || latched) ? downGlyph : normalGlyph;
    DrawGlyph(glyphX, glyphY, shown);
    FlushBuffer();
}

void TFlatButton::SetGroup(TFlatGroup* newGroup)
{
    // The group is used at once, so it must not be null. It keeps a plain pointer to the button
    // and has no way to remove it.
    group = newGroup;
    group->Add(this);
}

void TFlatButton::ClearHover()
{
    hovered = false;
    Paint();
}

void TFlatButton::SetChecked(bool flag)
{
    // The mouse handlers leave this flag alone, so a listener that wants a toggle has to set it
    // itself.
    latched = flag;
    Paint();
}

void TFlatButton::SetGlyph(const TGlyphRect& glyph)
{
    // All three looks are replaced, so a second glyph given at construction is lost.
    normalGlyph = glyph;
    disabledGlyph = glyph;
    downGlyph = glyph;
    Paint();
}

void TFlatButton::HandleMouseMove()
{
    // Further moves over a hovered button stop here, which spares a repaint of the whole group for
    // each mouse event.
    if (hovered)
        return;
    hovered = true;
    Paint();
    if (group != nullptr)
        group->ClearOtherHovers(this);
}

void TFlatButton::HandleMouseDown(Qt::MouseButtons buttons)
{
    // On a press Qt already counts the new button among those held, so a right or middle press is
    // dropped here too.
    if (RightOrMiddleHeld(buttons))
        return;
    pressed = true;
    Paint();
    if (downListener != nullptr)
        downListener->HandleButtonPress(this);
}

void TFlatButton::HandleMouseUp(Qt::MouseButtons buttons)
{
    if (RightOrMiddleHeld(buttons))
        return;
    pressed = false;
    Paint();
    if (upListener != nullptr)
        upListener->HandleButtonPress(this);
}

void TFlatButton::mouseMoveEvent(QMouseEvent*)
{
    HandleMouseMove();
}

void TFlatButton::mousePressEvent(QMouseEvent* event)
{
    HandleMouseDown(event->buttons());
}

void TFlatButton::mouseReleaseEvent(QMouseEvent* event)
{
    HandleMouseUp(event->buttons());
}

TFlatButtonWithID::TFlatButtonWithID(QWidget* owner, int id, const TGlyphRect& glyph)
    : TFlatButton(owner, glyph),
      id(id)
{}

TFlatButtonWithID::TFlatButtonWithID(QWidget* owner, int id, const TGlyphRect& glyph, const TGlyphRect& second,
                                     TSecondGlyph kind)
    : TFlatButton(owner, glyph, second, kind),
      id(id)
{}

void TFlatGroup::ClearOtherHovers(TFlatButton* button)
{
    for (TFlatButton* other : buttons) {
        if (other != button)
            other->ClearHover();
    }
}

TDragged::TDragged(QWidget* owner, TUMotiveCanvas* canvas) : TCommonBufferedPanel(owner), canvas(canvas) {}

void TDragged::DrawPicture()
{
    DrawRaisedBox(SharedScratch(), FACE_COLOR, width(), height());
    TCanvas& scratch = ScratchCanvas();
    // Centres a grip 3 pixels wide and 11 high: a handle 11 wide and 31 high gives a = 4 and b =
    // 10.
    const int a = (width() - 3) / 2;
    const int b = (height() - 11) / 2;
    scratch.pen.color = clWhite;
    scratch.MoveTo(a + 1, b);
    scratch.LineTo(a, b);
    scratch.LineTo(a, b + 10);
    scratch.pen.color = clGray;
    scratch.MoveTo(a + 1, b + 10);
    scratch.LineTo(a + 2, b + 10);
    scratch.LineTo(a + 2, b);
    FlushBuffer();
}

bool TDragged::DragOver(QWidget* source, QPoint)
{
    return source == this;
}

// The handle accepts itself in DragOver, but a drop there leaves the motive as it is.
void TDragged::DragDrop(QWidget*, QPoint) {}

void TDragged::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        TDragManager::BeginDrag(this);
}

void TDragged::mouseMoveEvent(QMouseEvent* event)
{
    // Qt keeps sending moves to the widget that was pressed, even outside it, so the handle passes
    // them on in screen coordinates.
    TDragManager::DragMove(event->globalPosition().toPoint());
}

void TDragged::mouseReleaseEvent(QMouseEvent* event)
{
    TDragManager::Drop(event->globalPosition().toPoint());
}

TMotive* GetDraggedMotive(QWidget* source)
{
    // The cast gives null both for a null source and for another kind of widget, so one test
    // covers both.
    auto* handle = dynamic_cast<TDragged*>(source);
    if (handle == nullptr || handle->canvas == nullptr)
        return nullptr;
    return handle->canvas->motive;
}
