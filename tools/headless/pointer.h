#pragma once

#include <vector>

#include "platform/gui/pointer.h"

// A pointer of its own on a screen of a given size, for the program run
// headless by the build's producers and by the tests.
class THeadlessPointer : public TPointerService
{
public:
    explicit THeadlessPointer(TPoint screenSize = {1280, 1024}) : screen(screenSize) {}
    // Where the pointer was set, clamped, in order.
    const std::vector<TPoint>& Moves() const { return moves; }
    // The user's hand moves the mouse: the pointer goes there even past the
    // confinement, as a real one does until it is pulled back.
    void MoveByHand(TPoint where) { position = where; }

protected:
    TPoint ReadPosition() override { return position; }
    void WritePosition(TPoint where) override
    {
        position = where;
        moves.push_back(where);
    }
    TPoint ScreenSize() override { return screen; }

private:
    TPoint screen;
    TPoint position;
    std::vector<TPoint> moves;
};
