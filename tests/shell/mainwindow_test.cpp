/*
 * Runs a whole TMainWindow over fake parts and a recording MIDI system and checks start-up,
 * closing, device opening, stored settings, playback and document handling. The constructor reads
 * the settings and starts opening the device, and the event loop then finishes that work, so
 * settings, failing devices and the answer to the chooser must be prepared before the window is
 * made. Results are read back from the recorder, the settings file, the log of the parts and the
 * message lists of the fixture. Tests about closing put the window in an inner scope and look at
 * what remains after it.
 */
#include <QMenuBar>
#include <QSlider>
#include <algorithm>
#include <chrono>
#include <thread>

#include "mainwindow_fixture.h"
#include "model/notelist.h"
#include "services/panelmessages.h"
#include "support/countinglistener.h"
#include "support/emptymainwindowparts.h"

namespace {

using TBytes = std::vector<std::uint8_t>;

// Comes first when an instrument set is sent and last when a window with an open device closes, so
// the tests use it to recognise both ends of a session.
const TBytes GM_SYSTEM_ON{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};

// General MIDI System On, the programs of melody, chord, bass and the two
// editing channels, then the volumes of those five and of the metronome, as
// the default instrument set gives them.
std::vector<TBytes> DefaultSetMessages()
{
    // Lists are compared element by element, so the order counts: the reset leads, because it
    // would undo any program or volume sent before it. The low half of a status byte is the
    // channel, so 0xC0 and 0xB0 address the same one. The metronome on 0xB9 gets a volume but no
    // program.
    return {GM_SYSTEM_ON,   {0xC0, 1},      {0xC1, 89},     {0xC2, 32},     {0xC3, 93},    {0xC4, 89},
            {0xB0, 7, 110}, {0xB1, 7, 100}, {0xB2, 7, 105}, {0xB3, 7, 100}, {0xB4, 7, 90}, {0xB9, 7, 80}};
}

// Keeps just the bytes of each recorded message, so that whole sequences can be compared with
// plain lists. The result is a snapshot: a test that waits for a message has to call this again on
// each round.
std::vector<TBytes> MessagesOf(const TRecordingMidiSystem& recorder)
{
    std::vector<TBytes> result;
    for (const TRecordedMidiMessage& message : recorder.Messages())
        result.push_back(message.bytes);
    return result;
}

} // namespace

