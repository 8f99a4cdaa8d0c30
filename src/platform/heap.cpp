#include "platform/heap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace {

// The largest size glibc takes for blocks that are mapped on their own;
// smaller blocks come from the heap.
constexpr int LARGEST_HEAP_BLOCK = 32 * 1024 * 1024;
// Memory freed at the heap's end is kept up to this much.
constexpr int KEPT_AT_END = 64 * 1024 * 1024;

} // namespace

void PrepareHeap(std::size_t bytes)
{
    // Large blocks (pictures, drawing buffers) come from the heap as well
    // instead of fresh mappings, and what is freed stays for the next block.
    mallopt(M_MMAP_THRESHOLD, LARGEST_HEAP_BLOCK);
    mallopt(M_TRIM_THRESHOLD, KEPT_AT_END);
    PrepareThreadHeap(bytes);
}

void PrepareThreadHeap(std::size_t bytes)
{
    // A thread's heap grows a page or so at a time, each step a system call,
    // and each new page faults when first touched: one block of that size
    // grows it at once and puts its pages in place.
    void* block = std::malloc(bytes);
    if (block == nullptr)
        return;
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t first = (start + page - 1) / page * page;
    const std::uintptr_t end = (start + bytes) / page * page;
    // One call puts every page in place. A kernel without it (before 5.14)
    // refuses, and the pages come as they are touched, as without this.
    if (end > first)
        madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
    // Back to the heap's end, where the next blocks are cut from.
    std::free(block);
}

void TouchHeapAhead(std::size_t bytes)
{
    // A block this large comes from the heap's end, where the next blocks
    // are cut from once it is freed again.
    auto* block = static_cast<volatile char*>(std::malloc(bytes));
    if (block == nullptr)
        return;
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    for (std::size_t at = 0; at < bytes; at += page)
        block[at] = 0;
    std::free(const_cast<char*>(block));
}
