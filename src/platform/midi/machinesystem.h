#pragma once

#include <map>
#include <mutex>
#include <optional>

#include "platform/midi/alsa.h"
#include "platform/midi/output.h"

// The machine's MIDI outputs: device 0 the built-in synthesizer, then the
// sequencer's writable ports in the order they are listed.
// Programs add and remove ports at any moment, so a port's number is its
// place in the list that OutputDeviceNames gave last (the one the user chose
// from), and the port opened is the one listed there, found again by its
// client, port and names: when it has gone, nothing opens, not the port that
// took its place. Before any list was given (the settings' device at
// start-up), the number is the port's place in the list at the opening.
class TMachineMidiSystem : public TMidiSystem
{
public:
    // The ports are not owned; they outlive the system.
    explicit TMachineMidiSystem(TSequencerPorts& ports) : sequencer(ports) {}

    std::vector<std::string> OutputDeviceNames() override;
    std::unique_ptr<TMidiOutDevice> OpenOutput(int number) override;
    std::string DescribeOpenFailure(int number) override;

private:
    // The port that the number names and that is listed now; none when it
    // names none or that port has gone.
    std::optional<TAlsaPort> FindPort(int number);
    // Devices open on a thread of their own at start-up.
    void NoteFailure(int number, const std::string& problem);

    TSequencerPorts& sequencer;
    std::mutex mutex;
    // The ports of the last list given, device 1 first.
    std::optional<std::vector<TAlsaPort>> shownPorts;
    std::map<int, std::string> failures;
};
