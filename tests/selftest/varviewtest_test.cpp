/*
 * Checks the scripts that TTestVariantViewThread writes for the variant view. The first test runs
 * the writer against a stub control of fixed size, the second goes through the Test menu with the
 * real chooser. Both read the written file back with ReadScript and turn it into steps with
 * ParseScript, which also checks the format. The first test then replays the steps as a small
 * state machine of pressed or released and of the current mode, while the second collects the
 * presses and compares them with the real view's size.
 */
#include <gtest/gtest.h>

#include <QWidget>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "chooser/variantview.h"
#include "help/democontrols.h"
#include "model/messagebundle.h"
#include "platform/programdir.h"
#include "selftest/varviewtest.h"
#include "selftest_fixture.h"
#include "view_fixture.h"

namespace {

// The variant view as the script writer sees it: a 300 by 200 control.
class TViewOnly : public TDemoControls
{
public:
    // This size is the bound the first test holds presses to: x below 300 and y below 200.
    TViewOnly() { view.resize(300, 200); }
    std::vector<TDemoCell> GetCellControls() override { return {}; }
    QWidget* GetVariantViewControl() override { return &view; }
    QWidget* GetSequenceUpCanvas() override { return nullptr; }
    QWidget* GetSequenceUpHandle() override { return nullptr; }
    QWidget* GetRelSequenceUpCanvas() override { return nullptr; }
    QWidget* GetRelSequenceUpHandle() override { return nullptr; }
    void SetInsertPosition(QWidget*, int) override {}
    void CloseChooser() override {}
    void ParkCellHistories() override {}
    void RestoreCellHistories() override {}
    void KeepChooserClearOf(QWidget*) override {}

