#include <gtest/gtest.h>

#include <QScrollBar>
#include <algorithm>
#include <functional>
#include <sstream>

#include "selftest/effecttest.h"
#include "selftest/newdialogtest.h"
#include "selftest/saveopentest.h"
#include "support/unwritablefile.h"
#include "view_fixture.h"
#include "views/chordchoice.h"

namespace {

int CountOf(const std::string& text, const std::string& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// The report's lines that start and end so.
int CountLines(const std::string& text, const std::string& start, const std::string& end)
{
    std::istringstream lines(text);
    int count = 0;
    for (std::string line; std::getline(lines, line);)
        count += line.starts_with(start) && line.ends_with(end) ? 1 : 0;
    return count;
}

} // namespace

// A bounded run on the main window's thirteen panels: every generated
// motive and every result keeps the notation rules, and the report holds one
// generation block per cycle, twenty developments with three results each,
// then five more with three results each.
TEST_F(ViewSelfTestTest, TheEffectTestDevelopsRandomMotivesAndReportsEveryResult)
{
    std::ostringstream console;
    EXPECT_TRUE(RunEffectGenerationTest(Area()->GetPanels(), 3, console));
    EXPECT_EQ(console.str(), "");
    const std::string report = ReadFile(GetProgramDir() + "effects.txt");
    ASSERT_TRUE(report.starts_with("Check generation\n")) << report.substr(0, 200);
    EXPECT_EQ(CountOf(report, "Check generation\n"), 3);
    EXPECT_EQ(CountLines(report, "Panel: ", "->acceptMotive()"), 3 * 20);
    EXPECT_EQ(CountLines(report, "Panel: ", "->moreEffect()"), 3 * 5);
    EXPECT_EQ(CountOf(report, "Result:\nr="), 3 * 25 * 3);
    EXPECT_EQ(CountOf(report, "result=1\n\n"), 3 + 3 * 25 * 3);
    EXPECT_EQ(CountOf(report, "result=0"), 0);
    // Only the relative panels get random chords before they regenerate.
    EXPECT_EQ(CountLines(report, "Panel: ", "->fillPanels()"), CountLines(report, "Panel: harm", "->acceptMotive()"));
    EXPECT_EQ(CountLines(report, "Panel: harm", "->fillPanels()"), CountLines(report, "Panel: ", "->fillPanels()"));
    EXPECT_NE(report.find("Result:\nr=2 i=4 j=2"), std::string::npos);
    EXPECT_EQ(report.find("Result:\nr=3 "), std::string::npos);
}

// The menu item runs the whole test on the user-interface thread; the report
// is replaced, not appended to.
TEST_F(ViewSelfTestTest, TheEffectMenuItemRunsAHundredCyclesIntoAFreshReport)
{
    std::ofstream(GetProgramDir() + "effects.txt") << "old report\n";
    ChooseTestItem("testeffect1");
    const std::string report = ReadFile(GetProgramDir() + "effects.txt");
    EXPECT_TRUE(report.starts_with("Check generation\n"));
    EXPECT_EQ(CountOf(report, "Check generation\n"), 100);
    EXPECT_EQ(CountOf(report, "result=0"), 0);
    EXPECT_TRUE(messages.empty()) << messages.front();
}

// A report that cannot be written is reported, and whatever stood in its
// place stays as it was: no half-written report, no temporary file.
TEST_F(ViewSelfTestTest, AReportThatCannotBeWrittenIsReportedAndThePreviousOneKept)
{
    const std::string path = GetProgramDir() + "effects.txt";
    ForEachUnwritableFile(
        path, "old report\n", 64 * 1024,
        [&] {
            messages.clear();
            ChooseTestItem("testeffect1");
        },
        [&] {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0], "Morvane|Unable to write the effect report\n" + path);
        });
}

TEST_F(SelfTestTest, TheEffectTestWithoutThePanelsIsReported)
{
    ChooseTestItem("testeffect1");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Morvane|The effect test needs the development panels.");
    EXPECT_FALSE(fs::exists(GetProgramDir() + "effects.txt"));
}

// Random edits, plays, stops and drops on the first two cells: the program
// survives them, and the cells got melodies over their chords.
TEST_F(ViewSelfTestTest, TheUniversalTestEditsTheFirstTwoCells)
{
    BuildPeriodOf({2, 2});
    for (int i = 0; i < 2; ++i) {
        TMotive& motive = *Cells()[static_cast<std::size_t>(i)]->GetMotive();
        ChooseChordsForMotive(motive, *window->GetScheme(), window->GetMotiveContext(&motive));
    }
    auto* thread = StartThread<TTestUniversal>(60, 2);
    bool melodyWritten = false;
    ASSERT_TRUE(RunUntil([&] {
        melodyWritten =
            melodyWritten || !Cells()[0]->GetMotive()->notes.empty() || !Cells()[1]->GetMotive()->notes.empty();
        return thread->IsFinished();
    }));
    EXPECT_EQ(thread->GetFailure(), "");
    EXPECT_EQ(thread->GetStepsDone(), 60);
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_TRUE(melodyWritten);
    const std::vector<TUMotiveSet*> cells = Cells();
    ASSERT_EQ(cells.size(), 4u);
    // The other cells are never touched.
    EXPECT_TRUE(cells[2]->GetMotive()->notes.empty());
    EXPECT_TRUE(cells[3]->GetMotive()->notes.empty());
}

