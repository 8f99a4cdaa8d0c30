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

// The machine's MIDI outputs, numbered from 0. A device's number is its
// place in a list, and lists change as devices come and go; its identity
// names it wherever a later list places it. The defaults suit a system whose
// list never changes: a device's identity is its number written out.
class TMidiSystem
{
public:
    virtual ~TMidiSystem() = default;
    virtual std::vector<std::string> OutputDeviceNames() = 0;
    // The device at that place in the list given last: null when it does not
    // exist, has gone since the list was given, or does not open.
    virtual std::unique_ptr<TMidiOutDevice> OpenOutput(int number) = 0;
    // The identity of the device at that place in the list given last; empty
    // when the number names none.
    virtual std::string IdentifyOutput(int number);
    // The place of the identified device in the list given last; -1 when that
    // list does not hold it.
    virtual int FindOutput(const std::string& identity);
    // The identified device: null when it is listed no more or does not open.
    virtual std::unique_ptr<TMidiOutDevice> OpenIdentified(const std::string& identity);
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
