/*
 * Turns motives into timed note events and plays them from a timer. PlayMotive places a motive
 * after the previous one, sorts its units and appends them to the schedule; each tick plays what
 * is due and moves the clock on, and the tick that finds nothing left ends the run. The lock
 * guards the schedule, its cursor and the clock between callers and timer. Note-offs of the last
 * chord wait apart from the schedule, because the next motive may prolong that chord. Without port
 * and timer the same code just collects a schedule to be copied.
 */
#include "playback/motiveplayer.h"

#include <algorithm>

#include "midiport/player.h"
#include "model/chords.h"
#include "model/key.h"
#include "model/motives.h"
#include "playback/instruments.h"
#include "playback/junction.h"

namespace {

// The time line advances this many ticks per timer period.
constexpr int TICKS_PER_PERIOD = 15;
// A metronome click every sixteenth, each as long as a sixteenth.
constexpr int CLICK_STEP = SIXTEENTH;

// The chord's soprano, alto and tenor, then its bass, as note-ons or
// note-offs at a time. A voice off the staff (none chosen) adds nothing.
void AddChordUnits(std::vector<TPlayUnit>& units, const TChord& chord, const TKey& key, int time, bool on)
{
    for (std::size_t voice = 0; voice < chord.voices.size(); ++voice) {
        const int step = chord.voices[voice];
        if (!IsOnStaff(step))
            continue;
        const bool bass = voice == chord.voices.size() - 1;
        units.emplace_back(time, key.GetPitchTable()[step], bass ? CHANNEL_BASS : CHANNEL_CHORD,
                           bass ? VELOCITY_BASS : VELOCITY_CHORD, on, -1, -1, nullptr);
    }
}

} // namespace

TMotivePlayer::TMotivePlayer(TPlayer* port, TInstrumentConf* set)
    : timer(std::make_unique<TRealTimer>()),
      player(port),
      nextUnit(schedule.end()),
      instrumentConf(set)
{
    // The callback keeps this pointer, so the player must not move while the timer lives.
    timer->onTimer = [this](TRealTimer* sender) { OnTimerTick(sender); };
}

TMotivePlayer::TMotivePlayer() : nextUnit(schedule.end()), offline(true) {}

TMotivePlayer::~TMotivePlayer()
{
    // First, while everything a tick under way may touch is still there: the
    // timer's destruction stops it, so such a tick finds itself stale, and
    // waits for it to return.
    timer.reset();
}

void TMotivePlayer::SetPlayEnabler(TPlayEnabler* enabler)
{
    playEnabler = enabler;
}

void TMotivePlayer::SetTempo(int tempo)
{
    if (!timer)
        return;
    std::lock_guard guard(lock);
    // A faster tempo means a shorter period; the clamp keeps the period between 1 and
    // TEMPO_DELAY_BASE - 1, so it cannot reach zero.
    timer->period = TEMPO_DELAY_BASE - std::clamp(tempo, 1, TEMPO_DELAY_BASE - 1);
}

