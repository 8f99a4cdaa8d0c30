/*
 * Draws the glyph menus of the chooser's columns and piano roll and runs their items. Drawing a
 * menu rebuilds its hit areas, and hovering and pressing search those areas, so a menu answers the
 * pointer only once it was drawn. A press records the item, which selects the pressed image at the
 * next drawing, and then runs it. Moves between motives and notes go through one shared function
 * that goes by the item's key text, while two items switch the view between note columns and piano
 * roll.
 */
#include "chooser/menus.h"

#include "chooser/variantstrategy.h"
#include "chooser/variantview.h"
#include "engine/scheme.h"
#include "playback/motiveplayer.h"
#include "variantmodels/variantmodel.h"
#include "views/glyphdrawing.h"

namespace {

// Normal and pressed images of the piano roll's items.
constexpr TGlyphRect ROLL_NORMAL[TPianoRollMenuController::ITEM_COUNT] = {
    GLYPH_CHOOSER_MENUS[0], GLYPH_CHOOSER_MENUS[14], GLYPH_CHOOSER_MENUS[2]};
constexpr TGlyphRect ROLL_PRESSED[TPianoRollMenuController::ITEM_COUNT] = {
    GLYPH_CHOOSER_MENUS[3], GLYPH_CHOOSER_MENUS[15], GLYPH_CHOOSER_MENUS[5]};
// The texts serve twice: as message keys for the caption and as the names RunNavigation compares.
// A motive text changed only here would no longer match there, and its item would stop navigating.
constexpr const char* ROLL_KEYS[TPianoRollMenuController::ITEM_COUNT] = {"to the previous motive",
                                                                         "switch to split mode", "to the next motive"};
constexpr const char* MOTIVE_EDITOR = "motive editor";
constexpr const char* CHORD_EDITOR = "chord editor";

constexpr TGlyphRect CHORD_NORMAL[TChordMenuController::ITEM_COUNT] = {GLYPH_CHOOSER_MENUS[0], GLYPH_CHOOSER_MENUS[1],
                                                                       GLYPH_CHOOSER_MENUS[2]};
constexpr TGlyphRect CHORD_PRESSED[TChordMenuController::ITEM_COUNT] = {GLYPH_CHOOSER_MENUS[3], GLYPH_CHOOSER_MENUS[4],
                                                                        GLYPH_CHOOSER_MENUS[5]};
constexpr const char* CHORD_KEYS[TChordMenuController::ITEM_COUNT] = {"to the previous motive",
                                                                      "to the start of motive", "to the next motive"};
// The chord menu stands at the foot of the column image.
constexpr int CHORD_MENU_Y = 450 - 134;
constexpr int CHORD_MENU_RIGHT_X = 181;

constexpr TGlyphRect NOTE_NORMAL[TNoteMenuController::ITEM_COUNT] = {
    GLYPH_CHOOSER_MENUS[0], GLYPH_CHOOSER_MENUS[1],  GLYPH_CHOOSER_MENUS[8], GLYPH_CHOOSER_MENUS[6],
    GLYPH_CHOOSER_MENUS[9], GLYPH_CHOOSER_MENUS[10], GLYPH_CHOOSER_MENUS[2]};
constexpr TGlyphRect NOTE_PRESSED[TNoteMenuController::ITEM_COUNT] = {
    GLYPH_CHOOSER_MENUS[3],  GLYPH_CHOOSER_MENUS[4],  GLYPH_CHOOSER_MENUS[11], GLYPH_CHOOSER_MENUS[7],
    GLYPH_CHOOSER_MENUS[12], GLYPH_CHOOSER_MENUS[13], GLYPH_CHOOSER_MENUS[5]};
constexpr const char* NOTE_KEYS[TNoteMenuController::ITEM_COUNT] = {
    "to the previous motive", "to the start of motive", "to the start of takt/motive", "switch to piano roll",
    "to the previous note",   "to the next note",       "to the next motive"};

// The navigation shared by the chord and note menus; true for the items it
// knows.
bool RunNavigation(TVariantView* view, const char* key)
{
    // Without a model there is nothing to move, and the key counts as handled.
    TVariantModel* model = view->GetVariantModel();
    if (model == nullptr)
        return true;
    const std::string item = key;
    if (item == "to the previous motive") {
        // Moves to a neighbouring motive or note redraw only when the model returns true; the
        // moves to a start redraw in any case.
        if (model->MoveToPreviousMotive())
            view->Refresh();
    } else if (item == "to the next motive") {
        if (model->MoveToNextMotive())
            view->Refresh();
    } else if (item == "to the start of motive") {
        model->MoveToMotiveStart();
        view->Refresh();
    } else if (item == "to the start of takt/motive") {
        model->MoveToMeasureStart();
        view->Refresh();
    } else if (item == "to the previous note") {
        if (model->MoveToPreviousNote())
            view->Refresh();
    } else if (item == "to the next note") {
        if (model->MoveToNextNote())
            view->Refresh();
    } else {
        return false;
    }
    return true;
}

} // namespace

// The shared machinery

