/*
 * Draws the tabs above the development panels and switches between those panels. A mouse press
 * sets the tab down, repaints it and tells the group, which raises the other tabs, hides the panel
 * shown so far and shows the tab's own. A drag takes a second path through the drop listener: the
 * motive group checks what is dragged, lets the panel develop it and then makes the same switch.
 * Tabs must be added through the group's AddChooser, which connects these listeners.
 */
#include "views/effecttabs.h"

#include <utility>

#include "model/commonconsts.h"
#include "model/motives.h"
#include "views/buttons.h"
#include "views/glyphdrawing.h"
#include "views/motivepanelbase.h"

namespace {

// Room between the caption and the icon, and around both.
constexpr int ICON_GAP = 3;
// Both sides together: a caption 60 wide without icon prefers 68, and centring leaves 4 on each
// side.
constexpr int CAPTION_MARGIN = 8;

} // namespace

TPanelChooser::TPanelChooser(QWidget* owner, QWidget* panel, std::string caption, bool hasIcon)
    : TCommonBufferedPanel(owner),
      panel(panel),
      caption(std::move(caption)),
      hasIcon(hasIcon)
{}

// Zero without an icon, so the width and centring formulas need no separate case.
int TPanelChooser::IconRoom() const
{
    return hasIcon ? GetRectWidth(GLYPH_PANEL_MARK) + ICON_GAP : 0;
}

void TPanelChooser::DrawPicture()
{
    const int w = width();
    const int h = height();
    TCanvas& canvas = ScratchCanvas();
    // The scratch canvas is shared, so the font is reset before measuring. GetPreferredWidth does
    // the same, which keeps the measured and the drawn widths equal.
    canvas.font = TFont{};
    const int tw = canvas.TextWidth(caption);
    const int th = canvas.TextHeight(caption);
    if (down)
        DrawSunkenBox(SharedScratch(), FACE_COLOR, w, h);
    else
        DrawRaisedBox(SharedScratch(), FACE_COLOR, w, h);
    // Moves caption and icon one pixel right and down while the tab is sunken, so they seem to go
    // in with it.
    const int shift = down ? 1 : 0;
    const int x = (w - tw - IconRoom()) / 2 + shift;
    canvas.brush.color = FACE_COLOR;
    canvas.brush.style = bsSolid;
    canvas.TextOut(x, (h - th) / 2 + shift, caption);
    if (hasIcon)
        DrawGlyph(x + tw + ICON_GAP, (h - GetRectHeight(GLYPH_PANEL_MARK)) / 2 + shift, GLYPH_PANEL_MARK);
    FlushBuffer();
}

void TPanelChooser::mousePressEvent(QMouseEvent*)
{
    HandleMouseDown();
}

void TPanelChooser::HandleMouseDown()
{
    if (down)
        return;
    // Set before the notification because the group leaves the sender's own state alone.
    down = true;
    Paint();
    NotifyPressed();
}

void TPanelChooser::NotifyPressed()
{
    if (listener != nullptr)
        listener->HandleButtonPress(this);
}

// Does not notify the listener; code that sets a tab down this way must also call the group to
// switch panels.
void TPanelChooser::SetDown(bool flag)
{
    down = flag;
    Paint();
}

int TPanelChooser::GetPreferredWidth()
{
    TCanvas& canvas = ScratchCanvas();
    canvas.font = TFont{};
    return canvas.TextWidth(caption) + IconRoom() + CAPTION_MARGIN;
}

bool TPanelChooser::DragOver(QWidget* source, QPoint point)
{
    return dropListener != nullptr && dropListener->HandleDragOver(this, source, point);
}

void TPanelChooser::DragDrop(QWidget* source, QPoint point)
{
    if (dropListener != nullptr)
        dropListener->HandleDragDrop(this, source, point);
}

void TPanelChooserGroup::HandleButtonPress(QWidget* sender)
{
    for (TPanelChooser* tab : tabs)
        if (tab != sender)
            tab->SetDown(false);
    // The old panel is hidden before the new one is shown, so two panels are never visible
    // together. A tab without a panel leaves none shown.
    if (shownPanel != nullptr)
        shownPanel->setVisible(false);
    if (auto* tab = dynamic_cast<TPanelChooser*>(sender)) {
        shownPanel = tab->panel;
        if (shownPanel != nullptr)
            shownPanel->setVisible(true);
    }
}

void TPanelChooserGroup::AddChooser(TPanelChooser* tab)
{
    // A tab's index is the order in which it was added.
    tabs.push_back(tab);
    tab->listener = this;
}

void TPanelChooserGroup::SelectChooser(int index)
{
    TPanelChooser* tab = GetChooser(index);
    if (tab == nullptr || tab->IsDown())
        return;
    tab->SetDown(true);
    HandleButtonPress(tab);
}

TPanelChooser* TPanelChooserGroup::GetChooser(int index) const
{
    if (index < 0 || index >= GetChooserCount())
        return nullptr;
    return tabs[static_cast<std::size_t>(index)];
}

TMotivePanelBase* TPanelChooserGroup::GetPanel(int index) const
{
    TPanelChooser* tab = GetChooser(index);
    // Also null when the tab's control is not a development panel.
    return tab != nullptr ? dynamic_cast<TMotivePanelBase*>(tab->panel) : nullptr;
}

void TMotivePanelChooserGroup::HandleButtonPress(QWidget* sender)
{
    TPanelChooserGroup::HandleButtonPress(sender);
}

void TMotivePanelChooserGroup::AddChooser(TPanelChooser* tab)
{
    TPanelChooserGroup::AddChooser(tab);
    // Only tabs added through this override take drops; without the listener a tab refuses every
    // drag.
    tab->dropListener = this;
}

bool TMotivePanelChooserGroup::HandleDragOver(TPanelChooser* tab, QWidget* source, QPoint)
{
    auto* panel = dynamic_cast<TMotivePanelBase*>(tab->panel);
    return GetDraggedMotive(source) != nullptr && panel != nullptr && panel->AcceptsMotive();
}

void TMotivePanelChooserGroup::HandleDragDrop(TPanelChooser* tab, QWidget* source, QPoint)
{
    const TMotive* dropped = GetDraggedMotive(source);
    if (dropped == nullptr)
        return;
    // Unlike a press, a drop also works on a tab that is already down and develops the new motive
    // there.
    tab->SetDown(true);
    auto* panel = dynamic_cast<TMotivePanelBase*>(tab->panel);
    // The panel takes a copy: a result of its own may be the motive dropped.
    if (panel != nullptr && panel->AcceptsMotive())
        panel->ApplyEffect(*dropped);
    // Comes after ApplyEffect, so a hidden panel appears with its results already filled in. The
    // qualified call goes straight to the base class, so code added to HandleButtonPress in this
    // class would not run on a drop.
    TPanelChooserGroup::HandleButtonPress(tab);
}
