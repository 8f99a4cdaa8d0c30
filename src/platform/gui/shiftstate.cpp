/*
 * Packs a mouse event's modifier keys and buttons into one set of bits, each tested on its own.
 */
#include "platform/gui/shiftstate.h"

#include <QMouseEvent>

TShiftState ShiftStateOf(const QMouseEvent& event)
{
    // A release event's buttons() lacks the released button, so button() is added: a plain left
    // release still gives 8.
    const Qt::MouseButtons buttons = event.buttons() | event.button();
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    TShiftState shift = 0;
    if (modifiers & Qt::ShiftModifier)
        shift |= ssShift;
    if (modifiers & Qt::AltModifier)
        shift |= ssAlt;
    if (modifiers & Qt::ControlModifier)
        shift |= ssCtrl;
    if (buttons & Qt::LeftButton)
        shift |= ssLeft;
    if (buttons & Qt::RightButton)
        shift |= ssRight;
    if (buttons & Qt::MiddleButton)
        shift |= ssMiddle;
    return shift;
}
