#pragma once

#include <QCursor>
#include <cstdint>

// Ids of the program's own mouse cursors in its cursor table.
inline constexpr std::int16_t CURSOR_MSELECT = -23;  // selecting a period cell
inline constexpr std::int16_t CURSOR_PLAY = -25;     // playing from a play bar
inline constexpr std::int16_t CURSOR_INOTE = -27;    // writing a note
inline constexpr std::int16_t CURSOR_ICHORD = -28;   // choosing a chord
inline constexpr std::int16_t CURSOR_ICHFNOTE = -29; // choosing a chord under the notes
inline constexpr std::int16_t CURSOR_DELETE = -30;   // deleting notes
inline constexpr std::int16_t CURSOR_CHANGEN = -32;  // stretching a note at its end
inline constexpr std::int16_t CURSOR_MOVEN = -33;    // moving a note
inline constexpr std::int16_t CURSOR_CURRTM = -34;   // placing the current time on a ruler

// The cursor of an id; the pictures are drawn on first use. Any other id
// gives the arrow.
QCursor GetProgramCursor(std::int16_t id);
