/*
 * Drives the window's period building with random dialog contents. The thread's loop hands each
 * round to RunStep, and a round creates its own dialog, fills it and passes its values to
 * BuildPeriod.
 */
#include "selftest/newdialogtest.h"

#include "shell/mainwindow.h"
#include "shell/newdialog.h"

void BuildRandomPeriod(TMainWindow* window, TNewDialog& dialog)
{
    // Must come before the getters, which read what it has filled in.
    dialog.Randomize();
    const std::vector<int> phraseCounts = dialog.GetPhraseCounts();
    const std::vector<int> motiveCounts = dialog.GetMotiveCounts();
    const std::vector<char> letters = dialog.GetPhraseLetters();
    window->BuildPeriod(phraseCounts, motiveCounts, std::vector<std::int8_t>(letters.begin(), letters.end()),
                        {dialog.GetKey(), dialog.GetMeasure(), static_cast<std::int16_t>(dialog.GetUpbeatDuration()),
                         dialog.GetTempo()});
}

TNewDialogTestThread::TNewDialogTestThread(TMainWindow* window, int rounds, int pause)
    : TSelfTestThread(window, "new dialog test"),
      rounds(rounds),
      pause(pause)
{}

TNewDialogTestThread::~TNewDialogTestThread()
{
    // Ended here because Execute uses rounds and pause, which are gone once the base destructor
    // runs.
    EndThread();
}

void TNewDialogTestThread::Execute()
{
    RunGuarded([this] {
        // Termination is looked at between rounds only, so a round under way is completed.
        for (int i = 0; i < rounds && !Terminated(); ++i) {
            RunStep([this] { RunRandomNewDialog(); });
            Sleep(pause);
        }
    });
}

void TNewDialogTestThread::RunRandomNewDialog()
{
    TNewDialog dialog(window, window, window, false);
    BuildRandomPeriod(window, dialog);
}
