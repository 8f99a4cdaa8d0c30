/*
 * Builds three tabs in one window, each tied to its own hidden panel, and checks how the group
 * switches between them. Mouse presses go straight to a tab, which changes its own look and,
 * through the group, decides which panel is visible. Other cases select by index, measure a tab
 * and compare its painted pixels with the glyph sheet. Painting and measuring share a static
 * scratch bitmap and a bitmap cache, so both are emptied after each test.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <memory>
#include <vector>

#include "model/commonconsts.h"
#include "support/glyphsheet.h"
#include "views/buttons.h"
#include "views/effecttabs.h"
#include "views/glyphdrawing.h"
#include "views/motivepanelbase.h"
#include "views/resources.h"

namespace {

// A development panel that records the motives it develops.
class TRecordingPanel : public TMotivePanelBase
{
public:
    explicit TRecordingPanel(QWidget* owner) : TMotivePanelBase(owner, nullptr, nullptr) {}
    bool AcceptsMotive() override { return accepts; }
    void ApplyEffect(TMotive motive) override
    {
        developed.push_back(motive);
        visibleWhenDeveloped.push_back(isVisible());
    }
    void ApplyPeriodSettings(const TMeasure&, const TKey&, std::int16_t) override {}

    bool accepts = true;
    std::vector<TMotive> developed;
    std::vector<bool> visibleWhenDeveloped;
};

// Counts presses; the sender of the last one.
class TPressCounter : public TButtonListener
{
public:
    void HandleButtonPress(QWidget* sender) override
    {
        ++presses;
        last = sender;
    }
    int presses = 0;
    QWidget* last = nullptr;
};

class EffectTabs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallGlyphSheet();
        window.resize(600, 300);
        for (int i = 0; i < 3; ++i) {
            auto* panel = new TRecordingPanel(&window);
            panel->setGeometry(0, 50, 600, 200);
            // A child hidden explicitly stays hidden when its parent is shown, so a panel that is
            // visible later was shown by the group.
            panel->hide();
            panels.push_back(panel);
            auto* tab = new TPanelChooser(&window, panel, "Tab " + std::to_string(i), true);
            tab->setGeometry(10 + 110 * i, 10, 100, 20);
            // The group numbers tabs in the order they are added, so the loop counter, the caption
            // and the index in both vectors agree.
            group.AddChooser(tab);
            tabs.push_back(tab);
        }
        // isVisible() is false for a child of a hidden window, so without this the visibility
        // checks could not succeed.
        window.show();
    }
    void TearDown() override
    {
        TCommonBufferedPanel::FreeSharedBuffer();
        TResourceFactory::ClearCache();
    }

    static void Press(QWidget& widget, Qt::MouseButton button = Qt::LeftButton)
    {
        // sendEvent delivers the press before it returns, so tests can check the result without
        // running an event loop. The local point (5, 5) lies inside the 100 x 20 tabs.
        QMouseEvent event(QEvent::MouseButtonPress, QPointF(5, 5), widget.mapToGlobal(QPointF(5, 5)), button, button,
                          Qt::NoModifier);
        QApplication::sendEvent(&widget, &event);
    }

    // Tells a repaint apart from none: a mark in the picture's corner.
    static void Mark(TPanelChooser& tab) { tab.Canvas().SetPixel(0, 0, 0x123456); }
    static bool Repainted(TPanelChooser& tab) { return tab.Canvas().GetPixel(0, 0) != 0x123456; }

    QWidget window;
    TMotivePanelChooserGroup group;
    std::vector<TRecordingPanel*> panels;
    std::vector<TPanelChooser*> tabs;
};

TEST_F(EffectTabs, APressPutsTheTabDownAndShowsOnlyItsPanel)
{
    // The right button selects a tab just as the left one does.
    Press(*tabs[1], Qt::RightButton);
    EXPECT_TRUE(tabs[1]->IsDown());
    EXPECT_TRUE(panels[1]->isVisible());
    Press(*tabs[2]);
    EXPECT_FALSE(tabs[1]->IsDown());
    EXPECT_TRUE(tabs[2]->IsDown());
    EXPECT_FALSE(panels[1]->isVisible());
    EXPECT_TRUE(panels[2]->isVisible());
    EXPECT_EQ(group.GetShownPanel(), panels[2]);
}

TEST_F(EffectTabs, PressingTheTabThatIsDownNeitherRepaintsNorNotifies)
{
    TPressCounter counter;
    tabs[0]->listener = &counter;
    Press(*tabs[0]);
    EXPECT_EQ(counter.presses, 1);
    EXPECT_EQ(counter.last, tabs[0]);
    // The mark goes on after the first press has painted. If the second press repainted the tab,
    // the corner would be overwritten.
    Mark(*tabs[0]);
    Press(*tabs[0]);
    EXPECT_EQ(counter.presses, 1);
    EXPECT_FALSE(Repainted(*tabs[0]));
}

TEST_F(EffectTabs, SelectChooserAndGetPanelIgnoreIndicesOutsideTheTabs)
{
    // With three tabs the valid indices are 0 to 2, so 3 is the first one past the end.
    group.SelectChooser(3);
    group.SelectChooser(4);
    group.SelectChooser(-1);
    for (TPanelChooser* tab : tabs)
        EXPECT_FALSE(tab->IsDown());
    EXPECT_EQ(group.GetShownPanel(), nullptr);
    group.SelectChooser(2);
    EXPECT_TRUE(tabs[2]->IsDown());
    EXPECT_TRUE(panels[2]->isVisible());
    EXPECT_EQ(group.GetPanel(0), panels[0]);
    EXPECT_EQ(group.GetPanel(3), nullptr);
    EXPECT_EQ(group.GetPanel(-1), nullptr);
}

TEST_F(EffectTabs, TheGroupIgnoresAPanelThatIsNoDevelopmentPanel)
{
    QWidget plain(&window);
    TPanelChooser tab(&window, &plain, "Plain", false);
    // The new tab takes index 3. GetPanel gives null for it because its panel is not a
    // TMotivePanelBase, yet selecting the tab still makes that plain widget the shown panel.
    group.AddChooser(&tab);
    EXPECT_EQ(group.GetPanel(3), nullptr);
    group.SelectChooser(3);
    EXPECT_EQ(group.GetShownPanel(), &plain);
}

TEST_F(EffectTabs, PreferredWidthHoldsCaptionIconAndMargin)
{
    TCanvas& scratch = TCommonBufferedPanel::SharedScratch().Canvas();
    // The scratch canvas is shared and keeps the font last set on it, so the default is put back
    // before measuring.
    scratch.font = TFont{};
    const int text = scratch.TextWidth("Tab 0");
    EXPECT_EQ(tabs[0]->GetPreferredWidth(), text + GetRectWidth(GLYPH_PANEL_MARK) + 3 + 8);
    TPanelChooser bare(&window, nullptr, "Tab 0", false);
    EXPECT_EQ(bare.GetPreferredWidth(), text + 8);
}

TEST_F(EffectTabs, PaintsTheFaceCaptionAndIconAndSinksWhenDown)
{
    TPanelChooser& tab = *tabs[0];
    tab.Paint();
    // A deep copy keeps the raised look for the comparison after the tab has been painted again.
    const QImage up = tab.FrontImage().copy();
    up.save(QString(MORVANE_BUILD_DIR) + "/effect_tab_up.png");
    // The face colour fills the middle of the bevel; the glyph sits after
    // the caption, vertically centred.
    TCanvas& scratch = TCommonBufferedPanel::SharedScratch().Canvas();
    scratch.font = TFont{};
    const int tw = scratch.TextWidth(tab.caption);
    const int iconRoom = GetRectWidth(GLYPH_PANEL_MARK) + 3;
    // Caption, 3-pixel gap and icon are centred as one block. With a caption of 30 and an icon of
    // 11 pixels in a tab of 100, the block starts at (100 - 30 - 14) / 2 = 28 and the icon at 28 +
    // 30 + 3 = 61.
    const int iconX = (tab.width() - tw - iconRoom) / 2 + tw + 3;
    const int iconY = (tab.height() - GetRectHeight(GLYPH_PANEL_MARK)) / 2;
    // A copy moves right - left by bottom - top pixels of the glyph.
    const int copiedWidth = GLYPH_PANEL_MARK.right - GLYPH_PANEL_MARK.left;
    const int copiedHeight = GLYPH_PANEL_MARK.bottom - GLYPH_PANEL_MARK.top;
    TBitmap* sheet = GetGlyphsBitmap();
    int matches = 0;
    for (int dy = 0; dy < copiedHeight; ++dy)
        for (int dx = 0; dx < copiedWidth; ++dx)
            if (tab.Canvas().GetPixel(iconX + dx, iconY + dy)
                == sheet->Canvas().GetPixel(GLYPH_PANEL_MARK.left + dx, GLYPH_PANEL_MARK.top + dy))
                ++matches;
    EXPECT_EQ(matches, copiedWidth * copiedHeight);
    // Down, everything inside the bevel moves one pixel right and down.
    tab.SetDown(true);
    tab.FrontImage().save(QString(MORVANE_BUILD_DIR) + "/effect_tab_down.png");
    // The added 1 is the shift and the 4 picks a pixel inside the glyph, so the source is read at
    // offset 4 without the shift.
    EXPECT_EQ(tab.Canvas().GetPixel(iconX + 1 + 4, iconY + 1 + 4),
              sheet->Canvas().GetPixel(GLYPH_PANEL_MARK.left + 4, GLYPH_PANEL_MARK.top + 4));
    EXPECT_NE(up, tab.FrontImage());
}

} // namespace
