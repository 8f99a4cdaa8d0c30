#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <filesystem>
#include <memory>

#include "headless/eventwait.h"
#include "midiport/deviceopening.h"
#include "midiport/player.h"
#include "model/messagebundle.h"
#include "platform/messagebox.h"
#include "platform/midi/recording.h"
#include "platform/programdir.h"
#include "platform/xmldocument.h"
#include "playback/instruments.h"
#include "playback/motiveplayer.h"
#include "shell/config.h"
#include "shell/midisetup.h"
#include "support/service_doubles.h"

// The setup over a real port and set on a recorder with two devices; message
// boxes are collected as "caption|text". The settings file and the stored
// sets of this program's folder start empty.
class MidiSetupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::remove_all(TConfig::GetFilePath());
        std::filesystem::remove_all(GetProgramDir() + "instruments");
        SetMidiSystemForTests(&recorder);
        previousHandler = SetMessageBoxHandler(
            [this](const std::string& text, const std::string& caption) { messages.push_back(caption + "|" + text); });
        service.player = &player;
        service.motivePlayer = &motivePlayer;
        service.bundle = &bundle;
        service.instrumentConf = &instruments;
        setup = std::make_unique<TMidiSetup>(nullptr, &service, &actions, &config, &document);
        setup->SetSetList(&setList);
    }
    void TearDown() override
    {
        setup.reset();
        player.Close();
        SetMessageBoxHandler(previousHandler);
        SetMidiSystemForTests(nullptr);
        std::filesystem::remove_all(TConfig::GetFilePath());
        std::filesystem::remove_all(GetProgramDir() + "instruments");
    }

    TRecordingMidiSystem recorder{{"Synth", "Port"}};
    TEngMessageBundle bundle;
    TPlayer player;
    TInstrumentConf instruments;
    TMotivePlayer motivePlayer{&player, &instruments};
    TFakeBaseService service;
    TFakeBaseActionInterface actions;
    TConfig config{&service};
    TXmlDocument document;
    QComboBox setList;
    std::unique_ptr<TMidiSetup> setup;
    std::vector<std::string> messages;
    TMessageBoxHandler previousHandler;
};

TEST_F(MidiSetupTest, ASetAppliedAfterADeviceFailedToOpenGoesNowhere)
{
    ASSERT_TRUE(setup->OpenDevice(0));
    setup->ApplyInstruments();
    ASSERT_FALSE(recorder.Messages().empty());
    EXPECT_EQ(recorder.Messages().back().device, 0);

    recorder.SetOpenFails(1, true);
    recorder.Clear();
    EXPECT_FALSE(setup->OpenDevice(1));
    EXPECT_EQ(messages, (std::vector<std::string>{"Error|Cannot open MIDI output device."}));
    // The device that was open before is closed too.
    EXPECT_EQ(player.GetDeviceNumber(), -1);
    instruments.melodyProgram = 40;
    setup->ApplyInstruments();
    EXPECT_TRUE(recorder.Messages().empty());
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(MidiSetupTest, TheConfiguredDeviceOpensAndTakesTheSetBackOnTheUserInterfaceThread)
{
    config.midiDevice = 1;
    instruments.melodyProgram = 40;
    setup->OpenConfiguredDevice();
    EXPECT_TRUE(setup->IsOpeningDevice());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (setup->IsOpeningDevice() && std::chrono::steady_clock::now() < deadline)
        WaitForEvents(10);
    ASSERT_FALSE(setup->IsOpeningDevice());
    EXPECT_EQ(player.GetDeviceNumber(), 1);
    EXPECT_TRUE(messages.empty());
    bool melodyProgramSent = false;
    for (const TRecordedMidiMessage& message : recorder.Messages())
        if (message.device == 1 && message.bytes == std::vector<std::uint8_t>{0xC0, 40})
            melodyProgramSent = true;
    EXPECT_TRUE(melodyProgramSent);
}

// The program starts opening the configured device before it builds the
// window; the setup takes that device instead of opening it a second time,
// and opens the configured one itself when the early one is another.
TEST_F(MidiSetupTest, TheSetupTakesTheDeviceThatStartedOpeningEarlierWhenItIsTheConfiguredOne)
{
    struct TCase
    {
        int started;
        int configured;
        int configuredOpens;
    };
    for (const TCase c : {TCase{1, 1, 1}, TCase{0, 1, 1}, TCase{0, 0, 1}}) {
        SCOPED_TRACE("started " + std::to_string(c.started) + ", configured " + std::to_string(c.configured));
        TRecordingMidiSystem devices{{"Synth", "Port"}};
        SetMidiSystemForTests(&devices);
        TDeviceOpening started(c.started);
        config.midiDevice = c.configured;
        setup->OpenConfiguredDevice(&started);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (setup->IsOpeningDevice() && std::chrono::steady_clock::now() < deadline)
            WaitForEvents(10);
        ASSERT_FALSE(setup->IsOpeningDevice());
        setup->JoinDeviceOpening();
        EXPECT_EQ(player.GetDeviceNumber(), c.configured);
        EXPECT_EQ(devices.OpenCount(c.configured), c.configuredOpens);
        EXPECT_TRUE(messages.empty());
        player.Close();
        SetMidiSystemForTests(&recorder);
    }
}

TEST_F(MidiSetupTest, ASetupThatGoesWhileItsDeviceOpensDropsTheDevice)
{
    setup->OpenConfiguredDevice();
    setup.reset();
    // What the thread posted is never run on the setup that has gone.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(player.GetDeviceNumber(), -1);
    EXPECT_TRUE(messages.empty());
}

TEST_F(MidiSetupTest, AChosenSetThatNoLongerLoadsIsForgotten)
{
    std::filesystem::create_directory(GetProgramDir() + "instruments");
    ASSERT_TRUE(instruments.SaveToFile("Brass", &bundle));
    setup->RefreshInstrumentSets();
    ASSERT_EQ(setList.count(), 1);
    EXPECT_EQ(setList.currentIndex(), -1);

    // Another program deleted the set since the list was filled.
    std::filesystem::remove_all(GetProgramDir() + "instruments");
    setList.setCurrentIndex(0);
    setup->SetChosen();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("Error|Unable to open file\n", 0), 0u) << messages[0];
    EXPECT_EQ(config.instrumentSchemeName, "");
    EXPECT_EQ(setList.count(), 0);
    EXPECT_EQ(setList.currentIndex(), -1);
}
