#pragma once

#include <cstddef>

// Readies the heap before the program starts its threads and builds its
// window: every thread allocates from the one heap, which keeps what it grew
// to, and its next `bytes` of memory are put in place at once rather than a
// page at a time as they are first touched (on this kind of machine each
// such page fault is costly, and start-up touches thousands of pages).
// Call it first in main(), before any other thread starts.
void PrepareHeap(std::size_t bytes);

// Writes once to each page of the heap's next `bytes` of memory, so that the
// blocks cut from there later are in place for the processor too: on this
// kind of machine the program's first write to a page costs about 10 us even
// after PrepareHeap has put it in place. Each page costs that here instead:
// for a moment when the program is idle.
void TouchHeapAhead(std::size_t bytes);
