#pragma once

// The tests install the glyph sheet as the headless program does.
#include "headless/glyphsheet.h"
