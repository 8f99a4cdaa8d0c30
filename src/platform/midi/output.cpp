/*
 * Supplies the default identities of a MIDI system and picks the system in use. IdentifyOutput and
 * FindOutput undo each other, and OpenIdentified goes from text to number to the derived class's
 * OpenOutput.
 */
#include "platform/midi/output.h"

#include <atomic>
#include <charconv>

#include "platform/midi/machinesystem.h"

namespace {

std::atomic<TMidiSystem*> testSystem{nullptr};

} // namespace

std::string TMidiSystem::DescribeOpenFailure(int)
{
    return {};
}

std::string TMidiSystem::IdentifyOutput(int number)
{
    return number < 0 ? std::string() : std::to_string(number);
}

int TMidiSystem::FindOutput(const std::string& identity)
{
    int number = -1;
    const char* end = identity.data() + identity.size();
    const auto [last, error] = std::from_chars(identity.data(), end, number);
    // The whole text must be a number: "12" gives 12, while "12a", "-1" and an empty text give -1.
    return error == std::errc() && last == end && number >= 0 ? number : -1;
}

std::unique_ptr<TMidiOutDevice> TMidiSystem::OpenIdentified(const std::string& identity)
{
    const int number = FindOutput(identity);
    return number < 0 ? nullptr : OpenOutput(number);
}

TMidiSystem& GetMidiSystem()
{
    // Built before realSystem, which refers to it, and so destroyed after it.
    static TAlsaSequencer sequencer;
    static TMachineMidiSystem realSystem(sequencer);
    TMidiSystem* system = testSystem.load();
    return system != nullptr ? *system : realSystem;
}

void SetMidiSystemForTests(TMidiSystem* system)
{
    testSystem.store(system);
}

int MidiDataByteCount(std::uint8_t status)
{
    std::uint8_t command = status & 0xF0;
    // 0xC5 masks to 0xC0 and gives 1; 0x93 gives 2.
    return (command == 0xC0 || command == 0xD0) ? 1 : 2;
}
