#include "model/notes.h"

#include <ostream>

#include "model/key.h"
#include "playback/player.h"

TNote::TNote(int time_, int pitch_, short duration_) : time(time_), pitch(pitch_), duration(duration_) {}

TNote::TNote(const TNote& other)
    : time(other.time), pitch(other.pitch), duration(other.duration), isChordNote(other.isChordNote),
      isSharp(other.isSharp)
{
}

TNote& TNote::operator=(const TNote& other)
{
    if (this != &other) {
        time = other.time;
        pitch = other.pitch;
        duration = other.duration;
        isChordNote = other.isChordNote;
        isSharp = other.isSharp;
        isHighlighted = false;
    }
    return *this;
}

bool TNote::operator==(const TNote& other) const
{
    return time == other.time && pitch == other.pitch && duration == other.duration && isSharp == other.isSharp;
}

void TNote::SendNoteOn(TPlayer* player, const TKey& key) const
{
    if (IsOnStaff(pitch))
        player->SendNoteOn(CHANNEL_EDIT_MELODY, key.GetPitchTable()[pitch], VELOCITY_EDIT_NOTE);
}

void TNote::SendNoteOff(TPlayer* player, const TKey& key) const
{
    if (IsOnStaff(pitch))
        player->SendNoteOff(CHANNEL_EDIT_MELODY, key.GetPitchTable()[pitch], VELOCITY_EDIT_NOTE);
}

void TNote::PrintDebug(std::ostream& out) const
{
    out << "Note: time:" << time << " pitch:" << pitch << " duration:" << duration << "\n";
}

bool CompareNotesByTime(const TNote& first, const TNote& second)
{
    return first.time < second.time;
}
