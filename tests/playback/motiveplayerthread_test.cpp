/*
 * Runs a player on its real timer thread and judges it by the MIDI messages that reach the
 * recording port. One test plays a single motive undisturbed and compares messages, ticks and
 * listener calls with a schedule copied from a second player. The other lets two threads start and
 * stop a shared player at random moments, then checks that note-ons and note-offs balance. Results
 * are read only after playback has stopped.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <random>
#include <thread>

#include "playback_fixture.h"
#include "support/countinglistener.h"

using namespace std::chrono_literals;

namespace {

// Only guards against a hang: no test depends on how fast ticks come.
constexpr auto PATIENCE = 30s;

// The count is never reset, so a stop that comes before WaitForStop is still seen, but one
// instance can wait for one playback only.
class TStopWaiter : public TMotivePlayerStopListener
{
public:
    void PlayingStopped() override
    {
        {
            std::lock_guard guard(mutex);
            ++stops;
        }
        stopped.notify_all();
    }
    bool WaitForStop()
    {
        std::unique_lock guard(mutex);
        return stopped.wait_for(guard, PATIENCE, [&] { return stops > 0; });
    }

private:
    std::mutex mutex;
    std::condition_variable stopped;
    int stops = 0;
};

class TAtomicEnabler : public TPlayEnabler
{
public:
    void SetPlayEnabled(bool value) override { enabled = value; }
    std::atomic<bool> enabled = false;
};

// Uses the format of MessageText, so that a planned unit and a sent message compare as strings.
std::string MessageOfUnit(const TPlayUnit& unit)
{
    return std::string(unit.isNoteOn ? "on " : "off ") + std::to_string(unit.channel) + " " + std::to_string(unit.note)
           + " " + std::to_string(unit.velocity);
}

class MotivePlayerThreadTest : public RecordingPortTest
{
protected:
    void SetUp() override
    {
        RecordingPortTest::SetUp();
        set.SetMuteDrum(false);
    }

    TInstrumentConf set;
};

} // namespace

TEST_F(MotivePlayerThreadTest, PlaysAMotiveToItsEndEachUnitInItsOwnTick)
{
    const TMotive motive = TwoQuarters(1);
    // What should go out, and when: the schedule of a player whose timer
    // never calls.
    std::list<TPlayUnit> expected;
    {
        TMotivePlayer planner(nullptr, &set);
        // An hour in milliseconds: no tick comes between PlayMotive and the copy of the schedule.
        planner.GetTimer()->period = 3'600'000;
        planner.PlayMotive(&motive, nullptr);
        expected = planner.CopySchedule();
        planner.DetachListenersAndStop();
    }

    // The number of messages sent before each tick, kept by the timer's
    // thread; read once playback has stopped.
    std::vector<std::size_t> tickStarts;
    // The waiter and the log stand before the player so that they outlive it and its timer.
    TStopWaiter waiter;
    TListenerLog listener;
    TMotivePlayer player(&port, &set);
    player.SetTempo(150);
    player.stopListener = &waiter;
    const auto tick = player.GetTimer()->onTimer;
    // The handler holds its own copy of the player's handler, because the local one is destroyed
    // before the player. Counting before the call makes each entry the index of the next message
    // to be sent.
    player.GetTimer()->onTimer = [&, tick](TRealTimer* sender) {
        tickStarts.push_back(recorder.Messages().size());
        tick(sender);
    };
    player.PlayMotive(&motive, &listener);
    ASSERT_TRUE(waiter.WaitForStop());
    EXPECT_FALSE(player.GetTimer()->IsRunning());

    const auto messages = recorder.Messages();
    ASSERT_EQ(messages.size(), expected.size());
    // Two beats of 120 last 240, with ticks at 0, 15 and so on up to 240: 16 steps and the first
    // tick make 17.
    EXPECT_EQ(tickStarts.size(), 240u / 15 + 1);
    std::size_t index = 0;
    for (const TPlayUnit& unit : expected) {
        EXPECT_EQ(MessageText(messages[index].bytes), MessageOfUnit(unit)) << "message " << index;
        // Ticks are counted from 1; the unit at time t is due in tick
        // t / 15 + 1.
        const auto tickNumber = std::upper_bound(tickStarts.begin(), tickStarts.end(), index) - tickStarts.begin();
        // upper_bound counts the ticks begun before this message, including those that sent
        // nothing: with starts 0, 2, 2, message 2 belongs to tick 3. A unit at time 120 is due in
        // tick 9.
        EXPECT_EQ(tickNumber, unit.time / 15 + 1) << "message " << index;
        ++index;
    }
    EXPECT_EQ(listener.Calls(), (std::vector<std::string>{"MotiveStarted", "NoteStarted 1 0", "NoteStopped 1 0",
                                                          "NoteStarted 1 1", "NoteStopped 1 1", "MotiveFinished"}));
}

TEST_F(MotivePlayerThreadTest, PlayAndStopFromTwoThreadsLeavesNoNoteSounding)
{
    const std::list<TNote> upbeatNotes{TNote(180, 21, 60), TNote(240, 22, 120), TNote(360, 21, 60)};
    const std::vector<TMotive> motives{
        TwoQuarters(1),
        Motive(60, upbeatNotes, {Chord(TONIC_VOICES), Chord(DOMINANT_VOICES)}, 2),
        Motive(60, upbeatNotes, {Chord(DOMINANT_VOICES), Chord(TONIC_VOICES)}, 3),
    };
    TCountingListener listener;
    TAtomicEnabler enabler;
    std::atomic<int> stops = 0;
    struct TStopCounter : TMotivePlayerStopListener
    {
        explicit TStopCounter(std::atomic<int>& count) : count(count) {}
        void PlayingStopped() override { ++count; }
        std::atomic<int>& count;
    } stopCounter(stops);

    TMotivePlayer player(&port, &set);
    player.SetTempo(199); // 1 ms for 15 ticks: a motive lasts 16 ms
    player.SetPlayEnabler(&enabler);
    player.stopListener = &stopCounter;

    constexpr int ROUNDS_PER_THREAD = 1000;
    auto rounds = [&](unsigned seed) {
        std::mt19937 random(seed);
        for (int round = 0; round < ROUNDS_PER_THREAD; ++round) {
            player.PlayMotive(&motives[round % motives.size()], &listener);
            // The pause is anything from 0 to just under 20 ms, so Stop comes sometimes within a
            // motive and sometimes after its end.
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
            player.Stop();
            // Left running on purpose: the next PlayMotive, from either thread, may have to
            // replace a playback that nobody stopped.
            player.PlayMotive(&motives[(round + 1) % motives.size()], &listener);
        }
    };
    std::thread first(rounds, 1u);
    std::thread second(rounds, 2u);
    first.join();
    second.join();
    player.Stop();
    EXPECT_FALSE(player.GetTimer()->IsRunning());
    EXPECT_FALSE(enabler.enabled);
    // The threads call Stop 2000 times and the test once more; motives that reach their end can
    // add further stops, hence a lower bound.
    EXPECT_GE(stops, 2 * ROUNDS_PER_THREAD + 1);

    // Every note-on sent has its note-off after it.
    std::map<std::pair<int, int>, int> sounding;
    int noteOns = 0;
    for (const TRecordedMidiMessage& message : recorder.Messages()) {
        const int kind = message.bytes.at(0) & 0xF0;
        int& count = sounding[{message.bytes[0] & 0x0F, message.bytes.at(1)}];
        if (kind == 0x90) {
            ++count;
            ++noteOns;
        } else {
            ASSERT_EQ(kind, 0x80);
            --count;
            // Checked at each message, since a note-off sent too early could still leave a final
            // count of zero.
            ASSERT_GE(count, 0) << "a note-off without its note-on";
        }
    }
    // With no notes sent at all, the balance below would hold trivially.
    EXPECT_GT(noteOns, 0);
    for (const auto& [note, count] : sounding)
        EXPECT_EQ(count, 0) << "channel " << note.first << " note " << note.second << " left sounding";
}
