#pragma once

#include <QWidget>
#include <memory>
#include <vector>

#include "views/effecttabs.h"
#include "views/harmpanels.h"
#include "views/plainpanels.h"

// The thirteen development panels with their tabs, as the main window
// builds them: the panels in their creation order (which numbers the result
// holders), the tabs in the order of the tab bar.
class TDevelopmentArea
{
public:
    static constexpr int PANEL_COUNT = DEVELOPMENT_METHOD_COUNT;
    // Positions of the panels in creation order, the rows of their methods
    // in DEVELOPMENT_METHODS; the relative panels come last.
    enum TPanelIndex : int {
        SEQUENCE_UP,
        SEQUENCE_DOWN,
        VARIATION,
        REPEAT,
        PIECE,
        RHYTHM,
        OTHER,
        REL_SEQUENCE_UP,
        REL_SEQUENCE_DOWN,
        REL_REPEAT,
        REL_PIECE,
        REL_RHYTHM,
        REL_OTHER,
    };
    static constexpr int TAB_HEIGHT = 20;

    // The panels become hidden children of the owner at the rectangle; the
    // tabs are made children of the tab bar (laid out by LayOutTabPairs).
    TDevelopmentArea(QWidget* owner, QWidget* tabBar, TBaseService* service, TScheme* scheme, QRect panelPlace);

    // Numbers the result holders 0 to 38 in panel creation order and lists
    // them in that order.
    std::vector<TRawPanel*> NumberResultHolders();
    // Every panel takes the period's meter, key and upbeat.
    void ApplyPeriodSettings(const TMeasure& meter, const TKey& key, std::int16_t upbeat);
    // Presses a tab; out of range does nothing.
    void SelectEffectTab(int index);
    // Presses a tab and puts the motive into the first result of its panel.
    void SelectEffectTabWithMotive(int index, const TMotive& motive);
    // Places the tabs first to last in pairs, one over the other, each pair
    // as wide as its wider tab, from x on; answers the x after the last pair.
    int LayOutTabPairs(int first, int last, int x);

    TMotivePanelChooserGroup& GetGroup() { return group; }
    // In creation order.
    const std::vector<TEffectMotivePanel*>& GetPanels() const { return panels; }
    // In tab order; null outside.
    TPanelChooser* GetTab(int index) const { return group.GetChooser(index); }

private:
    TMotivePanelChooserGroup group;
    std::vector<TEffectMotivePanel*> panels;
};