void TMenuController::Reset()
{
    // With no areas left, hovering and pressing find no item until the next drawing. The origin is
    // lost too, so a note menu has to be placed again before it is drawn.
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

// Sends a label only when the item under the pointer changes. Moving about inside item 2 does
// nothing; leaving it for empty space calls ShowItemLabel(-1) once, which each menu answers with
// its title.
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
    // Recorded before the item runs, so that a drawing made while it runs already shows the
    // pressed image, and so that the mode switches can clear it again through Reset.
    pressedItem = item;
    RunItem(item, keepOpen);
    return true;
}

bool TMenuController::PressAt(int x, int y)
{
    // For callers that only need to know whether an item was hit; what the item says about
    // redrawing is dropped.
    bool keepOpen = true;
    return PressAt(x, y, &keepOpen);
}

std::optional<TRectWithCheck> TMenuController::GetItemArea(int item) const
{
    if (item < 0 || item >= static_cast<int>(itemAreas.size()))
        return std::nullopt;
    return itemAreas[static_cast<std::size_t>(item)];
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
        // The areas below are rebuilt even without a canvas or glyphs, so the menu can still be
        // hit when nothing was painted.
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

// The item number is also the index into ROLL_KEYS: 0 and 2 stop the player and navigate, and 1
// leaves the piano roll. Only 1 clears keepOpen, because the switch has already refreshed the
// view.
void TPianoRollMenuController::RunItem(int item, bool* keepOpen)
{
    *keepOpen = true;
    TMotivePlayer* player = view->GetBaseService()->GetMotivePlayer();
    switch (item) {
    case 0:
    case 2:
        if (player != nullptr)
            player->Stop();
        RunNavigation(view, ROLL_KEYS[item]);
        break;
    case 1:
        *keepOpen = false;
        SwitchToSplitMode();
        break;
    default:
        break;
    }
}

// Hands the edited motive and the position over from the roll to the note columns. The mode is
// changed first and the view refreshed last, when the active column is ready to be drawn.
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
    // Without this the switch item would stay recorded as pressed and be drawn so the next time
    // the roll's menu appears.
    Reset();
    const int column = view->GetActiveColumn();
    if (TVariantStrategy* active = view->GetStrategy(column)) {
        // Cleared before the menu is placed: a note column without candidates puts its menu at the
        // fixed place instead of beside a note.
        active->ClearItems();
        active->UpdateMenuPlace(column);
    }
    ShowCaption(MOTIVE_EDITOR);
    view->Refresh();
}

// The chord columns' menu

void TChordMenuController::Draw(TCanvas* canvas, int, int)
{
    // The menu works out its own place: 450 - 134 = 316 down, at x 181 in column 1 and 0
    // otherwise.
    const int x = view->GetActiveColumn() == 1 ? CHORD_MENU_RIGHT_X : 0;
    DrawItems(canvas, x, CHORD_MENU_Y, CHORD_NORMAL, CHORD_PRESSED, ITEM_COUNT);
}

// Leaves keepOpen as the caller set it, so the caller's starting value decides about the redraw.
void TChordMenuController::RunItem(int item, bool*)
{
    if (item >= 0 && item < ITEM_COUNT)
        RunNavigation(view, CHORD_KEYS[item]);
}

void TChordMenuController::ShowItemLabel(int item)
{
    ShowCaption(item >= 0 && item < ITEM_COUNT ? CHORD_KEYS[item] : CHORD_EDITOR);
}

void TChordMenuController::ShowTitle()
{
    ShowCaption(CHORD_EDITOR);
}

// The note columns' menu

void TNoteMenuController::Draw(TCanvas* canvas, int x, int y)
{
    DrawItems(canvas, x, y, NOTE_NORMAL, NOTE_PRESSED, ITEM_COUNT);
}

void TNoteMenuController::SetOrigin(TPoint origin)
{
    // Kept for the TNoteColumnMenu form of Draw, which takes only a canvas.
    originX = origin.x;
    originY = origin.y;
}

void TNoteMenuController::ShowItemLabel(int item)
{
    ShowCaption(item >= 0 && item < ITEM_COUNT ? NOTE_KEYS[item] : MOTIVE_EDITOR);
}

void TNoteMenuController::ShowTitle()
{
    ShowCaption(MOTIVE_EDITOR);
}

void TNoteMenuController::RunItem(int item, bool* keepOpen)
{
    if (item < 0 || item >= ITEM_COUNT)
        return;
    // Item 3 is the switch to the piano roll. It is caught here because RunNavigation does not
    // know its key.
    if (item == 3) {
        *keepOpen = false;
        SwitchToPianoRoll();
        return;
    }
    *keepOpen = true;
    RunNavigation(view, NOTE_KEYS[item]);
}

void TNoteMenuController::SwitchToPianoRoll()
{
    // The columns lose the pressed image first.
    view->DrawColumns();
    // Sounds started from the columns are ended before the mode changes.
    view->SilenceChord();
    view->SilenceNote();
    view->SilenceClick();
    if (TMotivePlayer* player = view->GetBaseService()->GetMotivePlayer())
        player->Stop();
    view->SetPianoRollMode(true);
    // Areas left from an earlier showing of the roll must not be hit before it is drawn again.
    view->ClearPianoRollHitAreas();
    TMenuController::Reset();
    ShowCaption(MOTIVE_EDITOR);
    view->Refresh();
}
