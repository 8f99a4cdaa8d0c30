#pragma once

#include "platform/gui/canvas.h"

// The mouse pointer of the screen: its position, moves, and confinement to a
// rectangle (right and bottom outside). Moves land inside the confinement,
// which is the whole screen when nothing confines the pointer.
class TPointerService
{
public:
    virtual ~TPointerService() = default;

    // The position, inside the confinement while there is one.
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
// another. The real one is made by the application object on the
// user-interface thread, and is used there only: a worker thread reaches it
// through its Synchronize.
TPointerService& GetPointerService();
// Installs a service for tests (not owned); null restores the real one.
void SetPointerServiceForTests(TPointerService* service);
