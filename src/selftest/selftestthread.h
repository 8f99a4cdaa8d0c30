#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

#include "platform/gui/ui_thread.h"

class TMainWindow;

// A developer self-test on a worker thread. Its body does every step on the
// user-interface thread through Synchronize and sleeps between steps. An
// exception ends the test and is shown on the user-interface thread (not
// once the thread is asked to stop); it never ends the program.
class TSelfTestThread : public TThread
{
public:
    // True once the body has ended, however it ended.
    bool IsFinished() const { return finished; }
    // Steps that ran to their end.
    int GetStepsDone() const { return stepsDone; }
    // What ended the test early; empty while it has not failed.
    std::string GetFailure() const;

protected:
    TSelfTestThread(TMainWindow* window, std::string testName);

    // Runs the steps of the body, catching and reporting what they throw.
    void RunGuarded(const std::function<void()>& body);
    // One step on the user-interface thread, counted when it ends normally.
    void RunStep(const std::function<void()>& step);

    TMainWindow* window;

private:
    void Report(const std::string& what);

    std::string testName;
    std::atomic<bool> finished{false};
    std::atomic<int> stepsDone{0};
    mutable std::mutex failureLock;
    std::string failure;
};