// SetUp has removed the settings file, so this is the state of a first start. The figures belong
// together: 2 sentences of 2 phrases of 2 motives give the 8 motives that the window counts, and
// measure length 240 and upbeat 60 are what the effect panels are told during construction.
TEST_F(MainWindowTest, StartUpState)
{
    TMainWindow window(parts);
    EXPECT_EQ(window.windowTitle().toStdString(), "The Morvane 3.2 - Untitled");
    EXPECT_EQ(window.GetScreen().client->size(), QSize(1016, 641));

    const TPeriodData& period = *window.GetPeriodData();
    ASSERT_EQ(period.sentences.size(), 2u);
    std::vector<int> letters;
    for (const TSentenceData& sentence : period.sentences) {
        ASSERT_EQ(sentence.phrases.size(), 2u);
        for (const TPhraseData& phrase : sentence.phrases) {
            EXPECT_EQ(phrase.motives.size(), 2u);
            letters.push_back(phrase.suffix);
            for (const TMotive& motive : phrase.motives)
                EXPECT_TRUE(motive.IsEmpty());
        }
    }
    // Collected across both sentences in document order, so the list checks which phrase has which
    // suffix as well as the values.
    EXPECT_EQ(letters, (std::vector<int>{5, 6, 10, 11}));
    EXPECT_EQ(period.key.GetSign(), -2);
    EXPECT_TRUE(period.key.IsMinor());
    EXPECT_EQ(period.measure.GetLength(), 240);
    EXPECT_EQ(period.upbeat, 60);
    EXPECT_EQ(period.GetTempo(), 100);
    EXPECT_EQ(window.GetScheme()->upbeat, 60);
    EXPECT_EQ(period.listener, static_cast<TPeriodDataListener*>(&window));
    EXPECT_TRUE(window.IsPlayEnabled());
    EXPECT_TRUE(window.IsPlaybackFinished());
    EXPECT_EQ(window.GetPeriodMotiveCount(), 8);
    // These 39 holders are the canvases numbered 0 to 38 in panel messages; the cells of the strip
    // are numbered from 48. A change of this count has to leave the two ranges apart.
    EXPECT_EQ(window.GetCanvases().GetResultHolders().size(), 39u);

    std::vector<std::string> menus;
    for (QAction* menu : window.menuBar()->actions())
        menus.push_back(menu->text().toStdString());
    EXPECT_EQ(menus, (std::vector<std::string>{"File", "Tools", "Demo", "Help"}));
    // A separator would appear here as an empty text, so the comparison also says that the menu
    // has none.
    std::vector<std::string> fileItems;
    for (QAction* item : window.GetScreen().File1->actions())
        fileItems.push_back(item->text().toStdString());
    EXPECT_EQ(fileItems, (std::vector<std::string>{"New", "Open", "Save", "Save As...", "Export to (*.mid)"}));
    EXPECT_EQ(window.GetScreen().SaveAction->shortcut(), QKeySequence("Ctrl+S"));
    EXPECT_EQ(window.palette().color(QPalette::Window), QColor(212, 208, 200));
    EXPECT_EQ(window.GetScreen().cursorDelayTrackBar->toolTipDuration(), 10000);

    window.show();
    // Layout and paint requests raised by show() are handled before the picture is taken. The
    // picture stays in the program folder after the test.
    DeliverPostedMessages();
    window.grab().save(QString::fromStdString(GetProgramDir() + "main_window_start.png"));
}

TEST_F(MainWindowTest, PartsAreMadeAndRemovedInTheirOrder)
{
    {
        TMainWindow window(parts);
        // The log is compared as a whole, so an extra, missing or moved step fails. The strip
        // exists before the panels are updated and a tab and chords are selected.
        EXPECT_EQ(parts.log, (std::vector<std::string>{
                                 "create buffers 360", "create floating form", "create effect panels", "create strip",
                                 "update effect panels 240 60", "select tab 1", "choose chords"}));
        parts.log.clear();
    }
    // The parts belong to the fixture and outlive the window, so the log can be read after the
    // destructor. Users go before what they use: the timer stops and the model is released before
    // the floating form is deleted, and the buffers, made first, are freed last.
    EXPECT_EQ(parts.log, (std::vector<std::string>{"stop chooser timer", "release model", "floating form deleted",
                                                   "remove effect panels", "strip deleted", "free buffers"}));
}

TEST_F(MainWindowTest, WithPartsThatMakeNothingTheWindowStillRuns)
{
    TEmptyMainWindowParts none;
    TMainWindow window(none);
    window.show();
    DeliverPostedMessages();
    // The count depends on the parts, not on the default period alone: 0 here, 8 with the fake
    // parts.
    EXPECT_EQ(window.GetPeriodMotiveCount(), 0);
    EXPECT_EQ(window.GetNextMotive(nullptr), nullptr);
    EXPECT_EQ(window.windowTitle().toStdString(), "The Morvane 3.2 - Untitled");
    // Number 48 is the first cell of a strip, which does not exist here, and the tick has no
    // chooser to run. Nothing is expected afterwards; getting through the delivery is the check.
    PostPanelMessage(window.GetPostMessagePanel(), PANEL_MESSAGE_NOTE, PANEL_STARTED, PackNoteMessage(0, 48, 1));
    PostPanelMessage(window.GetPostMessagePanel(), PANEL_MESSAGE_TICK, 1, 0);
    DeliverPostedMessages();
}

