#include "model/measure.h"

#include <ostream>

#include "model/commonconsts.h"
#include "model/utilities.h"
#include "model/xmllines.h"
#include "platform/xmldocument.h"

TMeasure::TMeasure(int beats_, int beatValue_) : beatValue(static_cast<std::int16_t>(beatValue_)), beats(beats_) {}

int TMeasure::GetPixelWidth() const
{
    return (beatValue / 30) * beats * 23 + 19;
}

// A meter read from a damaged document may have no length; such a meter
// treats every time as lying in the first measure rather than dividing by 0.
int TMeasure::RoundDownToMeasure(int ticks) const
{
    const int length = GetLength();
    return length > 0 ? length * (ticks / length) : 0;
}

bool TMeasure::IsWholeMeasures(int ticks) const
{
    const int length = GetLength();
    return length > 0 ? ticks % length == 0 : ticks == 0;
}

void TMeasure::PrintDebug(std::ostream& out) const
{
    out << "Measure:" << beats << "/" << beatValue << "\n";
}

void TMeasure::WriteXml(std::ostream& out, int depth) const
{
    WriteEmptyElement(out, depth, TAG_MEASURE,
                      {{ATTR_BEATS_PER_MEASURE, IntToText(beats)}, {ATTR_BEAT_VALUE, DurationToText(beatValue)}});
}

void TMeasure::ReadXml(const TXmlNode& node)
{
    for (const auto& [name, value] : node.Attributes()) {
        if (name == ATTR_BEATS_PER_MEASURE)
            beats = WideToInt(value);
        else if (name == ATTR_BEAT_VALUE)
            beatValue = TextToDuration(value);
    }
}
