#pragma once

class TPlayer;

// Told what the motive player plays of a motive it was given with. Called
// with the player's lock held, on the timer's thread while the schedule
// plays and on the stopping thread for what a stop reports: implementers
// only post messages and never call the player.
class TMotivePlayerListener
{
public:
    virtual ~TMotivePlayerListener() = default;
    virtual void NoteStarted(int motiveNumber, int noteIndex) = 0;
    virtual void NoteStopped(int motiveNumber, int noteIndex) = 0;
    virtual void MotiveStarted() = 0;
    virtual void MotiveFinished() = 0;
};

// One scheduled MIDI event of the motive player.
class TPlayUnit
{
public:
    TPlayUnit(int time, int note, int channel, int velocity, bool isNoteOn, int noteIndex, int motiveNumber,
              TMotivePlayerListener* listener);

    // The schedule's order: earlier time first; at equal times a note-off
    // before a note-on, so a repeated note stops before it starts again.
    bool IsEarlier(const TPlayUnit& other) const;
    // Same note, channel, velocity and kind; nothing else is compared.
    bool IsSameEvent(const TPlayUnit& other) const;

    // Sends the message through the port, then Notify.
    void SendAndNotify(TPlayer* player) const;
    // Only the listener's calls: the note's start or stop for a melody note,
    // then the motive's start for the first unit or its end for the last.
    void Notify() const;

    int note;
    int time;
    int channel;
    int velocity;
    bool isNoteOn;
    // Position of a melody note in its motive; -1 for chord, bass and
    // metronome units.
    int noteIndex;
    // The melody note's motive number; -1 for other units.
    int motiveNumber;
    // Earliest and latest unit of a motive that was given a listener.
    bool isFirst = false;
    bool isLast = false;
    // Not owned; may be null.
    TMotivePlayerListener* listener;
};
