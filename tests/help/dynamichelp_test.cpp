#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <stdexcept>

#include "demo_doubles.h"
#include "headless/eventwait.h"
#include "help/dragscript.h"
#include "help/dynamichelp.h"
#include "help/helpform.h"
#include "model/documentsize.h"
#include "model/messagebundle.h"
#include "platform/messagebox.h"
#include "platform/programdir.h"
#include "support/documenttext.h"
#include "support/glyphsheet.h"
#include "support/service_doubles.h"
#include "views/buttons.h"

namespace {
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A demonstration whose body the test writes.
class TTestDemo : public TDynamicHelpThread
{
public:
    using TBody = std::function<void(TTestDemo&)>;

    TTestDemo(TBaseService* base, TFakeHelpService* service, TBody body)
        : TDynamicHelpThread(base, service, service),
          body(std::move(body))
    {}
    ~TTestDemo() override { Stop(); }

    using TDynamicHelpThread::AbortDemo;
    using TDynamicHelpThread::AimAtControlCentre;
    using TDynamicHelpThread::CheckCanceled;
    using TDynamicHelpThread::DropOnCanvas;
    using TDynamicHelpThread::DropOnTab;
    using TDynamicHelpThread::FetchCellHandle;
    using TDynamicHelpThread::FetchCellPlayPanel;
    using TDynamicHelpThread::FetchEffectTab;
    using TDynamicHelpThread::FetchSequenceUpPlayButton;
    using TDynamicHelpThread::FinishDemo;
    using TDynamicHelpThread::HoldCursor;
    using TDynamicHelpThread::MoveCursorTo;
    using TDynamicHelpThread::PlayDragScript;
    using TDynamicHelpThread::StartDemo;
    using TDynamicHelpThread::Synchronize;
    using TDynamicHelpThread::SynchronizeMouse;
    using TDynamicHelpThread::TMouseAction;
    using TDynamicHelpThread::TMouseTarget;
    using TDynamicHelpThread::WaitForPlaybackEnd;

    using TDynamicHelpThread::cellIndex;
    using TDynamicHelpThread::cursorX;
    using TDynamicHelpThread::cursorY;
    using TDynamicHelpThread::dragSource;
    using TDynamicHelpThread::dropTarget;
    using TDynamicHelpThread::name;
    using TDynamicHelpThread::ok;
    using TDynamicHelpThread::overlay;
    using TDynamicHelpThread::playPanel;
    using TDynamicHelpThread::targetCanvas;

    // The body's own steps, each in the synchronise call as a demonstration
    // makes it.
    bool Scene(const std::string& scene)
    {
        name = scene;
        Synchronize(&TTestDemo::PrepareScene);
        return ok;
    }
    bool CellCanvas(int index)
    {
        cellIndex = index;
        Synchronize(&TTestDemo::FetchCellCanvas);
        return ok;
    }
    void EnableMainWindowForDrag() { Synchronize(&TTestDemo::EnableMainWindow); }

    // Notes that the body came this far; read by the test.
    void Mark(const std::string& label)
    {
        std::lock_guard lock(mutex);
        marks.push_back(label);
    }
    std::vector<std::string> Marks()
    {
        std::lock_guard lock(mutex);
        return marks;
    }

    bool scriptLoaded = false;
    Clock::duration elapsed{};
    // The pauses the steps the body measures took.
    int sleeps = -1;

protected:
    void Execute() override { body(*this); }

private:
    TBody body;
    std::mutex mutex;
    std::vector<std::string> marks;
};

std::string Sample(const std::string& file)
{
    return std::string(MORVANE_SOURCE_DIR) + "/tests/fuzz/corpus_document/" + file;
}

class DemoEngineTest : public testing::Test
{
protected:
    DemoEngineTest() : service(&period, 2)
    {
        SetPointerServiceForTests(&pointer);
        previousHandler = SetMessageBoxHandler([this](const std::string& text, const std::string& caption) {
            messages.push_back({text, caption});
        });
        base.bundle = &bundle;
        base.periodData = &period;

        folder = GetProgramDir() + HELP_FOLDER;
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(Sample("three_four.ptt"), folder + "start.ptt");

        // The user's document, under its own title.
        TXmlDocument document;
        document.LoadFromFile(Sample("example.ptt"), MAX_DOCUMENT_BYTES);
        period.ReadXml(document.DocumentElement());
        period.title = "/home/user/my piece.ptt";
        userDocument = DocumentText(period);
    }

