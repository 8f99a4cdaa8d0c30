/*
 * Turns output numbers into identities, and identities into open devices. A number is looked up in
 * the port list shown last; the identity found there is then searched for in a fresh sequencer
 * list, so the two lists may order their ports differently. The mutex covers just the shown list
 * and the failure texts, while listing and opening run outside it.
 */
#include "platform/midi/machinesystem.h"

#include <algorithm>

#include "platform/midi/fluidsynth.h"
#include "platform/midi/loadingoutput.h"

namespace {

// The synthesizer's identity; a port's begins with its client's number.
constexpr char SYNTHESIZER_IDENTITY[] = "synthesizer";

// Client 128, port 0 and the name Piano give "128:0 Piano"; a change in any of the three makes it
// another port.
std::string PortIdentity(const TAlsaPort& port)
{
    return std::to_string(port.client) + ":" + std::to_string(port.port) + " " + port.name;
}

// The place of the identified port in the ports, counted from 1; 0 when they
// do not hold it.
int FindPort(const std::vector<TAlsaPort>& ports, const std::string& identity)
{
    const auto there = std::find_if(ports.begin(), ports.end(),
                                    [&identity](const TAlsaPort& port) { return PortIdentity(port) == identity; });
    return there == ports.end() ? 0 : static_cast<int>(there - ports.begin()) + 1;
}

} // namespace

std::vector<std::string> TMachineMidiSystem::OutputDeviceNames()
{
    std::vector<TAlsaPort> ports = sequencer.List();
    std::vector<std::string> names{TFluidSynthDevice::DEVICE_NAME};
    for (const TAlsaPort& port : ports)
        names.push_back(port.name);
    // The names are copied out before the move empties the list.
    std::lock_guard lock(mutex);
    shownPorts = std::move(ports);
    return names;
}

std::unique_ptr<TMidiOutDevice> TMachineMidiSystem::OpenOutput(int number)
{
    // A number out of range gives an empty identity, which no port has, so the result is null.
    return OpenIdentified(IdentifyOutput(number));
}

std::string TMachineMidiSystem::IdentifyOutput(int number)
{
    if (number == 0)
        return SYNTHESIZER_IDENTITY;
    const std::vector<TAlsaPort> numbered = NumberedPorts();
    // With two ports, 2 reads index 1 and 3 gives the empty identity.
    if (number < 1 || static_cast<std::size_t>(number) > numbered.size())
        return {};
    return PortIdentity(numbered[number - 1]);
}

int TMachineMidiSystem::FindOutput(const std::string& identity)
{
    if (identity == SYNTHESIZER_IDENTITY)
        return 0;
    const int place = FindPort(NumberedPorts(), identity);
    // FindPort's 0 means absent, but as an output number 0 is the synthesizer, so it must become
    // -1.
    return place == 0 ? -1 : place;
}

std::unique_ptr<TMidiOutDevice> TMachineMidiSystem::OpenIdentified(const std::string& identity)
{
    if (identity == SYNTHESIZER_IDENTITY) {
        auto synth = std::make_unique<TFluidSynthDevice>(true);
        // Noted before the open check and before synth is moved away, so every try replaces the
        // text of the one before.
        NoteFailure(0, synth->GetProblem());
        if (!synth->IsOpen())
            return nullptr;
        // Choosing an instrument reads its samples: no caller waits.
        return std::make_unique<TLoadingMidiOutput>(std::move(synth));
    }
    const std::vector<TAlsaPort> now = sequencer.List();
    const int place = FindPort(now, identity);
    return place == 0 ? nullptr : sequencer.Open(now[place - 1]);
}

std::vector<TAlsaPort> TMachineMidiSystem::NumberedPorts()
{
    {
        // Returns a copy, since another thread may replace the list once the lock is released.
        std::lock_guard lock(mutex);
        if (shownPorts)
            return *shownPorts;
    }
    return sequencer.List();
}

std::string TMachineMidiSystem::DescribeOpenFailure(int number)
{
    std::lock_guard lock(mutex);
    const auto failure = failures.find(number);
    // Failures are noted for device 0 alone, so a port that does not open gets an empty text.
    return failure != failures.end() ? failure->second : std::string();
}

void TMachineMidiSystem::NoteFailure(int number, const std::string& problem)
{
    std::lock_guard lock(mutex);
    failures[number] = problem;
}
