// Each demonstration runs on the real main window, headless: the pointer is
// a fake one, MIDI goes to a recorder, and the pauses are shortened.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <functional>
#include <optional>

#include "chooser/floatingform.h"
#include "chooser/notecolumn.h"
#include "chooser/variantview.h"
#include "demowindow.h"
#include "help/dynamichelp.h"
#include "help/helpform.h"
#include "help/webbrowser.h"
#include "midiport/player.h"
#include "model/documentsize.h"
#include "support/deliveredinput.h"
#include "support/documenttext.h"
#include "support/files.h"

namespace {

using namespace std::chrono_literals;

// Every pause of a demonstration lasts a fifteenth: a hold unit is 1 ms.
constexpr int SPEED_UP = 15;

// The notes of a motive as "time:step/length" words.
std::string NotesOf(const TMotive& motive)
{
    std::string text;
    for (const TNote& note : motive.notes)
        text += (text.empty() ? "" : " ") + std::to_string(note.time) + ":" + std::to_string(note.pitch) + "/"
                + std::to_string(note.duration);
    return text;
}

THelpForm* FindOverlay()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* overlay = dynamic_cast<THelpForm*>(widget))
            return overlay;
    return nullptr;
}

// The page the overlay shows now; empty without an overlay.
std::string OverlayPage()
{
    THelpForm* overlay = FindOverlay();
    if (overlay == nullptr)
        return {};
    const std::string url = overlay->browser->LocationUrl();
    const std::size_t slash = url.find_last_of('/');
    return slash == std::string::npos ? url : url.substr(slash + 1);
}

class Demonstrations : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TDemoWindowEnvironment::CopyHelpFolder();
        SetHelpSpeedUpForTests(SPEED_UP);
        window = std::make_unique<TMainWindow>(parts);
        window->SetHelpParts(&help);
        window->move(40, 30);
        window->show();
        TDemoWindowEnvironment::WaitForMidiDevice(*window);
        // The user's own document, saved under a name of its own.
        TMotive& first = *window->GetPeriodCells()[0]->GetMotive();
        first.SetNotes({TNote(180, 18, 120), TNote(300, 19, 120)});
        ASSERT_TRUE(window->SaveDocumentTo(GetProgramDir() + "mine.ptt"));
        first.SetNotes({TNote(180, 18, 60), TNote(240, 17, 180)});
        userDocument = DocumentText(*window->GetPeriodData());
        userTitle = window->GetPeriodData()->title;
        // The file the parking must write, byte for byte.
        TPeriodData copy(*window->GetPeriodData());
        ASSERT_TRUE(copy.SaveToFile(GetProgramDir() + "expected.ptt").written);
        std::filesystem::remove(GetProgramDir() + "dynamichelp/temp.ptt");
        environment.messages.clear();
    }
    void TearDown() override
    {
        window.reset();
        SetHelpSpeedUpForTests(1);
    }

    THelpDemonstration* Demo() { return dynamic_cast<THelpDemonstration*>(window->GetCurrentDemo()); }

    // Runs the event loop until the demonstration has ended, calling the
    // observer on every turn.
    bool RunToEnd(const std::function<void()>& observe = {}, std::chrono::seconds most = 90s)
    {
        return TDemoWindowEnvironment::RunUntil(
            [&] {
                if (observe)
                    observe();
                return Demo() == nullptr || Demo()->HasEnded();
            },
            most);
    }
    bool RunUntilPage(const std::string& page)
    {
        return TDemoWindowEnvironment::RunUntil([&] { return OverlayPage() == page; }, 60s);
    }

    // After any ending: the user's document and title, both windows enabled,
    // no overlay, the default cursor, the chooser closed.
    void ExpectUserStateBack()
    {
        EXPECT_EQ(DocumentText(*window->GetPeriodData()), userDocument);
        EXPECT_EQ(window->GetPeriodData()->title, userTitle);
        EXPECT_TRUE(window->isEnabled());
        EXPECT_EQ(FindOverlay(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        ASSERT_NE(window->GetVariantView(), nullptr);
        EXPECT_EQ(window->GetVariantView()->GetVariantModel(), nullptr);
        EXPECT_FALSE(window->IsFloatingFormVisible());
    }

    // The main window with the overlay and the chooser where they stand.
    QImage Screenshot()
    {
        QImage shot = window->grab().toImage();
        QPainter painter(&shot);
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget == window.get() || !widget->isVisible() || widget->width() < 50)
                continue;
            painter.drawPixmap(widget->pos() - window->pos(), widget->grab());
        }
        return shot;
    }
    void SaveScreenshot(const std::string& name)
    {
        EXPECT_TRUE(Screenshot().save(QString::fromStdString(std::string(MORVANE_BUILD_DIR) + "/" + name + ".png")));
    }

    TDemoWindowEnvironment environment;
    TViewParts parts;
    TDemoHelpParts help;
    std::unique_ptr<TMainWindow> window;
    std::string userDocument;
    std::string userTitle;
};

