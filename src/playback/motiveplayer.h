#pragma once

#include <list>
#include <memory>
#include <mutex>
#include <vector>

#include "playback/playunit.h"
#include "playback/timer.h"

class TChord;
class TInstrumentConf;
class TKey;
class TMotive;
class TPlayer;

// Told when playback has ended or been stopped, after the player's lock is
// released: on the timer's thread at the natural end, on the stopping thread
// after a stop.
class TMotivePlayerStopListener
{
public:
    virtual ~TMotivePlayerStopListener() = default;
    virtual void PlayingStopped() = 0;
};

// Told true whenever a motive is enqueued and false when playback is
// stopped, before the player takes its lock.
class TPlayEnabler
{
public:
    virtual ~TPlayEnabler() = default;
    virtual void SetPlayEnabled(bool enabled) = 0;
};

// A canvas's handling, on the user-interface thread, of the note starts and
// stops that its player listener posted.
class TProcessPlayingInterface
{
public:
    virtual ~TProcessPlayingInterface() = default;
    virtual void ProcessNoteStarted(int motiveNumber, int noteIndex) = 0;
    virtual void ProcessNoteStopped(int motiveNumber, int noteIndex) = 0;
};

// Turns motives into a time-ordered schedule of MIDI events and plays it on
// its timer, 15 ticks per timer period. Each motive enqueued is placed on the
// measure grid right after the one before it, so successive motives sound as
// one piece; the chord that spans their junction is held when both give it
// the same voices.
//
// The playing instance sends through a port and owns a timer; the offline
// instance only collects a schedule (no metronome, no marks) for the MIDI
// file.
class TMotivePlayer
{
public:
    // The playing instance. Neither the port nor the set is owned; the set's
    // mute flags and metronome keys are read at every use.
    TMotivePlayer(TPlayer* port, TInstrumentConf* set);
    // The offline instance.
    TMotivePlayer();
    // Stops the timer without note-offs or listener calls. Must not run on
    // the timer's thread nor while holding the player's lock.
    ~TMotivePlayer();
    TMotivePlayer(const TMotivePlayer&) = delete;
    TMotivePlayer& operator=(const TMotivePlayer&) = delete;

    void SetPlayEnabler(TPlayEnabler* enabler);
    // 15 ticks last 200 minus the tempo milliseconds, from the timer's next
    // start; the tempo is taken within 1..199.
    void SetTempo(int tempo);

    // Appends the motive's melody, chord voices, bass and metronome clicks
    // after what is enqueued, and starts playback when idle. The motive is
    // copied, not kept; the listener (not owned) may be null. Throws
    // std::runtime_error when the timer cannot start; the units then stay and
    // the next call tries again.
    void PlayMotive(const TMotive* motive, TMotivePlayerListener* listener);
    void PlayMotiveWithoutListener(const TMotive* motive);
    // The schedule followed by the note-offs of the chord that sounds at the
    // end of the last motive.
    std::list<TPlayUnit> CopySchedule();

    // Ends playback at once: the note-offs of the notes that sound and
    // nothing more of the schedule. Returns the number of note-offs sent or,
    // for muted parts, only reported.
    int Stop();
    // Stop without telling any unit's listener.
    void DetachListenersAndStop();

    bool IsUnitMuted(const TPlayUnit& unit) const;

    TRealTimer* GetTimer() { return timer.get(); }

    // Not owned; null until the owner sets it.
    TMotivePlayerStopListener* stopListener = nullptr;

private:
    void OnTimerTick(TRealTimer* sender);
    void PlayUnit(const TPlayUnit& unit);
    // Empties the schedule and the pending note-offs and forgets the last
    // motive: the next motive starts a new piece at time 0.
    void ClearSchedule();
    void NotifyPlayEnabled(bool enabled);
    void NotifyStopped();
    void AddMetronome(std::vector<TPlayUnit>& units, int from, int to, int measureLength) const;

    std::unique_ptr<TRealTimer> timer;
    TPlayer* player = nullptr;
    std::list<TPlayUnit> schedule;
    std::vector<TPlayUnit> pendingChordOffs;
    std::unique_ptr<TMotive> lastMotive;
    int endTime = 0;
    int currentTime = 0;
    std::list<TPlayUnit>::iterator nextUnit;
    std::recursive_mutex lock;
    TInstrumentConf* instrumentConf = nullptr;
    TPlayEnabler* playEnabler = nullptr;
    bool offline = false;
};
