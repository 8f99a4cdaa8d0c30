/*
 * Exercises the handing of calls from other threads to the user-interface thread, and the check
 * that a call runs there. The thread running the tests plays the user-interface thread, so a
 * posted or synchronized call gets its turn only while a test runs events, mostly through
 * PumpUntil. Worker bodies are lambdas working on the test's own locals, and the tests read the
 * results after the thread has been joined, waited for or deleted.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "headless/eventwait.h"
#include "platform/gui/uithread.h"

namespace {

// Runs the user-interface thread's events until the condition holds or the
// time is up.
bool PumpUntil(const std::function<bool()>& condition, int milliseconds = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        // The condition is tested before the time, so one that already holds succeeds without
        // running any event.
        if (timer.elapsed() > milliseconds)
            return false;
        WaitForEvents(10);
    }
    return true;
}

// A worker whose body is a function.
class TWorker : public TThread
{
public:
    explicit TWorker(std::function<void(TWorker&)> body) : body(std::move(body)) {}
    // The thread has to end here: the members that Execute uses, body and finished, are destroyed
    // right after this destructor body, before the base class's destructor runs.
    ~TWorker() override { EndThread(); }

    using TThread::Sleep;
    using TThread::Synchronize;

    std::atomic<bool> finished = false;

protected:
    void Execute() override
    {
        body(*this);
        // Reached only when the body returns; one that throws leaves finished false, so a test of
        // that case has to use WaitFor instead.
        finished = true;
    }

private:
    std::function<void(TWorker&)> body;
};

} // namespace

TEST(UiThreadPosting, CallsFromOtherThreadsRunOnTheUiThreadInPostingOrder)
{
    std::vector<int> order;
    std::atomic<int> wrongThread = 0;
    std::thread poster([&] {
        for (int i = 0; i < 200; ++i)
            PostToUiThread([&, i] {
                if (!IsUiThread())
                    ++wrongThread;
                order.push_back(i);
            });
    });
    // Joined before any event runs, so posting cannot depend on the user-interface thread
    // answering, and all 200 calls are queued together.
    poster.join();
    ASSERT_TRUE(PumpUntil([&] { return order.size() == 200; }));
    EXPECT_EQ(wrongThread, 0);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(order[i], i);
    EXPECT_TRUE(IsUiThread());
}

TEST(UiThreadPosting, ACallWhoseContextIsGoneDoesNotRun)
{
    bool ran = false;
    auto* context = new QObject;
    std::thread poster([&] { PostToUiThread(context, [&] { ran = true; }); });
    poster.join();
    // The call is already queued but has had no turn yet, as no events have run since it was
    // posted.
    delete context;
    bool marker = false;
    // Calls run in posting order, so once the marker is set, the earlier call has had its chance
    // to run.
    PostToUiThread([&] { marker = true; });
    ASSERT_TRUE(PumpUntil([&] { return marker; }));
    EXPECT_FALSE(ran);
}

TEST(Synchronize, RunsTheFunctionOnTheUiThreadAndWaitsForIt)
{
    std::vector<std::string> steps;
    TWorker worker([&](TWorker& self) {
        // Both threads append to steps without a lock, which works because the worker waits while
        // the function runs.
        self.Synchronize([&] { steps.push_back(IsUiThread() ? "ui" : "worker"); });
        steps.push_back("after");
    });
    worker.Start();
    // Events must run here, or the worker would stay blocked in Synchronize.
    ASSERT_TRUE(PumpUntil([&] { return worker.finished.load(); }));
    worker.WaitFor();
    EXPECT_EQ(steps, (std::vector<std::string>{"ui", "after"}));
}

TEST(Synchronize, PassesTheFunctionsExceptionBackToTheWorker)
{
    std::string caught;
    TWorker worker([&](TWorker& self) {
        try {
            self.Synchronize([] { throw std::runtime_error("step failed"); });
        } catch (const std::runtime_error& error) {
            caught = error.what();
        }
    });
    worker.Start();
    ASSERT_TRUE(PumpUntil([&] { return worker.finished.load(); }));
    worker.WaitFor();
    EXPECT_EQ(caught, "step failed");
}

TEST(Synchronize, AnExceptionLeavingTheBodyIsKeptNotFatal)
{
    TWorker worker([](TWorker&) { throw std::logic_error("body failed"); });
    worker.Start();
    // No events are needed, since this body asks nothing of the user-interface thread.
    worker.WaitFor();
    ASSERT_TRUE(worker.FatalException());
    EXPECT_THROW(std::rethrow_exception(worker.FatalException()), std::logic_error);
}

TEST(Synchronize, DeletingAWorkerBlockedInSynchronizeEndsWithoutDeadlock)
{
    std::atomic<bool> waiting = false;
    std::atomic<bool> ranAfterDeletion = false;
    std::atomic<int> laterCalls = 0;
    auto* worker = new TWorker([&](TWorker& self) {
        waiting = true;
        // The user-interface thread is busy deleting us, so this call
        // never gets its turn.
        self.Synchronize([&] { ranAfterDeletion = true; });
        self.Synchronize([&] { ++laterCalls; });
        self.Sleep(60000);
    });
    worker->Start();
    while (!waiting)
        std::this_thread::yield();
    // The flag is set just before Synchronize, so this pause gives the worker time to block inside
    // it.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto start = std::chrono::steady_clock::now();
    delete worker;
    // Far below the 60-second sleep, so the limit also fails a deletion that waits the sleep out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    // The dropped call stays dropped when the queue finally runs.
    QCoreApplication::processEvents();
    EXPECT_FALSE(ranAfterDeletion);
    EXPECT_EQ(laterCalls, 0);
}

TEST(Synchronize, TerminateWakesASleepingWorker)
{
    TWorker worker([](TWorker& self) { self.Sleep(60000); });
    worker.Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto start = std::chrono::steady_clock::now();
    worker.Terminate();
    worker.WaitFor();
    EXPECT_TRUE(worker.Terminated());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

namespace {

#ifndef NDEBUG
// A named function rather than a lambda, because the abort message is expected to contain its
// name.
void EntryPointOfTheUiThread()
{
    REQUIRE_UI_THREAD();
}
#endif

void CallOnAWorker(void (*function)())
{
    std::thread worker(function);
    worker.join();
}

} // namespace

// The check goes on on the user-interface thread and aborts, naming the
// function, on a worker.
TEST(UiThreadCheck, AFunctionCalledByAWorkerAbortsWithItsName)
{
    // In this style the child process runs the test again from its start, instead of forking in
    // the middle of it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    RequireUiThread("void TWindow::Enter()");
    EXPECT_DEATH(CallOnAWorker([] { RequireUiThread("void TWindow::Enter()"); }),
                 "void TWindow::Enter\\(\\) was called off the user-interface thread");
}

// An entry point that begins with the check does so in builds with
// assertions.
TEST(UiThreadCheck, AnEntryPointCalledByAWorkerAbortsInBuildsWithAssertions)
{
#ifdef NDEBUG
    GTEST_SKIP() << "the entry points are checked in builds with assertions";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EntryPointOfTheUiThread();
    EXPECT_DEATH(CallOnAWorker(EntryPointOfTheUiThread),
                 "EntryPointOfTheUiThread\\(\\) was called off the user-interface thread");
#endif
}