    ~DemoEngineTest() override
    {
        SetPointerServiceForTests(nullptr);
        SetMessageBoxHandler(previousHandler);
    }

    void WriteHelpFile(const std::string& file, const std::string& text)
    {
        std::ofstream(folder + file, std::ios::binary) << text;
    }

    // Starts the demonstration and runs the event loop until its body has
    // ended; then joins it.
    void RunToEnd(TTestDemo& demo, Clock::duration limit = 20s)
    {
        demo.Start();
        const Clock::time_point deadline = Clock::now() + limit;
        while (!demo.HasEnded() && Clock::now() < deadline)
            WaitForEvents(5);
        ASSERT_TRUE(demo.HasEnded()) << "the demonstration did not end";
        demo.Stop();
    }

    // Runs the event loop until the body has passed the mark.
    void RunUntilMark(TTestDemo& demo, const std::string& label)
    {
        const Clock::time_point deadline = Clock::now() + 20s;
        auto reached = [&] {
            const std::vector<std::string> marks = demo.Marks();
            return std::find(marks.begin(), marks.end(), label) != marks.end();
        };
        while (!reached() && Clock::now() < deadline)
            WaitForEvents(5);
        ASSERT_TRUE(reached()) << "never reached " << label;
    }

    // Everything a finished demonstration leaves: the user's document and
    // title, enabled windows, no overlay, no demonstration mark, the default
    // cursor.
    void ExpectUserStateBack(TTestDemo& demo)
    {
        EXPECT_EQ(DocumentText(period), userDocument);
        EXPECT_EQ(period.title, "/home/user/my piece.ptt");
        EXPECT_TRUE(service.mainForm.isEnabled());
        EXPECT_TRUE(service.floatingForm.isEnabled());
        EXPECT_EQ(demo.overlay, nullptr);
        EXPECT_FALSE(service.variantViewDemo);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }

