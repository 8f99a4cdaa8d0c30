#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TInstrumentConf;
class TMotive;
class TPeriodData;

// The standard MIDI variable-length quantity: groups of 7 bits, the most
// significant first, bit 7 set in every byte but the last. The value is taken
// within 0..0x0FFFFFFF.
std::vector<std::uint8_t> EncodeVariableLength(int value);
// The four bytes of a 32-bit value, most significant first.
std::vector<std::uint8_t> EncodeBigEndian32(int value);

// The period as a standard MIDI file of format 1 at 120 ticks per quarter
// note: a conductor track with the meter, the key signature and the tempo,
// then the melody, the upper chord voices and the chord bass, each on its
// own track with the set's program. The notes are those that playback sends
// for the motives of the period's cells, given in period order, without the
// metronome and whatever the set mutes.
std::vector<std::uint8_t> BuildMidiFile(const TPeriodData& period, const std::vector<const TMotive*>& cellMotives,
                                        const TInstrumentConf& set);

// Saves BuildMidiFile at the path, replacing any file there only when the
// whole file is written; false when it could not be written. Shows nothing:
// the caller tells the user.
bool WriteMidiFile(std::string path, const TPeriodData& period, const std::vector<const TMotive*>& cellMotives,
                   const TInstrumentConf& set);
