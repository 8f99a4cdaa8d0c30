/*
 * Steps a per-thread state whose unsigned arithmetic wraps at 32 bits.
 */
#include "platform/random.h"

#include <cstdint>

namespace {
thread_local std::uint32_t state = 1;
}

int Random()
{
    state = state * 214013u + 2531011u;
    // From state 1 the new state is 2745024, which gives 41.
    return static_cast<int>((state >> 16) & 0x7FFF);
}

void SeedRandom(unsigned seed)
{
    state = seed;
}
