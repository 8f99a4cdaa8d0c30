/*
 * Reads a parsed drag script into a list of points. A foreign or missing root gives an empty list,
 * whereas a single bad move rejects the whole script, so no caller ever replays half a path.
 */
#include "help/dragscript.h"

#include "platform/conversion.h"
#include "platform/xmldocument.h"

std::optional<std::vector<TPoint>> ReadDragScript(const TXmlNode& root)
{
    std::vector<TPoint> points;
    if (root.IsNull() || root.Name() != TAG_DYNAMIC_HELP)
        return points;
    for (const TXmlNode& child : root.ChildNodes()) {
        if (child.Name() != TAG_MOVE)
            continue;
        const std::optional<std::string> x = child.Attribute(ATTR_X);
        const std::optional<std::string> y = child.Attribute(ATTR_Y);
        if (!x || !y)
            return std::nullopt;
        try {
            points.push_back({ParseInt(*x), ParseInt(*y)});
        } catch (const TConversionError&) {
            return std::nullopt;
        }
    }
    return points;
}
