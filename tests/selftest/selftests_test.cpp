#include <gtest/gtest.h>

#include "selftest/newdialogtest.h"
#include "selftest/saveopentest.h"
#include "selftest_fixture.h"
#include "support/unwritablefile.h"

TEST_F(SelfTestTest, InstrumentSetsAreWrittenReadBackAndCompared)
{
    window->GetInstrumentConf()->SetMelodyProgram(7);
    for (int run = 0; run < 2; ++run)
        ChooseTestItem("testInstruments1");

    // A second run writes the same fifty files again.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(GetProgramDir() + "instruments"))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_TRUE(fs::exists(GetProgramDir() + "instruments/instr_" + std::to_string(i) + ".xml")) << i;
    EXPECT_TRUE(messages.empty());
    // The set in use stays as it was.
    EXPECT_EQ(window->GetInstrumentConf()->melodyProgram, 7);
}

TEST_F(SelfTestTest, AnInstrumentSetThatDoesNotComeBackEndsTheTestWithAReport)
{
    // A file where the instruments folder belongs: nothing can be written.
    fs::remove_all(GetProgramDir() + "instruments");
    std::ofstream(GetProgramDir() + "instruments") << "in the way";
    ChooseTestItem("testInstruments1");
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_TRUE(messages[0].starts_with("Error|The error occurs while saving of the file\n")) << messages[0];
    EXPECT_TRUE(messages[1].starts_with("Error|Unable to open file\n")) << messages[1];
    EXPECT_EQ(messages[2], "Morvane|The instrument set \"instr_0\" did not read back as it was written.");
}

TEST_F(SelfTestTest, TheNewDialogTestBuildsRandomPeriodsOnTheUserInterfaceThread)
{
    auto* thread = StartThread<TNewDialogTestThread>(6, 1);
    std::vector<int> sentenceCounts;
    ASSERT_TRUE(RunUntil([&] {
        if (sentenceCounts.empty()
            || sentenceCounts.back() != static_cast<int>(window->GetPeriodData()->sentences.size()))
            sentenceCounts.push_back(static_cast<int>(window->GetPeriodData()->sentences.size()));
        return thread->IsFinished();
    }));
    EXPECT_EQ(thread->GetStepsDone(), 6);
    EXPECT_EQ(thread->GetFailure(), "");
    EXPECT_TRUE(messages.empty());
    // Each round leaves an empty period of one to four sentences.
    EXPECT_GE(window->GetPeriodData()->sentences.size(), 1u);
    EXPECT_LE(window->GetPeriodData()->sentences.size(), 4u);
    EXPECT_EQ(CountNotes(), 0);
}

TEST_F(SelfTestTest, SavedExportedAndReopenedDocumentsMatchThePeriodWritten)
{
    auto* thread = StartThread<TSaveOpenDialogTestThread>(3, 1);
    ASSERT_TRUE(RunUntil([&] { return thread->IsFinished(); }));
    EXPECT_EQ(thread->GetFailure(), "");
    EXPECT_EQ(thread->GetStepsDone(), 3);
    EXPECT_TRUE(messages.empty()) << messages.front();
    for (int n = 0; n < 3; ++n) {
        const std::string name = "test" + std::to_string(n);
        EXPECT_TRUE(ReadFile(GetProgramDir() + "ptts/" + name + ".ptt").starts_with("<PERIOD")) << name;
        EXPECT_TRUE(ReadFile(GetProgramDir() + "mids/" + name + ".mid").starts_with("MThd")) << name;
    }
    EXPECT_FALSE(fs::exists(GetProgramDir() + "ptts/test3.ptt"));
    // The document open at the end is the last one written, with melodies
    // and a chord for every measure of every motive.
    EXPECT_EQ(window->GetPeriodData()->title, GetProgramDir() + "ptts/test2.ptt");
    EXPECT_GT(CountNotes(), 0);
    for (const TSentenceData& sentence : window->GetPeriodData()->sentences)
        for (const TPhraseData& phrase : sentence.phrases)
            for (const TMotive& motive : phrase.motives)
                EXPECT_TRUE(motive.HasAllChords());
}

