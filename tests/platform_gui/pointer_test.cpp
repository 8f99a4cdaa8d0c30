#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QWidget>
#include <thread>

#include "support/deliveredinput.h"
#include "support/fakepointer.h"

TEST(Pointer, MovesLandInsideTheConfinementRightAndBottomExclusive)
{
    TFakePointerService pointer({800, 600});
    pointer.SetCursorPos(900, -5);
    EXPECT_EQ(pointer.GetCursorPos(), (TPoint{799, 0}));
    EXPECT_EQ(pointer.GetClipCursor(), (TRect{0, 0, 800, 600}));

    pointer.ClipCursor({100, 200, 140, 230});
    EXPECT_EQ(pointer.GetClipCursor(), (TRect{100, 200, 140, 230}));
    // Confining brings the pointer inside at once.
    EXPECT_EQ(pointer.GetCursorPos(), (TPoint{139, 200}));
    pointer.SetCursorPos(140, 230);
    EXPECT_EQ(pointer.GetCursorPos(), (TPoint{139, 229}));
    pointer.SetCursorPos(120, 210);
    EXPECT_EQ(pointer.GetCursorPos(), (TPoint{120, 210}));
    pointer.SetCursorPos(50, 50);
    EXPECT_EQ(pointer.GetCursorPos(), (TPoint{100, 200}));

    pointer.ReleaseCursor();
    EXPECT_EQ(pointer.GetClipCursor(), (TRect{0, 0, 800, 600}));
    pointer.SetCursorPos(50, 50);
    EXPECT_EQ(pointer.GetCursorPos(), (TPoint{50, 50}));
    EXPECT_EQ(pointer.GetScreenSize(), (TPoint{800, 600}));
}

TEST(Pointer, AConfinedPointerMovedPastItsEdgeIsSeenInside)
{
    // Between a move of the mouse past the edge and the pull-back the real
    // pointer stands outside; whoever asks meanwhile sees it at the edge.
    TFakePointerService pointer({800, 600});
    pointer.ClipCursor({100, 200, 140, 230});
    pointer.MoveByHand({150, 210});
    EXPECT_EQ(pointer.GetCursorPos(), (TPoint{139, 210}));
    pointer.MoveByHand({90, 250});
    EXPECT_EQ(pointer.GetCursorPos(), (TPoint{100, 229}));
    pointer.ReleaseCursor();
    EXPECT_EQ(pointer.GetCursorPos(), (TPoint{90, 250}));
}

TEST(Pointer, ConfinementIsCutToTheScreenAndAnEmptyOneReleases)
{
    TFakePointerService pointer({800, 600});
    pointer.ClipCursor({700, 500, 900, 700});
    EXPECT_EQ(pointer.GetClipCursor(), (TRect{700, 500, 800, 600}));
    pointer.ClipCursor({900, 700, 950, 750});
    EXPECT_EQ(pointer.GetClipCursor(), (TRect{0, 0, 800, 600}));
    pointer.ClipCursor({10, 10, 10, 40});
    EXPECT_EQ(pointer.GetClipCursor(), (TRect{0, 0, 800, 600}));
}

TEST(Pointer, TestsCanInstallAServiceOfTheirOwn)
{
    TFakePointerService pointer({640, 480});
    SetPointerServiceForTests(&pointer);
    GetPointerService().SetCursorPos(10, 20);
    SetPointerServiceForTests(nullptr);
    ASSERT_EQ(pointer.Moves().size(), 1u);
    EXPECT_EQ(pointer.Moves()[0], (TPoint{10, 20}));
}

namespace {

// A window that notes where the mouse moves it sees took place on the screen.
class TMoveWatcher : public QWidget
{
public:
    TMoveWatcher() { setMouseTracking(true); }
    std::vector<QPoint> seen;

protected:
    void mouseMoveEvent(QMouseEvent* event) override { seen.push_back(event->globalPosition().toPoint()); }
};

std::vector<std::string> qtWarnings;

void NoteQtWarning(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        qtWarnings.push_back(message.toStdString());
}

} // namespace

// A demonstration's worker thread may be the first to reach the pointer. The
// service still belongs to the user-interface thread, whose confinement then
// pulls a mouse move past its edge back. This case comes before every other
// use of the real pointer here, so that a run of the whole test program, not
// only of this case alone, has the worker reach it first.
TEST(Pointer, AWorkerReachingTheRealPointerFirstLeavesItToTheUserInterfaceThread)
{
    std::thread worker([] { GetPointerService(); });
    worker.join();

    TMoveWatcher window;
    window.setGeometry(0, 0, 200, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    qtWarnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(NoteQtWarning);
    TPointerService& pointer = GetPointerService();
    const QPoint origin = window.mapToGlobal(QPoint(0, 0));
    pointer.ClipCursor({origin.x() + 10, origin.y() + 10, origin.x() + 30, origin.y() + 30});
    delivered::Move(&window, QPoint(20, 20));
    delivered::Move(&window, QPoint(150, 20));
    pointer.ReleaseCursor();
    qInstallMessageHandler(previous);

    EXPECT_TRUE(qtWarnings.empty()) << qtWarnings.front();
    ASSERT_FALSE(window.seen.empty());
    EXPECT_EQ(window.seen.back(), origin + QPoint(29, 20));
    EXPECT_EQ(pointer.GetClipCursor(), (TRect{0, 0, pointer.GetScreenSize().x, pointer.GetScreenSize().y}));
}

TEST(Pointer, TheRealPointerClampsThroughQt)
{
    TPointerService& pointer = GetPointerService();
    const TPoint screen = pointer.GetScreenSize();
    ASSERT_GT(screen.x, 40);
    pointer.ClipCursor({10, 10, 30, 30});
    pointer.SetCursorPos(100, 5);
    EXPECT_EQ(pointer.GetCursorPos(), (TPoint{29, 10}));
    pointer.ReleaseCursor();
    EXPECT_EQ(pointer.GetClipCursor(), (TRect{0, 0, screen.x, screen.y}));
}
