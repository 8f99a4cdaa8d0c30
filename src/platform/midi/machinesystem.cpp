#include "platform/midi/machinesystem.h"

#include "platform/midi/fluidsynth.h"
#include "platform/midi/loadingoutput.h"

std::vector<std::string> TMachineMidiSystem::OutputDeviceNames()
{
    std::vector<std::string> names{TFluidSynthDevice::DEVICE_NAME};
    for (const TAlsaPort& port : sequencer.List())
        names.push_back(port.name);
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
    if (number < 0)
        return nullptr;
    std::vector<TAlsaPort> ports = sequencer.List();
    if (static_cast<std::size_t>(number) > ports.size())
        return nullptr;
    return sequencer.Open(ports[number - 1]);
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