TEST_F(SelfTestTest, EachSaveOpenRunCountsItsFilesFromZero)
{
    for (int run = 0; run < 2; ++run) {
        auto* thread = StartThread<TSaveOpenDialogTestThread>(1, 1);
        ASSERT_TRUE(RunUntil([&] { return thread->IsFinished(); }));
        EXPECT_EQ(thread->GetFailure(), "");
    }
    EXPECT_TRUE(fs::exists(GetProgramDir() + "ptts/test0.ptt"));
    EXPECT_FALSE(fs::exists(GetProgramDir() + "ptts/test1.ptt"));
}

TEST_F(SelfTestTest, APeriodWithoutCellsWritesNothing)
{
    parts.withoutCells = true;
    TSaveOpenDialogTestThread test(window.get());
    test.RunSaveOpenRound();
    EXPECT_EQ(test.fileNumber, 0);
    EXPECT_FALSE(fs::exists(GetProgramDir() + "ptts/test0.ptt"));
    EXPECT_FALSE(fs::exists(GetProgramDir() + "mids/test0.mid"));
}

// The save and the open report their own failures; the difference that
// follows ends the test without a message of its own, and the round's MIDI
// file stays.
TEST_F(SelfTestTest, ADocumentThatCannotBeWrittenEndsTheTestWithoutAMessageOfItsOwn)
{
    // A file where the documents' folder belongs.
    std::ofstream(GetProgramDir() + "ptts") << "in the way";
    auto* thread = StartThread<TSaveOpenDialogTestThread>(5, 1);
    ASSERT_TRUE(RunUntil([&] { return thread->IsFinished(); }));
    EXPECT_EQ(thread->GetStepsDone(), 0);
    EXPECT_TRUE(thread->GetFailure().starts_with("save open test: test0.ptt did not read back as it was written"))
        << thread->GetFailure();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_TRUE(messages[0].starts_with("Error|The error occurs while saving of the file\n")) << messages[0];
    EXPECT_TRUE(messages[1].starts_with("Error|Unable to open file\n")) << messages[1];
    EXPECT_TRUE(ReadFile(GetProgramDir() + "mids/test0.mid").starts_with("MThd"));
    EXPECT_FALSE(fs::exists(GetProgramDir() + "mids/test1.mid"));
}

// Quitting while a worker runs: the self-tests end their threads before the
// main window goes, without running another step.
TEST_F(SelfTestTest, QuittingWhileAWorkerRunsEndsCleanly)
{
    const std::vector<std::function<void()>> starts = {
        [this] { ChooseTestItem("newdialog1"); },
        [this] { ChooseTestItem("saveopentest1"); },
    };
    for (std::size_t i = 0; i < starts.size(); ++i) {
        starts[i]();
        ASSERT_EQ(selfTests.GetThreads().size(), 1u);
        const TSelfTestThread* thread = selfTests.GetThreads().front().get();
        ASSERT_TRUE(RunUntil([&] { return thread->GetStepsDone() >= 1; })) << i;
        selfTests.EndThreads();
        EXPECT_TRUE(selfTests.GetThreads().empty());
        window.reset();
        QCoreApplication::processEvents();
        EXPECT_TRUE(messages.empty()) << i;
        window = std::make_unique<TMainWindow>(parts);
        window->SetSelfTestParts(&selfTests);
        messages.clear();
    }
}

TEST_F(SelfTestTest, TheScriptCommandsWriteTheScriptIntoTheLogsFolder)
{
    ChooseTestItem("generatefromnote1");
    const std::string script = [] {
        std::ifstream in(GetProgramDir() + "Logs/varian_view_test.txt", std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        return content.str();
    }();
    EXPECT_TRUE(script.starts_with("<TEST>\n"));
    EXPECT_TRUE(script.ends_with("</TEST>"));
    EXPECT_TRUE(messages.empty());
}

// A script that cannot be written is reported, and whatever stood in its
// place stays as it was: no half-written script, no temporary file.
TEST_F(SelfTestTest, AScriptThatCannotBeWrittenIsReportedAndThePreviousOneKept)
{
    const std::string path = GetProgramDir() + "Logs/varian_view_test.txt";
    ForEachUnwritableFile(
        path, "<TEST>\n</TEST>", 256,
        [&] {
            messages.clear();
            ChooseTestItem("generatefromnote1");
        },
        [&] {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0], "Morvane|Unable to write the test script\n" + path);
        });
}
