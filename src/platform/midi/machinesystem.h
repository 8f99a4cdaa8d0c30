#pragma once

#include <map>
#include <mutex>

#include "platform/midi/alsa.h"
#include "platform/midi/output.h"

// The machine's MIDI outputs: device 0 the built-in synthesizer, then the
// sequencer's writable ports in the order they are listed.
class TMachineMidiSystem : public TMidiSystem
{
public:
    // The ports are not owned; they outlive the system.
    explicit TMachineMidiSystem(TSequencerPorts& ports) : sequencer(ports) {}

    std::vector<std::string> OutputDeviceNames() override;
    std::unique_ptr<TMidiOutDevice> OpenOutput(int number) override;
    std::string DescribeOpenFailure(int number) override;

private:
    // Devices open on a thread of their own at start-up.
    void NoteFailure(int number, const std::string& problem);

    TSequencerPorts& sequencer;
    std::mutex mutex;
    std::map<int, std::string> failures;
};
