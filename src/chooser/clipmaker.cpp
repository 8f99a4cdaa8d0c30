/*
 * Confines the pointer to one screen rectangle at a time and counts how hard it is pushed against
 * the edges. Clips are defined by id in a list; activating one copies it, and pushes, levels and
 * colours work on that copy, so the definition keeps its start levels. Each StepMouse reads the
 * pointer, lets PushAtEdge raise a level and set the pointer back or through, and drops the levels
 * once the pointer has left the edge. Listeners may change clips and listeners while they are
 * being told, so state is looked up again after such a call.
 */
#include "chooser/clipmaker.h"

#include <algorithm>

#include "platform/gui/pointer.h"
#include "views/glyphdrawing.h"

void TClipMaker::AddClip(int id, int left, int top, int right, int bottom, std::vector<TDirection> directions)
{
    // Removing first keeps ids unique. An active clip of the same id keeps its old bounds and
    // levels until ActivateClip takes over the new definition.
    RemoveClip(id);
    clips.push_back({id, left, top, right, bottom, std::move(directions)});
}

void TClipMaker::AddClip(int id, int left, int top, int right, int bottom, const TDirection& direction)
{
    AddClip(id, left, top, right, bottom, std::vector<TDirection>{direction});
}

void TClipMaker::AddClip(int id, int left, int top, int right, int bottom)
{
    AddClip(id, left, top, right, bottom, std::vector<TDirection>{});
}

void TClipMaker::RemoveClip(int id)
{
    std::erase_if(clips, [id](const TOneClip& clip) { return clip.id == id; });
}

bool TClipMaker::ActivateClip(int id)
{
    const auto clip = std::find_if(clips.begin(), clips.end(), [id](const TOneClip& one) { return one.id == id; });
    // The comparison includes the levels: an active clip raised from 100 to 120 differs from its
    // definition and is activated again at 100.
    if (clip == clips.end() || active == *clip)
        return false;
    GetPointerService().ClipCursor({clip->left, clip->top, clip->right, clip->bottom});
    active = *clip;
    return true;
}

void TClipMaker::ReleaseCursor()
{
    GetPointerService().ReleaseCursor();
}

TRect TClipMaker::GetActiveRect() const
{
    return {active.left, active.top, active.right, active.bottom};
}

