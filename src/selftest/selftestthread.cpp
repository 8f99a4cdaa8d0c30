/*
 * Gives the worker-thread tests their common frame: RunGuarded wraps the whole body, RunStep
 * carries a single step to the user-interface thread and counts it, and Report keeps the failure
 * text under a lock before it shows it.
 */
#include "selftest/selftestthread.h"

#include <exception>

#include "model/utilities.h"
#include "shell/mainwindow.h"

TSelfTestThread::TSelfTestThread(TMainWindow* window, std::string testName, TFailureReport failureReport)
    : window(window),
      testName(std::move(testName)),
      failureReport(failureReport)
{}

std::string TSelfTestThread::GetFailure() const
{
    std::lock_guard lock(failureLock);
    return failure;
}

void TSelfTestThread::RunGuarded(const std::function<void()>& body)
{
    try {
        body();
    } catch (const std::exception& error) {
        Report(error.what());
    } catch (...) {
        Report("unknown error");
    }
    // Set last, after any report, because the owner may destroy a thread that says it is finished.
    finished = true;
}

void TSelfTestThread::RunStep(const std::function<void()>& step)
{
    // Stays false when Synchronize returns without having run the step, so such a step is not
    // counted.
    bool done = false;
    Synchronize([&] {
        step();
        done = true;
    });
    if (done)
        ++stepsDone;
}

void TSelfTestThread::Report(const std::string& what)
{
    const std::string text = testName + ": " + what;
    {
        // The lock ends with this block, before the message box, so GetFailure need not wait until
        // the box is closed.
        std::lock_guard lock(failureLock);
        failure = text;
    }
    if (failureReport == TFailureReport::SILENT)
        return;
    try {
        Synchronize([this, &text] { ShowMessageBox(text, window->GetMessageBundle()->GetText("error")); });
    } catch (...) {
        // The report itself failed: the failure stays readable above.
    }
}
