/*
 * Carries calls from worker threads to the application object's thread, and runs the workers
 * themselves. Synchronize queues a call and blocks until it is done or dropped; Terminate drops a
 * call that has not begun and wakes whoever waits. One mutex guards the flags, the thread handle
 * and the call's state.
 */
#include "platform/gui/ui_thread.h"

#include <QCoreApplication>
#include <QThread>
#include <chrono>

bool IsUiThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return application != nullptr && QThread::currentThread() == application->thread();
}

void PostToUiThread(std::function<void()> function)
{
    if (QCoreApplication* application = QCoreApplication::instance())
        QMetaObject::invokeMethod(application, std::move(function), Qt::QueuedConnection);
}

void PostToUiThread(QObject* context, std::function<void()> function)
{
    // Qt discards the queued call if the context is destroyed first.
    if (context != nullptr && QCoreApplication::instance() != nullptr)
        QMetaObject::invokeMethod(context, std::move(function), Qt::QueuedConnection);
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

TThread::TThread()
    : shared(std::make_shared<TShared>())
{
}

TThread::~TThread()
{
    EndThread();
}

void TThread::Start()
{
    std::lock_guard lock(shared->mutex);
    // Starting twice does nothing, and a thread terminated before its start never runs.
    if (!thread.joinable() && !shared->terminated)
        thread = std::thread(&TThread::Run, this);
}

void TThread::Run()
{
    try {
        Execute();
    } catch (...) {
        // An exception leaving a std::thread would end the program, so it is kept for
        // FatalException.
        std::lock_guard lock(shared->mutex);
        shared->fatalException = std::current_exception();
    }
}

void TThread::Terminate()
{
    std::lock_guard lock(shared->mutex);
    shared->terminated = true;
    // A running call is left alone: its Synchronize still waits for it to finish.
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
        // Moving the handle out lets one caller join, without the lock that the worker needs to
        // finish. A worker cannot join itself, so its own call returns at once.
        if (thread.joinable() && thread.get_id() != std::this_thread::get_id())
            finished = std::move(thread);
    }
    if (finished.joinable())
        finished.join();
}

void TThread::EndThread()
{
    // Terminate comes first: a worker waiting in Synchronize for the thread that joins it here
    // would otherwise never end.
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
        // Checked under the lock that publishes the call, so Terminate either prevents it or finds
        // it pending.
        if (shared->terminated)
            return;
        shared->pendingCall = call;
    }
    // Captured by value, since a dropped call's closure may run after Synchronize has returned.
    PostToUiThread([state = shared, call] {
        {
            std::lock_guard lock(state->mutex);
            if (call->state != TSyncCall::PENDING)
                return;
            call->state = TSyncCall::RUNNING;
        }
        std::exception_ptr error;
        try {
            // Runs unlocked, so the function may itself call Terminate or Terminated.
            call->function();
        } catch (...) {
            error = std::current_exception();
        }
        std::lock_guard lock(state->mutex);
        call->error = error;
        call->state = TSyncCall::DONE;
        state->wake.notify_all();
    });
    std::unique_lock lock(shared->mutex);
    shared->wake.wait(lock, [&] { return call->state == TSyncCall::DONE || call->state == TSyncCall::DROPPED; });
    shared->pendingCall.reset();
    if (call->error)
        std::rethrow_exception(call->error);
}

void TThread::Sleep(int milliseconds)
{
    std::unique_lock lock(shared->mutex);
    // Returns early on Terminate, at once if already terminated.
    shared->wake.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] { return shared->terminated; });
}