const char SCRIPT_ERROR[] = "Error|There was an error. To execute given demonstration script it is impossible";

// ---- Runs to the end ----

TEST_F(Demonstrations, SelectNotesWritesEachTakeIntoTheFirstCellAndRestoresTheUserDocument)
{
    environment.recorder.Clear();
    window->StartSelectNotesDemo();
    ASSERT_NE(Demo(), nullptr);
    std::vector<std::string> seen;
    bool shot = false;
    ASSERT_TRUE(RunToEnd([&] {
        if (OverlayPage().empty())
            return;
        const std::vector<TUMotiveSet*> cells = window->GetPeriodCells();
        if (cells.empty())
            return;
        const std::string notes = NotesOf(*cells[0]->GetMotive());
        if (seen.empty() || seen.back() != notes)
            seen.push_back(notes);
        if (!shot && window->IsFloatingFormVisible() && cells[0]->GetMotive()->notes.size() >= 2) {
            // The user's clicks and keys do not reach the window meanwhile.
            EXPECT_FALSE(window->isEnabled());
            SaveScreenshot("demo_select_notes");
            shot = true;
        }
    }));
    EXPECT_TRUE(shot);
    // The melody each of the four takes leaves, in the order of the takes:
    // the second replaces the first, the third rewrites from the middle, the
    // fourth changes the first note's pitch with Ctrl held.
    const std::vector<std::string> takes = {
        "180:20/60 240:22/60 300:21/60 360:23/60",
        "180:24/60 240:22/60 300:21/60 360:21/60",
        "180:24/60 240:22/60 300:21/60 360:24/60",
        "180:21/30 210:24/30 240:22/60 300:21/60 360:24/60",
    };
    auto from = seen.begin();
    for (const std::string& melody : takes) {
        from = std::find(from, seen.end(), melody);
        EXPECT_NE(from, seen.end()) << melody;
    }
    // Each release played the motive, and the demonstration waited for it:
    // 4, 4, 4 and 5 notes on the melody channel.
    int melodyNotes = 0;
    for (const TRecordedMidiMessage& message : environment.recorder.Messages())
        if (message.bytes.size() == 3 && message.bytes[0] == (0x90 | CHANNEL_MELODY) && message.bytes[2] > 0)
            ++melodyNotes;
    EXPECT_EQ(melodyNotes, 17);
    EXPECT_EQ(environment.messages, std::vector<std::string>{});
    ExpectUserStateBack();
    // The parked copy is the user's document as it was.
    EXPECT_EQ(ReadFile(GetProgramDir() + "dynamichelp/temp.ptt"), ReadFile(GetProgramDir() + "expected.ptt"));
}

std::string ChordsOf(const TMotive& motive)
{
    std::string text;
    for (const TChord& chord : motive.chords)
        text += (text.empty() ? "" : " ") + std::to_string(chord.time) + ":" + chord.typeName;
    return text;
}

