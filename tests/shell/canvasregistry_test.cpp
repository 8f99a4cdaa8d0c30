#include <gtest/gtest.h>

#include <QWidget>

#include "fakeparts.h"
#include "model/notelist.h"
#include "shell/canvasregistry.h"
#include "shell/messagepanel.h"

// The registry over a fake strip of eight cells, the fake parts' 39 result
// holders and their editor canvas.
class CanvasRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        strip = std::make_unique<TFakeParts::TStrip>(&parts, 8);
        registry.SetStrip(strip.get());
        registry.SetResultHolders(parts.CreateEffectPanels(nullptr, nullptr, nullptr, nullptr));
        parts.editorControl = &editorControl;
    }
    void TearDown() override
    {
        registry.SetStrip(nullptr);
        strip.reset();
    }

    TFakeParts parts;
    std::unique_ptr<TFakeParts::TStrip> strip;
    TCanvasRegistry registry{parts};
    QWidget editorControl;
};

TEST_F(CanvasRegistryTest, NumbersAddressHoldersCellsAndTheEditorCanvas)
{
    ASSERT_NE(registry.SetEditorCanvas(&editorControl), nullptr);
    const struct
    {
        int number;
        const TMotive* motive;
    } cases[] = {
        {0, &parts.holderMotives[0]},
        {38, &parts.holderMotives[38]},
        // Between the last holder and the first cell, and past the cells.
        {39, nullptr},
        {47, nullptr},
        {48, &strip->motives[0]},
        {55, &strip->motives[7]},
        {56, nullptr},
        {254, nullptr},
        {255, &parts.editorMotive},
        {-1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(registry.FindNumberedCanvas(c.number).motive, c.motive);
    }
}

TEST_F(CanvasRegistryTest, CellNumbersFollowTheStripAfterItWasRebuilt)
{
    TMotive* oldSecond = &strip->motives[1];
    EXPECT_EQ(registry.FindNumberedCanvas(49).motive, oldSecond);

    // The period changed: the strip goes and a shorter one takes its place.
    registry.SetStrip(nullptr);
    strip.reset();
    EXPECT_EQ(registry.FindNumberedCanvas(48).canvas, nullptr);
    EXPECT_TRUE(registry.CollectMotiveCells().empty());
    EXPECT_EQ(registry.GetMotiveContext(oldSecond).kind, CONTEXT_NO_PREVIOUS);
    strip = std::make_unique<TFakeParts::TStrip>(&parts, 3);
    registry.SetStrip(strip.get());

    EXPECT_EQ(registry.FindNumberedCanvas(49).motive, &strip->motives[1]);
    EXPECT_EQ(registry.FindNumberedCanvas(50).motive, &strip->motives[2]);
    EXPECT_EQ(registry.FindNumberedCanvas(51).canvas, nullptr);
    EXPECT_EQ(registry.GetPeriodCells().size(), 3u);
    // The holders stay where they were.
    EXPECT_EQ(registry.FindNumberedCanvas(21).motive, &parts.holderMotives[21]);
    // A motive of the old strip is no cell's any more.
    EXPECT_EQ(registry.FindCell(oldSecond), -1);
    EXPECT_EQ(registry.FindEditedCanvas(oldSecond).canvas, nullptr);
}

TEST_F(CanvasRegistryTest, TheEditorCanvasComesFirstForItsMotiveOnly)
{
    TMotive* cellMotive = &strip->motives[2];
    EXPECT_EQ(registry.FindEditedCanvas(cellMotive).playing, &strip->canvases[2]);
    EXPECT_EQ(registry.FindEditedCanvas(&parts.editorMotive).canvas, nullptr);

    ASSERT_NE(registry.SetEditorCanvas(&editorControl), nullptr);
    EXPECT_EQ(registry.FindEditedCanvas(&parts.editorMotive).playing, &parts.editorCanvas);
    // The editor canvas has no play light.
    EXPECT_EQ(registry.GetEditorCanvas().light, nullptr);
    EXPECT_EQ(registry.FindEditedCanvas(cellMotive).playing, &strip->canvases[2]);
    // Its motive plays without a neighbour; a cell's has the strip's.
    EXPECT_EQ(registry.GetMotiveContext(&parts.editorMotive).kind, CONTEXT_NO_PREVIOUS);
    EXPECT_EQ(registry.GetMotiveContext(cellMotive).kind, CONTEXT_SAME_SENTENCE);

    // A control without a canvas leaves the editor canvas as it was; null
    // forgets it.
    QWidget other;
    EXPECT_EQ(registry.SetEditorCanvas(&other), nullptr);
    EXPECT_EQ(registry.FindEditedCanvas(&parts.editorMotive).playing, &parts.editorCanvas);
    EXPECT_EQ(registry.SetEditorCanvas(nullptr), nullptr);
    EXPECT_EQ(registry.FindEditedCanvas(&parts.editorMotive).canvas, nullptr);
    EXPECT_EQ(registry.FindNumberedCanvas(TCanvasRegistry::EDITOR_CANVAS_NUMBER).canvas, nullptr);
}

TEST_F(CanvasRegistryTest, NeighboursEndAtTheStripsEnds)
{
    EXPECT_EQ(registry.GetPreviousMotive(&strip->motives[0]), nullptr);
    EXPECT_EQ(registry.GetNextMotive(&strip->motives[0]), &strip->motives[1]);
    EXPECT_EQ(registry.GetPreviousMotive(&strip->motives[7]), &strip->motives[6]);
    EXPECT_EQ(registry.GetNextMotive(&strip->motives[7]), nullptr);
    EXPECT_EQ(registry.GetNextMotive(&parts.holderMotives[0]), nullptr);
    EXPECT_EQ(registry.GetPreviousMotive(nullptr), nullptr);
    EXPECT_EQ(registry.GetResultHolder(39).canvas, nullptr);
}

TEST_F(CanvasRegistryTest, StartsWaitForPlayingToBeEnabledStopsDoNot)
{
    ASSERT_NE(registry.SetEditorCanvas(&editorControl), nullptr);
    const auto noteX = [](int noteIndex, int number) {
        return TPostMessagePanel::LowHalf(PackNoteMessage(noteIndex, number, 0));
    };
    registry.DispatchNoteHighlight(noteX(4, 49), 6, SHIFT_LEFT_BUTTON, false);
    registry.DispatchPlayState(49, SHIFT_LEFT_BUTTON, false);
    EXPECT_TRUE(strip->canvases[1].calls.empty());
    registry.DispatchNoteHighlight(noteX(4, 49), 6, SHIFT_RIGHT_BUTTON, false);
    registry.DispatchPlayState(49, SHIFT_RIGHT_BUTTON, false);
    registry.DispatchNoteHighlight(noteX(4, 49), 6, SHIFT_LEFT_BUTTON, true);
    registry.DispatchPlayState(2, SHIFT_LEFT_BUTTON, true);
    EXPECT_EQ(strip->canvases[1].calls, (std::vector<std::string>{"note off 6 4", "stopped", "note on 6 4"}));
    EXPECT_EQ(parts.holders[2].calls, (std::vector<std::string>{"started"}));

    // The editor canvas hears its notes but no play state; unknown numbers
    // reach nobody.
    registry.DispatchNoteHighlight(noteX(0, 255), 9, SHIFT_LEFT_BUTTON, true);
    registry.DispatchPlayState(255, SHIFT_LEFT_BUTTON, true);
    registry.DispatchPlayState(60, SHIFT_LEFT_BUTTON, true);
    EXPECT_EQ(parts.editorCanvas.calls, (std::vector<std::string>{"note on 9 0"}));
}
