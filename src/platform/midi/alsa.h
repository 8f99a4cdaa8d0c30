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
};

// Keeps the ALSA library's own error lines (a machine without a sound card,
// say) off the terminal, for the sequencer and for every audio output that
// goes through ALSA. Once is enough; later calls do nothing.
void SilenceAlsaErrors();

// Every port another client offers for writing; empty when the machine has
// no sequencer.
std::vector<TAlsaPort> ListAlsaOutputPorts();

// Null when the port cannot be reached.
std::unique_ptr<TMidiOutDevice> OpenAlsaOutput(const TAlsaPort& port);