// The chord demonstrations: each chord script writes its chords, and the
// demonstrations that develop the first motive copy the result with its
// chords into the second cell; the overlay stands at the main window's top
// left or top right. The chooser does not cover the overlay at the right;
// at the left it has no room beside it on the tests' screen, 800 pixels
// wide, narrower than the main window.
TEST_F(Demonstrations, ChordDemonstrationsRunToTheirEndWithTheChordsChosen)
{
    // The chords each cell ends with.
    const std::string tonicSixth = "0:TONIC_THREE_CHORD 240:TONIC_SIXTH_CHORD";
    const std::string tonicFour = "0:TONIC_THREE_CHORD 240:TONIC_FOUR_CHORD";
    const std::string dominantLowmSixth = "0:DOMINANT_THREE_CHORD 240:LOWM_SIXTH_CHORD";
    const struct
    {
        void (TMainWindow::*start)();
        std::vector<std::pair<int, std::string>> cellChords;
        const char* shotPage;
        const char* shotName;
        bool atRight = false; // the overlay at the window's top right, not its top left
    } cases[] = {
        {&TMainWindow::StartSelectChordDemo, {{1, tonicSixth}, {0, dominantLowmSixth}}, "chooser", "demo_select_chord"},
        {&TMainWindow::StartSimpleEffectDemo, {{1, tonicFour}}, "helpSimpleEffect8.html", "demo_simple_effect", true},
        {&TMainWindow::StartRelEffectDemo, {{1, tonicSixth}}, "helpRelEffect8.html", "demo_rel_effect", true},
    };
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shotName);
        (window.get()->*c.start)();
        std::vector<std::pair<int, std::string>> seen;
        bool shot = false;
        bool placed = true;
        bool uncovered = true;
        ASSERT_TRUE(RunToEnd([&] {
            THelpForm* overlay = FindOverlay();
            if (overlay == nullptr)
                return;
            // Its frame level with the main window's, as far as the screen's
            // available area reaches: the tests' screen ends left of the main
            // window's right edge.
            const int corner = c.atRight ? window->x() + window->width() - overlay->width() : window->x();
            const int expectedX = std::min(corner, area.right() + 1 - overlay->frameGeometry().width());
            placed = placed && (overlay->x() == expectedX || OverlayPage().empty());
            const QWidget* chooser = window->GetVariantView()->window();
            uncovered = uncovered
                        && !(c.atRight && overlay->isVisible() && chooser->isVisible()
                             && chooser->frameGeometry().intersects(overlay->frameGeometry()));
            const std::vector<TUMotiveSet*> cells = window->GetPeriodCells();
            for (const auto& [cell, chords] : c.cellChords)
                if (cell < static_cast<int>(cells.size()) && ChordsOf(*cells[cell]->GetMotive()) == chords
                    && std::find(seen.begin(), seen.end(), std::make_pair(cell, chords)) == seen.end())
                    seen.emplace_back(cell, chords);
            // In the chooser: once the first chord of the second cell is
            // written.
            const bool atShot =
                std::string(c.shotPage) == "chooser"
                    ? window->IsFloatingFormVisible() && cells.size() > 1 && !cells[1]->GetMotive()->chords.empty()
                    : OverlayPage() == c.shotPage;
            if (!shot && atShot) {
                SaveScreenshot(c.shotName);
                shot = true;
            }
        }));
        EXPECT_TRUE(shot);
        EXPECT_TRUE(placed);
        EXPECT_TRUE(uncovered);
        EXPECT_EQ(seen, c.cellChords);
        EXPECT_EQ(environment.messages, std::vector<std::string>{});
        ExpectUserStateBack();
    }
}

// ---- Cancelling ----

// Calls the function before each call a worker thread hands to the
// user-interface thread is run.
class TBeforeEachStep : public QObject
{
public:
    explicit TBeforeEachStep(std::function<void()> look) : look(std::move(look)) { qApp->installEventFilter(this); }
    ~TBeforeEachStep() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::User)
            look();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> look;
};

