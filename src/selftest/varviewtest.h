#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "help/dynamichelp.h"
#include "platform/gui/canvas.h"

// One step of a chooser test: its type text, as the message bundle gives the
// step kind's key, and its point in client coordinates of the variant view.
struct TDo
{
    std::string typeText;
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// A developer test of the variant chooser on the demonstration engine. Its
// Test-menu commands only write a random script of chooser gestures (press,
// moves, release, menu items, the play and mode buttons) in client points of
// the variant view, to "Logs/varian_view_test.txt" in the program folder.
// Started, it replays its steps against the open chooser with the overlay
// shown and the host windows disabled; any key ends the replay after the
// step that runs.
class TTestVariantViewThread : public TDynamicHelpThread
{
public:
    // The controls give the variant view whose size the points fall in and
    // that the steps operate; none given, or no view, puts every point at
    // (0, 0) and makes the view's steps do nothing. The menu items and the
    // play and mode buttons are the help service's variant view's; without
    // that view those steps do nothing. Nothing is owned; the thread goes
    // before the main window.
    TTestVariantViewThread(TBaseService* baseService, TForHelpService* helpService, TDemoControls* controls);
    // Ends a running replay and gives the host windows back.
    ~TTestVariantViewThread() override;

    // The steps the replay runs, in order.
    std::vector<TDo> steps;

    static std::string GetScriptPath();

    // Writes 20 to 119 random steps, starting from the note table or the
    // chord table of step kinds; with changeMode each mode step switches the
    // table, without it the play button takes its place. The generator is
    // reseeded from the time first. Throws std::runtime_error when the file
    // cannot be saved (whatever stood in its place stays).
    void WriteRandomScript(bool fromNote, bool changeMode);

protected:
    // The replay: every step in order, each inside its own guard; a step
    // that throws is reported as "error at <i>step." and the next one runs.
    void Execute() override;

private:
    using TStep = void (TTestVariantViewThread::*)();

    // Runs the handler of the step's kind; no match does nothing.
    void RunStep(const TDo& step);
    void StepPress();
    void StepMove();
    void StepUp();
    void StepPressToPreviousMotive();
    void StepPressToStart();
    void StepPressToTaktStart();
    void StepPressToPreviousNote();
    void StepPressToNextNote();
    void StepPressToNextMotive();
    void StepPressPlay();
    void StepPressChangeMode();
    // A menu item of the active column, pressed for 400 ms; nothing when
    // the column has no such item.
    void ClickItem(int noteItem, int chordItem);
    // Presses the button for 30 ms.
    void ClickButton(bool play);
    void SyncStep(TStep step);

    // User-interface-thread steps.
    void PointAndPress();
    void PointClampedAndMove();
    void PointAndRelease();
    void ReadItemPoint();
    void PointAtButtonAndPress();
    void ShowStepError();
    void DisableHost();
    void EnableHost();
    // Moves the pointer to the view's client point; false without a view.
    bool PointAtView(TPoint client);

    TPoint RandomViewPoint();
    static TPoint JitterPoint(TPoint point);
    void WriteMoveStep(std::ostream& out, TPoint point);
    // One DO element of the type text, with the point when given.
    void WriteStep(std::ostream& out, const std::string& type, const TPoint* point);

    TDemoControls* viewControls;
    // The step being replayed and its index.
    TDo current;
    std::size_t currentIndex = 0;
    TPoint itemPoint;
    int noteItem = 0;
    int chordItem = 0;
    bool playButtonStep = false;
    bool hostDisabled = false;
};