void TMotivePlayer::PlayMotive(const TMotive* motive, TMotivePlayerListener* listener)
{
    NotifyPlayEnabled(true);
    std::lock_guard guard(lock);

    const int length = motive->measure.GetLength();
    // A meter without length has no place on the grid.
    if (length <= 0)
        return;
    const int upbeat = motive->upbeat;
    const int measures = motive->GetMeasureCount();
    const int end = endTime;
    const TKey& key = motive->key;
    const TChord* firstChord = SoundingChord(*motive, 0);
    const TChord* secondChord = SoundingChord(*motive, 1);
    const TJunction junction = JoinMotive(lastMotive.get(), *motive, end);
    const int frameStart = junction.frameStart;

    std::vector<TPlayUnit> units;
    // The junction now decides when the previous chord stops. If it is held, this motive's own
    // note-offs for the same voices end it.
    if (lastMotive)
        pendingChordOffs.clear();
    // A time is set only when the chord exists, so both dereferences hold.
    if (junction.previousChordOff)
        AddChordUnits(units, *ChordAtEnd(*lastMotive), key, *junction.previousChordOff, false);
    if (junction.firstChordOn)
        AddChordUnits(units, *firstChord, key, *junction.firstChordOn, true);
    // The first chord's note-offs wait outside the schedule when its notes
    // run to the motive's end.
    if (firstChord != nullptr)
        AddChordUnits(measures == 2 ? units : pendingChordOffs, *firstChord, key, frameStart + length, false);

    // A motive over two measures ends short by its upbeat, where the next upbeat can begin: length
    // 360, upbeat 120 and frameStart 0 give 600.
    const int newEnd = measures == 1 ? frameStart + length : frameStart + 2 * length - upbeat;
    if (secondChord != nullptr) {
        AddChordUnits(units, *secondChord, key, frameStart + length, true);
        AddChordUnits(pendingChordOffs, *secondChord, key, newEnd, false);
    }

    if (!offline)
        AddMetronome(units, end, newEnd, length);

    int index = 0;
    for (const TNote& note : motive->notes) {
        // A note of no length would stop before it starts and hang.
        if (IsOnStaff(note.pitch) && note.duration > 0) {
            const int time = frameStart + note.time;
            const int pitch = key.GetPitchTable()[note.pitch];
            const int velocity = time % length == 0 ? VELOCITY_MELODY_BAR_START : VELOCITY_MELODY;
            units.emplace_back(time, pitch, CHANNEL_MELODY, velocity, true, index, motive->id, listener);
            units.emplace_back(time + note.duration, pitch, CHANNEL_MELODY, velocity, false, index, motive->id,
                               listener);
        }
        ++index;
    }
    endTime = newEnd;

    // Units that compare equal keep the order of adding, in which the previous chord's note-offs
    // precede the new note-ons.
    std::stable_sort(units.begin(), units.end(),
                     [](const TPlayUnit& first, const TPlayUnit& second) { return first.IsEarlier(second); });
    if (listener != nullptr && !units.empty() && !offline) {
        // Marked after sorting, when the outer units are known; these may be chord or click units,
        // which were added without a listener.
        units.front().isFirst = true;
        units.front().listener = listener;
        units.back().isLast = true;
        units.back().listener = listener;
    }

    // At the end the cursor would stay behind the inserted units and skip them, so it is set to
    // the first; elsewhere a list insertion leaves it valid.
    const bool cursorAtEnd = nextUnit == schedule.end();
    const auto firstNew = schedule.insert(schedule.end(), units.begin(), units.end());
    if (cursorAtEnd)
        nextUnit = firstNew;
    lastMotive = std::make_unique<TMotive>(*motive);

    // Later motives only extend the running schedule. The lock is still held, so the first tick
    // waits until all is in place.
    if (timer && !timer->IsRunning()) {
        nextUnit = schedule.begin();
        timer->Start();
    }
}

void TMotivePlayer::PlayMotiveWithoutListener(const TMotive* motive)
{
    PlayMotive(motive, nullptr);
}

std::list<TPlayUnit> TMotivePlayer::CopySchedule()
{
    std::lock_guard guard(lock);
    std::list<TPlayUnit> copy = schedule;
    copy.insert(copy.end(), pendingChordOffs.begin(), pendingChordOffs.end());
    return copy;
}

// Plays the due units, then advances 15 ticks: a unit at 120 goes out on the ninth tick, when
// eight advances have brought currentTime there.
void TMotivePlayer::OnTimerTick(TRealTimer* sender)
{
    std::unique_lock guard(lock);
    // A call that waited for the lock while playback was stopped (and maybe
    // started again) belongs to a run that is over.
    if (sender->IsStaleTick())
        return;
    // At or before, not only at: a unit off the grid still plays.
    while (nextUnit != schedule.end() && nextUnit->time <= currentTime) {
        const TPlayUnit& unit = *nextUnit;
        // Moved before the unit plays, so that a motive enqueued by a listener meanwhile finds the
        // cursor past this unit and is played on.
        ++nextUnit;
        PlayUnit(unit);
    }
    if (nextUnit != schedule.end()) {
        currentTime += TICKS_PER_PERIOD;
        return;
    }
    for (const TPlayUnit& unit : pendingChordOffs)
        PlayUnit(unit);
    ClearSchedule();
    sender->Stop();
    guard.unlock();
    NotifyStopped();
}