    TTimedPointer pointer;
    TEngMessageBundle bundle;
    TPeriodData period;
    TFakeBaseService base;
    TFakeHelpService service;
    std::string folder;
    std::string userDocument;
    std::vector<std::pair<std::string, std::string>> messages;
    TMessageBoxHandler previousHandler;
};

TEST_F(DemoEngineTest, AimingTenRightAndAHundredDownTakesThirtyStepsOf15Ms)
{
    TTestDemo demo(&base, &service, [](TTestDemo& d) {
        d.MoveCursorTo(100, 100);
        const Clock::time_point start = Clock::now();
        d.MoveCursorTo(110, 200);
        d.elapsed = Clock::now() - start;
    });
    RunToEnd(demo);

    // From (0, 0) to (100, 100): 30 steps, then the exact point.
    const std::vector<TPoint>& moves = pointer.Moves();
    ASSERT_EQ(moves.size(), 31u + 31u);
    const std::vector<TPoint> aim(moves.begin() + 31, moves.end());
    for (int step = 1; step <= 30; ++step) {
        SCOPED_TRACE(step);
        const TPoint at = aim[step - 1];
        EXPECT_EQ(at.x, 100 + std::min(step, 10));
        const TPoint before = step == 1 ? TPoint{100, 100} : aim[step - 2];
        EXPECT_GE(at.y - before.y, 3);
        EXPECT_LE(at.y - before.y, 4);
    }
    EXPECT_EQ(aim[30], (TPoint{110, 200}));
    EXPECT_GE(demo.elapsed, 30 * 15ms);
    // The pointer belongs to the user-interface thread; the demonstration
    // reaches it only through a synchronised call.
    EXPECT_EQ(pointer.callsOffUiThread, 0);
}

TEST_F(DemoEngineTest, AimingAtThePointerItselfSetsItOnceWithoutSleeping)
{
    TTestDemo demo(&base, &service, [](TTestDemo& d) {
        d.MoveCursorTo(40, 50);
        const int before = d.GetSleepCount();
        d.MoveCursorTo(40, 50);
        d.sleeps = d.GetSleepCount() - before;
    });
    RunToEnd(demo);
    ASSERT_EQ(pointer.Moves().size(), 31u + 1u);
    EXPECT_EQ(pointer.Moves().back(), (TPoint{40, 50}));
    EXPECT_EQ(demo.sleeps, 0);
}

// The recorded path goes over the variant view while the canvas, pressed at
// the cursor point, gets the same path in its own coordinates, with Ctrl when
// asked; the release starts a playback that the demonstration waits out.
TEST_F(DemoEngineTest, ADragScriptMovesThePointerThroughItsPointsEvery15Ms)
{
    WriteHelpFile("path.xml", "<DYNAMIC_HELP>\r\n"
                              "    <MOVE X=\"10\" Y=\"20\"/>\r\n"
                              "    <MOVE X=\"12\" Y=\"25\"/>\r\n"
                              "    <MOVE X=\"15\" Y=\"31\"/>\r\n"
                              "    <MOVE X=\"15\" Y=\"40\"/>\r\n"
                              "</DYNAMIC_HELP>\r\n");
    service.playbackMs = 150;
    TTestDemo demo(&base, &service, [this](TTestDemo& d) {
        d.StartDemo();
        if (!d.CellCanvas(1))
            return d.AbortDemo();
        d.cursorX = 19;
        d.cursorY = 60;
        d.scriptLoaded = d.PlayDragScript("path", true);
        d.WaitForPlaybackEnd();
        d.elapsed = Clock::now() - pointer.times.back();
        d.FinishDemo();
    });
    RunToEnd(demo);
    ASSERT_TRUE(demo.scriptLoaded);

    // The variant view's client origin is at (510, 320) on the screen, the
    // second canvas's at (320, 280).
    const std::vector<TPoint> path{{520, 340}, {522, 345}, {525, 351}, {525, 360}};
    EXPECT_EQ(pointer.Moves(), path);
    for (std::size_t i = 1; i < pointer.times.size(); ++i)
        EXPECT_GE(pointer.times[i] - pointer.times[i - 1], 14ms) << i;

    const std::vector<TRecordingControl::TInput>& inputs = service.Canvas(1)->inputs;
    ASSERT_EQ(inputs.size(), 6u);
    EXPECT_EQ(inputs[0].type, QEvent::MouseButtonPress);
    EXPECT_EQ(inputs[0].position, QPoint(19, 60));
    for (std::size_t i = 0; i < path.size(); ++i) {
        EXPECT_EQ(inputs[i + 1].type, QEvent::MouseMove);
        EXPECT_EQ(inputs[i + 1].position, QPoint(path[i].x - 320, path[i].y - 280));
        EXPECT_EQ(inputs[i + 1].modifiers, Qt::ControlModifier);
    }
    EXPECT_EQ(inputs[5].type, QEvent::MouseButtonRelease);
    EXPECT_EQ(inputs[5].position, QPoint(0, 0));
    EXPECT_TRUE(service.Canvas(0)->inputs.empty());

    // The wait lasted until the playback ended, and the cursor point is
    // where the pointer was left.
    EXPECT_GE(demo.elapsed, 140ms);
    EXPECT_TRUE(service.IsPlaybackFinished());
    EXPECT_EQ(demo.cursorX, 525);
    EXPECT_EQ(demo.cursorY, 360);
    EXPECT_EQ(pointer.callsOffUiThread, 0);
}

// A window manager places the chooser only after the press opened it, and
// may move it again: here it comes on the screen 15 right and 17 lower a
// while after the press, and goes 10 lower after the first step. Nothing
// moves before the chooser is on the screen, and every point lands where
// the chooser's view is when its step runs.
TEST_F(DemoEngineTest, ScriptPointsFollowTheChooserWhereTheWindowManagerPutsIt)
{
    WriteHelpFile("path.xml", "<DYNAMIC_HELP><MOVE X=\"10\" Y=\"20\"/><MOVE X=\"12\" Y=\"25\"/>"
                              "<MOVE X=\"15\" Y=\"31\"/></DYNAMIC_HELP>");
    QWidget& chooser = service.floatingForm;
    int moves = 0;
    service.Canvas(1)->onInput = [&chooser, &moves](const TRecordingControl::TInput& input) {
        if (input.type == QEvent::MouseButtonPress) {
            chooser.hide();
            QTimer::singleShot(100, &chooser, [&chooser] {
                chooser.move(chooser.pos() + QPoint(15, 17));
                chooser.show();
            });
        } else if (input.type == QEvent::MouseMove && ++moves == 1) {
            chooser.move(chooser.pos() + QPoint(0, 10));
        }
    };
    TTestDemo demo(&base, &service, [](TTestDemo& d) {
        d.StartDemo();
        if (!d.CellCanvas(1))
            return d.AbortDemo();
        d.scriptLoaded = d.PlayDragScript("path", false);
        d.WaitForPlaybackEnd();
        d.FinishDemo();
    });
    RunToEnd(demo);
    ASSERT_TRUE(demo.scriptLoaded);

    // The view's client origin: (525, 337) once placed, then (525, 347).
    const std::vector<TPoint> path{{535, 357}, {537, 372}, {540, 378}};
    EXPECT_EQ(pointer.Moves(), path);
    const std::vector<TRecordingControl::TInput>& inputs = service.Canvas(1)->inputs;
    ASSERT_EQ(inputs.size(), 5u);
    for (std::size_t i = 0; i < path.size(); ++i)
        EXPECT_EQ(inputs[i + 1].position, QPoint(path[i].x - 320, path[i].y - 280)) << i;
}

TEST_F(DemoEngineTest, AScriptOfAnotherDocumentElementPlaysNoMoves)
{
    WriteHelpFile("other.xml", "<DYNAMIC_HELPER><MOVE X=\"10\" Y=\"20\"/></DYNAMIC_HELPER>");
    TTestDemo demo(&base, &service, [](TTestDemo& d) {
        d.CellCanvas(0);
        d.scriptLoaded = d.PlayDragScript("other", false);
        d.WaitForPlaybackEnd();
    });
    RunToEnd(demo);
    EXPECT_TRUE(demo.scriptLoaded);
    EXPECT_TRUE(pointer.Moves().empty());
    const std::vector<TRecordingControl::TInput>& inputs = service.Canvas(0)->inputs;
    ASSERT_EQ(inputs.size(), 2u);
    EXPECT_EQ(inputs[0].type, QEvent::MouseButtonPress);
    EXPECT_EQ(inputs[1].type, QEvent::MouseButtonRelease);
}

struct BadScript
{
    const char* what;
    const char* file; // null: the file is missing
    const char* text;
    std::size_t size = 0; // other than 0: the file is made this large (with zero bytes after the text)
};

const BadScript badScripts[] = {
    {"missing file", nullptr, ""},
    {"empty file", "bad.xml", ""},
    {"not XML", "bad.xml", "DYNAMIC_HELP MOVE 1 2"},
    {"unclosed element", "bad.xml", "<DYNAMIC_HELP><MOVE X=\"1\" Y=\"2\"/>"},
    {"a trailing letter", "bad.xml", "<DYNAMIC_HELP><MOVE X=\"1\" Y=\"2\"/><MOVE X=\"12a\" Y=\"2\"/></DYNAMIC_HELP>"},
    {"no X", "bad.xml", "<DYNAMIC_HELP><MOVE Y=\"2\"/></DYNAMIC_HELP>"},
    {"no Y", "bad.xml", "<DYNAMIC_HELP><MOVE X=\"2\"/></DYNAMIC_HELP>"},
    {"beyond 32 bits", "bad.xml", "<DYNAMIC_HELP><MOVE X=\"4294967296\" Y=\"2\"/></DYNAMIC_HELP>"},
    {"off the screen's range once placed", "bad.xml", "<DYNAMIC_HELP><MOVE X=\"2147483647\" Y=\"0\"/></DYNAMIC_HELP>"},
    {"larger than any script", "bad.xml", "<DYNAMIC_HELP><MOVE X=\"1\" Y=\"2\"/></DYNAMIC_HELP>",
     MAX_DRAG_SCRIPT_BYTES + 1},
};

// A script that cannot be loaded gives the canvas its press and release and
// closes the chooser; nothing is waited for even when a playback would never
// end; the demonstration ends with the error and the user's document back.
TEST_F(DemoEngineTest, ScriptsThatCannotBeLoadedFailCleanly)
{
    service.playbackMs = -1;
    for (const BadScript& script : badScripts) {
        SCOPED_TRACE(script.what);
        std::filesystem::remove(folder + "bad.xml");
        if (script.file != nullptr)
            WriteHelpFile(script.file, script.text);
        if (script.size != 0)
            std::filesystem::resize_file(folder + script.file, script.size);
        service.Canvas(0)->inputs.clear();
        service.chooserClosings = 0;
        messages.clear();

        TTestDemo demo(&base, &service, [](TTestDemo& d) {
            d.StartDemo();
            if (!d.Scene("start") || !d.CellCanvas(0))
                return d.AbortDemo();
            const int before = d.GetSleepCount();
            d.scriptLoaded = d.PlayDragScript("bad", false);
            d.WaitForPlaybackEnd();
            d.sleeps = d.GetSleepCount() - before;
            if (!d.scriptLoaded)
                return d.AbortDemo();
            d.FinishDemo();
        });
        RunToEnd(demo);

        EXPECT_FALSE(demo.scriptLoaded);
        EXPECT_EQ(demo.sleeps, 0);
        const std::vector<TRecordingControl::TInput>& inputs = service.Canvas(0)->inputs;
        ASSERT_EQ(inputs.size(), 2u);
        EXPECT_EQ(inputs[0].type, QEvent::MouseButtonPress);
        EXPECT_EQ(inputs[1].type, QEvent::MouseButtonRelease);
        EXPECT_EQ(service.chooserClosings, 1);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].first, "There was an error. To execute given demonstration script it is impossible");
        EXPECT_EQ(messages[0].second, "Error");
        ExpectUserStateBack(demo);
    }
}

