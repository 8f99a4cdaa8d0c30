#pragma once

#include <vector>

#include "platform/gui/canvas.h"

// The mouse pointer of the screen: its position, moves, and confinement to a
// rectangle (right and bottom outside). Moves land inside the confinement,
// which is the whole screen when nothing confines the pointer.
class TPointerService
{
public:
    virtual ~TPointerService() = default;

    TPoint GetCursorPos();
    // Moves the pointer, clamped into the confinement.
    void SetCursorPos(int x, int y);
    // Confines the pointer to the part of the rectangle on the screen and
    // brings it inside; an empty part releases it.
    void ClipCursor(const TRect& rect);
    void ReleaseCursor();
    // The confinement, the whole screen when released.
    TRect GetClipCursor();
    TPoint GetScreenSize();

protected:
    virtual TPoint ReadPosition() = 0;
    virtual void WritePosition(TPoint position) = 0;
    virtual TPoint ScreenSize() = 0;
    // Told when the confinement changes; true while one is active.
    virtual void ConfinementChanged(bool active);
    TPoint Clamp(TPoint position);

private:
    bool confined = false;
    TRect clip;
};

// The service in use: the real pointer through Qt unless a test installed
// another.
TPointerService& GetPointerService();
// Installs a service for tests (not owned); null restores the real one.
void SetPointerServiceForTests(TPointerService* service);

// A pointer of its own on a screen of a given size, for tests.
class TFakePointerService : public TPointerService
{
public:
    explicit TFakePointerService(TPoint screenSize = {1280, 1024});
    // Where the pointer was set, clamped, in order.
    const std::vector<TPoint>& Moves() const { return moves; }
    // Puts the pointer somewhere as the user's hand would, ignoring the
    // confinement.
    void PlaceByHand(TPoint where) { position = where; }

protected:
    TPoint ReadPosition() override { return position; }
    void WritePosition(TPoint position) override;
    TPoint ScreenSize() override { return screen; }

private:
    TPoint screen;
    TPoint position;
    std::vector<TPoint> moves;
};
