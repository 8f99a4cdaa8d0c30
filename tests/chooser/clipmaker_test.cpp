#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <vector>

#include "chooser/clipmaker.h"
#include "support/fakepointer.h"

namespace {

using TPush = std::tuple<int, int, bool>;

TColor Grey(int level)
{
    return static_cast<TColor>(level) * 0x010101u;
}

// Keeps every push-through it is told, and runs an action when told.
class TRecordingClipListener : public TClipMakerListener
{
public:
    void HandlePushThrough(int clipId, int directionId, bool flag) override
    {
        pushes.emplace_back(clipId, directionId, flag);
        if (onPush)
            onPush();
    }

    std::vector<TPush> pushes;
    std::function<void()> onPush;
};

// A clip maker on a fake 1280 x 1024 screen with one clip 3, (100, 100) to
// (300, 400), pushable at its right edge from 128 by 14.
class ClipMaker : public testing::Test
{
protected:
    static constexpr int L = 100, T = 100, R = 300, B = 400;

    void SetUp() override { SetPointerServiceForTests(&pointer); }
    void TearDown() override { SetPointerServiceForTests(nullptr); }

    void DefineRightClip(bool flag = false, int step = 14)
    {
        clips.AddClip(3, L, T, R, B, TClipMaker::TDirection(TClipMaker::RIGHT_EDGE, 128, step, flag));
        ASSERT_TRUE(clips.ActivateClip(3));
        clips.AddListener(&listener);
    }

    // The user's hand moves the pointer to (x, y), then the clip maker steps.
    bool StepAt(int x, int y, bool narrowEdge = false)
    {
        pointer.SetCursorPos(x, y);
        EXPECT_EQ(pointer.GetCursorPos(), (TPoint{x, y})) << "outside the clip";
        return clips.StepMouse(changed, narrowEdge);
    }

    // One counted push at the right edge and the step the push back skips.
    void PushRight(int y)
    {
        ASSERT_TRUE(StepAt(R - 1, y));
        ASSERT_TRUE(changed);
        if (pointer.GetCursorPos().x == R - 2) {
            ASSERT_TRUE(clips.StepMouse(changed, false));
            ASSERT_FALSE(changed);
        }
    }

    TFakePointerService pointer{{1280, 1024}};
    TClipMaker clips;
    TRecordingClipListener listener;
    bool changed = false;
};

} // namespace

