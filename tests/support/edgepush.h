#pragma once

#include <functional>

#include "chooser/variantview.h"
#include "platform/gui/pointer.h"

// One push against the chooser's edge at the view x, at the height where the
// pointer is, as a held hand does it: first the move that the clip maker's
// own push-back produced is handed on, then the pointer moves to the x and
// that move is handed on. `forward` hands the pointer's place to the chooser.
inline void PushAgainstEdge(TVariantView& view, TPointerService& pointer, int viewX,
                            const std::function<void()>& forward)
{
    if (view.GetClipMaker().IsJustMoved())
        forward();
    const TPoint at = pointer.GetCursorPos();
    pointer.SetCursorPos(view.GetScreenOrigin().x + viewX, at.y);
    forward();
}

// Takes the step until the condition holds: the number of steps taken, or -1
// when it still does not hold after `most` of them.
template <typename Step, typename Condition>
int StepsUntil(Step step, Condition done, int most)
{
    for (int count = 1; count <= most; ++count) {
        step();
        if (done())
            return count;
    }
    return -1;
}
