#pragma once

#include <sstream>
#include <string>

#include "model/composition.h"

// The period as the document writer writes it.
inline std::string DocumentText(const TPeriodData& period)
{
    std::ostringstream out;
    period.WriteXml(out, 0);
    return out.str();
}
