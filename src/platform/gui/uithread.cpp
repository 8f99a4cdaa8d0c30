#include "platform/gui/uithread.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QThread>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <utility>

#include "platform/threadsanitizer.h"

#if defined(MORVANE_THREAD_SANITIZER)
// ThreadSanitizer does not see into Qt, which is not built with it: tell it
// that Qt's own threads, locks and allocations are sound.
extern "C" const char* __tsan_default_suppressions()
{
    return "called_from_lib:libQt6Core.so.6\n"
           "called_from_lib:libQt6Gui.so.6\n"
           "called_from_lib:libQt6Widgets.so.6\n";
}
#endif

namespace {

// The queue of calls for the user-interface thread, made there. Posting
// appends under a lock and wakes the thread with one empty event; the thread
// then runs every queued call in order. The event that wakes it is made on
// the user-interface thread as well, one wake ahead, and a poster takes it
// under the lock: the application's event filters read every event before
// its receiver does, and one made on another thread would reach them through
// Qt's own queue alone, a hand-over that ThreadSanitizer does not see.
class TUiQueue : public QObject
{
public:
    struct TEntry
    {
        std::function<void()> function;
        bool hasContext = false;
        QPointer<QObject> context;
    };

    TUiQueue() : wake(new QEvent(QEvent::User)) {}

    void Push(TEntry entry)
    {
        std::lock_guard lock(mutex);
        entries.push_back(std::move(entry));
        if (wake != nullptr)
            QCoreApplication::postEvent(this, std::exchange(wake, nullptr));
    }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        auto* next = new QEvent(QEvent::User);
        std::deque<TEntry> due;
        {
            std::lock_guard lock(mutex);
            due.swap(entries);
            wake = next;
        }
        for (TEntry& entry : due)
            if (!entry.hasContext || entry.context)
                entry.function();
        return true;
    }

private:
    std::mutex mutex;
    std::deque<TEntry> entries;
    // The event for the next wake; null while one is on its way.
    QEvent* wake;
};

// The queue of the running application. It is never deleted: calls still
// queued when the event loop has ended neither run nor go.
std::atomic<TUiQueue*> uiQueue{nullptr};

// The queue, or null without an application object.
TUiQueue* Queue()
{
    if (QCoreApplication::instance() == nullptr)
        return nullptr;
    return uiQueue.load(std::memory_order_acquire);
}

} // namespace

void MakeUiThreadQueue()
{
    uiQueue.store(new TUiQueue, std::memory_order_release);
}

bool IsUiThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return application != nullptr && QThread::currentThread() == application->thread();
}

void RequireUiThread(const char* function)
{
    if (QCoreApplication::instance() == nullptr || IsUiThread())
        return;
    std::fprintf(stderr, "%s was called off the user-interface thread\n", function);
    std::abort();
}

void PostToUiThread(std::function<void()> function)
{
    if (TUiQueue* queue = Queue())
        queue->Push({std::move(function), false, nullptr});
}

void PostToUiThread(QObject* context, std::function<void()> function)
{
    if (context == nullptr)
        return;
    if (TUiQueue* queue = Queue())
        queue->Push({std::move(function), true, context});
}

// One Synchronize call on its way through the user-interface thread.
struct TThread::TSyncCall
{
    enum TState { PENDING, RUNNING, DONE, DROPPED };
    std::function<void()> function;
    TState state = PENDING;
    std::exception_ptr error;
};

struct TThread::TShared
{
    std::mutex mutex;
    std::condition_variable wake;
    bool terminated = false;
    std::shared_ptr<TSyncCall> pendingCall;
    std::exception_ptr fatalException;
};

TThread::TThread() : shared(std::make_shared<TShared>()) {}

TThread::~TThread()
{
    EndThread();
}

void TThread::Start()
{
    std::lock_guard lock(shared->mutex);
    if (!thread.joinable() && !shared->terminated)
        thread = std::thread(&TThread::Run, this);
}

void TThread::Run()
{
    try {
        Execute();
    } catch (...) {
        std::lock_guard lock(shared->mutex);
        shared->fatalException = std::current_exception();
    }
}

void TThread::Terminate()
{
    std::lock_guard lock(shared->mutex);
    shared->terminated = true;
    if (shared->pendingCall && shared->pendingCall->state == TSyncCall::PENDING)
        shared->pendingCall->state = TSyncCall::DROPPED;
    shared->wake.notify_all();
}

bool TThread::Terminated() const
{
    std::lock_guard lock(shared->mutex);
    return shared->terminated;
}

void TThread::WaitFor()
{
    std::thread finished;
    {
        std::lock_guard lock(shared->mutex);
        if (thread.joinable() && thread.get_id() != std::this_thread::get_id())
            finished = std::move(thread);
    }
    if (finished.joinable())
        finished.join();
}

void TThread::EndThread()
{
    Terminate();
    WaitFor();
}

std::exception_ptr TThread::FatalException() const
{
    std::lock_guard lock(shared->mutex);
    return shared->fatalException;
}

void TThread::Synchronize(const std::function<void()>& function)
{
    if (IsUiThread()) {
        if (!Terminated())
            function();
        return;
    }
    if (QCoreApplication::instance() == nullptr)
        return;
    auto call = std::make_shared<TSyncCall>();
    call->function = function;
    {
        std::lock_guard lock(shared->mutex);
        if (shared->terminated)
            return;
        shared->pendingCall = call;
    }
    PostToUiThread([state = shared, call] {
        {
            std::lock_guard lock(state->mutex);
            if (call->state != TSyncCall::PENDING)
                return;
            call->state = TSyncCall::RUNNING;
        }
        // The exception travels to the worker, which holds the last reference
        // to it: the object is then released on the thread that used it last.
        std::exception_ptr error;
        try {
            call->function();
        } catch (...) {
            error = std::current_exception();
        }
        std::lock_guard lock(state->mutex);
        call->error = std::move(error);
        call->state = TSyncCall::DONE;
        state->wake.notify_all();
    });
    std::exception_ptr error;
    {
        std::unique_lock lock(shared->mutex);
        shared->wake.wait(lock, [&] { return call->state == TSyncCall::DONE || call->state == TSyncCall::DROPPED; });
        shared->pendingCall.reset();
        error = std::move(call->error);
    }
    if (error)
        std::rethrow_exception(error);
}

void TThread::Sleep(int milliseconds)
{
    ++sleeps;
    std::unique_lock lock(shared->mutex);
    shared->wake.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] { return shared->terminated; });
}
