/*
 * Checks that instrument sets survive being saved and loaded, by comparing each random set with a
 * second object filled from its file.
 */
#include "selftest/instrumenttest.h"

#include <stdexcept>
#include <string>

#include "playback/instruments.h"

void RunInstrumentConfRoundTripTest(const TMessageBundle* bundle, TXmlDocument* document)
{
    for (int i = 0; i < 50; ++i) {
        TInstrumentConf written;
        written.Randomize();
        const std::string name = "instr_" + std::to_string(i);
        if (!written.SaveToFile(name, bundle))
            ShowSetSaveError(bundle, name);
        // Starts from the defaults, so a value lost in the file shows up unless it equals its
        // default.
        TInstrumentConf read;
        if (!read.LoadFromFile(document, name, bundle))
            ShowSetOpenError(bundle, name);
        if (!written.Equals(read))
            throw std::runtime_error("The instrument set \"" + name + "\" did not read back as it was written.");
    }
}
