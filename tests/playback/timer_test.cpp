#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "playback/timer.h"

using namespace std::chrono_literals;

namespace {

// Only guards against a hang: no test depends on how fast ticks come.
constexpr auto PATIENCE = 20s;

// Counts the handler's calls and lets the test wait for them.
class TickCounter
{
public:
    void Tick()
    {
        {
            std::lock_guard lock(mutex);
            ++count;
        }
        changed.notify_all();
    }
    bool WaitFor(int wanted)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, PATIENCE, [&] { return count >= wanted; });
    }
    int Count()
    {
        std::lock_guard lock(mutex);
        return count;
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    int count = 0;
};

} // namespace

TEST(RealTimer, StartsStoppedWithItsDefaults)
{
    TRealTimer timer;
    EXPECT_EQ(timer.timerId, 0u);
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_EQ(timer.period, 80);
    EXPECT_EQ(timer.resolution, 10);
    EXPECT_FALSE(timer.onTimer);
    timer.Stop();
    timer.Stop();
    EXPECT_EQ(timer.timerId, 0u);
}

TEST(RealTimer, CallsItsHandlerOnItsOwnThreadWithItselfAsSender)
{
    TickCounter ticks; // these outlive the timer
    std::atomic<bool> wrongSender = false;
    std::atomic<bool> onCallersThread = false;
    const auto callersThread = std::this_thread::get_id();
    TRealTimer timer;
    timer.period = 1;
    timer.onTimer = [&](TRealTimer* sender) {
        wrongSender = wrongSender || sender != &timer;
        onCallersThread = onCallersThread || std::this_thread::get_id() == callersThread;
        ticks.Tick();
    };
    timer.Start();
    EXPECT_TRUE(timer.IsRunning());
    EXPECT_TRUE(ticks.WaitFor(5));
    timer.Stop();
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_FALSE(wrongSender);
    EXPECT_FALSE(onCallersThread);
}

TEST(RealTimer, StartRestartsARunningTimerWithTheCurrentPeriod)
{
    TickCounter ticks; // outlives the timer
    TRealTimer timer;
    timer.period = 1;
    timer.onTimer = [&](TRealTimer*) { ticks.Tick(); };
    timer.Start();
    const std::uint32_t firstRun = timer.timerId;
    ASSERT_TRUE(ticks.WaitFor(2));

    // A new period waits for the next start: ticks go on coming.
    timer.period = 1'000'000;
    const int before = ticks.Count();
    EXPECT_TRUE(ticks.WaitFor(before + 3));

    timer.Start();
    EXPECT_TRUE(timer.IsRunning());
    EXPECT_NE(timer.timerId, firstRun);
    // The next tick is a thousand seconds away: none comes now.
    const int afterRestart = ticks.Count();
    std::this_thread::sleep_for(50ms);
    EXPECT_LE(ticks.Count(), afterRestart + 1); // at most one of the old run, already under way

    timer.period = 1;
    timer.Start();
    const int resumed = ticks.Count();
    EXPECT_TRUE(ticks.WaitFor(resumed + 3));
}

// Stopped while its third call is under way (held inside the handler, so
// that no call can be on its way unseen), the timer lets that call finish
// and makes no other, while a running one would have made some thirty.
TEST(RealTimer, AStoppedTimerCallsNoMore)
{
    TickCounter ticks; // these outlive the timer
    std::mutex inside;
    TRealTimer timer;
    timer.period = 1;
    timer.onTimer = [&](TRealTimer*) {
        ticks.Tick();
        if (ticks.Count() == 3) {
            // Until the test has stopped the timer.
            std::lock_guard wait(inside);
        }
    };
    std::unique_lock held(inside); // let go before the timer goes
    timer.Start();
    ASSERT_TRUE(ticks.WaitFor(3));
    timer.Stop();
    held.unlock();
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(ticks.Count(), 3);
}

