// Fuzz target of the document round trip: the input's bytes draw a document
// in any element order over a period of another meter, which, when the
// reader takes it, gets the automatic chord choice, a development and a
// drop; what is then saved must open again as it was saved.

#include <cstdint>
#include <cstdio>

#include "support/documentroundtrip.h"

namespace {

// How many drawn documents the reader took, told when the run ends.
struct TTakenCount
{
    ~TTakenCount() { std::fprintf(stderr, "documents drawn: %ld, taken by the reader: %ld\n", drawn, taken); }
    long drawn = 0;
    long taken = 0;
} counts;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static TScheme scheme;
    TByteDraws draws(data, size);
    bool accepted = false;
    const std::string fault = FindRoundTripFault(draws, scheme, accepted);
    ++counts.drawn;
    counts.taken += accepted ? 1 : 0;
    if (!fault.empty()) {
        std::fprintf(stderr, "%s\n", fault.c_str());
        __builtin_trap();
    }
    return 0;
}
