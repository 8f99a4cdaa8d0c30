#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/midi/output.h"

// A MIDI output in front of a synthesizer that reads samples when a channel
// chooses an instrument. The messages that make it read (program changes and
// System Exclusive, which resets every channel's instrument) go out on a
// thread of this output, so no caller waits for the reading. A message sent
// while any of those is still on its way follows it on that thread, so every
// caller's messages reach the synthesizer in the order it sent them: the
// notes after a program change sound with the new instrument. Otherwise a
// message goes out at once on the caller's thread.
class TLoadingMidiOutput : public TMidiOutDevice
{
public:
    // The name of the output's thread, as the system shows it (top -H, a
    // debugger, /proc): the start-up benchmark tells by it when the
    // instrument set has reached the synthesizer.
    static constexpr const char* THREAD_NAME = "SampleLoading";

    explicit TLoadingMidiOutput(std::unique_ptr<TMidiOutDevice> device);
    // Sends what is still on its way, then closes the device.
    ~TLoadingMidiOutput() override;
    TLoadingMidiOutput(const TLoadingMidiOutput&) = delete;
    TLoadingMidiOutput& operator=(const TLoadingMidiOutput&) = delete;

    void SendShortMessage(std::uint32_t message) override;
    void SendLongMessage(const std::vector<std::uint8_t>& bytes) override;

private:
    struct TMessage
    {
        bool isLong = false;
        std::uint32_t shortMessage = 0;
        std::vector<std::uint8_t> bytes;
    };

    // Hands the message to the thread when it must wait its turn there;
    // false when it may go out at once (the caller then holds the lock).
    bool HandOver(std::unique_lock<std::mutex>& lock, TMessage& message, bool loads);
    void Send(const TMessage& message);
    void Run();

    std::unique_ptr<TMidiOutDevice> device;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<TMessage> waiting;
    // The thread is sending a message it took from the queue.
    bool sending = false;
    bool stopping = false;
    std::thread thread;
};
