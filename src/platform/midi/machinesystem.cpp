#include "platform/midi/machinesystem.h"

#include <algorithm>

#include "platform/midi/fluidsynth.h"
#include "platform/midi/loadingoutput.h"

std::vector<std::string> TMachineMidiSystem::OutputDeviceNames()
{
    std::vector<TAlsaPort> ports = sequencer.List();
    std::vector<std::string> names{TFluidSynthDevice::DEVICE_NAME};
    for (const TAlsaPort& port : ports)
        names.push_back(port.name);
    std::lock_guard lock(mutex);
    shownPorts = std::move(ports);
    return names;
}

std::unique_ptr<TMidiOutDevice> TMachineMidiSystem::OpenOutput(int number)
{
    if (number == 0) {
        auto synth = std::make_unique<TFluidSynthDevice>(true);
        NoteFailure(number, synth->GetProblem());
        if (!synth->IsOpen())
            return nullptr;
        // Choosing an instrument reads its samples: no caller waits.
        return std::make_unique<TLoadingMidiOutput>(std::move(synth));
    }
    const std::optional<TAlsaPort> port = FindPort(number);
    return port ? sequencer.Open(*port) : nullptr;
}

std::optional<TAlsaPort> TMachineMidiSystem::FindPort(int number)
{
    const std::vector<TAlsaPort> now = sequencer.List();
    std::vector<TAlsaPort> numbered;
    {
        std::lock_guard lock(mutex);
        numbered = shownPorts.value_or(now);
    }
    if (number < 1 || static_cast<std::size_t>(number) > numbered.size())
        return std::nullopt;
    const TAlsaPort& wanted = numbered[number - 1];
    if (std::find(now.begin(), now.end(), wanted) == now.end())
        return std::nullopt;
    return wanted;
}

std::string TMachineMidiSystem::DescribeOpenFailure(int number)
{
    std::lock_guard lock(mutex);
    const auto failure = failures.find(number);
    return failure != failures.end() ? failure->second : std::string();
}

void TMachineMidiSystem::NoteFailure(int number, const std::string& problem)
{
    std::lock_guard lock(mutex);
    failures[number] = problem;
}
