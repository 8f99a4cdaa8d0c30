#pragma once

#include <memory>

#include "platform/gui/canvas.h"

class QEvent;
class QObject;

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

// Where a pointer service asks the window system: each call may be a round
// trip to the display server.
class TPointerSource
{
public:
    virtual ~TPointerSource() = default;
    virtual TPoint Query() = 0;
    virtual void Warp(TPoint position) = 0;
    virtual TPoint ScreenSize() = 0;
};

// A pointer service that knows the position without asking the window
// system: from the mouse events Qt delivers (an application-wide event
// filter on the user-interface thread) and from the positions the program
// sets. It asks its source only when neither can know it (before the first
// event, and while the pointer is outside the program's windows) or while a
// confinement holds it, and then at most once per QUERY_INTERVAL; while
// confined, an event counts as an answer. Its guard against moves past the
// confinement that no event tells runs only while events cannot tell the
// position: outside the program's windows, and while one of its own moves
// awaits the window system's event.
class TTrackingPointerService : public TPointerService
{
public:
    static constexpr int QUERY_INTERVAL_MS = 8;

    // The source is not owned. Made on the user-interface thread.
    explicit TTrackingPointerService(TPointerSource& source);
    ~TTrackingPointerService() override;
    TTrackingPointerService(const TTrackingPointerService&) = delete;
    TTrackingPointerService& operator=(const TTrackingPointerService&) = delete;

protected:
    TPoint ReadPosition() override;
    void WritePosition(TPoint position) override;
    TPoint ScreenSize() override;
    void ConfinementChanged(bool active) override;

private:
    class TWatcher;
    friend class TWatcher;
    // False when the event should go on unchanged.
    bool Watch(QObject* receiver, QEvent* event);
    void Learn(TPoint position);
    void PullBack();
    // Runs the guard while a confinement is active and events cannot tell
    // the position; stops it otherwise.
    void UpdateGuard();

    TPointerSource& source;
    std::unique_ptr<TWatcher> watcher;
    TPoint known{0, 0};
    bool knowsPosition = false;
    // After a move of our own, the window system's events from before it
    // still come in: they do not overwrite the position until the move's
    // own event arrived or a short while passed.
    bool awaitingWarp = false;
    TPoint warpTarget{0, 0};
    long long warpTime = 0;
    // When the window system last told the position, by an answer or by an
    // event; 0 makes the next read ask.
    long long lastQuery = 0;
    bool confining = false;
};

// Told on the user-interface thread whenever the pointer may stand somewhere
// else than it stood: a move the service learns of (from an event or from the
// window system), one the program makes, a change of the confinement. Who
// waits for the pointer to move (the chooser's timer, slowed while nothing
// happens) needs no other sign. Observers are not owned.
class TPointerObserver
{
public:
    virtual void PointerMayHaveMoved() = 0;

protected:
    ~TPointerObserver() = default;
};

void AddPointerObserver(TPointerObserver* observer);
void RemovePointerObserver(TPointerObserver* observer);
// Tells every observer; for the services.
void NotifyPointerObservers();

// The service in use: the real pointer through Qt unless a test installed
// another. The real one is made by the application object on the
// user-interface thread, and is used there only: a worker thread reaches it
// through its Synchronize.
TPointerService& GetPointerService();
// Installs a service for tests (not owned); null restores the real one.
void SetPointerServiceForTests(TPointerService* service);
