#pragma once

#include <cstddef>

#include "model/composition.h"

// The largest document file that is read; a larger one is refused unread.
// A period holds at most MAX_PERIOD_MOTIVES motives. A motive spans one
// measure of at most MAX_MEASURE_LENGTH ticks, and its notes follow one
// another, each at least one tick long, so it holds at most that many notes;
// it holds a chord for each of the (at most two) measures it touches. Each
// line gets room for about a fifth more than the longest the writer makes
// with its indentation and CR LF: a note line is at most 105 bytes, a chord
// line at most 136, every other line under 64.
inline constexpr std::size_t MAX_DOCUMENT_NOTE_LINE_BYTES = 128;
inline constexpr std::size_t MAX_DOCUMENT_CHORD_LINE_BYTES = 160;
inline constexpr std::size_t MAX_DOCUMENT_OTHER_LINE_BYTES = 64;
// The period's own lines: its opening and closing tags and the header's four
// elements (meter, key, tempo, upbeat).
inline constexpr std::size_t DOCUMENT_PERIOD_LINES = 2 + 4;
// The tags a motive is written within, each opened and closed: its
// sentence's, its phrase's (at most one of each per motive), its own, and its
// chord list's and note list's.
inline constexpr std::size_t DOCUMENT_MOTIVE_TAG_LINES = 2 * 5;
inline constexpr std::size_t MAX_DOCUMENT_BYTES =
    DOCUMENT_PERIOD_LINES * MAX_DOCUMENT_OTHER_LINE_BYTES
    + MAX_PERIOD_MOTIVES
          * (MAX_MEASURE_LENGTH * MAX_DOCUMENT_NOTE_LINE_BYTES + 2 * MAX_DOCUMENT_CHORD_LINE_BYTES
             + DOCUMENT_MOTIVE_TAG_LINES * MAX_DOCUMENT_OTHER_LINE_BYTES);
