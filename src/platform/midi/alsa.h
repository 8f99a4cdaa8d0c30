#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/midi/output.h"

// A writable port of the ALSA sequencer.
struct TAlsaPort
{
    int client = 0;
    int port = 0;
    std::string name;

    bool operator==(const TAlsaPort&) const = default;
};

// Keeps the ALSA library's own error lines (a machine without a sound card,
// say) off the terminal, for the sequencer and for every audio output that
// goes through ALSA. Once is enough; later calls do nothing.
void SilenceAlsaErrors();

// The ports the MIDI system lists and opens: the sequencer's, or a test's
// stand-in for them.
class TSequencerPorts
{
public:
    virtual ~TSequencerPorts() = default;
    // Every port another client offers for writing; empty when the machine
    // has no sequencer.
    virtual std::vector<TAlsaPort> List() = 0;
    // Null when the port cannot be reached.
    virtual std::unique_ptr<TMidiOutDevice> Open(const TAlsaPort& port) = 0;
};

// The machine's ALSA sequencer.
class TAlsaSequencer : public TSequencerPorts
{
public:
    std::vector<TAlsaPort> List() override;
    std::unique_ptr<TMidiOutDevice> Open(const TAlsaPort& port) override;
};
