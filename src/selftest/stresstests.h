#pragma once

#include "selftest/selftestthread.h"

class TDevelopmentArea;
class TPeriodPanel;

// The period strip and the development area of the main window; null when
// the window runs without them. User-interface thread.
TPeriodPanel* FindPeriodStrip(TMainWindow* window);
TDevelopmentArea* FindDevelopmentArea(TMainWindow* window);

// Hammers the first two cells of the period strip with random edits, plays,
// stops and drops onto and from "rel. sequence up", sleeping a random time
// below the pause bound between rounds. It checks nothing: it passes when
// the program survives it.
class TTestUniversal : public TSelfTestThread
{
public:
    static constexpr int ROUNDS = 300;
    static constexpr int PAUSE = 500;

    explicit TTestUniversal(TMainWindow* window, int rounds = ROUNDS, int pause = PAUSE);
    ~TTestUniversal() override;

    // One random edit, on the user-interface thread. A round with fewer
    // than two cells, or without the strip or the development panels, does
    // nothing.
    void DoRandomEdit();

protected:
    void Execute() override;

private:
    const int rounds;
    const int pause;
};

// Plays the whole period ten times in a row and scrolls the strip to random
// places meanwhile, one scroll per pause.
class TScrollChecker : public TSelfTestThread
{
public:
    static constexpr int ROUNDS = 300;
    static constexpr int PAUSE = 100;
    static constexpr int PLAYS = 10;

    explicit TScrollChecker(TMainWindow* window, int rounds = ROUNDS, int pause = PAUSE);
    ~TScrollChecker() override;

    // Queues every motive of the period once; user-interface thread.
    void PlayPeriod();
    // Scrolls the strip to a random place within its inner panel; a strip
    // without width stays. User-interface thread.
    void ScrollRandomly();

protected:
    void Execute() override;

private:
    const int rounds;
    const int pause;
};