// A key is noticed at the next cancellation check: during the first hold
// the demonstration ends after it, before the pointer goes to the first
// cell; during the hold of the fourth page (no check there) the pointer has
// gone to the cell and its insert position is set before it ends; while the
// chooser is open the take ends first, and its melody is written.
TEST_F(Demonstrations, AKeyEndsSelectNotesAtTheNextCheck)
{
    enum TPointerEnd { AT_CORNER, AT_CELL, ANYWHERE };
    const struct
    {
        const char* keyAt;
        TPointerEnd pointerEnd;
        int insertPosition;
        const char* lastMelody;
    } cases[] = {
        {"helpSelectNotes1.html", AT_CORNER, -1, ""},
        {"helpSelectNotes4.html", AT_CELL, 300, "180:24/60 240:22/60 300:21/60 360:21/60"},
        {"chooser", ANYWHERE, -1, "180:24/60 240:22/60 300:21/60 360:21/60"},
    };
    const std::string userMelody = NotesOf(*window->GetPeriodCells()[0]->GetMotive());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keyAt);
        const std::size_t movesBefore = environment.pointer.Moves().size();
        window->StartSelectNotesDemo();
        if (std::string(c.keyAt) == "chooser") {
            // In the second take, once its first note is written.
            ASSERT_TRUE(RunUntilPage("helpSelectNotes3.html"));
            ASSERT_TRUE(TDemoWindowEnvironment::RunUntil(
                [&] {
                    return window->IsFloatingFormVisible()
                           && NotesOf(*window->GetPeriodCells()[0]->GetMotive()).rfind("180:24/", 0) == 0;
                },
                30s));
        } else {
            ASSERT_TRUE(RunUntilPage(c.keyAt));
        }
        QTest::keyClick(window.get(), Qt::Key_Space);
        ASSERT_NE(FindOverlay(), nullptr);
        EXPECT_EQ(FindOverlay()->windowTitle(), "CANCELLING...");
        TUMotiveCanvas* first = CellCanvas(*window, 0);
        const QPoint aim = first->mapToGlobal(QPoint(131, first->height() / 2));
        // What the first cell showed last before the user's document came
        // back.
        std::string last;
        int insertPosition = -1;
        const auto observe = [&] {
            TUMotiveCanvas* canvas = CellCanvas(*window, 0);
            if (FindOverlay() == nullptr || canvas == nullptr || NotesOf(*canvas->motive) == userMelody)
                return;
            last = NotesOf(*canvas->motive);
            insertPosition = canvas->GetInsertPosition();
        };
        // The insert position is set and the user's document reopened by
        // two steps the thread hands over one after the other: looking
        // before each step sees what stood between them.
        TBeforeEachStep sampler(observe);
        ASSERT_TRUE(RunToEnd(observe));
        EXPECT_EQ(last, c.lastMelody);
        if (c.insertPosition != -1) {
            EXPECT_EQ(insertPosition, c.insertPosition);
        }
        const std::vector<TPoint> moves(environment.pointer.Moves().begin() + movesBefore,
                                        environment.pointer.Moves().end());
        if (c.pointerEnd == AT_CELL) {
            ASSERT_FALSE(moves.empty());
            EXPECT_EQ(moves.back(), (TPoint{aim.x(), aim.y()}));
        } else if (c.pointerEnd == AT_CORNER) {
            for (const TPoint& move : moves)
                EXPECT_EQ(move, (TPoint{0, 0}));
        }
        EXPECT_EQ(environment.messages, std::vector<std::string>{});
        ExpectUserStateBack();
    }
}

// ---- Failures ----

// A script that cannot be loaded: the press and the release reach the
// canvas, the chooser they left open is closed, nothing is waited for, and
// the demonstration ends with the message and the user's document back.
// Timed from the page shown before that script: what follows it, holds and
// an aim of some three hundred steps of a millisecond, ends well within a
// third of the longest wait for a playback, which a wait would add.
TEST_F(Demonstrations, AMissingScriptEndsWithTheMessageAndTheChooserClosed)
{
    std::filesystem::remove(GetProgramDir() + "dynamichelp/helpSelectNotes2.xml");
    window->StartSelectNotesDemo();
    std::optional<std::chrono::steady_clock::time_point> pageShown;
    ASSERT_TRUE(RunToEnd([&] {
        if (!pageShown && OverlayPage() == "helpSelectNotes4.html")
            pageShown = std::chrono::steady_clock::now();
    }));
    ASSERT_TRUE(pageShown);
    EXPECT_LT(std::chrono::steady_clock::now() - *pageShown, std::chrono::milliseconds(HELP_PLAYBACK_TIMEOUT_MS) / 3);
    EXPECT_EQ(environment.messages, std::vector<std::string>{SCRIPT_ERROR});
    ExpectUserStateBack();
}

