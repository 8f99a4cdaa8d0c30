#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

#include "platform/gui/uithread.h"

class TMainWindow;

// How a self-test tells of the failure that ended it: in a message box, or
// only through TSelfTestThread::GetFailure.
enum class TFailureReport { MESSAGE_BOX, SILENT };

// A developer self-test on a worker thread. Its body does every step on the
// user-interface thread through Synchronize and sleeps between steps. An
// exception ends the test and is kept as its failure; a test that reports by
// message box shows it on the user-interface thread (not once the thread is
// asked to stop). It never ends the program.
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
    TSelfTestThread(TMainWindow* window, std::string testName,
                    TFailureReport failureReport = TFailureReport::MESSAGE_BOX);

    // Runs the steps of the body, catching and reporting what they throw.
    void RunGuarded(const std::function<void()>& body);
    // One step on the user-interface thread, counted when it ends normally.
    void RunStep(const std::function<void()>& step);

    TMainWindow* window;

private:
    void Report(const std::string& what);

    std::string testName;
    const TFailureReport failureReport;
    std::atomic<bool> finished{false};
    std::atomic<int> stepsDone{0};
    mutable std::mutex failureLock;
    std::string failure;
};