TEST_F(MainWindowTest, TheDeviceOpensBesideTheWindowThenGetsTheInstrumentSet)
{
    // Device numbers count from 0 through the list of the recorder, so 0 is "Synth" and 1 is
    // "Port".
    WriteConfig(0, "");
    {
        TMainWindow window(parts);
        // Built with the port still closed: nothing was sent yet.
        EXPECT_TRUE(window.IsOpeningMidiDevice());
        EXPECT_TRUE(recorder.Messages().empty());
        WaitForMidiDevice(window);
        EXPECT_EQ(window.GetPlayer()->GetDeviceNumber(), 0);
        EXPECT_EQ(MessagesOf(recorder), DefaultSetMessages());
        // Drops the messages of the opening, so that the comparison after the scope sees those of
        // the closing alone.
        recorder.Clear();
    }
    EXPECT_EQ(MessagesOf(recorder), (std::vector<TBytes>{GM_SYSTEM_ON}));
    EXPECT_TRUE(messages.empty());
}

TEST_F(MainWindowTest, ClosingBeforeTheDeviceOpenedSendsNothing)
{
    WriteConfig(0, "");
    {
        // No event loop runs in this scope, so the window is destroyed with the opening still
        // pending.
        TMainWindow window(parts);
    }
    // Gives anything the abandoned opening may have queued a chance to run. It must neither send
    // the instrument set nor report an error for a window that is gone.
    DeliverPostedMessages();
    EXPECT_TRUE(recorder.Messages().empty());
    EXPECT_TRUE(messages.empty());
}

TEST_F(MainWindowTest, ClosingWhilePlayingEndsTheNotesThenResetsTheDevice)
{
    WriteConfig(0, "");
    {
        TMainWindow window(parts);
        WaitForMidiDevice(window);
        TMotive motive(TKey(0, false), TMeasure(2, 120));
        motive.notes.emplace_back(0, 20, 240);
        window.GetMotivePlayer()->PlayMotive(&motive, nullptr);
        // Removes the instrument set sent at opening. Clearing after PlayMotive loses no note,
        // because the first note is due a timer period later.
        recorder.Clear();
        // The first timer period at tempo 100 lasts 100 ms; the deadline only
        // ends the wait.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // In MIDI a note-on with velocity 0 ends a note, so a start needs a velocity above 0. The
        // third byte is read after the status has matched, since a program change has just two
        // bytes.
        auto noteOnSent = [&] {
            for (const TBytes& bytes : MessagesOf(recorder))
                if ((bytes[0] & 0xF0) == 0x90 && bytes[2] > 0)
                    return true;
            return false;
        };
        // This thread sleeps and handles no events here, so the note has to be sent from another
        // thread. The window can then be closed while that playback is still going on.
        while (!noteOnSent() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(noteOnSent());
    }
    const std::vector<TBytes> sent = MessagesOf(recorder);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), GM_SYSTEM_ON);
    // Every note that was started is ended before the reset.
    int sounding = 0;
    // The last message is left out because it is the reset, checked above. Writing the bound as i
    // + 1 also avoids subtracting from an unsigned size. A start adds 1, and either form of note
    // end, 0x80 or 0x90 with velocity 0, takes 1 away, so start, end gives 1, 0.
    for (std::size_t i = 0; i + 1 < sent.size(); ++i) {
        const TBytes& bytes = sent[i];
        if ((bytes[0] & 0xF0) == 0x90 && bytes[2] > 0)
            ++sounding;
        else if ((bytes[0] & 0xF0) == 0x80 || ((bytes[0] & 0xF0) == 0x90 && bytes[2] == 0))
            --sounding;
    }
    EXPECT_EQ(sounding, 0);
}