// A start document with a single cell: the demonstration fails where it
// needs the second one, with the message, and the user's document comes
// back. Choosing chords fails at the second cell, after the user's document
// was parked; with the plain methods the missing cell is noticed at the drop
// of the result, after the chords were chosen.
TEST_F(Demonstrations, AStartDocumentWithOneCellEndsTheDemonstrationWithTheMessage)
{
    const std::string folder = GetProgramDir() + "dynamichelp/";
    const struct
    {
        const char* document;
        // The start document cut down to one cell.
        std::function<TPeriodData()> single;
        void (TMainWindow::*start)();
        // What the run must have come to before it failed.
        std::function<bool()> reached;
        bool checksParkedCopy;
    } cases[] = {
        {"helpSelectChord.ptt",
         [] {
             TPeriodData single;
             single.sentences.emplace_back();
             single.sentences[0].phrases.emplace_back(1, 5, single.key, single.measure, single.upbeat);
             return single;
         },
         &TMainWindow::StartSelectChordDemo, [&] { return window->GetPeriodCells().size() == 1; }, true},
        {"helpSimpleEffect.ptt",
         [&] {
             TPeriodData single;
             TXmlDocument document;
             document.LoadFromFile(folder + "helpSimpleEffect.ptt", MAX_DOCUMENT_BYTES);
             single.ReadXml(document.DocumentElement());
             single.sentences.resize(1);
             single.sentences[0].phrases.resize(1);
             single.sentences[0].phrases[0].motives.resize(1);
             single.sentences[0].phrases[0].motiveCount = 1;
             return single;
         },
         &TMainWindow::StartSimpleEffectDemo,
         [&] {
             TUMotiveCanvas* result = window->GetSequenceUpResultCanvas();
             return result != nullptr && ChordsOf(*result->motive) == "0:TONIC_THREE_CHORD 240:TONIC_FOUR_CHORD";
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.document);
        ASSERT_TRUE(std::filesystem::exists(folder + c.document));
        ASSERT_TRUE(c.single().SaveToFile(folder + c.document).written);
        environment.messages.clear();
        (window.get()->*c.start)();
        bool reached = false;
        ASSERT_TRUE(RunToEnd([&] { reached = reached || c.reached(); }));
        EXPECT_TRUE(reached);
        EXPECT_EQ(environment.messages, std::vector<std::string>{SCRIPT_ERROR});
        ExpectUserStateBack();
        if (c.checksParkedCopy) {
            EXPECT_EQ(ReadFile(folder + "temp.ptt"), ReadFile(GetProgramDir() + "expected.ptt"));
        }
    }
}

// ---- The cells' undo histories ----

enum class TDemoEnding { RUNS_TO_ITS_END, CANCELLED_BY_A_KEY };

class DemonstrationUndo : public Demonstrations, public ::testing::WithParamInterface<TDemoEnding>
{
protected:
    // The user writes a note as in simple mode: a plain click on the cell's
    // canvas opens the piano roll, a click on its first step in the row of
    // the staff step writes the note, and the chooser's close button gives
    // the main window back. The motive's notes and chords as the note left
    // them.
    std::string WriteNote(int cell, int step)
    {
        TUMotiveCanvas* canvas = CellCanvas(*window, cell);
        const QPoint at(40, 60);
        const QPoint global = canvas->mapToGlobal(at);
        environment.pointer.SetCursorPos(global.x(), global.y());
        delivered::Move(canvas, at);
        delivered::Press(canvas, at);
        delivered::Release(canvas, at);
        window->GetFloatingForm()->StopTimer();
        QWidget* chooser = window->GetFloatingForm()->GetControl();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(chooser));
        TVariantView* view = window->GetFloatingForm()->GetVariantView();
        EXPECT_TRUE(view->IsPianoRollMode());
        const QPoint gridStep(58 + 10, TNoteVariantStrategy::GetRowTop(step) + 9);
        delivered::Move(view, gridStep);
        delivered::Click(view, gridStep);
        delivered::Click(static_cast<TWMorvane*>(chooser)->GetCloseButton());
        EXPECT_TRUE(window->isEnabled());
        return Shown(cell);
    }

    // The notes and chords of the cell's motive.
    std::string Shown(int cell)
    {
        const TMotive& motive = *CellCanvas(*window, cell)->motive;
        return NotesOf(motive) + " | " + ChordsOf(motive);
    }

    // The cell's back or forward arrow, clicked.
    void Step(int cell, QPoint arrow) { delivered::Click(CellCanvas(*window, cell), arrow); }

    void RunDemonstration(TDemoEnding ending)
    {
        window->StartSelectNotesDemo();
        if (ending == TDemoEnding::CANCELLED_BY_A_KEY) {
            // While the demonstration's own motive is being written.
            ASSERT_TRUE(RunUntilPage("helpSelectNotes3.html"));
            QTest::keyClick(window.get(), Qt::Key_Escape);
        }
        ASSERT_TRUE(RunToEnd());
    }
};

