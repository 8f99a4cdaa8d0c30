#pragma once

#include <string>

class TPeriodData;

// Compares a period as it was written with the period read back from its
// document, in this order, and names the first difference: the header (key,
// meter, upbeat and tempo, compared as one), number of sentences; per sentence the
// number of phrases; per phrase its letter code and number of motives; per
// motive its number of chords, each chord's four voices and type, then its
// number of notes and each note's time, step, duration, chording flag and
// sharp flag. Empty when they agree.
std::string FindPeriodDifference(const TPeriodData& written, const TPeriodData& read);
