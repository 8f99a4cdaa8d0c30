// Plays a period of 16 motives at tempo 150 through the recording MIDI
// backend and prints how late each message went out against its ideal time
// (start + tick x period, the unit at time t being due in tick t / 15 + 1):
// median, 99th percentile and maximum in microseconds, and the drift of the
// last message.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <list>
#include <mutex>
#include <vector>

#include "midiport/player.h"
#include "model/motives.h"
#include "platform/midi/recording.h"
#include "playback/instruments.h"
#include "playback/motiveplayer.h"

namespace {

constexpr int TEMPO = 150;
constexpr int MOTIVES = 16;
constexpr int TICKS_PER_PERIOD = 15;

class TStopWaiter : public TMotivePlayerStopListener
{
public:
    void PlayingStopped() override
    {
        {
            std::lock_guard guard(mutex);
            stopped = true;
        }
        changed.notify_all();
    }
    void Wait()
    {
        std::unique_lock guard(mutex);
        changed.wait(guard, [&] { return stopped; });
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    bool stopped = false;
};

TChord Chord(const TVoices& voices)
{
    TChord chord = MakeTonicThreeChord();
    chord.SetVoices(voices);
    return chord;
}

// G minor, 2/4, upbeat 60: eighths and a quarter under two chords.
std::vector<TMotive> Period()
{
    const TKey key(-2, true);
    const TMeasure measure(2, 120);
    std::vector<TMotive> motives;
    for (int i = 0; i < MOTIVES; ++i) {
        TMotive motive(key, measure, 60);
        motive.notes = {TNote(180, 21 + i % 4, 60), TNote(240, 24, 60), TNote(300, 25, 60), TNote(360, 26, 60)};
        motive.chords = {Chord({26, 24, 21, 10}), i % 2 == 0 ? Chord({25, 23, 21, 7}) : Chord({26, 24, 21, 10})};
        motive.id = i;
        motives.push_back(motive);
    }
    return motives;
}

} // namespace

int main()
{
    using Clock = std::chrono::steady_clock;
    TRecordingMidiSystem recorder;
    SetMidiSystemForTests(&recorder);
    TPlayer port;
    port.Open(0);
    TInstrumentConf set;
    set.SetMuteDrum(false);
    const std::vector<TMotive> motives = Period();

    // The schedule that will play, from a player whose timer never calls.
    std::list<TPlayUnit> schedule;
    {
        TMotivePlayer planner(nullptr, &set);
        planner.GetTimer()->period = 3'600'000;
        for (const TMotive& motive : motives)
            planner.PlayMotive(&motive, nullptr);
        schedule = planner.CopySchedule();
        planner.DetachListenersAndStop();
    }

    TStopWaiter waiter;
    TMotivePlayer player(&port, &set);
    player.SetTempo(TEMPO);
    // The timer's first start creates its thread: measure from a later one.
    player.PlayMotive(&motives[0], nullptr);
    player.Stop();
    recorder.Clear();
    player.stopListener = &waiter;
    // The timer starts with the first motive.
    const Clock::time_point start = Clock::now();
    for (const TMotive& motive : motives)
        player.PlayMotive(&motive, nullptr);
    waiter.Wait();

    const std::vector<TRecordedMidiMessage> messages = recorder.Messages();
    if (messages.size() != schedule.size()) {
        std::fprintf(stderr, "%zu messages sent, %zu scheduled\n", messages.size(), schedule.size());
        return 1;
    }
    const auto period = std::chrono::milliseconds(player.GetTimer()->period);
    std::vector<double> lateness;
    auto message = messages.begin();
    for (const TPlayUnit& unit : schedule) {
        const Clock::time_point ideal = start + period * (unit.time / TICKS_PER_PERIOD + 1);
        lateness.push_back(std::chrono::duration<double, std::micro>(message->time - ideal).count());
        ++message;
    }
    const double drift = lateness.back();
    std::sort(lateness.begin(), lateness.end());
    std::printf("messages: %zu of %d motives at tempo %d (%d ms for 15 ticks)\n", lateness.size(), MOTIVES, TEMPO,
                player.GetTimer()->period);
    std::printf("lateness (us): median %.1f, 99th percentile %.1f, maximum %.1f\n", lateness[lateness.size() / 2],
                lateness[lateness.size() * 99 / 100], lateness.back());
    std::printf("drift of the last message (us): %.1f\n", drift);
    SetMidiSystemForTests(nullptr);
    return 0;
}
