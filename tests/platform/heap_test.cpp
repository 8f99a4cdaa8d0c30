#include <gtest/gtest.h>

#include <sys/resource.h>

#include <unistd.h>

#include <cstdint>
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

// What opening the synthesizer does while the window is built: many small
// blocks and a large one, written. Answers the page faults the calling
// thread took for them.
long FaultsOfAllocating()
{
    const long before = PageFaultsOfThisThread();
    std::vector<void*> blocks;
    blocks.reserve(6 * 1024);
    for (int i = 0; i < 6 * 1024; ++i)
        blocks.push_back(std::memset(std::malloc(1024), 1, 1024));
    blocks.push_back(std::memset(std::malloc(2 * 1024 * 1024), 1, 2 * 1024 * 1024));
    const long faults = PageFaultsOfThisThread() - before;
    for (void* block : blocks)
        std::free(block);
    return faults;
}

template <typename TBody>
void OnAThread(TBody body)
{
    std::thread worker(body);
    worker.join();
}

} // namespace

// Each case runs in a fresh process, since the heap's set-up is the
// process's. Unprepared, the 8 MiB cost two thousand page faults or so;
// prepared, hardly any: the UI thread's heap by PrepareHeap, another
// thread's by its own PrepareThreadHeap.
TEST(PreparedHeap, BlocksAThreadTakesAfterwardsAreInPlaceAlready)
{
#ifdef MORVANE_OWN_ALLOCATOR
    GTEST_SKIP() << "the sanitizers bring an allocator of their own";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct TCase
    {
        const char* what;
        bool prepareProgram;
        bool onAThread;
        bool prepareThread;
        long fewest;
        long most;
    };
    const TCase cases[] = {
        {"a thread, nothing prepared", false, true, false, 1000, 1000000},
        {"the UI thread, prepared", true, false, false, 0, 64},
        {"a thread that prepared its heap", true, true, true, 0, 64},
    };
    for (const TCase& c : cases) {
        EXPECT_EXIT(
            {
                if (c.prepareProgram)
                    PrepareHeap(PREPARED);
                long faults = 0;
                const auto allocate = [&] {
                    if (c.prepareThread)
                        PrepareThreadHeap(PREPARED);
                    faults = FaultsOfAllocating();
                };
                if (c.onAThread)
                    OnAThread(allocate);
                else
                    allocate();
                std::fprintf(stderr, "%ld page faults\n", faults);
                std::exit(faults >= c.fewest && faults <= c.most ? 0 : 1);
            },
            testing::ExitedWithCode(0), "")
            << c.what;
    }
#endif
}

// The end of the test program's data, which its heap's break lies above.
extern char end;

// The UI thread and a thread opening the synthesizer take blocks at the same
// time: from one heap they would wait for each other at every block. The UI
// thread's heap grows from the program's break; a thread's blocks lie
// elsewhere.
TEST(PreparedHeap, AThreadTakesItsBlocksFromAHeapOfItsOwn)
{
#ifdef MORVANE_OWN_ALLOCATOR
    GTEST_SKIP() << "the sanitizers bring an allocator of their own";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            PrepareHeap(PREPARED);
            const auto ownBlock = reinterpret_cast<std::uintptr_t>(std::malloc(64));
            std::uintptr_t threadBlock = 0;
            OnAThread([&] {
                PrepareThreadHeap(PREPARED);
                threadBlock = reinterpret_cast<std::uintptr_t>(std::malloc(64));
            });
            const auto heapStart = reinterpret_cast<std::uintptr_t>(&end);
            const auto heapEnd = reinterpret_cast<std::uintptr_t>(sbrk(0));
            const auto inHeap = [&](std::uintptr_t block) { return block >= heapStart && block < heapEnd; };
            std::exit(inHeap(ownBlock) && !inHeap(threadBlock) ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
#endif
}