// While it runs, the start document is open, both windows are disabled, the
// overlay is shown at the main window's top left and the chooser knows it is
// driven; afterwards every byte of the user's document is back.
TEST_F(DemoEngineTest, TheUsersDocumentIsParkedAndRestoredByteForByte)
{
    std::string during;
    bool windowsDisabled = false;
    bool overlayShown = false;
    bool viewMarked = false;
    TTestDemo demo(&base, &service, [&](TTestDemo& d) {
        d.StartDemo();
        if (!d.Scene("start"))
            return d.AbortDemo();
        d.Mark("scene");
        d.HoldCursor(20);
        d.FinishDemo();
    });
    demo.Start();
    RunUntilMark(demo, "scene");
    during = DocumentText(period);
    windowsDisabled = !service.mainForm.isEnabled() && !service.floatingForm.isEnabled();
    overlayShown =
        demo.overlay != nullptr && demo.overlay->isVisible() && demo.overlay->pos() == service.mainForm.pos();
    viewMarked = service.variantViewDemo;
    RunToEnd(demo);

    TXmlDocument start;
    start.LoadFromFile(folder + "start.ptt", MAX_DOCUMENT_BYTES);
    TPeriodData startPeriod;
    startPeriod.ReadXml(start.DocumentElement());
    EXPECT_EQ(during, DocumentText(startPeriod));
    EXPECT_NE(during, userDocument);
    EXPECT_TRUE(windowsDisabled);
    EXPECT_TRUE(overlayShown);
    EXPECT_TRUE(viewMarked);

    ExpectUserStateBack(demo);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(service.saved, std::vector<std::string>{folder + "temp.ptt"});
    EXPECT_EQ(service.opened, (std::vector<std::string>{folder + "start.ptt", folder + "temp.ptt"}));
    // The cells' histories are parked with the user's motives, before the
    // start document's replace them, and given back to the user's motives
    // once they are open again.
    EXPECT_EQ(service.documentSteps,
              (std::vector<std::string>{"save " + folder + "temp.ptt", "park histories", "open " + folder + "start.ptt",
                                        "open " + folder + "temp.ptt", "restore histories"}));
    // The parked file stays, and nothing else was left in the folder.
    EXPECT_TRUE(std::filesystem::exists(folder + "temp.ptt"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 2);
}

// When the document cannot be parked, an older parked file in the folder is
// never opened over it.
TEST_F(DemoEngineTest, AFailedParkLeavesTheUsersDocumentAlone)
{
    std::filesystem::copy_file(Sample("three_four.ptt"), folder + "temp.ptt");
    service.failSave = true;
    TTestDemo demo(&base, &service, [](TTestDemo& d) {
        d.StartDemo();
        if (!d.Scene("start"))
            return d.AbortDemo();
        d.FinishDemo();
    });
    RunToEnd(demo);
    ExpectUserStateBack(demo);
    EXPECT_TRUE(service.opened.empty());
    EXPECT_EQ(service.documentSteps, std::vector<std::string>{"save " + folder + "temp.ptt"});
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].second, "Error");
}

