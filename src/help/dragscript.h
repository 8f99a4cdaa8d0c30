#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "platform/gui/canvas.h"

class TXmlNode;

// The pointer positions of a drag script, in file order: one MOVE element
// each, in client pixels of the chooser's variant view. A document element
// not named DYNAMIC_HELP gives no positions. Nothing when a MOVE lacks X or
// Y or either is not a decimal integer within the signed 32-bit range.
std::optional<std::vector<TPoint>> ReadDragScript(const TXmlNode& root);

// The largest drag script that is read; a larger one is refused unread and
// the demonstration stops as for a script that cannot be loaded. Each move
// is played in steps of 15 ms, so a script of more than 40,000 moves would
// drag for over ten minutes, no demonstration at all. A move's line is at
// most 44 bytes (four blanks, two signed 32-bit numbers, CR LF); each gets
// 64.
inline constexpr std::size_t MAX_DRAG_SCRIPT_MOVES = 40000;
inline constexpr std::size_t MAX_DRAG_SCRIPT_BYTES = 64 * (2 + MAX_DRAG_SCRIPT_MOVES);

// Element and attribute names of the drag-script files.
inline constexpr char TAG_DYNAMIC_HELP[] = "DYNAMIC_HELP";
inline constexpr char TAG_MOVE[] = "MOVE";
inline constexpr char ATTR_X[] = "X";
inline constexpr char ATTR_Y[] = "Y";
