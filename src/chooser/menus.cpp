#include "chooser/menus.h"

#include "chooser/variantmodel.h"
#include "chooser/variantstrategy.h"
#include "chooser/variantview.h"
#include "engine/scheme.h"
#include "playback/motiveplayer.h"
#include "views/glyphdrawing.h"

namespace {

// Normal and pressed images of the piano roll's items.
constexpr TGlyphRect ROLL_NORMAL[TPianoRollMenuController::ITEM_COUNT] = {
    GLYPH_CHOOSER_MENUS[0], GLYPH_CHOOSER_MENUS[14], GLYPH_CHOOSER_MENUS[2]};
constexpr TGlyphRect ROLL_PRESSED[TPianoRollMenuController::ITEM_COUNT] = {
    GLYPH_CHOOSER_MENUS[3], GLYPH_CHOOSER_MENUS[15], GLYPH_CHOOSER_MENUS[5]};
constexpr const char* ROLL_KEYS[TPianoRollMenuController::ITEM_COUNT] = {
    "to the previous motive", "switch to split mode", "to the next motive"};
constexpr const char* MOTIVE_EDITOR = "motive editor";

} // namespace

// The shared machinery

void TMenuController::Reset()
{
    itemAreas.clear();
    pressedItem = -1;
    hoveredItem = -1;
    originX = 0;
    originY = 0;
}

int TMenuController::ItemAt(int x, int y) const
{
    for (std::size_t i = 0; i < itemAreas.size(); ++i)
        if (itemAreas[i].Contains(x, y))
            return static_cast<int>(i);
    return -1;
}

void TMenuController::HoverAt(int x, int y)
{
    const int item = ItemAt(x, y);
    if (item >= 0) {
        if (item != hoveredItem) {
            hoveredItem = item;
            ShowItemLabel(item);
        }
    } else if (hoveredItem != -1) {
        hoveredItem = -1;
        ShowItemLabel(-1);
    }
}

bool TMenuController::PressAt(int x, int y, bool* keepOpen)
{
    const int item = ItemAt(x, y);
    if (item < 0)
        return false;
    pressedItem = item;
    RunItem(item, keepOpen);
    return true;
}

bool TMenuController::PressAt(int x, int y)
{
    bool keepOpen = true;
    return PressAt(x, y, &keepOpen);
}

bool TMenuController::TakePressedItem()
{
    if (pressedItem == -1)
        return false;
    pressedItem = -1;
    return true;
}

void TMenuController::DrawItems(TCanvas* canvas, int x, int y, const TGlyphRect* normal, const TGlyphRect* pressed,
                                int count)
{
    itemAreas.clear();
    const TBitmap* glyphs = view->GetGlyphs();
    for (int i = 0; i < count; ++i) {
        const TGlyphRect& glyph = i == pressedItem ? pressed[i] : normal[i];
        const int width = GetRectWidth(glyph);
        const int height = GetRectHeight(glyph);
        if (canvas != nullptr && glyphs != nullptr)
            PaintGlyph(*canvas, *glyphs, glyph, x, y);
        itemAreas.push_back({x, y, x + width - 1, y + height - 1});
        y += height - 2;
    }
}

void TMenuController::ShowCaption(const std::string& key)
{
    view->GetBaseService()->SetFloatingFormCaption(key);
}

// The piano roll's menu

void TPianoRollMenuController::Draw(TCanvas* canvas, int x, int y)
{
    DrawItems(canvas, x, y, ROLL_NORMAL, ROLL_PRESSED, ITEM_COUNT);
}

void TPianoRollMenuController::ShowItemLabel(int item)
{
    ShowCaption(item >= 0 && item < ITEM_COUNT ? ROLL_KEYS[item] : MOTIVE_EDITOR);
}

void TPianoRollMenuController::ShowTitle()
{
    ShowCaption(MOTIVE_EDITOR);
}

void TPianoRollMenuController::RunItem(int item, bool* keepOpen)
{
    *keepOpen = true;
    TVariantModel* model = view->GetVariantModel();
    TMotivePlayer* player = view->GetBaseService()->GetMotivePlayer();
    switch (item) {
    case 0:
    case 2:
        if (player != nullptr)
            player->Stop();
        if (model != nullptr && (item == 0 ? model->MoveToPreviousMotive() : model->MoveToNextMotive()))
            view->Refresh();
        break;
    case 1:
        *keepOpen = false;
        SwitchToSplitMode();
        break;
    default:
        break;
    }
}

void TPianoRollMenuController::SwitchToSplitMode()
{
    roll->Redraw();
    view->SetPianoRollMode(false);
    if (TMotivePlayer* player = view->GetBaseService()->GetMotivePlayer())
        player->Stop();
    TVariantModel* model = view->GetVariantModel();
    TScheme* scheme = view->GetScheme();
    if (model != nullptr && scheme != nullptr) {
        if (TMotive* motive = model->GetMotive())
            scheme->StoreEditedMotive(*motive);
        // The note columns go on from the start of the rhythm entry the
        // position falls in.
        if (scheme->rhythmInOrder)
            model->SetPosition(scheme->SnapToRhythmSlot(model->GetPosition(), model->GetStartPosition()));
    }
    Reset();
    const int column = view->GetActiveColumn();
    if (TVariantStrategy* active = view->GetStrategy(column)) {
        active->ClearItems();
        active->UpdateMenuPlace(column);
    }
    ShowCaption(MOTIVE_EDITOR);
    view->Refresh();
}
