#include <gtest/gtest.h>
#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/midi/loadingoutput.h"

namespace {

// One message as the synthesizer double received it.
struct TReceived
{
    std::uint32_t message = 0;
    bool isLong = false;
    std::thread::id thread;
    // The name of that thread, as the system shows it.
    std::string threadName;
};

// What the synthesizer double received, shared with the test after the
// output owning the double has gone.
struct TReceiving
{
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<TReceived> received;
    // While closed, a program change or System Exclusive message stays in
    // the device, as a synthesizer reading samples does (for at most a few
    // seconds: an output that waits for it fails the test, not hangs it).
    bool gateOpen = true;
    bool reading = false;

    std::vector<TReceived> Received()
    {
        std::lock_guard lock(mutex);
        return received;
    }
    void SetGate(bool open)
    {
        std::lock_guard lock(mutex);
        gateOpen = open;
        changed.notify_all();
    }
    void WaitUntilReading()
    {
        std::unique_lock lock(mutex);
        changed.wait_for(lock, GATE_TIMEOUT, [this] { return reading; });
    }

    static constexpr std::chrono::seconds GATE_TIMEOUT{3};
};

class TSynthesizerDouble : public TMidiOutDevice
{
public:
    explicit TSynthesizerDouble(std::shared_ptr<TReceiving> receiving) : receiving(std::move(receiving)) {}

    void SendShortMessage(std::uint32_t message) override { Receive(message, false, (message & 0xF0) == 0xC0); }
    void SendLongMessage(const std::vector<std::uint8_t>& bytes) override { Receive(bytes.at(1), true, true); }

private:
    void Receive(std::uint32_t message, bool isLong, bool loads)
    {
        std::unique_lock lock(receiving->mutex);
        if (loads) {
            receiving->reading = true;
            receiving->changed.notify_all();
            receiving->changed.wait_for(lock, TReceiving::GATE_TIMEOUT, [this] { return receiving->gateOpen; });
            receiving->reading = false;
        }
        char name[16] = {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        receiving->received.push_back({message, isLong, std::this_thread::get_id(), name});
    }

    std::shared_ptr<TReceiving> receiving;
};

constexpr std::uint32_t ProgramChange(int channel, int program)
{
    return 0xC0 | channel | program << 8;
}
constexpr std::uint32_t NoteOn(int channel, int note)
{
    return 0x90 | channel | note << 8 | 100 << 16;
}
constexpr std::uint32_t NoteOff(int channel, int note)
{
    return 0x80 | channel | note << 8;
}

std::vector<std::uint32_t> Messages(const std::vector<TReceived>& received)
{
    std::vector<std::uint32_t> messages;
    for (const TReceived& item : received)
        messages.push_back(item.message);
    return messages;
}

class LoadingOutput : public ::testing::Test
{
protected:
    std::shared_ptr<TReceiving> receiving = std::make_shared<TReceiving>();
    std::unique_ptr<TLoadingMidiOutput> output =
        std::make_unique<TLoadingMidiOutput>(std::make_unique<TSynthesizerDouble>(receiving));
};

} // namespace

// The caller goes on while the synthesizer reads the samples of a new
// instrument, and the notes it sends meanwhile sound with that instrument.
TEST_F(LoadingOutput, AProgramChangeLeavesTheCallerFreeAndTheNotesAfterItFollowIt)
{
    receiving->SetGate(false);
    output->SendShortMessage(ProgramChange(0, 40));
    receiving->WaitUntilReading();
    output->SendShortMessage(NoteOn(0, 67));
    output->SendShortMessage(NoteOff(0, 67));
    output->SendLongMessage({0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7});
    output->SendShortMessage(NoteOn(1, 60));
    EXPECT_TRUE(receiving->Received().empty()) << "a message went past the program change still being read";
    receiving->SetGate(true);
    output.reset();
    const std::vector<TReceived> received = receiving->Received();
    const std::vector<std::uint32_t> expected{ProgramChange(0, 40), NoteOn(0, 67), NoteOff(0, 67), 0x7E, NoteOn(1, 60)};
    EXPECT_EQ(Messages(received), expected);
    ASSERT_EQ(received.size(), expected.size());
    EXPECT_TRUE(received[3].isLong);
    for (const TReceived& item : received)
        EXPECT_NE(item.thread, std::this_thread::get_id()) << "sent on the caller's thread: " << item.message;
}

// The thread that reads the samples shows under a name of its own, as a
// tool that watches the program finds it.
TEST_F(LoadingOutput, TheSamplesAreReadOnTheNamedThread)
{
    output->SendShortMessage(ProgramChange(0, 40));
    output.reset();
    const std::vector<TReceived> received = receiving->Received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].threadName, "SampleLoading");
}

// With nothing on its way, a note goes out before the call returns, on the
// caller's own thread, as a note for the timer's thread must.
TEST_F(LoadingOutput, ANoteWithNothingBeforeItGoesOutAtOnce)
{
    output->SendShortMessage(ProgramChange(2, 32));
    output->SendShortMessage(NoteOn(2, 40));
    // Once the program change is through, the next note no longer queues.
    while (receiving->Received().size() < 2)
        std::this_thread::yield();
    output->SendShortMessage(NoteOff(2, 40));
    const std::vector<TReceived> received = receiving->Received();
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[2].message, NoteOff(2, 40));
    EXPECT_EQ(received[2].thread, std::this_thread::get_id());
}

// The user's thread changes instruments while the timer's thread plays:
// each thread's messages arrive in its own order, each note after the
// program change its thread sent before it.
TEST_F(LoadingOutput, TwoThreadsKeepTheirOwnOrder)
{
    constexpr int ROUNDS = 300;
    std::thread player([this] {
        for (int i = 0; i < ROUNDS; ++i) {
            output->SendShortMessage(NoteOn(9, i % 128));
            output->SendShortMessage(NoteOff(9, i % 128));
        }
    });
    for (int i = 0; i < ROUNDS; ++i) {
        output->SendShortMessage(ProgramChange(0, i % 128));
        output->SendShortMessage(NoteOn(0, i % 128));
    }
    player.join();
    output.reset();
    std::vector<std::uint32_t> user;
    std::vector<std::uint32_t> timer;
    for (std::uint32_t message : Messages(receiving->Received()))
        ((message & 0x0F) == 9 ? timer : user).push_back(message);
    std::vector<std::uint32_t> expectedUser;
    std::vector<std::uint32_t> expectedTimer;
    for (int i = 0; i < ROUNDS; ++i) {
        expectedUser.insert(expectedUser.end(), {ProgramChange(0, i % 128), NoteOn(0, i % 128)});
        expectedTimer.insert(expectedTimer.end(), {NoteOn(9, i % 128), NoteOff(9, i % 128)});
    }
    EXPECT_EQ(user, expectedUser);
    EXPECT_EQ(timer, expectedTimer);
}
