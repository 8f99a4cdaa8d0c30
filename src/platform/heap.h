#pragma once

#include <cstddef>

// The heap the program's main() readies before anything else: about what the
// window takes until it shows (the synthesizer's opening readies a heap of
// its own). The benchmarks that start as the program does ready the same.
constexpr std::size_t PROGRAM_START_HEAP_BYTES = 16 * 1024 * 1024;

// Readies the heap before the program starts its threads and builds its
// window: large blocks come from the heap as well, what is freed is kept for
// the next blocks, and the calling thread's next `bytes` of memory are put in
// place at once rather than a page at a time as they are first touched (on
// this kind of machine each such page fault is costly, and start-up touches
// thousands of pages). Call it first in main(), before any other thread
// starts.
void PrepareHeap(std::size_t bytes);

// Every thread allocates from a heap of its own, so that a thread that takes
// many blocks at start (the one opening the synthesizer) and the UI thread
// never wait for each other's. A thread that is about to take much readies
// its heap with this, as PrepareHeap readies the UI thread's.
void PrepareThreadHeap(std::size_t bytes);

// Writes once to each page of the calling thread's heap's next `bytes` of
// memory, so that the blocks cut from there later are in place for the
// processor too: on this kind of machine the program's first write to a page
// costs about 10 us even after PrepareHeap has put it in place. Each page
// costs that here instead: for a moment when the program is idle.
void TouchHeapAhead(std::size_t bytes);