TEST_F(MainWindowTest, AMissingInstrumentSetIsReportedOnceAndForgotten)
{
    WriteConfig(0, "Gone");
    {
        TMainWindow window(parts);
        WaitForMidiDevice(window);
        ASSERT_EQ(messages.size(), 1u);
        // Searching backwards from position 0 can match at the start alone, so this is a prefix
        // test. The rest of the text is left open and printed on failure.
        EXPECT_EQ(messages[0].rfind("Error|Unable to open file\n", 0), 0u) << messages[0];
        EXPECT_EQ(window.GetConfig().instrumentSchemeName, "");
        EXPECT_EQ(window.GetScreen().instrList->currentIndex(), -1);
        // Clearing the name in the file as well is what keeps the next start quiet; clearing it in
        // memory would bring the message back with each new window.
        EXPECT_NE(ReadConfig().find("<INSTRUMENT_SCHEME_NAME NAME=\"\"/>"), std::string::npos);
        EXPECT_EQ(MessagesOf(recorder), DefaultSetMessages());
    }
    // The second window reads the settings file that the first one rewrote. It is made while no
    // other window exists.
    messages.clear();
    TMainWindow next(parts);
    WaitForMidiDevice(next);
    EXPECT_TRUE(messages.empty());
}

TEST_F(MainWindowTest, AStoredInstrumentSetIsLoadedAndSelected)
{
    WriteConfig(0, "");
    std::filesystem::create_directory(GetProgramDir() + "instruments");
    {
        TMainWindow window(parts);
        // Differs from the default melody program 1, so a set that was not loaded cannot pass for
        // this one.
        window.GetInstrumentConf()->melodyProgram = 40;
        ASSERT_TRUE(window.GetInstrumentConf()->SaveToFile("Strings", window.GetMessageBundle()));
    }
    // The set was saved as "Strings". Asking for it in lower case checks that the name is matched
    // without regard to case and that the list shows the stored spelling.
    WriteConfig(0, "strings");
    recorder.Clear();
    TMainWindow window(parts);
    WaitForMidiDevice(window);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(window.GetScreen().instrList->currentText().toStdString(), "Strings");
    EXPECT_EQ(window.GetInstrumentConf()->melodyProgram, 40);
    // Index 0 holds the reset, so index 1 is the program of the melody channel.
    EXPECT_EQ(MessagesOf(recorder)[1], (TBytes{0xC0, 40}));
}

TEST_F(MainWindowTest, AFailedDeviceOffersTheChooserAndCancelLeavesThePortClosed)
{
    WriteConfig(1, "");
    recorder.SetOpenFails(1, true);
    // Has to be arranged before the wait: the chooser appears while the event loop runs, and the
    // timer started here is what answers it.
    AnswerDeviceChooser(-1);
    TMainWindow window(parts);
    WaitForMidiDevice(window);
    EXPECT_EQ(messages, (std::vector<std::string>{"Error|Cannot open MIDI output device."}));
    // The chooser opens on the device that failed, not on the first of the list.
    EXPECT_EQ(preselected, (std::vector<int>{1}));
    EXPECT_EQ(window.GetPlayer()->GetDeviceNumber(), -1);
    EXPECT_TRUE(recorder.Messages().empty());
    // The configured device and the open one are separate: after Cancel the player has -1, while
    // the settings keep 1 for the next start.
    EXPECT_EQ(window.GetConfig().midiDevice, 1);
    EXPECT_NE(ReadConfig().find("<MIDI_DEVICE VALUE=\"1\"/>"), std::string::npos);
}

TEST_F(MainWindowTest, ADeviceChosenAfterAFailureIsOpenedAndStored)
{
    WriteConfig(1, "");
    recorder.SetOpenFails(1, true);
    AnswerDeviceChooser(0);
    TMainWindow window(parts);
    WaitForMidiDevice(window);
    // One message, for device 1. Device 0 opens without a report.
    EXPECT_EQ(messages, (std::vector<std::string>{"Error|Cannot open MIDI output device."}));
    EXPECT_EQ(window.GetPlayer()->GetDeviceNumber(), 0);
    EXPECT_EQ(window.GetConfig().midiDevice, 0);
    EXPECT_NE(ReadConfig().find("<MIDI_DEVICE VALUE=\"0\"/>"), std::string::npos);
    // The chosen device gets the instrument set just as one opened at start-up does.
    EXPECT_EQ(MessagesOf(recorder).front(), GM_SYSTEM_ON);
}

