#pragma once

#include "headless/pointer.h"

// The tests' pointer: the one of the headless program.
using TFakePointerService = THeadlessPointer;
