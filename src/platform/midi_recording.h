#pragma once

#include <chrono>
#include <mutex>

#include "platform/midi_out.h"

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
    void SetOpenFails(int number, bool fails);
    int OpenCount(int number) const;

    std::vector<TRecordedMidiMessage> Messages() const;
    // Every byte of every message, in order.
    std::vector<std::uint8_t> Bytes() const;
    void Clear();

    void Record(int device, std::vector<std::uint8_t> bytes);

private:
    mutable std::mutex mutex;
    std::vector<std::string> names;
    std::vector<bool> openFails;
    std::vector<int> openCounts;
    bool listFails = false;
    std::vector<TRecordedMidiMessage> messages;
};