// With a single cell there is no second one to edit: every round passes
// without touching the period.
TEST_F(ViewSelfTestTest, TheUniversalTestLeavesAPeriodOfOneCellAlone)
{
    BuildPeriodOf({1});
    ASSERT_EQ(Cells().size(), 1u);
    TTestUniversal test(window.get());
    for (int i = 0; i < 50; ++i)
        test.DoRandomEdit();
    EXPECT_TRUE(Cells()[0]->GetMotive()->notes.empty());
    EXPECT_TRUE(Area()->GetPanels()[7]->GetHolder(0)->motive.IsEmpty());
}

// The period plays while the strip scrolls to random places, each inside the
// scroll bar's range.
TEST_F(ViewSelfTestTest, TheScrollCheckerScrollsWithinTheStripWhilePlaying)
{
    BuildPeriodOf({4, 4, 4, 4});
    QScrollBar* bar = Strip()->GetScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    std::vector<int> positions;
    QObject::connect(bar, &QScrollBar::valueChanged, [&](int value) { positions.push_back(value); });
    auto* thread = StartThread<TScrollChecker>(30, 1);
    ASSERT_TRUE(RunUntil([&] { return thread->IsFinished(); }));
    EXPECT_EQ(thread->GetFailure(), "");
    EXPECT_EQ(thread->GetStepsDone(), 30);
    EXPECT_TRUE(messages.empty()) << messages.front();
    ASSERT_GE(positions.size(), 2u);
    for (int position : positions) {
        EXPECT_GE(position, 0);
        EXPECT_LE(position, bar->maximum());
    }
    // The inner panel follows the bar.
    EXPECT_EQ(Strip()->GetInnerPanel()->x(), -bar->value());
}

// Quitting while a stress test runs: the main window ends the test's thread
// before its controls go, with nothing reported.
TEST_F(ViewSelfTestTest, QuittingWhileAStressTestRunsEndsCleanly)
{
    for (const char* item : {"universaltest1", "scrooltest1"}) {
        SCOPED_TRACE(item);
        BuildPeriodOf({3, 3});
        ChooseTestItem(item);
        ASSERT_EQ(selfTests.GetThreads().size(), 1u);
        const TSelfTestThread* thread = selfTests.GetThreads().front().get();
        ASSERT_TRUE(RunUntil([&] { return thread->GetStepsDone() >= 2; }));
        window.reset();
        EXPECT_TRUE(selfTests.GetThreads().empty());
        QCoreApplication::processEvents();
        EXPECT_TRUE(messages.empty()) << messages.front();
        window = std::make_unique<TMainWindow>(*Parts());
        window->SetSelfTestParts(&selfTests);
        messages.clear();
    }
}

// A self-test asked to stop while it runs, as quitting asks it, ends at
// once: its rounds wait for this thread, which ends them here, so it takes
// no further round, and at most the one pause it was about to take.
TEST_F(ViewSelfTestTest, ASelfTestAskedToStopTakesNoFurtherRound)
{
    BuildPeriodOf({3, 3});
    const std::vector<std::pair<const char*, std::function<TSelfTestThread*()>>> starts = {
        {"new dialog",
         [this] {
             return StartThread<TNewDialogTestThread>(TNewDialogTestThread::ROUNDS, TNewDialogTestThread::PAUSE);
         }},
        {"save open",
         [this] {
             return StartThread<TSaveOpenDialogTestThread>(TSaveOpenDialogTestThread::ROUNDS,
                                                           TSaveOpenDialogTestThread::PAUSE);
         }},
        {"universal", [this] { return StartThread<TTestUniversal>(TTestUniversal::ROUNDS, TTestUniversal::PAUSE); }},
        {"scroll", [this] { return StartThread<TScrollChecker>(TScrollChecker::ROUNDS, TScrollChecker::PAUSE); }},
    };
    for (const auto& [name, start] : starts) {
        SCOPED_TRACE(name);
        TSelfTestThread* thread = start();
        ASSERT_TRUE(RunUntil([&] { return thread->GetStepsDone() >= 1; }));
        const int steps = thread->GetStepsDone();
        const int sleeps = thread->GetSleepCount();
        thread->EndThread();
        EXPECT_TRUE(thread->IsFinished());
        EXPECT_EQ(thread->GetStepsDone(), steps);
        EXPECT_LE(thread->GetSleepCount() - sleeps, 1);
        EXPECT_EQ(thread->GetFailure(), "");
    }
    EXPECT_TRUE(messages.empty()) << messages.front();
}