    QWidget view;
};

// One DO element. x and y mean something only while hasPoint is true; otherwise they stay 0.
struct TScriptStep
{
    std::string type;
    bool hasPoint = false;
    int x = 0;
    int y = 0;
};

// Binary mode keeps carriage returns in the text, so that ParseScript can check there are none.
std::string ReadScript()
{
    std::ifstream in(TTestVariantViewThread::GetScriptPath(), std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// The DO elements of the script; a malformed line fails the test.
std::vector<TScriptStep> ParseScript(const std::string& script)
{
    EXPECT_TRUE(script.starts_with("<TEST>\n"));
    EXPECT_TRUE(script.ends_with("\n</TEST>"));
    EXPECT_EQ(script.find('\r'), std::string::npos);
    // X and Y form one optional group, so a line with X alone does not match. The type may be
    // empty.
    const std::regex line(R"re(    <DO TYPE="([A-Z_]*)"(?: X="(-?\d+)" Y="(-?\d+)")?/>)re");
    std::vector<TScriptStep> steps;
    // Cuts off the 7 characters of the opening tag line and the 8 of the closing one: a script of
    // 40 characters leaves 25, starting at index 7.
    std::istringstream lines(script.substr(7, script.size() - 7 - 8));
    std::string text;
    while (std::getline(lines, text)) {
        std::smatch match;
        if (!std::regex_match(text, match, line)) {
            ADD_FAILURE() << "line: " << text;
            continue;
        }
        TScriptStep step{match[1], match[2].matched};
        if (step.hasPoint) {
            step.x = std::stoi(match[2]);
            step.y = std::stoi(match[3]);
        }
        steps.push_back(step);
    }
    return steps;
}

struct TScriptCase
{
    bool fromNote;
    bool changeMode;
};

} // namespace

TEST_F(SelfTestTest, VariantViewScriptsHoldPressesMovesAndReleasesWithinTheView)
{
    TViewOnly controls;
    const TScriptCase cases[] = {{true, true}, {false, true}, {false, false}, {true, false}};
    for (const TScriptCase& c : cases) {
        for (int run = 0; run < 10; ++run) {
            std::filesystem::remove_all(GetProgramDir() + "Logs");
            {
                // The inner block destroys the writer before the script is read back.
                TTestVariantViewThread writer(window.get(), window.get(), &controls);
                writer.WriteRandomScript(c.fromNote, c.changeMode);
            }
            const std::vector<TScriptStep> steps = ParseScript(ReadScript());
            bool pressed = false;
            // Follows the mode through the script, since each PRESS_CHANGE_MODE flips it from the
            // mode the script started in.
            bool fromNote = c.fromNote;
            // Counts the steps other than MOVE: DOWN, MOVE, MOVE, UP adds 2.
            int topLevel = 0;
            for (const TScriptStep& step : steps) {
                const bool pointed = step.type == "DOWN" || step.type == "MOVE";
                EXPECT_EQ(step.hasPoint, pointed) << step.type;
                if (step.type == "MOVE") {
                    // A move is checked for a held press but not for its place: it may leave the
                    // view.
                    EXPECT_TRUE(pressed);
                    continue;
                }
                ++topLevel;
                if (step.type == "UP") {
                    EXPECT_TRUE(pressed);
                    pressed = false;
                    continue;
                }
                // Whatever is neither MOVE nor UP has to come while nothing is pressed.
                EXPECT_FALSE(pressed) << step.type;
                if (step.type == "DOWN") {
                    EXPECT_GE(step.x, 0);
                    EXPECT_LT(step.x, 300);
                    EXPECT_GE(step.y, 0);
                    EXPECT_LT(step.y, 200);
                    pressed = true;
                } else if (step.type == "PRESS_CHANGE_MODE") {
                    EXPECT_TRUE(c.changeMode);
                    fromNote = !fromNote;
                } else if (step.type.empty()) {
                    // The play button of a script without mode changes.
                    EXPECT_FALSE(c.changeMode);
                } else if (!fromNote) {
                    // These three presses may appear only while the mode is from note.
                    EXPECT_NE(step.type, "PRESS_TO_TAKT_START");
                    EXPECT_NE(step.type, "PRESS_TO_PREVIOUS_NOTE");
                    EXPECT_NE(step.type, "PRESS_TO_NEXT_NOTE");
                }
            }
            // Every press is released before the end tag.
            EXPECT_FALSE(pressed);
            EXPECT_LE(topLevel, 120);
            EXPECT_GE(steps.size(), 1u);
        }
    }
}

// The Test menu of the program as it ships, with the real chooser: the
// presses of its scripts lie inside the floating window's variant view (a
// press in its corner is one in some fifty thousand). The scripts are random,
// seeded by the second, so the commands run again in later seconds until
// their scripts hold a press.
TEST_F(ViewSelfTestTest, TheTestMenuScriptsPressInsideTheVariantView)
{
    const QWidget* view = window->GetVariantView();
    ASSERT_NE(view, nullptr);
    ASSERT_GT(view->width(), 1);
    ASSERT_GT(view->height(), 1);
    std::vector<TScriptStep> presses;
    std::time_t written = 0;
    ASSERT_TRUE(RunUntil([&] {
        // Waits for a new second, as the same second would seed the same scripts again.
        if (std::time(nullptr) == written)
            return false;
        written = std::time(nullptr);
        for (const char* item : {"generatefromnote1", "generatefromchord1", "generatefromchordnochangemode1"}) {
            std::filesystem::remove_all(GetProgramDir() + "Logs");
            ChooseTestItem(item);
            for (const TScriptStep& step : ParseScript(ReadScript()))
                if (step.type == "DOWN")
                    presses.push_back(step);
        }
        return !presses.empty();
    }));
    // Reached with at least one press, so the loop cannot pass by being empty.
    for (const TScriptStep& press : presses) {
        EXPECT_GE(press.x, 0);
        EXPECT_LT(press.x, view->width());
        EXPECT_GE(press.y, 0);
        EXPECT_LT(press.y, view->height());
        EXPECT_FALSE(press.x == 0 && press.y == 0);
    }
    EXPECT_TRUE(messages.empty());
}