TEST_F(DemoEngineTest, AMissingStartDocumentEndsWithTheUsersDocumentBack)
{
    TTestDemo demo(&base, &service, [](TTestDemo& d) {
        d.StartDemo();
        if (!d.Scene("no such start"))
            return d.AbortDemo();
        d.FinishDemo();
    });
    RunToEnd(demo);
    ExpectUserStateBack(demo);
    ASSERT_EQ(messages.size(), 1u);
}

// An exception in the body ends the demonstration through its finish step.
TEST_F(DemoEngineTest, AnExceptionEndsTheDemonstrationThroughItsFinish)
{
    TTestDemo demo(&base, &service, [](TTestDemo& d) {
        d.StartDemo();
        if (!d.Scene("start"))
            return d.AbortDemo();
        throw std::runtime_error("lost");
    });
    RunToEnd(demo);
    ExpectUserStateBack(demo);
    EXPECT_EQ(messages.size(), 1u);
}

// The body of the cancellation and shutdown cases: a long hold, a script
// whose release starts playback, and the wait for it, with checks between.
void HoldScriptAndWait(TTestDemo& d)
{
    d.StartDemo();
    if (!d.Scene("start") || !d.CellCanvas(0))
        return d.AbortDemo();
    d.Mark("holding");
    d.HoldCursor(30);
    if (d.CheckCanceled())
        return;
    d.Mark("script");
    d.PlayDragScript("slow", false);
    d.Mark("waiting");
    d.WaitForPlaybackEnd();
    if (d.CheckCanceled())
        return;
    d.Mark("after");
    d.HoldCursor(30);
    d.FinishDemo();
}

