#pragma once

#include <string>
#include <vector>

#include "platform/gui/drag.h"
#include "services/services.h"
#include "views/bufferedpanel.h"

class TMotivePanelBase;
class TPanelChooser;

// Told when a drag moves over a tab or is dropped on it.
class TPanelChooserDropListener
{
public:
    virtual bool HandleDragOver(TPanelChooser* tab, QWidget* source, QPoint point) = 0;
    virtual void HandleDragDrop(TPanelChooser* tab, QWidget* source, QPoint point) = 0;

protected:
    ~TPanelChooserDropListener() = default;
};

// One tab of the row above the development panels: it shows, sunken while
// down, the caption of the panel it stands for and, with the icon, the drop
// mark after it. Any mouse button presses it; pressing a tab that is down
// does nothing.
class TPanelChooser : public TCommonBufferedPanel, public TDropTarget
{
public:
    TPanelChooser(QWidget* owner, QWidget* panel, std::string caption, bool hasIcon);

    void DrawPicture() override;
    void HandleMouseDown();
    void NotifyPressed();
    // Stores the state and repaints.
    void SetDown(bool flag);
    bool IsDown() const { return down; }
    int GetPreferredWidth();

    bool DragOver(QWidget* source, QPoint point) override;
    void DragDrop(QWidget* source, QPoint point) override;

    // The control the tab shows; not owned.
    QWidget* const panel;
    // Told of a press; the group sets itself. Not owned.
    TButtonListener* listener = nullptr;
    // Told of drags over the tab; null takes none. Not owned.
    TPanelChooserDropListener* dropListener = nullptr;
    const std::string caption;
    const bool hasIcon;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    // The room the icon takes after the caption.
    int IconRoom() const;

    bool down = false;
};

// Keeps one tab of its row down and that tab's panel shown. Owns neither
// tabs nor panels.
class TPanelChooserGroup : public TButtonListener
{
public:
    // Every other tab goes up, the shown panel is hidden and the sender's
    // panel shown; the sender itself is left as it is.
    void HandleButtonPress(QWidget* sender) override;
    virtual void AddChooser(TPanelChooser* tab);
    // Presses the tab as the user would; nothing for an index past the last
    // tab or a tab that is down.
    void SelectChooser(int index);
    // The development panel of the tab; null for an index outside the tabs.
    TMotivePanelBase* GetPanel(int index) const;
    TPanelChooser* GetChooser(int index) const;
    QWidget* GetShownPanel() const { return shownPanel; }
    int GetChooserCount() const { return static_cast<int>(tabs.size()); }

protected:
    std::vector<TPanelChooser*> tabs;
    QWidget* shownPanel = nullptr;
};

// The development tabs: a motive dragged from a drag handle may be dropped on
// a tab; the tab goes down and its panel develops the motive and is shown.
class TMotivePanelChooserGroup : public TPanelChooserGroup, public TPanelChooserDropListener
{
public:
    void HandleButtonPress(QWidget* sender) override;
    void AddChooser(TPanelChooser* tab) override;

    bool HandleDragOver(TPanelChooser* tab, QWidget* source, QPoint point) override;
    void HandleDragDrop(TPanelChooser* tab, QWidget* source, QPoint point) override;
};
