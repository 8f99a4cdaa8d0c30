#pragma once

// The keys and mouse buttons held during a mouse event, as a set of bits.
using TShiftState = unsigned;
inline constexpr TShiftState ssShift = 1;
inline constexpr TShiftState ssAlt = 2;
inline constexpr TShiftState ssCtrl = 4;
inline constexpr TShiftState ssLeft = 8;
inline constexpr TShiftState ssRight = 16;
inline constexpr TShiftState ssMiddle = 32;

class QMouseEvent;

// The shift state of a mouse event: its keys, the buttons held and the
// button that changed.
TShiftState ShiftStateOf(const QMouseEvent& event);
