/*
 * Builds one panel per row of DEVELOPMENT_METHODS and one tab per panel, and keeps two orders
 * apart. The panels vector follows the rows, which is the order used for numbering the result
 * holders and passing on period settings. The chooser group follows TABS, so an index given to the
 * selection or layout methods is a tab position and not a TPanelIndex.
 */
#include "views/developmentarea.h"

#include <algorithm>

#include "model/messagebundle.h"

namespace {

using enum TDevelopmentArea::TPanelIndex;

// The panels in the order of the tab bar.
constexpr int TABS[TDevelopmentArea::PANEL_COUNT] = {
    SEQUENCE_UP,     SEQUENCE_DOWN,     VARIATION,  REPEAT,     PIECE,     OTHER,     RHYTHM,
    REL_SEQUENCE_UP, REL_SEQUENCE_DOWN, REL_RHYTHM, REL_REPEAT, REL_PIECE, REL_OTHER,
};

constexpr int PAIR_GAP = 6;
constexpr int UPPER_TAB_Y = 6;
// Upper tabs end at 6 + 20 = 26, which leaves 5 pixels above the lower row.
constexpr int LOWER_TAB_Y = 31;

} // namespace

TDevelopmentArea::TDevelopmentArea(QWidget* owner, QWidget* tabBar, TBaseService* service, TScheme* scheme,
                                   QRect panelPlace)
{
    // Row order makes panels[i] belong to DEVELOPMENT_METHODS[i]; the tab loop relies on it to
    // match caption and panel. Tab 5, for instance, is OTHER and opens panel 6.
    for (const TDevelopmentMethod& method : DEVELOPMENT_METHODS) {
        if (method.IsRelative())
            panels.push_back(new THarmEffectPanel(owner, method, service, scheme));
        else
            panels.push_back(new TPlainEffectPanel(owner, method, service, scheme));
    }
    for (TEffectMotivePanel* panel : panels) {
        panel->setGeometry(panelPlace);
        panel->hide();
    }
    TMessageBundle* bundle = service != nullptr ? service->GetMessageBundle() : nullptr;
    for (const int panel : TABS) {
        const char* key = DEVELOPMENT_METHODS[static_cast<std::size_t>(panel)].caption;
        const std::string caption = bundle != nullptr ? bundle->GetText(key) : key;
        auto* tab = new TPanelChooser(tabBar, panels[static_cast<std::size_t>(panel)], caption, true);
        group.AddChooser(tab);
    }
}

std::vector<TRawPanel*> TDevelopmentArea::NumberResultHolders()
{
    std::vector<TRawPanel*> holders;
    // One counter runs through all panels, so numbering continues from panel to panel.
    int counter = 0;
    for (TEffectMotivePanel* panel : panels)
        panel->RegisterResultHolders(holders, counter);
    return holders;
}

void TDevelopmentArea::ApplyPeriodSettings(const TMeasure& meter, const TKey& key, std::int16_t upbeat)
{
    for (TEffectMotivePanel* panel : panels)
        panel->ApplyPeriodSettings(meter, key, upbeat);
}

void TDevelopmentArea::SelectEffectTab(int index)
{
    group.SelectChooser(index);
}

void TDevelopmentArea::SelectEffectTabWithMotive(int index, const TMotive& motive)
{
    SelectEffectTab(index);
    // A null panel makes the cast null too, and the motive is then dropped.
    if (auto* panel = dynamic_cast<TEffectMotivePanel*>(group.GetPanel(index)))
        panel->SetFirstResultMotive(motive);
}

int TDevelopmentArea::LayOutTabPairs(int first, int last, int x)
{
    for (int upper = first; upper <= last; upper += 2) {
        TPanelChooser* a = group.GetChooser(upper);
        // An odd count leaves the last upper tab alone: 0 to 6 gives three pairs, then tab 6.
        TPanelChooser* b = upper + 1 <= last ? group.GetChooser(upper + 1) : nullptr;
        const int w = std::max(a->GetPreferredWidth(), b != nullptr ? b->GetPreferredWidth() : 0);
        a->setGeometry(x, UPPER_TAB_Y, w, TAB_HEIGHT);
        if (b != nullptr)
            b->setGeometry(x, LOWER_TAB_Y, w, TAB_HEIGHT);
        x += w + PAIR_GAP;
    }
    return x;
}
