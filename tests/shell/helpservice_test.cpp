/*
 * Drives a help service against fakes and checks it by the pointers it returns and by a text log
 * the fake help parts keep, so the order and number of calls count too. The service starts without
 * help parts, and the demonstration and manual tests connect them partway to compare both states.
 * The holder lookups read a registry that is likewise empty at first.
 */
#include <gtest/gtest.h>

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "fakeparts.h"
#include "model/messagebundle.h"
#include "shell/canvasregistry.h"
#include "shell/helpservice.h"
#include "support/service_doubles.h"

class HelpServiceTest : public ::testing::Test
{
protected:
    void SetUp() override { service.bundle = &bundle; }

    TEngMessageBundle bundle;
    TFakeBaseService service;
    TFakeParts parts;
    TCanvasRegistry canvases{parts};
    // Members are built in declaration order, so the fakes and the registry handed over here must
    // stay declared above the service.
    THelpService help{nullptr, &service, nullptr, &canvases, parts};
    TFakeHelpParts helpParts;
};

TEST_F(HelpServiceTest, ADemonstrationEndsBeforeTheNextStartsAndWithoutHelpPartsNoneStarts)
{
    help.StartDemonstration(TDemonstrationKind::SELECT_NOTES);
    EXPECT_EQ(help.GetCurrentDemo(), nullptr);
    help.SetHelpParts(&helpParts);
    help.StartDemonstration(TDemonstrationKind::SELECT_NOTES);
    help.StartDemonstration(TDemonstrationKind::REL_EFFECT);
    EXPECT_NE(help.GetCurrentDemo(), nullptr);
    help.SetHelpParts(nullptr);
    help.StartDemonstration(TDemonstrationKind::SELECT_CHORD);
    EXPECT_EQ(help.GetCurrentDemo(), nullptr);
    // The first request, made without help parts, leaves no entry. Demonstration 4 still ends
    // although the last request starts nothing.
    EXPECT_EQ(helpParts.log,
              (std::vector<std::string>{"demo 1 started", "demo 1 ended", "demo 4 started", "demo 4 ended"}));
}

TEST_F(HelpServiceTest, TheManualIsMadeOnceAndShowsTheTopicsPage)
{
    help.ReshowManual();
    help.CloseManual();
    EXPECT_FALSE(help.IsManualVisible());
    help.SetHelpParts(&helpParts);
    QWidget dialog;
    QWidget mainWindow;
    help.ShowManualTopic("chapter_2", &dialog);
    help.ShowManualTopic("rel_ways", &mainWindow);
    EXPECT_TRUE(help.IsManualVisible());
    help.CloseManual();
    EXPECT_FALSE(help.IsManualVisible());
    help.ReshowManual();
    EXPECT_TRUE(help.IsManualVisible());
    // The second topic reuses the manual and only changes its page. Reopening after a close adds a
    // bare "reshow", with no page entry.
    EXPECT_EQ(helpParts.log, (std::vector<std::string>{"manual made", "page new_dialog.html",
                                                       "page rel_effects_how_to.html", "reshow"}));
    // Each beside the window it was asked for from.
    EXPECT_EQ(helpParts.askingWindows, (std::vector<QWidget*>{&dialog, &mainWindow}));
}

TEST_F(HelpServiceTest, TheDraggedHoldersAreTheFirstAndTheTwentySecond)
{
    // Before the development panels there is none.
    EXPECT_EQ(help.GetSequenceUpResultCanvas(), nullptr);
    EXPECT_EQ(help.GetRelSequenceUpResultHandle(), nullptr);

    std::vector<TCanvasSlot> holders = parts.CreateEffectPanels(nullptr, nullptr, nullptr, nullptr);
    // At this length REL_SEQUENCE_UP_HOLDER is the first index missing, so its lookup must answer
    // null while holder 0 is still found.
    holders.resize(THelpService::REL_SEQUENCE_UP_HOLDER);
    canvases.SetResultHolders(holders);
    EXPECT_EQ(help.GetSequenceUpResultCanvas(), holders[0].canvas);
    EXPECT_EQ(help.GetRelSequenceUpResultCanvas(), nullptr);

    holders = parts.CreateEffectPanels(nullptr, nullptr, nullptr, nullptr);
    canvases.SetResultHolders(holders);
    ASSERT_NE(help.GetRelSequenceUpResultCanvas(), nullptr);
    EXPECT_EQ(help.GetRelSequenceUpResultCanvas(), holders[21].canvas);
    EXPECT_NE(help.GetRelSequenceUpResultCanvas(), help.GetSequenceUpResultCanvas());
}
