#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/heap.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define MORVANE_OWN_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define MORVANE_OWN_ALLOCATOR 1
#endif

namespace {

constexpr std::size_t PREPARED = 12 * 1024 * 1024;

long PageFaultsOfThisThread()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// What opening the synthesizer does while the window is built: a thread of
// its own takes many small blocks and a large one and writes them. Answers
// the page faults the thread took for them.
long FaultsOfAllocatingOnAThread()
{
    long faults = 0;
    std::thread worker([&faults] {
        const long before = PageFaultsOfThisThread();
        std::vector<void*> blocks;
        blocks.reserve(6 * 1024);
        for (int i = 0; i < 6 * 1024; ++i)
            blocks.push_back(std::memset(std::malloc(1024), 1, 1024));
        blocks.push_back(std::memset(std::malloc(2 * 1024 * 1024), 1, 2 * 1024 * 1024));
        faults = PageFaultsOfThisThread() - before;
        for (void* block : blocks)
            std::free(block);
    });
    worker.join();
    return faults;
}

} // namespace

// Each case runs in a fresh process, since the heap's set-up is the
// process's. Unprepared, the 8 MiB cost two thousand page faults or so;
// prepared, hardly any.
TEST(PreparedHeap, BlocksAThreadTakesAfterwardsAreInPlaceAlready)
{
#ifdef MORVANE_OWN_ALLOCATOR
    GTEST_SKIP() << "the sanitizers bring an allocator of their own";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct TCase
    {
        bool prepared;
        long fewest;
        long most;
    };
    const TCase cases[] = {{false, 1000, 1000000}, {true, 0, 64}};
    for (const TCase& c : cases) {
        EXPECT_EXIT(
            {
                if (c.prepared)
                    PrepareHeap(PREPARED);
                const long faults = FaultsOfAllocatingOnAThread();
                std::fprintf(stderr, "%ld page faults\n", faults);
                std::exit(faults >= c.fewest && faults <= c.most ? 0 : 1);
            },
            testing::ExitedWithCode(0), "")
            << (c.prepared ? "prepared" : "unprepared");
    }
#endif
}
