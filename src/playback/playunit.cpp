/*
 * Orders schedule entries and delivers them. A due unit goes to the port first and then to its
 * listener, while Notify alone tells the listener without sending any MIDI.
 */
#include "playback/playunit.h"

#include "midiport/player.h"

TPlayUnit::TPlayUnit(int time, int note, int channel, int velocity, bool isNoteOn, int noteIndex, int motiveNumber,
                     TMotivePlayerListener* listener)
    : note(note),
      time(time),
      channel(channel),
      velocity(velocity),
      isNoteOn(isNoteOn),
      noteIndex(noteIndex),
      motiveNumber(motiveNumber),
      listener(listener)
{}

bool TPlayUnit::IsEarlier(const TPlayUnit& other) const
{
    if (time != other.time)
        return time < other.time;
    // At equal times only an off against an on gives true. Two units of the same kind are earlier
    // in neither direction, which keeps this usable as a strict sort order.
    return !isNoteOn && other.isNoteOn;
}

bool TPlayUnit::IsSameEvent(const TPlayUnit& other) const
{
    return note == other.note && channel == other.channel && velocity == other.velocity && isNoteOn == other.isNoteOn;
}

void TPlayUnit::SendAndNotify(TPlayer* player) const
{
    if (isNoteOn)
        player->SendNoteOn(static_cast<short>(channel), static_cast<short>(note), static_cast<short>(velocity));
    else
        player->SendNoteOff(static_cast<short>(channel), static_cast<short>(note), static_cast<short>(velocity));
    Notify();
}

void TPlayUnit::Notify() const
{
    if (listener == nullptr)
        return;
    // Chord, bass and metronome units carry -1 and skip the note calls, yet can still mark the
    // motive's start or end below.
    if (noteIndex != -1) {
        if (isNoteOn)
            listener->NoteStarted(motiveNumber, noteIndex);
        else
            listener->NoteStopped(motiveNumber, noteIndex);
    }
    if (isFirst)
        listener->MotiveStarted();
    else if (isLast)
        listener->MotiveFinished();
}