// Ends a run early and returns how many note-offs were handed on, muted ones included; 0 when
// nothing was running. The stop listener is told in either case.
int TMotivePlayer::Stop()
{
    NotifyPlayEnabled(false);
    int count = 0;
    {
        std::lock_guard guard(lock);
        if (timer && timer->IsRunning()) {
            timer->Stop();
            // Of what is left, only the note-offs of notes that sound go out.
            std::vector<TPlayUnit> unsentNoteOns;
            auto handle = [&](const TPlayUnit& unit) {
                if (unit.isLast && unit.listener != nullptr)
                    unit.listener->MotiveFinished();
                if (unit.isNoteOn) {
                    unsentNoteOns.push_back(unit);
                    return;
                }
                TPlayUnit noteOn = unit;
                noteOn.isNoteOn = true;
                // A note-off whose note-on is still unsent has nothing to end. With a note from
                // 240 to 360, stopping at 300 sends the note-off; stopping at 200 sends neither.
                if (std::any_of(unsentNoteOns.begin(), unsentNoteOns.end(),
                                [&](const TPlayUnit& unsent) { return unsent.IsSameEvent(noteOn); }))
                    return;
                PlayUnit(unit);
                ++count;
            };
            while (nextUnit != schedule.end()) {
                const TPlayUnit& unit = *nextUnit;
                ++nextUnit;
                handle(unit);
            }
            for (const TPlayUnit& unit : pendingChordOffs)
                handle(unit);
            ClearSchedule();
        }
    }
    NotifyStopped();
    return count;
}

void TMotivePlayer::DetachListenersAndStop()
{
    // Stop locks again on the same thread, so the lock must be recursive. Holding it throughout
    // keeps a tick from playing a unit between the two steps.
    std::lock_guard guard(lock);
    for (auto unit = nextUnit; unit != schedule.end(); ++unit)
        unit->listener = nullptr;
    Stop();
}

bool TMotivePlayer::IsUnitMuted(const TPlayUnit& unit) const
{
    if (instrumentConf == nullptr)
        return false;
    switch (unit.channel) {
    case CHANNEL_MELODY:
        return instrumentConf->muteMelody;
    case CHANNEL_CHORD:
        return instrumentConf->muteChord;
    case CHANNEL_BASS:
        return instrumentConf->muteBass;
    case CHANNEL_METRONOME:
        return instrumentConf->muteDrum;
    default:
        return false;
    }
}

void TMotivePlayer::PlayUnit(const TPlayUnit& unit)
{
    // A silent unit still reports, so listeners can follow a muted voice.
    if (player == nullptr || IsUnitMuted(unit))
        unit.Notify();
    else
        unit.SendAndNotify(player);
}

// The caller holds the lock. Clearing the list invalidates the cursor, hence its reset; without a
// last motive and with both times at 0, the next motive starts a new piece.
void TMotivePlayer::ClearSchedule()
{
    schedule.clear();
    nextUnit = schedule.end();
    pendingChordOffs.clear();
    endTime = 0;
    lastMotive.reset();
    currentTime = 0;
}

void TMotivePlayer::NotifyPlayEnabled(bool enabled)
{
    if (playEnabler != nullptr)
        playEnabler->SetPlayEnabled(enabled);
}

void TMotivePlayer::NotifyStopped()
{
    if (stopListener != nullptr)
        stopListener->PlayingStopped();
}

void TMotivePlayer::AddMetronome(std::vector<TPlayUnit>& units, int from, int to, int measureLength) const
{
    if (instrumentConf == nullptr)
        return;
    // A measure of 360 ticks gets 12 clicks, at 0, 30 and so on to 330; the end itself belongs to
    // the next motive.
    for (int time = from; time < to; time += CLICK_STEP) {
        const bool barStart = time % measureLength == 0;
        const int note = barStart ? instrumentConf->upBeatDrumKey : instrumentConf->drumKey;
        const int velocity = barStart ? VELOCITY_METRONOME_BAR_START : VELOCITY_METRONOME;
        units.emplace_back(time, note, CHANNEL_METRONOME, velocity, true, -1, -1, nullptr);
        units.emplace_back(time + CLICK_STEP, note, CHANNEL_METRONOME, velocity, false, -1, -1, nullptr);
    }
}
