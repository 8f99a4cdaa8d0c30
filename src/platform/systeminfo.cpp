/*
 * Keeps one atomic number, so threads may read it while a test sets it.
 */
#include "platform/systeminfo.h"

#include <atomic>

namespace {
std::atomic<int> family{2};
}

int GetWindowsFamily()
{
    return family.load();
}

void SetWindowsFamilyForTests(int value)
{
    family.store(value);
}
