#include <gtest/gtest.h>

#include <chrono>
#include <functional>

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

namespace {

// The window system as the tracking pointer sees it, counting the round
// trips it is asked for.
class TCountingPointerSource : public TPointerSource
{
public:
    TPoint Query() override
    {
        ++queries;
        return position;
    }
    void Warp(TPoint to) override
    {
        warps.push_back(to);
        position = to;
    }
    TPoint ScreenSize() override
    {
        const QRect area = QGuiApplication::primaryScreen()->virtualGeometry();
        return {area.right() + 1, area.bottom() + 1};
    }

    TPoint position{3, 4};
    int queries = 0;
    std::vector<TPoint> warps;
};

TPoint ScreenPoint(QWidget& window, QPoint at)
{
    const QPoint global = window.mapToGlobal(at);
    return {global.x(), global.y()};
}

} // namespace

// The chooser reads the pointer every millisecond: the position comes from
// the mouse events Qt delivers, not from a round trip to the X server each
// time. Only before the first event does nobody know it.
TEST(TrackingPointer, KnowsThePositionFromDeliveredMouseEventsWithoutAskingTheServer)
{
    delivered::ResetPointer();
    TMoveWatcher window;
    window.setGeometry(20, 30, 300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    TCountingPointerSource source;
    TTrackingPointerService pointer(source);

    EXPECT_EQ(pointer.GetCursorPos(), source.position);
    EXPECT_EQ(source.queries, 1);
    source.queries = 0;

    struct TStep
    {
        const char* what;
        QPoint at;
    };
    const TStep steps[] = {{"move", {20, 20}},  {"move", {150, 40}},    {"press", {151, 41}},
                           {"move", {160, 90}}, {"release", {161, 95}}, {"move", {299, 199}}};
    for (const TStep& step : steps) {
        if (std::string(step.what) == "move")
            delivered::Move(&window, step.at);
        else if (std::string(step.what) == "press")
            delivered::Press(&window, step.at);
        else
            delivered::Release(&window, step.at);
        for (int read = 0; read < 3; ++read)
            EXPECT_EQ(pointer.GetCursorPos(), ScreenPoint(window, step.at)) << step.what;
    }
    EXPECT_EQ(source.queries, 0);
    EXPECT_TRUE(source.warps.empty());
}

// A position the program sets is the position from then on, without asking;
// the window system's own event for it and later moves go on from there. A
// move into another window of the program is followed as well.
TEST(TrackingPointer, APositionTheProgramSetsIsKnownAndLaterEventsFollow)
{
    delivered::ResetPointer();
    TMoveWatcher window;
    TMoveWatcher other;
    window.setGeometry(20, 30, 300, 200);
    other.setGeometry(400, 30, 200, 200);
    window.show();
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    TCountingPointerSource source;
    TTrackingPointerService pointer(source);
    delivered::Move(&window, {10, 10});

    const TPoint set = ScreenPoint(window, {100, 120});
    pointer.SetCursorPos(set.x, set.y);
    ASSERT_EQ(source.warps.size(), 1u);
    EXPECT_EQ(source.warps[0], set);
    EXPECT_EQ(pointer.GetCursorPos(), set);

    delivered::Move(&window, {100, 120});
    delivered::Move(&window, {30, 40});
    EXPECT_EQ(pointer.GetCursorPos(), ScreenPoint(window, {30, 40}));
    delivered::Move(&other, {50, 60});
    EXPECT_EQ(pointer.GetCursorPos(), ScreenPoint(other, {50, 60}));
    EXPECT_EQ(source.queries, 0);

    // Confined, a move past the edge is seen at the edge and the pointer is
    // put back there.
    const TPoint corner = ScreenPoint(other, {10, 10});
    pointer.ClipCursor({corner.x, corner.y, corner.x + 50, corner.y + 50});
    delivered::Move(&other, {150, 30});
    EXPECT_EQ(pointer.GetCursorPos(), ScreenPoint(other, {59, 30}));
    EXPECT_EQ(source.warps.back(), ScreenPoint(other, {59, 30}));
    EXPECT_EQ(other.seen.back(), QPoint(ScreenPoint(other, {59, 30}).x, ScreenPoint(other, {59, 30}).y));
    // While confined the server is asked as well, but not on every read.
    const int asked = source.queries;
    const auto start = std::chrono::steady_clock::now();
    for (int read = 0; read < 1000; ++read)
        pointer.GetCursorPos();
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LE(source.queries - asked, 2 + elapsed / TTrackingPointerService::QUERY_INTERVAL_MS);
    pointer.ReleaseCursor();
}

// An event right after one of the program's own moves that is not that move
// may come from before it or from the user after it: the server is asked
// once, and its answer is the position either way.
TEST(TrackingPointer, AnEventRightAfterTheProgramsOwnMoveIsCheckedWithTheServer)
{
    delivered::ResetPointer();
    TMoveWatcher window;
    window.setGeometry(20, 30, 300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    TCountingPointerSource source;
    TTrackingPointerService pointer(source);
    delivered::Move(&window, {10, 10});

    // From before: the server still has the pointer where the program put it.
    const TPoint set = ScreenPoint(window, {100, 120});
    pointer.SetCursorPos(set.x, set.y);
    delivered::Move(&window, {12, 12});
    EXPECT_EQ(pointer.GetCursorPos(), set);
    EXPECT_GE(source.queries, 1);

    // From after: the user moved on, and the server says so.
    pointer.SetCursorPos(set.x + 5, set.y);
    source.position = ScreenPoint(window, {200, 150});
    delivered::Move(&window, {200, 150});
    EXPECT_EQ(pointer.GetCursorPos(), ScreenPoint(window, {200, 150}));
}

namespace {

class TCountingObserver : public TPointerObserver
{
public:
    TCountingObserver() { AddPointerObserver(this); }
    ~TCountingObserver() { RemovePointerObserver(this); }
    TCountingObserver(const TCountingObserver&) = delete;
    TCountingObserver& operator=(const TCountingObserver&) = delete;
    void PointerMayHaveMoved() override { ++told; }
    int told = 0;
};

} // namespace

// The chooser's slowed timer waits for the pointer to move: the tracking
// pointer tells its observers of every move it learns of (from an event or
// from an answer of the server) or makes, and of every change of the
// confinement; reads that find the pointer where it was tell nobody. (The
// program's own pointer hears the events as well and tells of them too.)
TEST(TrackingPointer, TellsObserversOfMovesAndConfinementsOnly)
{
    delivered::ResetPointer();
    TMoveWatcher window;
    window.setGeometry(20, 30, 300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    TCountingPointerSource source;
    TTrackingPointerService pointer(source);
    TCountingObserver observer;
    const TPoint corner = ScreenPoint(window, {0, 0});
    // Reads until the server was asked once more: under confinement it is
    // asked when its last word, or the last event, is a query interval old.
    const auto readUntilAsked = [&] {
        const int asked = source.queries;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (source.queries == asked && std::chrono::steady_clock::now() < deadline)
            pointer.GetCursorPos();
        EXPECT_GT(source.queries, asked);
    };

    const struct
    {
        const char* what;
        std::function<void()> step;
        bool told;
    } steps[] = {
        {"an event at a new place",
         [&] {
             delivered::Move(&window, {40, 50});
         },
         true},
        {"reads", [&] { pointer.GetCursorPos(); }, false},
        {"the program's move", [&] { pointer.SetCursorPos(corner.x + 60, corner.y + 70); }, true},
        {"a confinement",
         [&] {
             pointer.ClipCursor({corner.x + 10, corner.y + 10, corner.x + 100, corner.y + 100});
         },
         true},
        {"the server's answer, unchanged", readUntilAsked, false},
        {"the server's answer, moved",
         [&] {
             source.position = {corner.x + 61, corner.y + 70};
             readUntilAsked();
         },
         true},
        {"a release", [&] { pointer.ReleaseCursor(); }, true},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        const int before = observer.told;
        s.step();
        EXPECT_EQ(observer.told > before, s.told);
    }
    EXPECT_EQ(pointer.GetCursorPos(), (TPoint{corner.x + 61, corner.y + 70}));
}

// An observer may stop listening while it is told (the chooser's timer does
// when it wakes): the others are told all the same, each once, and one taken
// off by an earlier one meanwhile is not told.
TEST(PointerObservers, EveryOneIsToldWhenOneLeavesOrTakesAnotherOffMeanwhile)
{
    struct TLeaving : TPointerObserver
    {
        std::function<void()> onTold;
        int told = 0;
        void PointerMayHaveMoved() override
        {
            ++told;
            if (onTold)
                onTold();
        }
    };
    TLeaving first, second, third, fourth;
    for (TLeaving* observer : {&first, &second, &third, &fourth})
        AddPointerObserver(observer);
    first.onTold = [&] { RemovePointerObserver(&first); };
    second.onTold = [&] { RemovePointerObserver(&third); };

    NotifyPointerObservers();
    EXPECT_EQ(first.told, 1);
    EXPECT_EQ(second.told, 1);
    EXPECT_EQ(third.told, 0);
    EXPECT_EQ(fourth.told, 1);

    NotifyPointerObservers();
    EXPECT_EQ(first.told, 1);
    EXPECT_EQ(second.told, 2);
    EXPECT_EQ(fourth.told, 2);
    for (TLeaving* observer : {&second, &fourth})
        RemovePointerObserver(observer);
}

// While the button is held every move comes as an event and each one past the
// confinement's edge is pulled back as it comes: the guard that catches
// moves no event tells of asks the server only while events cannot tell the
// position, as when the pointer stands outside the program's windows. There
// it pulls a move past the edge back.
TEST(TrackingPointer, TheConfinementsGuardAsksOnlyWhileEventsCannotTell)
{
    delivered::ResetPointer();
    TMoveWatcher window;
    window.setGeometry(20, 30, 300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    TCountingPointerSource source;
    TTrackingPointerService pointer(source);
    delivered::Move(&window, {40, 50});
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const TRect clip{0, 0, std::min(600, screen.width()), std::min(600, screen.height())};
    ASSERT_TRUE(screen.width() > 400 && screen.height() > 300);
    pointer.ClipCursor(clip);

    const int asked = source.queries;
    QTest::qWait(200);
    EXPECT_EQ(source.queries, asked);

    // Outside the windows nobody tells the moves: the guard asks, and pulls
    // a move past the edge back.
    pointer.SetCursorPos(clip.right - 20, clip.bottom - 20);
    ASSERT_EQ(QGuiApplication::topLevelAt(QPoint(clip.right - 20, clip.bottom - 20)), nullptr);
    source.position = {clip.right + 30, clip.bottom - 20};
    const TPoint pulledBack{clip.right - 1, clip.bottom - 20};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (source.warps.back() != pulledBack && std::chrono::steady_clock::now() < deadline)
        QTest::qWait(10);
    EXPECT_EQ(source.warps.back(), pulledBack);
    pointer.ReleaseCursor();
}
