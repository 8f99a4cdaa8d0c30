#pragma once

#include <string>
#include <vector>

#include "chooser/clipmaker.h"
#include "chooser/notecolumnmenu.h"
#include "model/commonconsts.h"

class TCanvas;
class TPianoRollPart;
class TVariantView;

// A small image menu drawn into a column's or the piano roll's picture: a
// vertical stack of glyph buttons. Hovering an item shows its label as the
// floating window's caption, leaving the items shows the menu's title.
// Owners keep their menu as a member.
class TMenuController
{
public:
    explicit TMenuController(TVariantView* view) : view(view) {}

    // Draws the items at (x, y) of the canvas.
    virtual void Draw(TCanvas* canvas, int x, int y) = 0;
    // Runs the item; keepOpen tells the caller whether to redraw afterwards.
    virtual void RunItem(int item, bool* keepOpen) = 0;
    // The item's label, or the title for -1, as the floating window's caption.
    virtual void ShowItemLabel(int item) = 0;
    virtual void ShowTitle() = 0;

    void Reset();
    void HoverAt(int x, int y);
    // Runs the first item under the point; false when none is hit.
    bool PressAt(int x, int y, bool* keepOpen);
    bool PressAt(int x, int y);
    // True when an item was pressed since the last call; forgets it.
    bool TakePressedItem();

    // A copy of the item's area (the menu rebuilds its areas whenever it is
    // drawn); none when there is no such item.
    std::optional<TRectWithCheck> GetItemArea(int item) const;
    int GetPressedItem() const { return pressedItem; }
    int GetHoveredItem() const { return hoveredItem; }
    const std::vector<TRectWithCheck>& GetItemAreas() const { return itemAreas; }

    int originX = 0;
    int originY = 0;

protected:
    ~TMenuController() = default;

    // Rebuilds the hit areas: each image at its own size from (x, y), the
    // next one two pixels up from its bottom, so neighbours overlap by two
    // rows of pixels but their hit areas by none.
    void DrawItems(TCanvas* canvas, int x, int y, const TGlyphRect* normal, const TGlyphRect* pressed, int count);
    // Shows the bundle text of the key as the caption.
    void ShowCaption(const std::string& key);
    int ItemAt(int x, int y) const;

    TVariantView* view;
    int pressedItem = -1;
    std::vector<TRectWithCheck> itemAreas;
    int hoveredItem = -1;
};

// The piano roll's menu: previous motive, back to the two note columns, next
// motive.
class TPianoRollMenuController final : public TMenuController
{
public:
    TPianoRollMenuController(TVariantView* view, TPianoRollPart* roll) : TMenuController(view), roll(roll) {}

    static constexpr int ITEM_COUNT = 3;

    void Draw(TCanvas* canvas, int x, int y) override;
    void RunItem(int item, bool* keepOpen) override;
    void ShowItemLabel(int item) override;
    void ShowTitle() override;

private:
    void SwitchToSplitMode();

    TPianoRollPart* roll;
};

// The chord columns' menu: previous motive, start of the motive, next motive.
// It places itself at the foot of the active column.
class TChordMenuController final : public TMenuController
{
public:
    using TMenuController::TMenuController;

    static constexpr int ITEM_COUNT = 3;

    // x and y are not used.
    void Draw(TCanvas* canvas, int x, int y) override;
    void RunItem(int item, bool* keepOpen) override;
    void ShowItemLabel(int item) override;
    void ShowTitle() override;
};

// The note columns' menu: previous motive, start of the motive, start of the
// measure, the piano roll, previous note, next note, next motive. The column
// places it beside the note or at its fixed place.
class TNoteMenuController final : public TMenuController, public TNoteColumnMenu
{
public:
    using TMenuController::TMenuController;

    static constexpr int ITEM_COUNT = 7;

    void Draw(TCanvas* canvas, int x, int y) override;
    void RunItem(int item, bool* keepOpen) override;
    void ShowItemLabel(int item) override;
    void ShowTitle() override;

    // TNoteColumnMenu
    void Draw(TCanvas& canvas) override { Draw(&canvas, originX, originY); }
    void SetOrigin(TPoint origin) override;
    void HoverAt(int x, int y) override { TMenuController::HoverAt(x, y); }
    bool PressAt(int x, int y, bool& keepOpen) override { return TMenuController::PressAt(x, y, &keepOpen); }
    bool TakePressedItem() override { return TMenuController::TakePressedItem(); }
    void Reset() override { TMenuController::Reset(); }
    std::optional<TRectWithCheck> GetItemArea(int item) const override { return TMenuController::GetItemArea(item); }

private:
    void SwitchToPianoRoll();
};
