/*
 * Checks the generator's output sequence, its separate state in each thread and its range.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/random.h"

TEST(Random, FollowsTheClassicSequenceFromStateOne)
{
    // state = state * 214013 + 2531011, result = bits 16..30 of the state.
    SeedRandom(1);
    // The first value by hand: 1 * 214013 + 2531011 = 2745024, and 2745024 >> 16 = 41.
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    for (int value : expected)
        EXPECT_EQ(Random(), value);
}

TEST(Random, EveryThreadStartsFromStateOne)
{
    SeedRandom(12345);
    Random();
    int first = -1;
    // The worker does not seed, so 41 shows that the main thread's seed stayed its own.
    std::thread worker([&] { first = Random(); });
    worker.join();
    EXPECT_EQ(first, 41);
}

TEST(Random, StaysWithinItsRange)
{
    SeedRandom(987654321);
    for (int i = 0; i < 100000; ++i) {
        int value = Random();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, RANDOM_MAX);
    }
}
