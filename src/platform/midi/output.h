#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// One open MIDI output. Implementations serialise their own calls: the UI
// thread auditions while the timer thread plays.
class TMidiOutDevice
{
public:
    virtual ~TMidiOutDevice() = default;
    // A channel message packed as status | data1 << 8 | data2 << 16; it goes
    // out at once. Messages with one data byte ignore bits 16 to 23.
    virtual void SendShortMessage(std::uint32_t message) = 0;
    // A System Exclusive message, F0 ... F7 included; it goes out at once.
    virtual void SendLongMessage(const std::vector<std::uint8_t>& bytes) = 0;
};

// Raised when the list of output devices cannot be read.
class TMidiListError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The machine's MIDI outputs, numbered from 0.
class TMidiSystem
{
public:
    virtual ~TMidiSystem() = default;
    virtual std::vector<std::string> OutputDeviceNames() = 0;
    // The device at that place in the list given last: null when it does not
    // exist, has gone since the list was given, or does not open.
    virtual std::unique_ptr<TMidiOutDevice> OpenOutput(int number) = 0;
    // Why the device did not open at its last try, in words for the user;
    // empty when it opened, was not tried or tells no reason.
    virtual std::string DescribeOpenFailure(int number);
};

// The system in use: the real one (device 0 the built-in synthesizer, then the
// writable ALSA sequencer ports) unless a test installed another.
TMidiSystem& GetMidiSystem();
// Installs a system for tests (not owned); null restores the real one.
void SetMidiSystemForTests(TMidiSystem* system);

// Number of data bytes that follow a channel status byte (1 or 2).
int MidiDataByteCount(std::uint8_t status);
