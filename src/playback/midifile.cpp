#include "playback/midifile.h"

#include <algorithm>
#include <list>

#include "midiport/player.h"
#include "model/composition.h"
#include "model/notes.h"
#include "platform/textfile.h"
#include "playback/instruments.h"
#include "playback/motiveplayer.h"

namespace {

using TBytes = std::vector<std::uint8_t>;

constexpr int MAX_VARIABLE_LENGTH = 0x0FFFFFFF;
// Microseconds of a quarter note are 8000 x (TEMPO_DELAY_BASE - tempo).
constexpr int QUARTER_MICROSECONDS_PER_DELAY = 8000;

const TBytes HEADER{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 4, 0, 120};
const TBytes TRACK_TAG{'M', 'T', 'r', 'k'};
const TBytes END_OF_TRACK{0x00, 0xFF, 0x2F, 0x00};

std::uint8_t DataByte(int value)
{
    return static_cast<std::uint8_t>(std::clamp(value, 0, 127));
}

void WriteBytes(const TBytes& data, TBytes& out)
{
    out.insert(out.end(), data.begin(), data.end());
}

// The tag, the data's length with the end of the track counted, the data
// and the end of the track.
void WriteTrackChunk(TBytes data, TBytes& out)
{
    WriteBytes(END_OF_TRACK, data);
    WriteBytes(TRACK_TAG, out);
    WriteBytes(EncodeBigEndian32(static_cast<int>(data.size())), out);
    WriteBytes(data, out);
}

// A meta event at delta time 0: FF, its type, the length of its data and the
// data.
void WriteMetaEvent(std::uint8_t type, const TBytes& eventData, TBytes& out)
{
    WriteBytes({0x00, 0xFF, type, static_cast<std::uint8_t>(eventData.size())}, out);
    WriteBytes(eventData, out);
}

void WriteConductorTrack(const TPeriodData& period, TBytes& out)
{
    const std::uint8_t beats = period.measure.beats == 2 ? 2 : 3;
    const std::uint8_t beatPower = period.measure.beatValue == QUARTER ? 2 : 3;
    const auto sign = static_cast<std::uint8_t>(std::clamp(period.key.GetSign(), -7, 7));
    const int delay = TEMPO_DELAY_BASE - std::clamp(period.GetTempo(), 1, TEMPO_DELAY_BASE - 1);
    const TBytes tempo = EncodeBigEndian32(QUARTER_MICROSECONDS_PER_DELAY * delay);
    TBytes data;
    // The meter, 24 clocks a click, 8 thirty-seconds a quarter note.
    WriteMetaEvent(0x58, {beats, beatPower, 0x18, 0x08}, data);
    // The key signature: sharps, or flats below zero; the mode byte says
    // major, also for a minor key.
    WriteMetaEvent(0x59, {sign, 0x00}, data);
    // Microseconds a quarter note, in three bytes.
    WriteMetaEvent(0x51, {tempo[1], tempo[2], tempo[3]}, data);
    WriteTrackChunk(std::move(data), out);
}

// The program change, then every unit of the channel with running status.
void WriteVoiceTrack(const std::list<TPlayUnit>& schedule, int channel, int program, TBytes& out)
{
    std::uint8_t status = static_cast<std::uint8_t>(0xC0 | channel);
    TBytes data{0x00, status, DataByte(program)};
    int time = 0;
    for (const TPlayUnit& unit : schedule) {
        if (unit.channel != channel)
            continue;
        const int delta = std::clamp(unit.time - time, 0, MAX_VARIABLE_LENGTH);
        time += delta;
        WriteBytes(EncodeVariableLength(delta), data);
        const auto unitStatus = static_cast<std::uint8_t>((unit.isNoteOn ? 0x90 : 0x80) | channel);
        if (unitStatus != status)
            data.push_back(unitStatus);
        status = unitStatus;
        data.push_back(DataByte(unit.note));
        data.push_back(DataByte(unit.velocity));
    }
    WriteTrackChunk(std::move(data), out);
}

} // namespace

std::vector<std::uint8_t> EncodeVariableLength(int value)
{
    auto rest = static_cast<std::uint32_t>(std::clamp(value, 0, MAX_VARIABLE_LENGTH));
    TBytes bytes{static_cast<std::uint8_t>(rest & 0x7F)};
    while ((rest >>= 7) != 0)
        bytes.insert(bytes.begin(), static_cast<std::uint8_t>(0x80 | (rest & 0x7F)));
    return bytes;
}

std::vector<std::uint8_t> EncodeBigEndian32(int value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    return {static_cast<std::uint8_t>(bits >> 24), static_cast<std::uint8_t>(bits >> 16),
            static_cast<std::uint8_t>(bits >> 8), static_cast<std::uint8_t>(bits)};
}

std::vector<std::uint8_t> BuildMidiFile(const TPeriodData& period, const std::vector<const TMotive*>& cellMotives,
                                        const TInstrumentConf& set)
{
    TMotivePlayer offlinePlayer;
    for (const TMotive* motive : cellMotives) {
        if (motive != nullptr)
            offlinePlayer.PlayMotiveWithoutListener(motive);
    }
    const std::list<TPlayUnit> schedule = offlinePlayer.CopySchedule();

    TBytes file = HEADER;
    WriteConductorTrack(period, file);
    WriteVoiceTrack(schedule, CHANNEL_MELODY, set.melodyProgram, file);
    WriteVoiceTrack(schedule, CHANNEL_CHORD, set.chordProgram, file);
    WriteVoiceTrack(schedule, CHANNEL_BASS, set.bassProgram, file);
    return file;
}

bool WriteMidiFile(std::string path, const TPeriodData& period, const std::vector<const TMotive*>& cellMotives,
                   const TInstrumentConf& set)
{
    try {
        const TBytes file = BuildMidiFile(period, cellMotives, set);
        return SaveFileAtomically(path, std::string(file.begin(), file.end()));
    } catch (...) {
        // As a file that could not be written.
        return false;
    }
}
