#pragma once

#include "chooser/notecolumn.h"

// The middle of the note columns' row for a staff step, in the view's pixels.
inline int RowMiddle(int step)
{
    return TNoteVariantStrategy::GetRowTop(step) + 9;
}
