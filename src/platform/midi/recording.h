#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/midi/output.h"

// One message as a recording device received it.
struct TRecordedMidiMessage
{
    std::chrono::steady_clock::time_point time;
    int device = 0;
    std::vector<std::uint8_t> bytes;
};

// A MIDI system for tests: a fixed list of device names, devices that open
// unless told otherwise, and every message kept with its time.
class TRecordingMidiSystem : public TMidiSystem
{
public:
    explicit TRecordingMidiSystem(std::vector<std::string> deviceNames = {"Recorder"});

    std::vector<std::string> OutputDeviceNames() override;
    std::unique_ptr<TMidiOutDevice> OpenOutput(int number) override;

    void SetListFails(bool fails);
    // A device told to fail gives the reason for its failed opens.
    void SetOpenFails(int number, bool fails, std::string reason = {});
    std::string DescribeOpenFailure(int number) override;
    int OpenCount(int number) const;
    // The devices opened and not yet closed, of every number.
    int OpenDeviceCount() const;
    // While a device is held, every open of it waits until the opens are let
    // go, as with a sound system that does not answer. A held open gives up
    // waiting after HOLD_LIMIT, so that code that waits for it where it must
    // not fails its test instead of hanging it.
    static constexpr std::chrono::seconds HOLD_LIMIT{30};
    void HoldOpens(int number);
    void LetOpensGo();
    // The opens that wait now.
    int WaitingOpenCount() const;

    std::vector<TRecordedMidiMessage> Messages() const;
    // Every byte of every message, in order.
    std::vector<std::uint8_t> Bytes() const;
    void Clear();

    void Record(int device, std::vector<std::uint8_t> bytes);
    void DeviceClosed();

private:
    bool IsDevice(int number) const;

    mutable std::mutex mutex;
    std::vector<std::string> names;
    std::vector<bool> openFails;
    std::vector<std::string> failReasons;
    // The reason of each device's last try; empty after one that opened.
    std::vector<std::string> lastFailures;
    std::vector<int> openCounts;
    int openDevices = 0;
    bool listFails = false;
    std::vector<bool> held;
    int waitingOpens = 0;
    std::condition_variable opensLetGo;
    std::vector<TRecordedMidiMessage> messages;
};
