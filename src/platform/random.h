#pragma once

// The program's pseudo-random generator: one independent state per thread,
// with the classic linear congruential layout
//   state = state * 214013 + 2531011,  result = (state >> 16) & 0x7FFF.
// Every thread starts with state 1. All random choices go through it.
inline constexpr int RANDOM_MAX = 32767;

int Random();
void SeedRandom(unsigned seed);
