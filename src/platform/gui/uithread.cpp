#include "platform/gui/uithread.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QThread>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>

extern "C" void AnnotateIgnoreWritesBegin(const char* file, int line);
extern "C" void AnnotateIgnoreWritesEnd(const char* file, int line);

// ThreadSanitizer does not see into Qt, which is not built with it: tell it
// that Qt's own threads and locks are sound, and that a posted call is
// handed over to the user-interface thread.
extern "C" const char* __tsan_default_suppressions()
{
    return "called_from_lib:libQt6Core.so.6\n"
           "called_from_lib:libQt6Gui.so.6\n"
           "called_from_lib:libQt6Widgets.so.6\n";
}
#endif

namespace {

void HandOver([[maybe_unused]] void* address)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_release(address);
#endif
}

void TakeOver([[maybe_unused]] void* address)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(address);
#endif
}

// The event that wakes the user-interface thread. It travels through Qt's own
// queue, which ThreadSanitizer does not see into, and application event
// filters read it there before the queue takes the hand-over: the writes that
// make it are left out of the record.
QEvent* MakeWakeEvent()
{
#if defined(__SANITIZE_THREAD__)
    AnnotateIgnoreWritesBegin(__FILE__, __LINE__);
#endif
    auto* wake = new QEvent(QEvent::User);
#if defined(__SANITIZE_THREAD__)
    AnnotateIgnoreWritesEnd(__FILE__, __LINE__);
#endif
    return wake;
}

// The queue of calls for the user-interface thread. Posting appends under a
// lock and wakes the thread with one empty event; the thread then runs every
// queued call in order.
class TUiQueue : public QObject
{
public:
    struct TEntry
    {
        std::function<void()> function;
        bool hasContext = false;
        QPointer<QObject> context;
    };

    void Push(TEntry entry)
    {
        std::lock_guard lock(mutex);
        entries.push_back(std::move(entry));
        if (!wakePending) {
            wakePending = true;
            QEvent* wake = MakeWakeEvent();
            HandOver(this);
            QCoreApplication::postEvent(this, wake);
        }
    }

protected:
    bool event(QEvent* event) override
    {
        TakeOver(this);
        if (event->type() != QEvent::User)
            return QObject::event(event);
        std::deque<TEntry> due;
        {
            std::lock_guard lock(mutex);
            due.swap(entries);
            wakePending = false;
        }
        for (TEntry& entry : due)
            if (!entry.hasContext || entry.context)
                entry.function();
        return true;
    }

private:
    std::mutex mutex;
    std::deque<TEntry> entries;
    bool wakePending = false;
};

// The queue of the running application, made on first use and moved to the
// application's thread.
TUiQueue* Queue()
{
    static std::mutex creation;
    static TUiQueue* queue = nullptr;
    static QCoreApplication* owner = nullptr;
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr)
        return nullptr;
    std::lock_guard lock(creation);
    if (queue == nullptr || owner != application) {
        queue = new TUiQueue;
        queue->moveToThread(application->thread());
        owner = application;
    }
    return queue;
}

} // namespace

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
