#pragma once

#include <cstdint>
#include <iosfwd>

class TXmlNode;

// A meter: the length of a beat in ticks (a multiple of 30) and the number of
// beats in a measure.
class TMeasure
{
public:
    TMeasure(int beats, int beatValue);

    bool operator==(const TMeasure& other) const = default;
    int GetLength() const { return beatValue * beats; }
    // Width of one measure on a motive canvas: 23 pixels per 30 ticks plus 19.
    int GetPixelWidth() const;
    // Start of the measure that holds a non-negative time.
    int RoundDownToMeasure(int ticks) const;
    bool IsWholeMeasures(int ticks) const;

    void PrintDebug(std::ostream& out) const;

    // The MEASURE element of a document; a missing attribute keeps its value.
    void WriteXml(std::ostream& out, int depth) const;
    void ReadXml(const TXmlNode& node);

    std::int16_t beatValue;
    std::int32_t beats;
};
