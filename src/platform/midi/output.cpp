#include "platform/midi/output.h"

#include <atomic>
#include <map>
#include <mutex>

#include "platform/midi/alsa.h"
#include "platform/midi/fluidsynth.h"
#include "platform/midi/loadingoutput.h"

namespace {

class TRealMidiSystem : public TMidiSystem
{
public:
    std::vector<std::string> OutputDeviceNames() override
    {
        std::vector<std::string> names{TFluidSynthDevice::DEVICE_NAME};
        for (const TAlsaPort& port : ListAlsaOutputPorts())
            names.push_back(port.name);
        return names;
    }

    std::unique_ptr<TMidiOutDevice> OpenOutput(int number) override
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
        std::vector<TAlsaPort> ports = ListAlsaOutputPorts();
        if (static_cast<std::size_t>(number) > ports.size())
            return nullptr;
        return OpenAlsaOutput(ports[number - 1]);
    }

    std::string DescribeOpenFailure(int number) override
    {
        std::lock_guard lock(mutex);
        const auto failure = failures.find(number);
        return failure != failures.end() ? failure->second : std::string();
    }

private:
    // Devices open on a thread of their own at start-up.
    void NoteFailure(int number, const std::string& problem)
    {
        std::lock_guard lock(mutex);
        failures[number] = problem;
    }

    std::mutex mutex;
    std::map<int, std::string> failures;
};

std::atomic<TMidiSystem*> testSystem{nullptr};

} // namespace

std::string TMidiSystem::DescribeOpenFailure(int)
{
    return {};
}

TMidiSystem& GetMidiSystem()
{
    static TRealMidiSystem realSystem;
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
