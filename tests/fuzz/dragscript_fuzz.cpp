// Fuzz target of the drag-script reader: any bytes either fail to load or to
// read, or give points that, written out as the recorder writes them, read
// back the same.

#include <cstdint>
#include <sstream>
#include <string>

#include "help/dragscript.h"
#include "platform/xmldocument.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TXmlDocument document;
    try {
        document.LoadFromText(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const TXmlError&) {
        return 0;
    }
    const std::optional<std::vector<TPoint>> points = ReadDragScript(document.DocumentElement());
    if (!points)
        return 0;

    std::ostringstream recorded;
    recorded << "<DYNAMIC_HELP>\n";
    for (const TPoint& point : *points)
        recorded << "    <MOVE X=\"" << point.x << "\" Y=\"" << point.y << "\"/>\n";
    recorded << "</DYNAMIC_HELP>\n";
    TXmlDocument back;
    back.LoadFromText(recorded.str());
    const std::optional<std::vector<TPoint>> again = ReadDragScript(back.DocumentElement());
    if (!again || *again != *points)
        __builtin_trap();
    return 0;
}
