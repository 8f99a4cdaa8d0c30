// Fuzz target of the document round trip: the input's bytes draw a document
// in any element order over a period of another meter, which, when the
// reader takes it, gets the automatic chord choice, a development and a
// drop; what is then saved must open again as it was saved.

#include <cstdint>
#include <cstdio>

#include "support/document_round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static TScheme scheme;
    TByteDraws draws(data, size);
    bool accepted = false;
    const std::string fault = FindRoundTripFault(draws, scheme, accepted);
    if (!fault.empty()) {
        std::fprintf(stderr, "%s\n", fault.c_str());
        __builtin_trap();
    }
    return 0;
}
