#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

#include "forms/midideviceform.h"
#include "headless/eventwait.h"
#include "midiport/deviceopening.h"
#include "midiport/player.h"
#include "model/messagebundle.h"
#include "platform/messagebox.h"
#include "platform/midi/machinesystem.h"
#include "platform/midi/recording.h"
#include "platform/programdir.h"
#include "platform/xmldocument.h"
#include "playback/instruments.h"
#include "playback/motiveplayer.h"
#include "shell/config.h"
#include "shell/midisetup.h"
#include "support/deliveredinput.h"
#include "support/fakesequencer.h"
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
        recorder.LetOpensGo();
        setup.reset();
        player.Close();
        SetMessageBoxHandler(previousHandler);
        SetMidiSystemForTests(nullptr);
        std::filesystem::remove_all(TConfig::GetFilePath());
        std::filesystem::remove_all(GetProgramDir() + "instruments");
    }

    // Runs the event loop until no device is opening any more.
    void WaitForOpening()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (setup->IsOpeningDevice() && std::chrono::steady_clock::now() < deadline)
            WaitForEvents(10);
        ASSERT_FALSE(setup->IsOpeningDevice());
    }
    // Waits until that many opens wait on the held recorder.
    void WaitForHeldOpens(int count)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (recorder.WaitingOpenCount() < count && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(recorder.WaitingOpenCount(), count);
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
    setup->OpenChosenDevice(0, false);
    WaitForOpening();
    EXPECT_EQ(player.GetDeviceNumber(), 0);
    setup->ApplyInstruments();
    ASSERT_FALSE(recorder.Messages().empty());
    EXPECT_EQ(recorder.Messages().back().device, 0);

    recorder.SetOpenFails(1, true);
    recorder.Clear();
    setup->OpenChosenDevice(1, false);
    WaitForOpening();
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

// The window has closed and its event loop runs no more when the device
// answers: the call its thread posted never runs, and the setup closes the
// device as it goes, so that the program ends with no device playing. The
// same holds for the device that started opening before the setup.
TEST_F(MidiSetupTest, ADeviceThatOpensJustAfterTheWindowClosedIsClosedWithTheSetup)
{
    for (const bool early : {false, true}) {
        SCOPED_TRACE(early ? "opening early" : "opened by the setup");
        std::optional<TDeviceOpening> started;
        if (early)
            started.emplace(0);
        setup = std::make_unique<TMidiSetup>(nullptr, &service, &actions, &config, &document);
        config.midiDevice = 0;
        setup->OpenConfiguredDevice(early ? &*started : nullptr);
        ASSERT_TRUE(setup->WaitForDeviceOpening(std::chrono::steady_clock::now() + std::chrono::seconds(10)));
        EXPECT_EQ(recorder.OpenDeviceCount(), 1);

        setup.reset();
        EXPECT_EQ(recorder.OpenDeviceCount(), 0);
        started.reset();
        EXPECT_EQ(recorder.OpenDeviceCount(), 0);
        EXPECT_EQ(player.GetDeviceNumber(), -1);
    }
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(recorder.OpenDeviceCount(), 0);
}

// A sound system that does not answer holds the device's thread, never the
// one that waits for it: the wait ends at its deadline, the port stays closed
// meanwhile, and the device is taken once the system answers after all. The
// same holds for the device that started opening before the setup.
TEST_F(MidiSetupTest, ADeviceThatDoesNotAnswerHoldsOnlyItsOwnThread)
{
    for (const bool early : {false, true}) {
        SCOPED_TRACE(early ? "opening early" : "opened by the setup");
        recorder.HoldOpens(0);
        std::optional<TDeviceOpening> started;
        if (early)
            started.emplace(0);
        config.midiDevice = 0;
        setup->OpenConfiguredDevice(early ? &*started : nullptr);
        WaitForHeldOpens(1);
        EXPECT_FALSE(setup->WaitForDeviceOpening(std::chrono::steady_clock::now() + std::chrono::milliseconds(50)));
        EXPECT_TRUE(setup->IsOpeningDevice());
        EXPECT_EQ(player.GetDeviceNumber(), -1);

        recorder.LetOpensGo();
        EXPECT_TRUE(setup->WaitForDeviceOpening(std::chrono::steady_clock::now() + std::chrono::seconds(10)));
        // The setup's thread took the early device: that opening has ended.
        if (early) {
            EXPECT_TRUE(started->WaitUntilEnded(std::chrono::steady_clock::now()));
        }
        WaitForOpening();
        EXPECT_EQ(player.GetDeviceNumber(), 0);
        EXPECT_TRUE(messages.empty());
        setup->JoinDeviceOpening();
        player.Close();
    }
}

// The device the user chose while another one was still opening is the one
// the port takes and the settings keep, even when the other answers later;
// that one is closed unheard.
TEST_F(MidiSetupTest, TheDeviceChosenWhileAnotherOpensIsTheOneTaken)
{
    recorder.HoldOpens(0);
    config.midiDevice = 0;
    setup->OpenConfiguredDevice();
    WaitForHeldOpens(1);
    setup->OpenChosenDevice(1, true);
    WaitForOpening();
    EXPECT_EQ(player.GetDeviceNumber(), 1);
    EXPECT_EQ(config.midiDevice, 1);

    recorder.LetOpensGo();
    ASSERT_TRUE(setup->WaitForDeviceOpening(std::chrono::steady_clock::now() + std::chrono::seconds(10)));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(recorder.OpenCount(0), 1);
    EXPECT_EQ(player.GetDeviceNumber(), 1);
    EXPECT_EQ(config.midiDevice, 1);
    EXPECT_FALSE(setup->IsOpeningDevice());
    EXPECT_TRUE(messages.empty());
    for (const TRecordedMidiMessage& message : recorder.Messages())
        EXPECT_EQ(message.device, 1);
}

// The user chooses a sequencer port while the third one is in use, and the
// first one's program ends between the chooser's list and the opening. The
// port chosen is the one that opens and the settings keep, under its number
// in the chooser; the port that has gone gives the failure and no other port
// opens in its place: the one in use before opens again.
TEST_F(MidiSetupTest, AChosenPortOpensByWhatTheChooserListedAndAGoneOneOpensNoOther)
{
    const TAlsaPort alpha{128, 0, "Alpha: in"};
    const TAlsaPort beta{129, 0, "Beta: in"};
    const TAlsaPort gamma{130, 0, "Gamma: in"};
    struct TCase
    {
        int chosen;
        std::vector<std::string> messages;
        // The port connected after the choice.
        TAlsaPort connected;
        // The port's device and the settings' afterwards.
        int device;
    };
    const TCase cases[] = {
        {.chosen = 1, .messages = {"Error|Cannot open MIDI output device."}, .connected = gamma, .device = 3},
        {.chosen = 2, .messages = {}, .connected = beta, .device = 2},
        {.chosen = 3, .messages = {}, .connected = gamma, .device = 3},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE("chosen " + std::to_string(c.chosen));
        TFakeSequencer ports({alpha, beta, gamma});
        TMachineMidiSystem machine(ports);
        SetMidiSystemForTests(&machine);
        ASSERT_TRUE(config.SetMidiDevice(3));
        setup->OpenConfiguredDevice();
        WaitForOpening();
        ASSERT_EQ(ports.Connected(), std::vector<TAlsaPort>{gamma});

        TMidiForm chooser(nullptr, &bundle, config.midiDevice);
        chooser.deviceList->setCurrentIndex(c.chosen);
        ports.SetPorts({beta, gamma});
        setup->OpenChosenDevice(chooser.GetSelectedDevice(), true);
        WaitForOpening();
        EXPECT_EQ(messages, c.messages);
        EXPECT_EQ(ports.Connected(), (std::vector<TAlsaPort>{gamma, c.connected}));
        EXPECT_EQ(player.GetDeviceNumber(), c.device);
        EXPECT_EQ(TConfig::ReadMidiDevice(&bundle), c.device);

        setup->JoinDeviceOpening();
        player.Close();
        messages.clear();
        SetMidiSystemForTests(&recorder);
    }
}

// Port B, the second of A and B, is in use when a new port X comes first.
// The chooser shows B selected, under its place in the new list; the user
// picks X or presses OK at once, and ports may go between the choice and the
// opening. When X does not open, B opens again, found by what it is, or none
// when it has gone too; the port's device and the settings name the port that
// is open, by its place in the list the user saw.
TEST_F(MidiSetupTest, AFailedChoiceReopensThePortThatWasInUseAndTheChooserShowsThatPort)
{
    const TAlsaPort portA{128, 0, "A: in"};
    const TAlsaPort portB{129, 0, "B: in"};
    const TAlsaPort portX{130, 0, "X: in"};
    struct TCase
    {
        const char* name;
        // The item picked with the keys; -1 for OK at once.
        int picked;
        // The ports when the picked one opens.
        std::vector<TAlsaPort> atOpening;
        std::vector<std::string> messages;
        // The ports connected after the choice.
        std::vector<TAlsaPort> connected;
        // The port's device and the settings' afterwards.
        int device;
        int stored;
    };
    const std::string cannotOpen = "Error|Cannot open MIDI output device.";
    const TCase cases[] = {
        {.name = "X goes before it opens",
         .picked = 1,
         .atOpening = {portA, portB},
         .messages = {cannotOpen},
         .connected = {portB},
         .device = 3,
         .stored = 3},
        {.name = "X and B go before X opens",
         .picked = 1,
         .atOpening = {portA},
         .messages = {cannotOpen},
         .connected = {},
         .device = -1,
         .stored = 2},
        {.name = "X opens",
         .picked = 1,
         .atOpening = {portX, portA, portB},
         .messages = {},
         .connected = {portX},
         .device = 1,
         .stored = 1},
        {.name = "OK at once",
         .picked = -1,
         .atOpening = {portX, portA, portB},
         .messages = {},
         .connected = {portB},
         .device = 3,
         .stored = 3},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TFakeSequencer ports({portA, portB});
        TMachineMidiSystem machine(ports);
        SetMidiSystemForTests(&machine);
        ASSERT_TRUE(config.SetMidiDevice(2));
        setup->OpenConfiguredDevice();
        WaitForOpening();
        ASSERT_EQ(ports.Connected(), std::vector<TAlsaPort>{portB});
        ports.SetPorts({portX, portA, portB});

        int preselected = -1;
        QTimer::singleShot(0, [&] {
            auto* chooser = dynamic_cast<TMidiForm*>(QApplication::activeModalWidget());
            if (chooser == nullptr || !QTest::qWaitForWindowExposed(chooser)) {
                ADD_FAILURE() << "the device chooser did not show";
                if (chooser != nullptr)
                    chooser->reject();
                return;
            }
            preselected = chooser->deviceList->currentIndex();
            if (c.picked >= 0) {
                chooser->deviceList->setFocus();
                delivered::Key(chooser->deviceList, Qt::Key_Home);
                for (int i = 0; i < c.picked; ++i)
                    delivered::Key(chooser->deviceList, Qt::Key_Down);
            }
            ports.SetPorts(c.atOpening);
            delivered::Click(chooser->okButton);
        });
        setup->SelectDevice();
        WaitForOpening();
        EXPECT_EQ(preselected, 3);
        EXPECT_EQ(messages, c.messages);
        std::vector<TAlsaPort> connected = ports.Connected();
        connected.erase(connected.begin());
        EXPECT_EQ(connected, c.connected);
        EXPECT_EQ(player.GetDeviceNumber(), c.device);
        EXPECT_EQ(TConfig::ReadMidiDevice(&bundle), c.stored);

        setup->JoinDeviceOpening();
        player.Close();
        messages.clear();
        SetMidiSystemForTests(&recorder);
    }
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

// A device choice that the settings file cannot keep: the setup tells the
// user, once, and the device is in use for the run. (The controls that change
// the other settings: commands_test.cpp.)
TEST_F(MidiSetupTest, ADeviceChoiceThatCannotBeStoredIsToldOnce)
{
    // A folder where the settings file belongs: nothing can be written.
    std::filesystem::create_directory(TConfig::GetFilePath());
    setup->OpenChosenDevice(1, false);
    WaitForOpening();
    EXPECT_EQ(messages,
              std::vector<std::string>{"Error|The error occurs while saving of the file\n" + TConfig::GetFilePath()});
    EXPECT_EQ(config.midiDevice, 1);
    EXPECT_EQ(player.GetDeviceNumber(), 1);
}
