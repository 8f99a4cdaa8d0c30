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
// from), and its identity is its client, port and name: the port opened is
// the one so identified, wherever it is listed now; when it has gone, nothing
// opens, not the port that took its place. Before any list was given (the
// settings' device at start-up), the number is the port's place in the list
// at the opening.
class TMachineMidiSystem : public TMidiSystem
{
public:
    // The ports are not owned; they outlive the system.
    explicit TMachineMidiSystem(TSequencerPorts& ports) : sequencer(ports) {}

    std::vector<std::string> OutputDeviceNames() override;
    std::unique_ptr<TMidiOutDevice> OpenOutput(int number) override;
    std::string IdentifyOutput(int number) override;
    int FindOutput(const std::string& identity) override;
    std::unique_ptr<TMidiOutDevice> OpenIdentified(const std::string& identity) override;
    std::string DescribeOpenFailure(int number) override;

private:
    // The ports that numbers are places in: those of the last list given, or
    // before any, those listed now; device 1 first.
    std::vector<TAlsaPort> NumberedPorts();
    void NoteFailure(int number, const std::string& problem);

    TSequencerPorts& sequencer;
    // Guards the list given last and the failures: the chooser lists on the
    // user-interface thread while devices open, and name their failures, on
    // threads of their own.
    std::mutex mutex;
    // The ports of the last list given, device 1 first.
    std::optional<std::vector<TAlsaPort>> shownPorts;
    std::map<int, std::string> failures;
};
