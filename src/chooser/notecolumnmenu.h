#pragma once

#include <optional>

#include "chooser/clipmaker.h"
#include "platform/gui/canvas.h"

// The menu a note column carries in its picture, as the column sees it: a
// stack of image items drawn at the menu's origin (column coordinates) that
// take presses and show their labels while hovered.
class TNoteColumnMenu
{
public:
    virtual ~TNoteColumnMenu() = default;

    // Draws the items at the origin.
    virtual void Draw(TCanvas& canvas) = 0;
    virtual void SetOrigin(TPoint origin) = 0;
    virtual void HoverAt(int x, int y) = 0;
    // Runs the item under the point; false when no item is there. keepOpen
    // tells whether the column is to be drawn again afterwards.
    virtual bool PressAt(int x, int y, bool& keepOpen) = 0;
    // True once after an item was pressed.
    virtual bool TakePressedItem() = 0;
    virtual void ShowTitle() = 0;
    // Forgets the items, the press, the hover and the origin.
    virtual void Reset() = 0;
    // The area of the item as last drawn; none when there is no such item.
    virtual std::optional<TRectWithCheck> GetItemArea(int item) const = 0;

    // Where the menu goes beside a note of the step and length in the column:
    // it spans 14 rows inside the melody range and stands clear of the note.
    static TPoint PlaceBesideNote(int step, int duration, int column);
    // Where the menu goes while the column offers nothing.
    static TPoint PlaceFixed() { return {90, (450 - 267) / 2}; }
};
