/*
 * Holds a melody note as plain values, turns it into NOTE attributes and back, and sounds it
 * through a player. The pitch is a staff step, not a sound: the key's table translates it at the
 * moment of sending. Time and pitch travel as decimal text, a duration by name where it has one.
 * The highlight is the state of a single object, so copying and reading leave it off.
 */
#include "model/notes.h"

#include <ostream>

#include "midiport/player.h"
#include "model/commonconsts.h"
#include "model/key.h"
#include "model/utilities.h"
#include "model/xmllines.h"
#include "platform/xmldocument.h"

TNote::TNote(int time_, int pitch_, short duration_) : time(time_), pitch(pitch_), duration(duration_) {}

TNote::TNote(const TNote& other)
    : time(other.time),
      pitch(other.pitch),
      duration(other.duration),
      isChordNote(other.isChordNote),
      isSharp(other.isSharp)
{}

TNote& TNote::operator=(const TNote& other)
{
    if (this != &other) {
        time = other.time;
        pitch = other.pitch;
        duration = other.duration;
        isChordNote = other.isChordNote;
        isSharp = other.isSharp;
        // The values now describe another note, so the highlight goes out; the self-assignment
        // test keeps x = x from clearing it.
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
    // Keeps NO_PITCH (-1) from being used as an index into the key's table.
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

void TNote::WriteXml(std::ostream& out, int depth) const
{
    // A length without a name, such as a rest of -60, goes out as "-60", and TextToDuration in
    // ReadXml gives -60 back.
    WriteEmptyElement(out, depth, TAG_NOTE,
                      {{ATTR_TIME, IntToText(time)},
                       {ATTR_PITCH, IntToText(pitch)},
                       {ATTR_DURATION, DurationToText(duration)},
                       {ATTR_SIGN, isSharp ? VAL_SHARP : VAL_NONE},
                       {ATTR_CHORDING_NOTE, isChordNote ? VAL_YES : VAL_NO}});
}

void TNote::ReadXml(const TXmlNode& node)
{
    // An absent attribute leaves its field as it was. A malformed number throws TConversionError,
    // with the attributes before it already taken over.
    for (const auto& [name, value] : node.Attributes()) {
        if (name == ATTR_TIME)
            time = WideToInt(value);
        else if (name == ATTR_PITCH)
            pitch = WideToInt(value);
        else if (name == ATTR_DURATION)
            duration = TextToDuration(value);
        else if (name == ATTR_SIGN)
            isSharp = value == VAL_SHARP;
        else if (name == ATTR_CHORDING_NOTE)
            isChordNote = value == VAL_YES;
    }
    isHighlighted = false;
}

bool CompareNotesByTime(const TNote& first, const TNote& second)
{
    // Notes of equal time rank as equivalent, so only a stable sort keeps their order.
    return first.time < second.time;
}
