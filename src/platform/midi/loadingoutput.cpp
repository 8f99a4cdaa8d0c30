/*
 * Sends messages straight to the device or queues them for one worker thread, as HandOver decides
 * under the mutex. The queue and the `sending` flag, shared by callers and worker, together tell
 * whether an earlier message is still ahead.
 */
#include "platform/midi/loadingoutput.h"

#include <pthread.h>

// The thread is the last member declared, so the mutex, queue and flags that Run uses exist before
// it starts.
TLoadingMidiOutput::TLoadingMidiOutput(std::unique_ptr<TMidiOutDevice> device)
    : device(std::move(device)),
      thread([this] { Run(); })
{}

TLoadingMidiOutput::~TLoadingMidiOutput()
{
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_one();
    thread.join();
}

bool TLoadingMidiOutput::HandOver(std::unique_lock<std::mutex>& lock, TMessage& message, bool loads)
{
    // An empty queue is not enough: the message last taken from it may still be going out, which
    // `sending` tells.
    if (!loads && waiting.empty() && !sending)
        return false;
    waiting.push_back(std::move(message));
    lock.unlock();
    wake.notify_one();
    return true;
}

void TLoadingMidiOutput::SendShortMessage(std::uint32_t message)
{
    TMessage item{false, message, {}};
    std::unique_lock lock(mutex);
    // The mask drops the channel: 0x05C3 gives 0xC0 and is queued.
    if (HandOver(lock, item, (message & 0xF0) == 0xC0))
        return;
    // Sent under the lock: the thread cannot start reading samples
    // meanwhile, so a message that goes out at once never waits for that.
    device->SendShortMessage(message);
}

void TLoadingMidiOutput::SendLongMessage(const std::vector<std::uint8_t>& bytes)
{
    TMessage item{true, 0, bytes};
    std::unique_lock lock(mutex);
    HandOver(lock, item, true);
}

void TLoadingMidiOutput::Send(const TMessage& message)
{
    if (!message.isLong)
        device->SendShortMessage(message.shortMessage);
    else
        device->SendLongMessage(message.bytes);
}

void TLoadingMidiOutput::Run()
{
    pthread_setname_np(pthread_self(), THREAD_NAME);
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return stopping || !waiting.empty(); });
        // Tested instead of `stopping`, so that the queue is emptied before the thread ends.
        if (waiting.empty())
            return;
        const TMessage message = std::move(waiting.front());
        waiting.pop_front();
        sending = true;
        lock.unlock();
        try {
            Send(message);
        } catch (...) {
            // A message the device refused is lost like any other.
        }
        lock.lock();
        sending = false;
    }
}
