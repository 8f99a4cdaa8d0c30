#include "selftest/instrumenttest.h"

#include <stdexcept>
#include <string>

#include "model/utilities.h"
#include "playback/instruments.h"

void RunInstrumentConfRoundTripTest(const TMessageBundle* bundle, TXmlDocument* document)
{
    for (int i = 0; i < 50; ++i) {
        TInstrumentConf written;
        written.Randomize();
        const std::string name = "instr_" + std::to_string(i);
        if (!written.SaveToFile(name, bundle))
            ShowSaveError(bundle, InstrumentSetPathForMessage(name, bundle));
        TInstrumentConf read;
        if (!read.LoadFromFile(document, name, bundle))
            ShowOpenError(bundle, InstrumentSetPathForMessage(name, bundle));
        if (!written.Equals(read))
            throw std::runtime_error("The instrument set \"" + name + "\" did not read back as it was written.");
    }
}