TEST(RealTimer, TheHandlerMayStopAndRestartItsTimer)
{
    TickCounter ticks; // outlives the timer
    TRealTimer timer;
    timer.period = 1;
    timer.onTimer = [&](TRealTimer* sender) {
        ticks.Tick();
        sender->Stop();
        if (ticks.Count() < 3)
            sender->Start();
    };
    timer.Start();
    ASSERT_TRUE(ticks.WaitFor(3));
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(ticks.Count(), 3);
    EXPECT_FALSE(timer.IsRunning());
}

TEST(RealTimer, ATickOfAStoppedOrRestartedRunSeesThatItIsStale)
{
    // The owner's lock, held while it stops and restarts the timer; the
    // handler waits for it, as a player's tick does.
    std::mutex ownerLock;
    TickCounter ticks;
    std::atomic<int> staleTicks = 0;
    std::atomic<int> freshTicks = 0;
    std::atomic<bool> entered = false;
    auto handler = [&](TRealTimer* sender) {
        entered = true;
        std::lock_guard lock(ownerLock);
        if (sender->IsStaleTick())
            ++staleTicks;
        else
            ++freshTicks;
        ticks.Tick();
    };

    for (int round = 0; round < 20; ++round) {
        TRealTimer timer;
        timer.period = 1;
        timer.onTimer = handler;
        std::unique_lock lock(ownerLock);
        entered = false;
        timer.Start();
        const auto giveUp = std::chrono::steady_clock::now() + PATIENCE;
        while (!entered && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::yield();
        ASSERT_TRUE(entered);
        // The tick now waits for the lock: stop the run it belongs to, and
        // in every other round start a new one, before letting it go on.
        const int staleBefore = staleTicks;
        const int freshBefore = freshTicks;
        timer.Stop();
        if (round % 2 == 1)
            timer.Start();
        const int counted = ticks.Count();
        lock.unlock();
        ASSERT_TRUE(ticks.WaitFor(counted + 1));
        EXPECT_EQ(staleTicks, staleBefore + 1);
        if (round % 2 == 1) {
            // The new run's ticks are not stale.
            ASSERT_TRUE(ticks.WaitFor(counted + 3));
            EXPECT_GE(freshTicks, freshBefore + 2);
        }
    }
}

TEST(RealTimer, DestructionWaitsForATickUnderWayAndNoneFollows)
{
    std::atomic<int> calls = 0;
    std::atomic<bool> inside = false;
    std::atomic<bool> finished = false;
    {
        TRealTimer timer;
        timer.period = 1;
        timer.onTimer = [&](TRealTimer*) {
            ++calls;
            inside = true;
            std::this_thread::sleep_for(20ms);
            finished = true;
        };
        timer.Start();
        const auto giveUp = std::chrono::steady_clock::now() + PATIENCE;
        while (!inside && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::yield();
        ASSERT_TRUE(inside);
    }
    EXPECT_TRUE(finished);
    const int afterDestruction = calls;
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(calls, afterDestruction);

    // A timer that never ran, or was stopped, goes away at once.
    TRealTimer neverStarted;
    auto stopped = std::make_unique<TRealTimer>();
    stopped->Start();
    stopped->Stop();
    stopped.reset();
}

TEST(RealTimer, APeriodTheTimerCannotKeepIsRefused)
{
    TickCounter ticks; // outlives the timer
    TRealTimer timer;
    timer.onTimer = [&](TRealTimer*) { ticks.Tick(); };
    for (int period : {0, -100}) {
        timer.period = 1;
        timer.Start();
        timer.period = period;
        try {
            timer.Start();
            ADD_FAILURE() << "period " << period << " was accepted";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "Unable to start Multimedia Timer");
        }
        EXPECT_EQ(timer.timerId, 0u);
        EXPECT_FALSE(timer.IsRunning());
    }
    // It starts again once the period is right.
    timer.period = 1;
    timer.Start();
    const int counted = ticks.Count();
    EXPECT_TRUE(ticks.WaitFor(counted + 2));
}
