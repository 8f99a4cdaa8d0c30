#pragma once

#include <QObject>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// True on the thread that runs the application's event loop.
bool IsUiThread();

// Aborts, naming the function, when called on another thread than the
// user-interface thread while an application object exists. The entry
// points that must run there (the panel messages' handlers, the chooser's
// tick, showing and hiding it, the pointer service, finishing a device open)
// begin with REQUIRE_UI_THREAD(): checked in builds with assertions (Debug,
// as the sanitizer runs are), nothing in the others.
void RequireUiThread(const char* function);
#ifdef NDEBUG
#define REQUIRE_UI_THREAD() static_cast<void>(0)
#else
#define REQUIRE_UI_THREAD() RequireUiThread(__PRETTY_FUNCTION__)
#endif

// Makes the queue that PostToUiThread hands functions over through, on the
// user-interface thread: the application's constructor calls it, before any
// other thread can post.
void MakeUiThreadQueue();

// Queues the function to run on the user-interface thread and returns at once.
// Functions run in the order in which they were posted. With a context object,
// a function that comes due after the context was deleted does not run.
// Without an application object, or before it has made the queue, the
// function is dropped. A function still queued when the event loop has ended
// is never run and never destroyed, nor is what it holds: what must be
// released at exit belongs to an owner that outlives the call, not to it.
void PostToUiThread(std::function<void()> function);
void PostToUiThread(QObject* context, std::function<void()> function);

// A worker thread whose body reaches the user interface only through
// Synchronize. Once it is asked to stop (Terminate, or deletion), its Sleep
// calls return at once and its later Synchronize calls do nothing, so deleting
// a running worker from the user-interface thread never deadlocks.
// A subclass whose body uses the subclass's own members calls EndThread first
// thing in its destructor, so the body has ended before those members go.
class TThread
{
public:
    TThread();
    virtual ~TThread();
    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;

    // Starts the body; a second call does nothing.
    void Start();
    // Asks the body to stop: wakes its sleeps and a Synchronize that waits.
    void Terminate();
    bool Terminated() const;
    // Waits until the body has ended (at once when it never started).
    void WaitFor();
    // Terminate, then WaitFor.
    void EndThread();
    // The exception that ended the body, if any.
    std::exception_ptr FatalException() const;
    // How many times the body has called Sleep so far, the calls that
    // returned at once included: a test counts the pauses a body takes.
    int GetSleepCount() const { return sleeps; }

protected:
    virtual void Execute() = 0;
    // Runs the function on the user-interface thread and waits for it; its
    // exception is thrown again here. Does nothing once the thread is asked
    // to stop. Called on the user-interface thread it runs the function
    // directly.
    void Synchronize(const std::function<void()>& function);
    // Sleeps for the milliseconds, or less when the thread is asked to stop.
    void Sleep(int milliseconds);

private:
    struct TSyncCall;
    struct TShared;

    void Run();

    // Shared with the calls still queued for the user-interface thread, which
    // may come due after the thread object is gone.
    std::shared_ptr<TShared> shared;
    std::thread thread;
    std::atomic<int> sleeps{0};
};
