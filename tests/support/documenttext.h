#pragma once

#include <ostream>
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

// A document header as a failed comparison shows it.
inline void PrintTo(const TDocumentHeader& header, std::ostream* out)
{
    *out << "key " << header.key.GetSign() << (header.key.IsMinor() ? " minor" : " major") << ", meter "
         << header.measure.beats << " x " << header.measure.beatValue << ", upbeat " << header.upbeat << ", tempo "
         << header.tempo;
}