TEST(RectWithCheck, ContainsItsLeftAndTopEdgesButNotItsRightAndBottomOnes)
{
    const TRectWithCheck rect{10, 20, 30, 40};
    const struct
    {
        int x, y;
        bool inside;
    } cases[] = {
        {10, 20, true}, {29, 39, true}, {30, 25, false}, {15, 40, false}, {9, 25, false}, {15, 19, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rect.Contains(c.x, c.y), c.inside) << c.x << "," << c.y;
    EXPECT_FALSE(TRectWithCheck().Contains(0, 0));
}

TEST_F(ClipMaker, TheTenthCountedStepPushesThroughAndTheNinthPushesBack)
{
    DefineRightClip();
    // Like the chord column, the listener frees the pointer to a wider clip.
    clips.AddClip(0, 0, 0, 1280, 1024);
    listener.onPush = [this] { clips.ActivateClip(0); };

    for (int step = 1; step <= 9; ++step) {
        PushRight(pointer.GetCursorPos().y);
        EXPECT_EQ(clips.GetEdgeColor(TClipMaker::RIGHT_EDGE), Grey(128 + 14 * step)) << step;
        EXPECT_EQ(pointer.GetCursorPos().x, R - 2) << step;
    }
    EXPECT_EQ(clips.GetEdgeColor(), 0xFEFEFEu);
    EXPECT_TRUE(listener.pushes.empty());

    const int y = pointer.GetCursorPos().y;
    EXPECT_TRUE(StepAt(R - 1, y));
    EXPECT_TRUE(changed);
    EXPECT_EQ(listener.pushes, std::vector<TPush>{TPush(3, 0, false)});
    EXPECT_EQ(pointer.GetCursorPos(), (TPoint{R + 1, y}));
    EXPECT_EQ(pointer.GetClipCursor(), (TRect{0, 0, 1280, 1024}));
}

TEST_F(ClipMaker, PushBacksTrembleOnePixelAndTurnAtTheTopAndBottom)
{
    DefineRightClip();
    const struct
    {
        TPoint hand;
        TPoint pushedTo;
    } pushes[] = {
        {{R - 1, 200}, {R - 2, 201}},     // first push: down
        {{R - 1, 201}, {R - 2, 200}},     // then up
        {{R - 1, 200}, {R - 2, 201}},     // and down again
        {{R - 1, T}, {R - 2, T + 1}},     // the top edge turns it down
        {{R - 1, B - 1}, {R - 2, B - 2}}, // the bottom edge turns it up
    };
    for (const auto& push : pushes) {
        EXPECT_TRUE(StepAt(push.hand.x, push.hand.y));
        EXPECT_EQ(pointer.GetCursorPos(), push.pushedTo);
        EXPECT_TRUE(clips.StepMouse(changed, false)); // the skipped step
    }
}

TEST_F(ClipMaker, AJitterThatWouldReturnToTheLastPositionIsUndone)
{
    DefineRightClip();
    StepAt(R - 1, 200); // pushed back to (R - 2, 201), next tremble goes up
    clips.StepMouse(changed, false);
    // Still in the same column one row lower: going up would land where the
    // pointer was, so it stays on its row.
    EXPECT_TRUE(StepAt(R - 2, 202));
    EXPECT_EQ(pointer.GetCursorPos(), (TPoint{R - 3, 202}));
    clips.StepMouse(changed, false);
    // The sign stays as it was: the next push back goes up.
    StepAt(R - 1, 150);
    EXPECT_EQ(pointer.GetCursorPos(), (TPoint{R - 2, 149}));
}

TEST_F(ClipMaker, AFlaggedEdgeCountsNoStepThatSlidesAlongIt)
{
    for (bool flag : {false, true}) {
        SCOPED_TRACE(flag);
        clips = TClipMaker();
        DefineRightClip(flag);
        StepAt(R - 10, 200);
        // Sliding down the edge, each move on a new row.
        for (int y = 210; y <= 260; y += 10)
            PushRight(y);
        EXPECT_EQ(clips.GetEdgeColor(TClipMaker::RIGHT_EDGE), flag ? Grey(128) : Grey(128 + 6 * 14));
        // Pushing straight on along the row the pointer was set to counts.
        PushRight(pointer.GetCursorPos().y);
        EXPECT_EQ(clips.GetEdgeColor(TClipMaker::RIGHT_EDGE), flag ? Grey(128 + 14) : Grey(128 + 7 * 14));
    }
}

TEST_F(ClipMaker, LevelsHoldJustInsideTheEdgeAndFallBackFurtherIn)
{
    const struct
    {
        bool narrowEdge;
        int x;
        bool keeps;
    } cases[] = {
        {false, R - 3, true}, {false, R - 4, false}, {true, R - 2, true}, {true, R - 3, true}, {true, R - 4, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.narrowEdge << " " << c.x);
        clips = TClipMaker();
        DefineRightClip();
        PushRight(200);
        PushRight(pointer.GetCursorPos().y);
        EXPECT_EQ(StepAt(c.x, 220, c.narrowEdge), !c.keeps);
        EXPECT_EQ(changed, !c.keeps);
        EXPECT_EQ(clips.GetEdgeColor(TClipMaker::RIGHT_EDGE), c.keeps ? Grey(128 + 28) : Grey(128));
        EXPECT_EQ(pointer.GetCursorPos(), (TPoint{c.x, 220})); // no push here
    }
}

TEST_F(ClipMaker, AHandThatOvershootsTheEdgePushesAndDoesNotStartAgain)
{
    // A real mouse pushed against the edge goes past it until the pointer
    // is pulled back; a step that comes in between counts at the edge
    // instead of taking the pointer for one that left and dropping the level.
    DefineRightClip();
    PushRight(200);
    const int y = pointer.GetCursorPos().y;
    pointer.MoveByHand({R + 15, y});
    EXPECT_TRUE(clips.StepMouse(changed, false));
    EXPECT_TRUE(changed);
    EXPECT_EQ(clips.GetEdgeColor(TClipMaker::RIGHT_EDGE), Grey(128 + 2 * 14));
    EXPECT_LT(pointer.GetCursorPos().x, R);
}

TEST_F(ClipMaker, TheNarrowEdgeCountsOnlyTheOutermostColumn)
{
    DefineRightClip();
    EXPECT_FALSE(StepAt(R - 2, 200, true));
    EXPECT_FALSE(changed);
    EXPECT_EQ(clips.GetEdgeColor(TClipMaker::RIGHT_EDGE), Grey(128));
    EXPECT_TRUE(StepAt(R - 1, 200, true));
    EXPECT_EQ(clips.GetEdgeColor(TClipMaker::RIGHT_EDGE), Grey(142));
}

TEST_F(ClipMaker, TheLeftEdgeIsTheMirrorOfTheRightOne)
{
    clips.AddClip(4, L, T, R, B, TClipMaker::TDirection(TClipMaker::LEFT_EDGE, 200, 30, true));
    clips.AddClip(0, 0, 0, 1280, 1024);
    clips.ActivateClip(4);
    clips.AddListener(&listener);
    listener.onPush = [this] { clips.ActivateClip(0); };
    StepAt(L + 5, 200);

    EXPECT_TRUE(StepAt(L + 1, 200)); // counts without narrowEdge
    EXPECT_EQ(pointer.GetCursorPos(), (TPoint{L + 2, 201}));
    EXPECT_EQ(clips.GetPushPercent(TClipMaker::LEFT_EDGE), 45); // 25 of 55 left
    clips.StepMouse(changed, false);
    EXPECT_FALSE(StepAt(L + 1, 201, true)); // not with narrowEdge, and held
    EXPECT_TRUE(StepAt(L, 201));
    EXPECT_EQ(listener.pushes, std::vector<TPush>{TPush(4, 1, true)});
    EXPECT_EQ(pointer.GetCursorPos(), (TPoint{L - 2, 201}));
}

TEST_F(ClipMaker, ActivationConfinesThePointerAndRestartsRaisedLevels)
{
    EXPECT_FALSE(clips.ActivateClip(3));
    DefineRightClip();
    EXPECT_EQ(pointer.GetClipCursor(), (TRect{L, T, R, B}));
    EXPECT_EQ(clips.GetActiveRect(), (TRect{L, T, R, B}));
    EXPECT_FALSE(clips.ActivateClip(3)); // unchanged

    PushRight(200);
    EXPECT_TRUE(clips.ActivateClip(3));
    EXPECT_EQ(clips.GetEdgeColor(TClipMaker::RIGHT_EDGE), Grey(128));

    // A new definition replaces the old one of the same id.
    clips.AddClip(3, 10, 20, 50, 60);
    EXPECT_TRUE(clips.ActivateClip(3));
    EXPECT_EQ(pointer.GetClipCursor(), (TRect{10, 20, 50, 60}));
    EXPECT_EQ(clips.GetEdgeColor(), clGray);
    clips.RemoveClip(3);
    EXPECT_FALSE(clips.ActivateClip(3));
}

TEST_F(ClipMaker, AShiftCarriesTheClipsAndTheConfinementAlongAndKeepsTheLevels)
{
    DefineRightClip();
    clips.AddClip(4, 10, 20, 50, 60);
    PushRight(200);
    const TColor raised = clips.GetEdgeColor(TClipMaker::RIGHT_EDGE);
    ASSERT_NE(raised, Grey(128));

    // The window went 1 right and 21 down, as a window manager's frame
    // moves it after it is shown.
    clips.Shift(1, 21);
    EXPECT_EQ(clips.GetActiveRect(), (TRect{L + 1, T + 21, R + 1, B + 21}));
    EXPECT_EQ(pointer.GetClipCursor(), (TRect{L + 1, T + 21, R + 1, B + 21}));
    const TPoint at = pointer.GetCursorPos();
    EXPECT_TRUE(at.x > L && at.x < R + 1 && at.y >= T + 21 && at.y < B + 21) << at.x << ", " << at.y;
    EXPECT_EQ(clips.GetEdgeColor(TClipMaker::RIGHT_EDGE), raised);
    // The pushes go on at the moved edge.
    pointer.SetCursorPos(R, 200);
    EXPECT_TRUE(clips.StepMouse(changed, false));
    EXPECT_TRUE(changed);

    ASSERT_TRUE(clips.ActivateClip(4));
    EXPECT_EQ(pointer.GetClipCursor(), (TRect{11, 41, 51, 81}));
}

TEST_F(ClipMaker, ReleaseFreesThePointerOverTheWholeScreen)
{
    DefineRightClip();
    TClipMaker::ReleaseCursor();
    EXPECT_EQ(pointer.GetClipCursor(), (TRect{0, 0, 1280, 1024}));
    pointer.SetCursorPos(900, 900);
    EXPECT_EQ(pointer.GetCursorPos(), (TPoint{900, 900}));
}

TEST_F(ClipMaker, AfterResetNoStepPushesAndNoListenerIsTold)
{
    DefineRightClip(false, 200);
    clips.Reset();
    pointer.SetCursorPos(R - 1, 200);
    const std::size_t moves = pointer.Moves().size();
    EXPECT_FALSE(clips.StepMouse(changed, false));
    EXPECT_FALSE(changed);
    EXPECT_FALSE(clips.PushThroughAt(R - 1));
    EXPECT_EQ(pointer.Moves().size(), moves);
    EXPECT_TRUE(listener.pushes.empty());
    EXPECT_EQ(clips.GetEdgeColor(TClipMaker::RIGHT_EDGE), clGray);
    EXPECT_EQ(clips.GetPushPercent(TClipMaker::RIGHT_EDGE), 0);

    // Activated again, the clip pushes; the listeners were forgotten.
    EXPECT_TRUE(clips.ActivateClip(3));
    StepAt(R - 1, 200);
    EXPECT_TRUE(listener.pushes.empty());
}

TEST_F(ClipMaker, ListenersAreToldInOrderOnceEachSkippingThoseRemovedMeanwhile)
{
    TRecordingClipListener second, third;
    DefineRightClip(false, 127);
    clips.AddListener(&second);
    clips.AddListener(&listener); // already there
    clips.AddListener(&third);
    std::vector<int> order;
    listener.onPush = [&] {
        order.push_back(1);
        clips.RemoveListener(&second);
    };
    third.onPush = [&] { order.push_back(3); };
    StepAt(R - 1, 200);
    EXPECT_EQ(order, (std::vector<int>{1, 3}));
    EXPECT_TRUE(second.pushes.empty());
    EXPECT_EQ(third.pushes, std::vector<TPush>{TPush(3, 0, false)});
}

TEST_F(ClipMaker, DemonstrationPushesGoThroughAtOnceOnlyOnTheEdge)
{
    clips.AddClip(4, L, T, R, B,
                  {TClipMaker::TDirection(TClipMaker::RIGHT_EDGE, 128, 14, true),
                   TClipMaker::TDirection(TClipMaker::LEFT_EDGE, 80, 14, false)});
    clips.ActivateClip(4);
    clips.AddListener(&listener);
    const std::size_t moves = pointer.Moves().size();
    EXPECT_FALSE(clips.PushThroughAt(R - 2));
    EXPECT_FALSE(clips.PushThroughAt(L + 1));
    EXPECT_TRUE(clips.PushThroughAt(R - 1));
    EXPECT_TRUE(clips.PushThroughAt(L));
    EXPECT_EQ(listener.pushes, (std::vector<TPush>{TPush(4, 0, true), TPush(4, 1, false)}));
    EXPECT_EQ(pointer.Moves().size(), moves);
    EXPECT_EQ(clips.GetPushPercent(TClipMaker::RIGHT_EDGE), 100);
    EXPECT_EQ(clips.GetPushPercent(TClipMaker::LEFT_EDGE), 100);
}

TEST_F(ClipMaker, PercentAndColourFollowTheLevel)
{
    const struct
    {
        int step;
        int percent;
        TColor colour;
    } cases[] = {
        {0, 100, 0x808080},  // the start level
        {72, 43, Grey(200)}, // 55 of 127 left
        {127, 0, clWhite},   // exactly through
        {140, 0, clWhite},   // beyond white stays white
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        clips = TClipMaker();
        DefineRightClip(false, c.step);
        // A push that goes through is read while the listeners are told;
        // the levels fall back right after.
        int percent = -1;
        TColor colour = 0;
        auto read = [&] {
            percent = clips.GetPushPercent(TClipMaker::RIGHT_EDGE);
            colour = clips.GetEdgeColor(TClipMaker::RIGHT_EDGE);
        };
        listener.onPush = read;
        if (c.step > 0)
            StepAt(R - 1, 200);
        if (listener.pushes.empty())
            read();
        EXPECT_EQ(percent, c.percent);
        EXPECT_EQ(colour, c.colour);
        EXPECT_EQ(clips.GetPushPercent(TClipMaker::LEFT_EDGE), 0);
        EXPECT_EQ(clips.GetEdgeColor(TClipMaker::LEFT_EDGE), clGray);
        listener.pushes.clear();
    }
}

TEST_F(ClipMaker, FlaggedLevelsResetAloneOrWithTheOthers)
{
    // A strip five pixels wide: the pointer reaches both edges without
    // passing the zone where levels fall back.
    clips.AddClip(4, L, T, L + 5, B,
                  {TClipMaker::TDirection(TClipMaker::RIGHT_EDGE, 128, 14, true),
                   TClipMaker::TDirection(TClipMaker::LEFT_EDGE, 80, 14, false)});
    clips.ActivateClip(4);
    StepAt(L + 2, 200, true);
    StepAt(L + 4, 200, true); // counts on the same row
    clips.StepMouse(changed, true);
    StepAt(L, 201, true);
    EXPECT_EQ(clips.GetEdgeColor(TClipMaker::RIGHT_EDGE), Grey(142));
    EXPECT_EQ(clips.GetEdgeColor(TClipMaker::LEFT_EDGE), Grey(94));

    EXPECT_TRUE(clips.ResetFlaggedLevels());
    EXPECT_FALSE(clips.ResetFlaggedLevels());
    EXPECT_EQ(clips.GetEdgeColor(TClipMaker::RIGHT_EDGE), Grey(128));
    EXPECT_EQ(clips.GetEdgeColor(TClipMaker::LEFT_EDGE), Grey(94));
    EXPECT_TRUE(clips.ResetLevels());
    EXPECT_EQ(clips.GetEdgeColor(TClipMaker::LEFT_EDGE), Grey(80));
    EXPECT_FALSE(clips.ResetLevels());
}

TEST(ClipMakerOnTheRealPointer, ConfinesItAndFreesItEntirely)
{
    TPointerService& real = GetPointerService();
    const TPoint screen = real.GetScreenSize();
    ASSERT_GT(screen.x, 60);
    ASSERT_GT(screen.y, 60);
    TClipMaker clips;
    clips.AddClip(0, 10, 20, 50, 60);
    ASSERT_TRUE(clips.ActivateClip(0));
    EXPECT_EQ(real.GetClipCursor(), (TRect{10, 20, 50, 60}));
    real.SetCursorPos(200, 5);
    EXPECT_EQ(real.GetCursorPos(), (TPoint{49, 20}));
    // A reset keeps the pointer confined; only the release frees it.
    clips.Reset();
    EXPECT_EQ(real.GetClipCursor(), (TRect{10, 20, 50, 60}));
    TClipMaker::ReleaseCursor();
    EXPECT_EQ(real.GetClipCursor(), (TRect{0, 0, screen.x, screen.y}));
}