// What a user without sound can do, as the chooser and the first silent
// playback say it.
const std::string NO_SOUND_ADVICE_TEXT =
    "To hear playback, start PulseAudio or PipeWire, or plug in a sound device, and choose the device again; "
    "or choose another MIDI output. Until a device opens, playback stays silent.";

// A machine without a sound output: every start says that the device does
// not open, offers the chooser, whose note says why and what to do, and says
// it again when the user keeps the device. The first playback then says once
// that it is silent, why and what to do; later ones say nothing.
TEST_F(MainWindowTest, WithoutASoundOutputTheChooserAndTheFirstPlaybackSayWhatToDo)
{
    WriteConfig(0, "");
    const std::string reason = "No sound output was found (tried PulseAudio, ALSA and SDL2).";
    recorder.SetOpenFails(0, true, reason);
    // Picks the device that has just failed, which causes a second attempt and with it the second
    // message expected below.
    AnswerDeviceChooser(0);
    TMainWindow window(parts);
    WaitForMidiDevice(window);
    EXPECT_EQ(messages, (std::vector<std::string>(2, "Error|Cannot open MIDI output device.")));
    EXPECT_EQ(notesShown, (std::vector<std::string>{"Synth: " + reason + "\n" + NO_SOUND_ADVICE_TEXT}));
    EXPECT_EQ(window.GetPlayer()->GetDeviceNumber(), -1);

    // Drops the two errors of the start, so that what follows comes from playback.
    messages.clear();
    TMotive motive(TKey(0, false), TMeasure(2, 120));
    motive.notes = {TNote(0, 20, 120)};
    // Three rounds against one expected warning: the first reports the silence, and the other two
    // must add nothing. The short wait runs the event loop in each round, so a late message would
    // be noticed.
    for (int play = 0; play < 3; ++play) {
        window.PlayMotiveInContext(&motive, nullptr);
        WaitForEvents(20);
        window.StopPlaying();
    }
    EXPECT_EQ(messages, (std::vector<std::string>{"Warning|Playback is silent: no MIDI output device is open.\n"
                                                  + reason + "\n" + NO_SOUND_ADVICE_TEXT
                                                  + " The MIDI output is chosen under Tools, Midi Devices."}));
    EXPECT_TRUE(recorder.Messages().empty());
}

// With a device open, playback says nothing.
TEST_F(MainWindowTest, PlaybackThroughAnOpenDeviceSaysNothing)
{
    WriteConfig(0, "");
    TMainWindow window(parts);
    WaitForMidiDevice(window);
    TMotive motive(TKey(0, false), TMeasure(2, 120));
    motive.notes = {TNote(0, 20, 120)};
    window.PlayMotiveInContext(&motive, nullptr);
    // The same wait as in the silent case, so a warning would have had the same time to appear.
    WaitForEvents(20);
    window.StopPlaying();
    EXPECT_TRUE(messages.empty());
}

TEST_F(MainWindowTest, AChosenDeviceThatFailsTooLeavesTheProgramSilent)
{
    WriteConfig(1, "");
    recorder.SetOpenFails(0, true);
    recorder.SetOpenFails(1, true);
    AnswerDeviceChooser(0);
    TMainWindow window(parts);
    WaitForMidiDevice(window);
    EXPECT_EQ(messages, (std::vector<std::string>(2, "Error|Cannot open MIDI output device.")));
    EXPECT_EQ(window.GetPlayer()->GetDeviceNumber(), -1);
    // A chosen device is stored once it has opened. Device 0 failed too, so the settings keep 1,
    // unlike in the test where device 0 opens and replaces it.
    EXPECT_EQ(window.GetConfig().midiDevice, 1);
    EXPECT_TRUE(recorder.Messages().empty());
}