std::string SlowScript()
{
    std::string text = "<DYNAMIC_HELP>\n";
    for (int i = 0; i < 30; ++i)
        text += "    <MOVE X=\"" + std::to_string(i) + "\" Y=\"5\"/>\n";
    return text + "</DYNAMIC_HELP>\n";
}

struct CancelCase
{
    const char* keyAt;
    std::vector<std::string> marks; // the marks the body passes
    bool scriptPlayed;
    int sleepsAfterKey; // at most: the pauses of what the body still had to do
};

// A key, or closing the overlay, is noticed at the next check, not at once:
// during the hold the demonstration ends after the hold; during the script,
// after the script and the wait; during a wait that would never end, the
// wait ends at once. Counted in the body's pauses: the rest of the hold;
// the script's first step, its 30 points and the wait's first check; the
// one pause the wait may have begun. The overlay shows the cancelling
// caption until the demonstration has finished.
TEST_F(DemoEngineTest, AKeyOrClosingTheOverlayCancelsAtTheNextCheck)
{
    WriteHelpFile("slow.xml", SlowScript());
    service.playbackMs = -1;
    const CancelCase cases[] = {
        {"holding", {"holding"}, false, 30},
        {"script", {"holding", "script", "waiting"}, true, 1 + 30 + 1},
        {"waiting", {"holding", "script", "waiting"}, true, 1},
    };
    const struct
    {
        const char* way;
        std::function<void(TTestDemo&)> cancel;
    } ways[] = {
        {"key", [this](TTestDemo&) { QTest::keyClick(&service.mainForm, Qt::Key_Space); }},
        // As the window manager asks when the frame's close button is pressed.
        {"close",
         [](TTestDemo& demo) {
             QCloseEvent close;
             QCoreApplication::sendEvent(demo.overlay->windowHandle(), &close);
         }},
    };
    for (const auto& way : ways) {
        for (const CancelCase& cancel : cases) {
            SCOPED_TRACE(std::string(way.way) + " at " + cancel.keyAt);
            service.Canvas(0)->inputs.clear();
            TTestDemo demo(&base, &service, HoldScriptAndWait);
            demo.Start();
            RunUntilMark(demo, cancel.keyAt);
            const int sleeps = demo.GetSleepCount();
            way.cancel(demo);
            ASSERT_NE(demo.overlay, nullptr);
            EXPECT_TRUE(demo.overlay->isVisible());
            EXPECT_EQ(demo.overlay->windowTitle().toStdString(), "CANCELLING...");
            RunToEnd(demo);

            EXPECT_LE(demo.GetSleepCount() - sleeps, cancel.sleepsAfterKey);
            EXPECT_EQ(demo.Marks(), cancel.marks);
            EXPECT_EQ(service.Canvas(0)->inputs.size(), cancel.scriptPlayed ? 32u : 0u);
            ExpectUserStateBack(demo);
            EXPECT_TRUE(messages.empty());
        }
    }
}

