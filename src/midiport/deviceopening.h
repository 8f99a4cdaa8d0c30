#pragma once

#include <future>
#include <memory>

#include "platform/midi/output.h"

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

private:
    const int deviceNumber;
    std::future<std::unique_ptr<TMidiOutDevice>> device;
};