TEST_F(MainWindowTest, TheCursorDelayTrackBarFollowsTheSettings)
{
    WriteConfig(0, "");
    TMainWindow window(parts);
    EXPECT_EQ(window.GetScreen().cursorDelayTrackBar->value(), 3);
    // Both pairs checked here add up to 15: position 3 gives 12 and position 7 gives 8. Moving the
    // bar up therefore shortens the delay.
    EXPECT_EQ(window.GetCursorDelay(), 12);
    window.GetScreen().cursorDelayTrackBar->setValue(7);
    EXPECT_EQ(window.GetCursorDelay(), 8);
    // The window is still open, so the new position is written when the bar moves and not at
    // closing.
    EXPECT_NE(ReadConfig().find("<CURSOR_DELAY VALUE=\"7\"/>"), std::string::npos);
}

TEST_F(MainWindowTest, LookUpsOverTheCells)
{
    // Declared before the window, so that it outlives the window that keeps using it as editor
    // control.
    QWidget editorControl;
    parts.editorControl = &editorControl;
    TMainWindow window(parts);
    TFakeParts::TStrip& strip = *parts.strip;
    TMotive* first = &strip.motives[0];
    TMotive* last = &strip.motives[7];
    // Neighbours are looked up in the strip. Both ends give null instead of wrapping round, and so
    // does a motive that is not in the strip, such as that of the editor.
    EXPECT_EQ(window.GetNextMotive(first), &strip.motives[1]);
    EXPECT_EQ(window.GetPreviousMotive(&strip.motives[1]), first);
    EXPECT_EQ(window.GetNextMotive(last), nullptr);
    EXPECT_EQ(window.GetPreviousMotive(first), nullptr);
    EXPECT_EQ(window.GetNextMotive(&parts.editorMotive), nullptr);

    EXPECT_EQ(window.GetMotiveContext(last).kind, 4);
    window.SetEditorCanvas(&editorControl);
    const TMotiveAndListenerPair pair = window.GetMotiveContext(&parts.editorMotive);
    EXPECT_EQ(pair.kind, 3);
    EXPECT_EQ(pair.motive, nullptr);
    EXPECT_EQ(pair.listener, nullptr);

    window.MoveInsertPositionToMotiveStart(&strip.motives[2]);
    // Neither motive is a cell of the strip, so both calls are ignored and the last log entry is
    // still that of cell 2 at position 0.
    window.SetInsertPosition(&parts.editorMotive, 30);
    window.SetInsertPosition(&parts.holderMotives[0], 30);
    EXPECT_EQ(parts.log.back(), "insert 2 0");

    // The result tells whether there was a form to act on: false before one is set, true
    // afterwards, with the form disabled.
    EXPECT_FALSE(window.EnableEditorForm(false));
    window.SetEditorForm(&editorControl);
    EXPECT_TRUE(window.EnableEditorForm(false));
    EXPECT_FALSE(editorControl.isEnabled());
}

TEST_F(MainWindowTest, ListenersOfTheDocumentAndThePlayer)
{
    TMainWindow window(parts);
    window.GetPeriodData()->SetTitle("/home/user/piece.ptt");
    EXPECT_EQ(window.windowTitle().toStdString(), "The Morvane 3.2 - /home/user/piece.ptt");
    window.StartPlaybackWait();
    EXPECT_FALSE(window.IsPlaybackFinished());
    window.StopPlaying();
    EXPECT_TRUE(window.IsPlaybackFinished());
    TMotive motive(TKey(0, false), TMeasure(2, 120));
    window.GetMotivePlayer()->PlayMotive(&motive, nullptr);
    // Choosing a tempo during playback stops it, and the new tempo still reaches the period.
    window.TempoSelected(120);
    EXPECT_FALSE(window.IsPlayEnabled());
    EXPECT_EQ(window.GetPeriodData()->GetTempo(), 120);
    window.SetFloatingFormCaption("chord editor");
    // The caption is passed as a key. The expected text comes from the same bundle, so the test
    // holds in any language.
    EXPECT_EQ(parts.log.back(), "caption " + window.GetMessageBundle()->GetText("chord editor"));
}

