#pragma once

#include "chooser/clipmaker.h"
#include "services/services.h"

// One column of the variant view: offers the candidates for one position of
// the model, draws them, follows the pointer and the pushes against its clip
// edges, and moves the model on when the pointer leaves the column. Column
// arguments are 0 (left) or 1 (right); coordinates are view coordinates
// unless noted. Every operation runs on the user-interface thread.
class TVariantStrategy : public TClipMakerListener
{
public:
    // A column's size, and the melody steps its rows cover.
    static constexpr int COLUMN_WIDTH = 240;
    static constexpr int COLUMN_HEIGHT = 450;
    static constexpr int LOWEST_STEP = 13;
    static constexpr int HIGHEST_STEP = 34;

    virtual ~TVariantStrategy() = default;

    // Paints the whole 240 x 450 column, menu and active background
    // included, into the view's back buffer in column coordinates.
    virtual void DrawColumn(int column) = 0;
    // Drops the candidates and the hover state.
    virtual void ClearItems() = 0;
    // Builds the candidates for the model position; false, with none, at or
    // past the model's end.
    virtual bool FillForPosition(int ticks) = 0;
    // Commits what was chosen here, moves the model on, clears the column and
    // resets its menu.
    virtual void LeaveColumn(int column) = 0;
    // Prepares the column that becomes active: its clip and listener state.
    virtual void EnterColumn(int column) = 0;
    virtual bool IsEmpty() = 0;
    // The candidate row at y, -1 for none.
    virtual int GetItemAtY(int y) = 0;
    // Makes the hovered candidate the chosen one and writes it.
    virtual void ApplyHoveredItem() = 0;
    // Defines and activates the clip that confines the pointer at the start;
    // the activation's result.
    virtual bool ActivateCursorClip() = 0;
    // Prepares the off-screen images of a freshly filled column.
    virtual void PrepareColumn(int column) = 0;
    // Redraws the strip beside the centre line.
    virtual void DrawInnerStrip(int column) = 0;
    virtual void HighlightPitch(int column, int step) = 0;
    virtual void ClearHighlight(int column) = 0;
    // A move while the button is held: steps the push, updates and sounds the
    // hovered candidate, redraws.
    virtual void HandleMouseMove(TShiftState shift, int x, int y, int column) = 0;
    // A press in the view; false when the column's menu took it.
    virtual bool HandleMouseDown(int x, int y, int column, bool columnChanged) = 0;
    // Places the column's menu for clicking and forgets a pressed item.
    virtual void UpdateMenuPlace(int column) = 0;
    // A move without the button; x in column coordinates.
    virtual void HoverMenu(int x, int y) = 0;
    virtual void ShowMenuTitle() = 0;
    // The period in ms of the view's timer while this column is active.
    virtual int GetTimerInterval() = 0;
    // One timer step: advances the push at the pointer and redraws what
    // changed.
    virtual void Tick() = 0;
    // True when the last Tick changed nothing (no push, no pointer move, no
    // level, no drawing, no sound): further ticks with the pointer where it
    // is and without input change nothing either, so the view may tick
    // slowly until the pointer moves or input comes. A column that keeps
    // time on ticks says false while it does.
    virtual bool WasLastTickIdle() { return false; }
    // True when the last HandleMouseMove left nothing for the ticks to go on
    // with (no push under way, no level to fall back, no audition counting):
    // a tick right after it, with the pointer where the move left it, would
    // change nothing.
    virtual bool WasLastMoveIdle() { return false; }
    // Start levels and step cut of the column's pushes.
    virtual int GetSwitchStartLevel() = 0;
    virtual int GetLengthenStartLevel() = 0;
    virtual int GetLengthenStepCut() = 0;
    // The area of the column's menu item that the chooser's self-test
    // presses: the note item in a note column, the chord item in a chord
    // column; none where the column has no such item.
    virtual std::optional<TRectWithCheck> GetMenuItemArea(int /*noteItem*/, int /*chordItem*/) const
    {
        return std::nullopt;
    }
};
