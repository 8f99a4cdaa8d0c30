#include "views/developmentarea.h"

#include <algorithm>

#include "model/messagebundle.h"

namespace {

using enum TDevelopmentArea::TPanelIndex;

struct TTabEntry
{
    const char* key;
    int panel;
};

// The tabs in the order of the tab bar.
constexpr TTabEntry TABS[TDevelopmentArea::PANEL_COUNT] = {
    {"sequence up", SEQUENCE_UP},
    {"sequence down", SEQUENCE_DOWN},
    {"variation", VARIATION},
    {"repeat", REPEAT},
    {"piece", PIECE},
    {"other", OTHER},
    {"rhythm", RHYTHM},
    {"rel. sequence up", REL_SEQUENCE_UP},
    {"rel. sequence down", REL_SEQUENCE_DOWN},
    {"rel. rhythm", REL_RHYTHM},
    {"rel. repeat", REL_REPEAT},
    {"rel. piece", REL_PIECE},
    {"rel. other", REL_OTHER},
};

constexpr int PAIR_GAP = 6;
constexpr int UPPER_TAB_Y = 6;
constexpr int LOWER_TAB_Y = 31;

} // namespace

TDevelopmentArea::TDevelopmentArea(QWidget* owner, QWidget* tabBar, TBaseService* service, TScheme* scheme,
                                   QRect panelPlace)
{
    panels = {
        new TSequenceUpMotivePanel(owner, service, scheme), new TSequenceDownMotivePanel(owner, service, scheme),
        new TVariationMotivePanel(owner, service, scheme),  new TRepeatMotivePanel(owner, service, scheme),
        new TPieceMotivePanel(owner, service, scheme),      new TNewRythmMotivePanel(owner, service, scheme),
        new TOtherEffectsPanel(owner, service, scheme),     new THarmSequenceUpPanel(owner, service, scheme),
        new THarmSequenceDownPanel(owner, service, scheme), new THarmRepeatPanel(owner, service, scheme),
        new THarmPiecePanel(owner, service, scheme),        new THarmRhythmPanel(owner, service, scheme),
        new THarmOtherPanel(owner, service, scheme),
    };
    for (TEffectMotivePanel* panel : panels) {
        panel->setGeometry(panelPlace);
        panel->hide();
    }
    TMessageBundle* bundle = service != nullptr ? service->GetMessageBundle() : nullptr;
    for (const TTabEntry& entry : TABS) {
        const std::string caption = bundle != nullptr ? bundle->GetText(entry.key) : entry.key;
        auto* tab = new TPanelChooser(tabBar, panels[static_cast<std::size_t>(entry.panel)], caption, true);
        group.AddChooser(tab);
    }
}

std::vector<TRawPanel*> TDevelopmentArea::NumberResultHolders()
{
    std::vector<TRawPanel*> holders;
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
    if (auto* panel = dynamic_cast<TEffectMotivePanel*>(group.GetPanel(index)))
        panel->SetFirstResultMotive(motive);
}

int TDevelopmentArea::LayOutTabPairs(int first, int last, int x)
{
    for (int upper = first; upper <= last; upper += 2) {
        TPanelChooser* a = group.GetChooser(upper);
        TPanelChooser* b = upper + 1 <= last ? group.GetChooser(upper + 1) : nullptr;
        const int w = std::max(a->GetPreferredWidth(), b != nullptr ? b->GetPreferredWidth() : 0);
        a->setGeometry(x, UPPER_TAB_Y, w, TAB_HEIGHT);
        if (b != nullptr)
            b->setGeometry(x, LOWER_TAB_Y, w, TAB_HEIGHT);
        x += w + PAIR_GAP;
    }
    return x;
}