void TClipMaker::AddListener(TClipMakerListener* listener)
{
    if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void TClipMaker::RemoveListener(TClipMakerListener* listener)
{
    std::erase(listeners, listener);
}

void TClipMaker::Reset()
{
    listeners.clear();
    // The other fields of the old clip stay behind, but HasActiveClip turns false and keeps the
    // push and level methods from using them.
    active.id = -1;
}

bool TClipMaker::StepMouse(bool& changed, bool narrowEdge)
{
    changed = false;
    if (!HasActiveClip())
        return false;
    const TPoint at = GetPointerService().GetCursorPos();
    if (justMoved) {
        // This position is the one the clip maker set itself.
        justMoved = false;
        // Remembering the position that was set lets the next step measure the user's movement
        // from there, and no push is counted for this one.
        lastX = at.x;
        lastY = at.y;
        return true;
    }
    bool moved = false;
    bool resetAllowed = true;
    const TRect rect = GetActiveRect();

    const int right = FindDirection(RIGHT_EDGE);
    if (right >= 0) {
        // The right side lies outside, so with right at 100 the last pixel is 99; a wide edge also
        // counts 98.
        if (at.x == rect.right - 1 || (!narrowEdge && at.x == rect.right - 2)) {
            PushAtEdge(right, at.x, at.y, at.x - 1, at.x + 2, rect, moved);
            changed = true;
        } else if (at.x == rect.right - 3 || (narrowEdge && at.x == rect.right - 2)) {
            // This is the pixel that a push from the edge's inner pixel is set back to. Falling
            // back here would lose the level between two pushes.
            resetAllowed = false;
        }
    }
    // A listener told above may have replaced the active clip.
    const int left = FindDirection(LEFT_EDGE);
    if (left >= 0) {
        if (at.x == rect.left || (!narrowEdge && at.x == rect.left + 1)) {
            PushAtEdge(left, at.x, at.y, at.x + 1, at.x - 2, rect, moved);
            changed = true;
        } else if (at.x == rect.left + 2 || (narrowEdge && at.x == rect.left + 1)) {
            resetAllowed = false;
        }
    }

    // Has to follow the pushes, which still compare with the position of the previous step.
    lastX = at.x;
    lastY = at.y;
    // After a push-back the level must stand. After a push-through it falls back here, unless a
    // listener has activated a clip with fresh levels.
    if (!justMoved && resetAllowed && ResetLevels()) {
        moved = true;
        changed = true;
    }
    return justMoved || moved;
}

void TClipMaker::PushAtEdge(int index, int x, int y, int backX, int throughX, TRect rect, bool& moved)
{
    TDirection& direction = active.directions[index];
    bool through = false;
    // A flagged edge on which y has changed gains no level, but the pointer is still set back
    // below.
    if (!(direction.flag && y != lastY)) {
        // With start level 155 and step 20 the fifth counted push reaches 255 and goes through.
        direction.level += direction.step;
        if (direction.level >= PUSH_THROUGH_LEVEL) {
            through = true;
            // The listeners may change the clips, so the direction is not
            // touched after this.
            NotifyPushThrough(active.id, direction.directionId, direction.flag);
        }
    }
    if (through) {
        // The listeners have been told by now, so they could activate a clip that contains the new
        // position before the pointer moves there.
        GetPointerService().SetCursorPos(throughX, y);
        moved = true;
    } else {
        GetPointerService().SetCursorPos(backX, JitterY(x, y, rect));
        justMoved = true;
    }
}

int TClipMaker::JitterY(int x, int y, TRect rect)
{
    // At the top row the pointer can move just down and at the bottom row just up; in between the
    // direction alternates from call to call.
    const int sign = y == rect.top ? 1 : y == rect.bottom - 1 ? -1 : jitterSign;
    int jittered = y + sign;
    jitterSign = -sign;
    if (x == lastX && jittered == lastY) {
        // The pointer would go back to where it was; it stays instead.
        jittered += jitterSign;
        jitterSign = -jitterSign;
    }
    return jittered;
}

void TClipMaker::NotifyPushThrough(int clipId, int directionId, bool flag)
{
    // A listener may remove listeners; those removed are not told any more.
    const std::vector<TClipMakerListener*> told = listeners;
    for (TClipMakerListener* listener : told) {
        // Checked before each call, so a listener removed by an earlier one is not touched even if
        // it no longer exists. Listeners added meanwhile wait for the next push.
        if (std::find(listeners.begin(), listeners.end(), listener) != listeners.end())
            listener->HandlePushThrough(clipId, directionId, flag);
    }
}

bool TClipMaker::PushThroughAt(int x)
{
    if (!HasActiveClip())
        return false;
    const TRect rect = GetActiveRect();
    bool told = false;
    const int right = FindDirection(RIGHT_EDGE);
    if (right >= 0 && x == rect.right - 1) {
        // Copied, since a listener may replace the active clip and its directions.
        const TDirection direction = active.directions[right];
        NotifyPushThrough(active.id, direction.directionId, direction.flag);
        told = true;
    }
    const int left = FindDirection(LEFT_EDGE);
    if (left >= 0 && x == rect.left) {
        const TDirection direction = active.directions[left];
        NotifyPushThrough(active.id, direction.directionId, direction.flag);
        told = true;
    }
    return told;
}

bool TClipMaker::ResetLevels()
{
    if (!HasActiveClip())
        return false;
    bool changed = false;
    for (TDirection& direction : active.directions) {
        // Keeps an earlier true, so the result tells whether any level had moved and the edges
        // need redrawing.
        changed = changed || direction.level != direction.startLevel;
        direction.level = direction.startLevel;
    }
    return changed;
}

void TClipMaker::Shift(int dx, int dy)
{
    if (dx == 0 && dy == 0)
        return;
    const auto move = [dx, dy](TOneClip& clip) {
        clip.left += dx;
        clip.right += dx;
        clip.top += dy;
        clip.bottom += dy;
    };
    for (TOneClip& clip : clips)
        move(clip);
    // The last position moves too, otherwise the window's movement would count as the pointer's in
    // the next step.
    lastX += dx;
    lastY += dy;
    if (!HasActiveClip())
        return;
    // The active clip is a copy of its definition, so the loop above has not moved it.
    move(active);
    GetPointerService().ClipCursor({active.left, active.top, active.right, active.bottom});
}

bool TClipMaker::ResetFlaggedLevels()
{
    if (!HasActiveClip())
        return false;
    bool changed = false;
    for (TDirection& direction : active.directions) {
        if (!direction.flag)
            continue;
        changed = changed || direction.level != direction.startLevel;
        direction.level = direction.startLevel;
    }
    return changed;
}

TColor TClipMaker::GetEdgeColor(int directionId) const
{
    const int index = FindDirection(directionId);
    if (index < 0)
        return clGray;
    // A push that went through may leave the level above white.
    return MakeGrey(std::clamp(active.directions[index].level, 0, PUSH_THROUGH_LEVEL));
}

TColor TClipMaker::GetEdgeColor() const
{
    if (!HasActiveClip() || active.directions.empty())
        return clGray;
    // Stands for the whole clip by its first direction; with two edges the order in AddClip
    // decides which level is shown.
    return GetEdgeColor(active.directions.front().directionId);
}

int TClipMaker::GetPushPercent(int directionId) const
{
    const int index = FindDirection(directionId);
    if (index < 0)
        return 0;
    const TDirection& direction = active.directions[index];
    // Also keeps span from being zero, as a start level of 255 would make it.
    if (direction.startLevel >= PUSH_THROUGH_LEVEL || direction.level >= PUSH_THROUGH_LEVEL)
        return 0;
    const float span = static_cast<float>(PUSH_THROUGH_LEVEL - direction.startLevel) * 0.01f;
    // From start level 55 the span is 2, so level 155 gives 100 / 2 = 50 percent; fractions are
    // cut off.
    return static_cast<int>(static_cast<float>(PUSH_THROUGH_LEVEL - direction.level) / span);
}

int TClipMaker::FindDirection(int directionId) const
{
    if (!HasActiveClip())
        return -1;
    for (std::size_t i = 0; i < active.directions.size(); ++i) {
        if (active.directions[i].directionId == directionId)
            return static_cast<int>(i);
    }
    return -1;
}