TEST_F(MainWindowTest, DocumentsSavedAndOpenedForTheDemonstrations)
{
    WriteConfig(0, "");
    TMainWindow window(parts);
    const std::string path = GetProgramDir() + "piece.ptt";
    window.GetPeriodData()->SetTempo(120);
    ASSERT_TRUE(window.SaveDocumentTo(path));
    // Unlike the Save command, these leave the tempo changed since start-up
    // unsaved.
    EXPECT_EQ(window.windowTitle().toStdString(), "The Morvane 3.2 - *" + path);

    // Puts the tempo back to 100, so that the 120 seen after opening can come from the file alone.
    window.BuildDefaultPeriod();
    EXPECT_EQ(window.GetPeriodData()->GetTempo(), 100);
    ASSERT_TRUE(window.OpenDocumentFrom(path));
    EXPECT_EQ(window.GetPeriodData()->GetTempo(), 120);
    EXPECT_EQ(window.windowTitle().toStdString(), "The Morvane 3.2 - *" + path);
    EXPECT_TRUE(messages.empty());

    // Replaces the saved document with XML that breaks off. The temporary stream closes the file
    // at the end of this statement, before it is opened again.
    std::ofstream(path, std::ios::binary) << "<PERIOD><SENTENCE>";
    EXPECT_FALSE(window.OpenDocumentFrom(path));
    EXPECT_EQ(messages, (std::vector<std::string>{"Error|Unable to open file\n" + path}));
    // The document that was open stays, under its title.
    EXPECT_EQ(window.windowTitle().toStdString(), "The Morvane 3.2 - *" + path);
    EXPECT_EQ(window.GetPeriodData()->GetTempo(), 120);
    EXPECT_EQ(window.GetPeriodData()->sentences.size(), 2u);

    // The folder does not exist, so the file cannot be created.
    const std::string unwritable = GetProgramDir() + "no such folder/piece.ptt";
    EXPECT_FALSE(window.SaveDocumentTo(unwritable));
    EXPECT_EQ(messages.back(), "Error|The error occurs while saving of the file\n" + unwritable);
    // The fixture clears the settings and the instrument sets but not this document.
    std::filesystem::remove(path);
}

TEST_F(MainWindowTest, RebuildingTheStripFirstStopsPlaybackAndShowsTheNewPeriodInTheSameStrip)
{
    WriteConfig(0, "");
    TMainWindow window(parts);
    parts.log.clear();
    WaitForMidiDevice(window);
    TMotive motive(TKey(0, false), TMeasure(2, 120));
    motive.notes.emplace_back(0, 20, 120);
    motive.notes.emplace_back(120, 21, 120);
    TCountingListener listener;
    window.GetMotivePlayer()->PlayMotive(&motive, &listener);
    // Queues a second playback behind the first, so the rebuild has to end the current one and
    // drop the waiting one.
    window.GetMotivePlayer()->PlayMotive(&motive, &listener);

    window.GetPeriodData()->NotifyChanged();
    EXPECT_FALSE(window.IsPlayEnabled());
    const int callsAtRebuild = listener.calls;
    // Long enough for several timer periods at tempo 100, which last 100 ms each. A player still
    // running would have called the listener again and raised the count.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(listener.calls, callsAtRebuild);
    // The first strip was made while there was none; the period change
    // shows the new period in it.
    EXPECT_EQ(parts.cellsSeenAtRebuild, (std::vector<int>{0}));
    // The log was cleared after construction, so these counts cover the rebuild: the period is
    // shown once, and no strip is made or deleted.
    EXPECT_EQ(std::count(parts.log.begin(), parts.log.end(), "show period"), 1);
    EXPECT_EQ(std::count(parts.log.begin(), parts.log.end(), "create strip"), 0);
    EXPECT_EQ(std::count(parts.log.begin(), parts.log.end(), "strip deleted"), 0);
}
