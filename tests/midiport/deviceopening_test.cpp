#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

#include "midiport/deviceopening.h"
#include "midiport/player.h"
#include "platform/midi/recording.h"

namespace {

using TClock = std::chrono::steady_clock;

// Device 0 of the recorder holds its opens, as a sound system that does not
// answer holds them, until the test lets them go.
class DeviceOpeningTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetMidiSystemForTests(&recorder);
        recorder.HoldOpens(0);
    }
    void TearDown() override
    {
        recorder.LetOpensGo();
        SetMidiSystemForTests(nullptr);
    }

    static TClock::time_point Soon() { return TClock::now() + std::chrono::milliseconds(50); }
    static TClock::time_point Later() { return TClock::now() + std::chrono::seconds(10); }

    TRecordingMidiSystem recorder{{"held", "free"}};
};

} // namespace

// Waiting for an opening that gets no answer ends at the deadline; once the
// answer comes, the opening ends and gives its device, and then counts as
// ended at once.
TEST_F(DeviceOpeningTest, WaitingForAnOpeningWithoutAnswerEndsAtTheDeadline)
{
    TDeviceOpening opening(0);
    EXPECT_FALSE(opening.WaitUntilEnded(Soon()));
    recorder.LetOpensGo();
    EXPECT_TRUE(opening.WaitUntilEnded(Later()));
    EXPECT_NE(opening.Take(), nullptr);
    EXPECT_TRUE(opening.WaitUntilEnded(TClock::now()));
}

// The threads of several openings: the wait for them ends at its deadline
// while one still gets no answer, also after threads that ended beside it
// were joined to make room for a new one; a body that throws has ended too.
TEST_F(DeviceOpeningTest, WaitingForOpeningThreadsEndsAtTheDeadlineWhileOneGetsNoAnswer)
{
    TOpeningThreads threads;
    EXPECT_TRUE(threads.WaitUntilEnded(TClock::now()));
    threads.Start([] { TPlayer::OpenDevice(1); });
    threads.Start([] { throw std::runtime_error("the body failed"); });
    EXPECT_TRUE(threads.WaitUntilEnded(Later()));

    threads.Start([] { TPlayer::OpenDevice(0); });
    EXPECT_FALSE(threads.WaitUntilEnded(Soon()));
    threads.Start([] { TPlayer::OpenDevice(1); });
    EXPECT_FALSE(threads.WaitUntilEnded(Soon()));

    recorder.LetOpensGo();
    EXPECT_TRUE(threads.WaitUntilEnded(Later()));
    EXPECT_EQ(recorder.OpenCount(0), 1);
    EXPECT_EQ(recorder.OpenCount(1), 2);
}
