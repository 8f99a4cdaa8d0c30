#pragma once

#include "selftest/selftestthread.h"

class TNewDialog;

// Builds the period a New dialog filled at random lays out, as the New
// command does (without its automatic chord choice). The dialog is never
// shown.
void BuildRandomPeriod(TMainWindow* window, TNewDialog& dialog);

// Runs the New command's path with random dialog contents, one period after
// another, replacing the open document each time.
class TNewDialogTestThread : public TSelfTestThread
{
public:
    static constexpr int ROUNDS = 100;
    static constexpr int PAUSE = 500;

    explicit TNewDialogTestThread(TMainWindow* window, int rounds = ROUNDS, int pause = PAUSE);
    ~TNewDialogTestThread() override;

    // One round, on the user-interface thread.
    void RunRandomNewDialog();

protected:
    void Execute() override;

private:
    const int rounds;
    const int pause;
};
