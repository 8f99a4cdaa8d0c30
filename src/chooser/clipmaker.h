#pragma once

#include <optional>
#include <vector>

#include "platform/gui/canvas.h"

// A hit rectangle of a drawn column or menu: left and top inside, right and
// bottom outside. The default one (all zero) contains nothing.
struct TRectWithCheck
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool Contains(int x, int y) const { return left <= x && x < right && top <= y && y < bottom; }
};

// Told when a push against an edge of the active clip goes through. Listeners
// are never deleted through this interface.
class TClipMakerListener
{
public:
    virtual void HandlePushThrough(int clipId, int directionId, bool flag) = 0;

protected:
    ~TClipMakerListener() = default;
};

// Keeps the mouse pointer inside one of a set of named screen rectangles and
// turns pushes against their edges into commands: each counted step at a
// pushable edge raises the edge's level, the pointer is set back with a
// one-pixel tremble, and at 255 the pointer passes through and the listeners
// are told.
class TClipMaker
{
public:
    // Direction ids: the right and the left edge of a clip.
    static constexpr int RIGHT_EDGE = 0;
    static constexpr int LEFT_EDGE = 1;
    // The level at which a push goes through.
    static constexpr int PUSH_THROUGH_LEVEL = 255;

    struct TDirection
    {
        TDirection() = default;
        TDirection(int directionId, int startLevel, int step, bool flag = false)
            : directionId(directionId),
              startLevel(startLevel),
              level(startLevel),
              step(step),
              flag(flag)
        {}

        int directionId = RIGHT_EDGE;
        int startLevel = 0;
        int level = 0;
        int step = 0;
        // The caller's marker; a flagged edge counts no step in which the
        // pointer slid along it, and ResetFlaggedLevels resets only these.
        bool flag = false;

        bool operator==(const TDirection&) const = default;
    };

    // A named rectangle in screen coordinates, right and bottom outside.
    struct TOneClip
    {
        int id = -1;
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
        std::vector<TDirection> directions;

        bool operator==(const TOneClip&) const = default;
    };

    // Each form replaces a clip of the same id; none activates it.
    void AddClip(int id, int left, int top, int right, int bottom, std::vector<TDirection> directions);
    void AddClip(int id, int left, int top, int right, int bottom, const TDirection& direction);
    void AddClip(int id, int left, int top, int right, int bottom);
    void RemoveClip(int id);
    // Confines the pointer to the defined clip and starts its levels afresh.
    // False when the clip is not defined or is already active unchanged.
    bool ActivateClip(int id);
    // Frees the pointer entirely.
    static void ReleaseCursor();
    TRect GetActiveRect() const;
    // The id of the active clip; -1 when none is active.
    int GetActiveClipId() const { return active.id; }
    // True when the pointer's last move was the clip maker's own push-back.
    bool IsJustMoved() const { return justMoved; }

    void AddListener(TClipMakerListener* listener);
    void RemoveListener(TClipMakerListener* listener);
    // Forgets every listener and the active clip; the pointer stays confined
    // until ReleaseCursor or the next activation.
    void Reset();

    // One push step at the pointer's position. Returns true when the pointer
    // was moved by the clip maker (now or at the previous step), a push went
    // through or levels fell back; changed tells whether the edges need
    // redrawing. Without an active clip it does nothing.
    bool StepMouse(bool& changed, bool narrowEdge);
    // The push of the demonstrations: tells the listeners at once when x lies
    // on a pushable edge; levels and pointer stay.
    bool PushThroughAt(int x);
    bool ResetLevels();
    bool ResetFlaggedLevels();
    // Every clip moves with the window it was measured on: the defined ones
    // and the active one, whose confinement follows at once; levels stay.
    void Shift(int dx, int dy);

    // The grey of the edge's level; mid grey when the active clip has no
    // such edge.
    TColor GetEdgeColor(int directionId) const;
    TColor GetEdgeColor() const;
    // The push still needed in percent: 100 at the start level, 0 at 255.
    int GetPushPercent(int directionId) const;

private:
    bool HasActiveClip() const { return active.id >= 0; }
    // Index of the first direction with the id in the active clip, -1 for none.
    int FindDirection(int directionId) const;
    // Raises the level of the direction at the edge and moves the pointer
    // back or through; sets justMoved or moved accordingly.
    void PushAtEdge(int index, int x, int y, int backX, int throughX, TRect rect, bool& moved);
    int JitterY(int x, int y, TRect rect);
    void NotifyPushThrough(int clipId, int directionId, bool flag);

    std::vector<TOneClip> clips;
    TOneClip active;
    std::vector<TClipMakerListener*> listeners;
    int lastX = 0;
    int lastY = 0;
    int jitterSign = 1;
    bool justMoved = false;
};
