#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/midi/output.h"

// A device opened, null when it did not open, with the identity of the
// device tried (TMidiSystem::IdentifyOutput; empty when there was none).
struct TOpenedDevice
{
    std::unique_ptr<TMidiOutDevice> device;
    std::string identity;
};

// The device at that place in the list given last, found by its identity, so
// that the identity is the one of the device opened. Any thread.
TOpenedDevice OpenListedDevice(int number);

// A MIDI device opening on a thread of its own. The program starts one for
// the configured device before anything else, so that the synthesizer has
// started by the time the window shows; the main window's MIDI setup then
// takes the device.
class TDeviceOpening
{
public:
    // Starts opening the device of that number.
    explicit TDeviceOpening(int deviceNumber);
    // Waits for the thread; a device nobody took is closed.
    ~TDeviceOpening() = default;
    TDeviceOpening(const TDeviceOpening&) = delete;
    TDeviceOpening& operator=(const TDeviceOpening&) = delete;

    int GetDeviceNumber() const { return deviceNumber; }
    // Waits until the device has opened or failed; null when it did not open
    // and at every call after the first. Any thread, one at a time.
    std::unique_ptr<TMidiOutDevice> Take();
    // The identity of the device tried; known once Take has returned, on the
    // thread that took it.
    const std::string& GetIdentity() const { return identity; }
    // Waits until the device has opened or failed, but not past the
    // deadline: false when it is still opening then. True at once after
    // Take. Not while another thread takes the device.
    bool WaitUntilEnded(std::chrono::steady_clock::time_point deadline) const;

private:
    const int deviceNumber;
    std::future<TOpenedDevice> device;
    std::string identity;
};

// The threads on which devices open, one for each opening. Each ends on its
// own, but a sound system that does not answer can hold one for ever: the
// owner can wait for them with a limit, and the program can then end without
// joining them.
class TOpeningThreads
{
public:
    TOpeningThreads() = default;
    // Joins every thread.
    ~TOpeningThreads();
    TOpeningThreads(const TOpeningThreads&) = delete;
    TOpeningThreads& operator=(const TOpeningThreads&) = delete;

    // Runs the body on a thread of its own. The threads of bodies that have
    // ended are joined first.
    void Start(std::function<void()> body);
    // Waits until every body has ended, but not past the deadline: false
    // when one still runs then.
    bool WaitUntilEnded(std::chrono::steady_clock::time_point deadline);
    // Waits until every body has ended and joins its thread.
    void Join();

private:
    struct TOpeningThread
    {
        std::thread thread;
        bool ended = false;
    };

    void JoinEnded();

    std::mutex mutex;
    std::condition_variable endedSignal;
    // Started, not yet joined; ended is written under the mutex.
    std::list<TOpeningThread> threads;
};
