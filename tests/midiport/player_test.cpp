/*
 * Drives the player against a recording MIDI system with two devices and reads back the bytes, the
 * device and the open counts it logged. The fixture installs the recorder before a test makes its
 * player, so Open and Take reach it. A helper that sends five different messages shows whether a
 * player sounds or stays silent. The last test hands a device from an early opening to the player.
 */
#include <gtest/gtest.h>

#include "midiport/deviceopening.h"
#include "midiport/player.h"
#include "platform/failure.h"
#include "platform/midi/recording.h"

namespace {

class PlayerTest : public ::testing::Test
{
protected:
    void SetUp() override { SetMidiSystemForTests(&recorder); }
    // Runs before the fixture's members are destroyed, so the system does not keep a pointer to a
    // dead recorder.
    void TearDown() override { SetMidiSystemForTests(nullptr); }

    void SendOneOfEach(TPlayer& player)
    {
        player.SendNoteOn(1, 60, 90);
        player.SendNoteOff(1, 60, 90);
        player.SendVolume(9, 100);
        player.SendProgramChange(4, 89);
        player.SendGMSystemOn();
    }

    TRecordingMidiSystem recorder{{"first", "second"}};
};

} // namespace

TEST_F(PlayerTest, PacksShortMessagesLowByteFirst)
{
    EXPECT_EQ(TPlayer::PackShortMessage(0x90, 1, 60, 90), 0x5A3C91u);
    EXPECT_EQ(TPlayer::PackShortMessage(0x80, 1, 60, 90), 0x5A3C81u);
    EXPECT_EQ(TPlayer::PackShortMessage(0xB0, 9, 7, 100), 0x6407B9u);
    // A program change has one data byte, so the third byte stays 0; below it goes out as two
    // bytes, 0xC4 0x59.
    EXPECT_EQ(TPlayer::PackShortMessage(0xC0, 4, 89, 0), 0x000059C4u);

    TPlayer player;
    player.Open(1);
    SendOneOfEach(player);
    EXPECT_EQ(recorder.Bytes(), (std::vector<std::uint8_t>{0x91, 0x3C, 0x5A, 0x81, 0x3C, 0x5A, 0xB9, 0x07, 0x64, 0xC4,
                                                           0x59, 0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}));
    EXPECT_EQ(recorder.Messages().back().device, 1);
}

TEST_F(PlayerTest, DataBytesAreClampedSoNoneBecomesAStatusByte)
{
    TPlayer player;
    player.Open(0);
    player.SendVolume(2, -5);
    player.SendNoteOn(0, 200, 300);
    player.SendProgramChange(20, 128);
    // The volume -5 becomes 0, the values 200, 300 and 128 become 0x7F, and channel 20 becomes 15,
    // which gives the status 0xCF.
    EXPECT_EQ(recorder.Bytes(), (std::vector<std::uint8_t>{0xB2, 0x07, 0x00, 0x90, 0x7F, 0x7F, 0xCF, 0x7F}));
}

TEST_F(PlayerTest, SendsNothingWhileClosed)
{
    TPlayer never;
    SendOneOfEach(never);
    EXPECT_EQ(never.GetDeviceNumber(), -1);

    TPlayer closed;
    closed.Open(0);
    closed.Close();
    closed.Close();
    SendOneOfEach(closed);
    EXPECT_TRUE(recorder.Bytes().empty());
}

TEST_F(PlayerTest, AFailedOpenThrowsAndLeavesNoDeviceOpen)
{
    TPlayer player;
    player.Open(0);
    recorder.SetOpenFails(1, true);
    EXPECT_THROW(player.Open(1), TOperationFailed);
    // A failed open also costs the device that was open before: device 0 is closed and the number
    // is back at -1.
    EXPECT_EQ(player.GetDeviceNumber(), -1);
    EXPECT_THROW(player.Open(-1), TOperationFailed);
    EXPECT_THROW(player.Open(2), TOperationFailed);
    SendOneOfEach(player);
    EXPECT_TRUE(recorder.Bytes().empty());

    player.Open(0);
    player.Open(0);
    EXPECT_EQ(recorder.OpenCount(0), 3) << "reopening the open device closes and opens it again";
    EXPECT_EQ(player.GetDeviceNumber(), 0);
}

// The device the program starts opening before its window: taken once by
// whoever asks first (the port takes it under its number), and a device
// that fails or does not exist gives nothing.
TEST_F(PlayerTest, ADeviceOpeningEarlyIsTakenOnce)
{
    {
        TDeviceOpening opening(1);
        EXPECT_EQ(opening.GetDeviceNumber(), 1);
        TPlayer player;
        player.Take(opening.Take(), opening.GetDeviceNumber());
        EXPECT_EQ(opening.Take(), nullptr);
        SendOneOfEach(player);
        ASSERT_FALSE(recorder.Messages().empty());
        EXPECT_EQ(recorder.Messages().front().device, 1);
        EXPECT_EQ(recorder.OpenCount(1), 1);
    }
    recorder.SetOpenFails(0, true);
    // Device 0 is set to fail, and 2 and -1 lie outside the recorder's two devices.
    for (const int number : {0, 2, -1}) {
        TDeviceOpening opening(number);
        EXPECT_EQ(opening.Take(), nullptr) << "device " << number;
    }
    // One nobody takes is closed when the opening goes.
    TDeviceOpening untaken(1);
}