const QPoint BACK_ARROW(5, 140);
const QPoint FORWARD_ARROW(24, 140);

// The user edits two cells and steps back once in the second; after the
// demonstration, which writes into the first cell, each cell's arrows step
// through the user's edits as they would have before it: the first back to
// before its first edit and forward to its last, the second forward from
// where the user stood.
TEST_P(DemonstrationUndo, EachCellsHistoryComesBackWithTheUsersDocument)
{
    delivered::ResetPointer();
    const std::string first0 = Shown(0);
    const std::string first1 = WriteNote(0, 20);
    const std::string first2 = WriteNote(0, 22);
    const std::string second0 = Shown(1);
    const std::string second1 = WriteNote(1, 21);
    ASSERT_NE(first1, first0);
    ASSERT_NE(first2, first1);
    ASSERT_NE(second1, second0);
    Step(1, BACK_ARROW);
    ASSERT_EQ(Shown(1), second0);
    userDocument = DocumentText(*window->GetPeriodData());
    const bool modified = window->GetPeriodData()->IsModified();

    RunDemonstration(GetParam());
    ExpectUserStateBack();
    EXPECT_EQ(window->GetPeriodData()->IsModified(), modified);

    const struct
    {
        int cell;
        QPoint arrow;
        const std::string& shows;
    } steps[] = {
        {0, BACK_ARROW, first1},    {0, BACK_ARROW, first0},     {0, FORWARD_ARROW, first1},
        {0, FORWARD_ARROW, first2}, {1, FORWARD_ARROW, second1}, {1, BACK_ARROW, second0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << "cell " << step.cell << (step.arrow == BACK_ARROW ? " back" : " forward"));
        Step(step.cell, step.arrow);
        EXPECT_EQ(Shown(step.cell), step.shows);
    }
    // Nothing further either way than the user's own edits.
    for (const int cell : {0, 1}) {
        TUMotiveCanvas* canvas = CellCanvas(*window, cell);
        EXPECT_EQ(canvas->GetBackButton().IsEnabled(), cell == 0) << cell;
        EXPECT_EQ(canvas->GetForwardButton().IsEnabled(), cell == 1) << cell;
    }
}

INSTANTIATE_TEST_SUITE_P(BothEndings, DemonstrationUndo,
                         ::testing::Values(TDemoEnding::RUNS_TO_ITS_END, TDemoEnding::CANCELLED_BY_A_KEY),
                         [](const ::testing::TestParamInfo<TDemoEnding>& info) {
                             return info.param == TDemoEnding::RUNS_TO_ITS_END ? "RunsToItsEnd" : "CancelledByAKey";
                         });

// ---- The main window's side ----

// Starting another demonstration while one runs: the first is stopped and
// its document put back before the second parks the user's document.
TEST_F(Demonstrations, ASecondDemonstrationParksTheUsersDocumentNotTheFirstOnesScene)
{
    window->StartSelectNotesDemo();
    ASSERT_TRUE(RunUntilPage("helpSelectNotes2.html"));
    window->StartSelectNotesDemo();
    EXPECT_EQ(FindOverlay(), nullptr);
    EXPECT_EQ(DocumentText(*window->GetPeriodData()), userDocument);
    ASSERT_TRUE(RunUntilPage("helpSelectNotes1.html"));
    QTest::keyClick(window.get(), Qt::Key_Escape);
    ASSERT_TRUE(RunToEnd());
    ExpectUserStateBack();
    EXPECT_EQ(ReadFile(GetProgramDir() + "dynamichelp/temp.ptt"), ReadFile(GetProgramDir() + "expected.ptt"));
}

// Closing the program while a demonstration has the chooser open: the
// demonstration is stopped and joined before any control goes.
TEST_F(Demonstrations, ShutdownStopsARunningDemonstrationFirst)
{
    window->StartSelectNotesDemo();
    ASSERT_TRUE(TDemoWindowEnvironment::RunUntil([&] { return window->IsFloatingFormVisible(); }, 30s));
    window.reset();
    EXPECT_EQ(FindOverlay(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(ReadFile(GetProgramDir() + "dynamichelp/temp.ptt"), ReadFile(GetProgramDir() + "expected.ptt"));
}

} // namespace
