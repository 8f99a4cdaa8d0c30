#include "platform/midi/output.h"

#include <atomic>

#include "platform/midi/machinesystem.h"

namespace {

std::atomic<TMidiSystem*> testSystem{nullptr};

} // namespace

std::string TMidiSystem::DescribeOpenFailure(int)
{
    return {};
}

TMidiSystem& GetMidiSystem()
{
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
    return (command == 0xC0 || command == 0xD0) ? 1 : 2;
}