// Deleting a demonstration that still runs ends it at once, before the
// controls it uses go: the body goes no further than the pause it was about
// to take (its steps wait for this thread, which stops it), and the
// document, the windows and the cursor are the user's again.
TEST_F(DemoEngineTest, DeletingARunningDemonstrationJoinsAndFinishesIt)
{
    WriteHelpFile("slow.xml", SlowScript());
    service.playbackMs = -1;
    for (const char* at : {"holding", "waiting"}) {
        SCOPED_TRACE(at);
        auto demo = std::make_unique<TTestDemo>(&base, &service, HoldScriptAndWait);
        demo->Start();
        RunUntilMark(*demo, at);
        EXPECT_FALSE(service.mainForm.isEnabled());
        const int sleeps = demo->GetSleepCount();
        demo->Stop();
        EXPECT_LE(demo->GetSleepCount() - sleeps, 1);
        EXPECT_TRUE(demo->HasEnded());
        ExpectUserStateBack(*demo);
        demo.reset();
    }
    for (TDemoCell& cell : service.cells)
        delete cell.canvas;
}

// While the main window is enabled for a drag, the user's clicks and keys
// still do not reach it; the key still cancels.
TEST_F(DemoEngineTest, TheUsersInputIsSwallowedWhileADemonstrationRuns)
{
    auto* edit = new QLineEdit(&service.mainForm);
    auto* button = new QPushButton("x", &service.mainForm);
    button->setGeometry(300, 500, 40, 20);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    TTestDemo demo(&base, &service, [](TTestDemo& d) {
        d.StartDemo();
        if (!d.Scene("start"))
            return d.AbortDemo();
        d.EnableMainWindowForDrag();
        d.Mark("drag");
        d.HoldCursor(20);
        if (d.CheckCanceled())
            return;
        d.Mark("not canceled");
        d.FinishDemo();
    });
    demo.Start();
    RunUntilMark(demo, "drag");
    ASSERT_TRUE(service.mainForm.isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::keyClicks(edit, "abc");
    RunToEnd(demo);

    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(edit->text().toStdString(), "");
    EXPECT_EQ(demo.Marks(), std::vector<std::string>{"drag"});
    ExpectUserStateBack(demo);

    // Afterwards the window takes input again.
    QTest::keyClicks(edit, "abc");
    EXPECT_EQ(edit->text().toStdString(), "abc");
}

struct FetchCase
{
    int index;
    bool found;
};

TEST_F(DemoEngineTest, FetchesAndDropsReportWhatTheyFound)
{
    for (const FetchCase& fetch : {FetchCase{-1, false}, FetchCase{0, true}, FetchCase{1, true}, FetchCase{2, false}}) {
        SCOPED_TRACE(fetch.index);
        TTestDemo demo(&base, &service, [&](TTestDemo& d) {
            d.scriptLoaded = d.CellCanvas(fetch.index);
            d.Mark(d.targetCanvas != nullptr ? "canvas" : "none");
        });
        RunToEnd(demo);
        EXPECT_EQ(demo.scriptLoaded, fetch.found);
        EXPECT_EQ(demo.Marks(), std::vector<std::string>{fetch.found ? "canvas" : "none"});
    }

    // A drop needs a target with a drop handler and a source; it lands at
    // (1, 1).
    bool withoutSource = true;
    bool onAPlayPanel = true;
    bool onATab = false;
    bool onACanvas = false;
    TTestDemo demo(&base, &service, [&](TTestDemo& d) {
        d.cellIndex = 7;
        d.Synchronize(&TTestDemo::FetchEffectTab);
        d.Synchronize(&TTestDemo::DropOnTab);
        withoutSource = d.ok;
        d.cellIndex = 0;
        d.Synchronize(&TTestDemo::FetchCellHandle);
        d.Synchronize(&TTestDemo::FetchCellPlayPanel);
        d.dropTarget = d.playPanel;
        d.Synchronize(&TTestDemo::DropOnTab);
        onAPlayPanel = d.ok;
        d.cellIndex = 7;
        d.Synchronize(&TTestDemo::FetchEffectTab);
        d.Synchronize(&TTestDemo::DropOnTab);
        onATab = d.ok;
        d.CellCanvas(1);
        d.Synchronize(&TTestDemo::DropOnCanvas);
        onACanvas = d.ok;
    });
    RunToEnd(demo);
    EXPECT_FALSE(withoutSource);
    EXPECT_FALSE(onAPlayPanel);
    EXPECT_TRUE(onATab);
    EXPECT_TRUE(onACanvas);
    using TDrop = std::pair<QWidget*, QPoint>;
    EXPECT_EQ(service.tabs[7]->drops, std::vector<TDrop>{TDrop(service.cells[0].dragHandle, QPoint(1, 1))});
    EXPECT_EQ(service.Canvas(1)->drops, std::vector<TDrop>{TDrop(service.cells[0].dragHandle, QPoint(1, 1))});
}

// The program's own flat button takes the fake press and release while its
// window is disabled, as a demonstration presses a result's play button.
TEST_F(DemoEngineTest, AFlatButtonOfTheProgramIsPressedWhileItsWindowIsDisabled)
{
    struct TPresses : TButtonListener
    {
        void HandleButtonPress(QWidget* sender) override { senders.push_back(sender); }
        std::vector<QWidget*> senders;
    } down, up;
    InstallGlyphSheet();
    TFlatButton button(&service.mainForm, TGlyphRect{475, 195, 490, 207});
    TFlatGroup group;
    button.SetGroup(&group);
    button.setGeometry(300, 500, 28, 28);
    button.downListener = &down;
    button.upListener = &up;
    service.playButton = &button;
    bool pressedWhileDisabled = false;
    TTestDemo demo(&base, &service, [&](TTestDemo& d) {
        d.StartDemo();
        d.Synchronize(&TTestDemo::FetchSequenceUpPlayButton);
        d.SynchronizeMouse(TTestDemo::TMouseTarget::FlatButton, TTestDemo::TMouseAction::Down);
        d.Mark("pressed");
        d.HoldCursor(10);
        d.SynchronizeMouse(TTestDemo::TMouseTarget::FlatButton, TTestDemo::TMouseAction::Up);
        d.FinishDemo();
    });
    demo.Start();
    RunUntilMark(demo, "pressed");
    pressedWhileDisabled = !service.mainForm.isEnabled() && button.IsPressed();
    RunToEnd(demo);
    EXPECT_TRUE(pressedWhileDisabled);
    EXPECT_FALSE(button.IsPressed());
    EXPECT_EQ(down.senders, std::vector<QWidget*>{&button});
    EXPECT_EQ(up.senders, std::vector<QWidget*>{&button});
}
} // namespace
