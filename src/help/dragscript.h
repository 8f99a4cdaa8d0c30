#pragma once

#include <optional>
#include <vector>

#include "platform/gui/canvas.h"

class TXmlNode;

// The pointer positions of a drag script, in file order: one MOVE element
// each, in client pixels of the chooser's variant view. A document element
// not named DYNAMIC_HELP gives no positions. Nothing when a MOVE lacks X or
// Y or either is not a decimal integer within the signed 32-bit range.
std::optional<std::vector<TPoint>> ReadDragScript(const TXmlNode& root);

// Element and attribute names of the drag-script files.
inline constexpr char TAG_DYNAMIC_HELP[] = "DYNAMIC_HELP";
inline constexpr char TAG_MOVE[] = "MOVE";
inline constexpr char ATTR_X[] = "X";
inline constexpr char ATTR_Y[] = "Y";
