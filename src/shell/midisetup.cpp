/*
 * Opens MIDI output devices on background threads, hands each result to the port on the
 * user-interface thread, and keeps the instrument set in use in step with the settings. An opening
 * runs from StartOpening through the openedDevices map to a posted call, which takes the device
 * and passes it to a callback; UseDevice then gives it to the player and sends the instruments.
 * The set commands store a name in the settings and let RefreshInstrumentSets load it. The list
 * and the runner of dialogs must be set before those commands run.
 */
#include "shell/midisetup.h"

#include <QComboBox>
#include <QDialog>
#include <QObject>
#include <filesystem>

#include "forms/instrumentform.h"
#include "forms/midideviceform.h"
#include "forms/newinstrumentform.h"
#include "midiport/deviceopening.h"
#include "midiport/player.h"
#include "model/messagebundle.h"
#include "model/setfolder.h"
#include "model/utilities.h"
#include "platform/gui/application.h"
#include "platform/gui/uithread.h"
#include "platform/messagebox.h"
#include "platform/midi/output.h"
#include "platform/xmldocument.h"
#include "playback/instrconflist.h"
#include "playback/instruments.h"
#include "playback/motiveplayer.h"
#include "services/services.h"
#include "shell/commanddialogs.h"
#include "shell/config.h"

namespace {

constexpr char SILENT_PLAYBACK[] = "Playback is silent: no MIDI output device is open.";

} // namespace

TMidiSetup::TMidiSetup(QWidget* owner, TBaseService* service, TBaseActionInterface* actions, TConfig* config,
                       TXmlDocument* document)
    : owner(owner),
      service(service),
      actions(actions),
      config(config),
      document(document),
      postContext(std::make_unique<QObject>())
{}

TMidiSetup::~TMidiSetup()
{
    // The threads write to openedDevices and post through postContext, so they have to end before
    // either member is destroyed.
    JoinDeviceOpening();
}

bool TMidiSetup::WaitForDeviceOpening(std::chrono::steady_clock::time_point deadline)
{
    return openings.WaitUntilEnded(deadline);
}

void TMidiSetup::JoinDeviceOpening()
{
    openings.Join();
}

void TMidiSetup::StopPlaying()
{
    service->GetMotivePlayer()->Stop();
}

void TMidiSetup::StartOpening(TOpen open, TDeviceOpening* started, TOpened opened)
{
    openingDevice = true;
    // The number names this opening in openedDevices and tells its result from a later one's. The
    // thread gets a copy, since lastOpening may have moved on by the time it finishes.
    const int opening = ++lastOpening;
    openings.Start([this, open = std::move(open), started, opening, opened = std::move(opened)] {
        TOpenedDevice device;
        try {
            if (started != nullptr) {
                device.device = started->Take();
                device.identity = started->GetIdentity();
            } else {
                device = open();
            }
        } catch (...) {
            // Not opened.
        }
        // The device goes into the map before the call is posted, so that TakeOpened finds it.
        // After a failure there is no entry, but the call is posted all the same: the callback
        // then gets null and openingDevice is cleared.
        if (device.device) {
            std::lock_guard lock(openedDevicesMutex);
            openedDevices[opening] = std::move(device.device);
        }
        // Dropped unheard when the setup has gone in between.
        PostToUiThread(postContext.get(), [this, opening, opened, identity = std::move(device.identity)] {
            // lastOpening and openingDevice have no lock, which is why they are compared and
            // changed here and not on the opening thread.
            REQUIRE_UI_THREAD();
            // Taken before the numbers are compared, so that an outdated device leaves the map too
            // and closes when this pointer goes. If opening 2 starts while 1 is still running, the
            // call for 1 finds 1 != 2 and returns, and openingDevice stays true for 2.
            std::unique_ptr<TMidiOutDevice> device = TakeOpened(opening);
            if (opening != lastOpening)
                return;
            // Cleared before the callback, which may start the next opening and set the flag
            // again; clearing it afterwards would hide that opening.
            openingDevice = false;
            try {
                opened({.device = std::move(device), .identity = identity});
            } catch (...) {
                // An exception from the callback is shown here, so that it does not pass into the
                // event loop.
                TApplication::ShowCurrentException();
            }
        });
    });
}

std::unique_ptr<TMidiOutDevice> TMidiSetup::TakeOpened(int opening)
{
    std::lock_guard lock(openedDevicesMutex);
    // The lock covers only the removal from the map. A number without an entry gives an empty
    // node, and so null.
    auto entry = openedDevices.extract(opening);
    return entry.empty() ? nullptr : std::move(entry.mapped());
}

void TMidiSetup::OpenConfiguredDevice(TDeviceOpening* started)
{
    // Copied here so that the opening thread does not read the settings.
    const int configured = config->midiDevice;
    // An early opening of another device is of no use: if it was for device 2 and the settings say
    // 3, StartOpening opens 3 itself.
    if (started != nullptr && started->GetDeviceNumber() != configured)
        started = nullptr;
    StartOpening([configured] { return OpenListedDevice(configured); }, started,
                 [this, configured](TOpenedDevice opened) {
                     // Stored before success is known, because after a failure ChooseDevice uses
                     // it to find the row to select.
                     configuredIdentity = opened.identity;
                     FinishOpeningDevice(configured, std::move(opened.device));
                 });
}

void TMidiSetup::FinishOpeningDevice(int configured, std::unique_ptr<TMidiOutDevice> device)
{
    if (device) {
        UseDevice(configured, std::move(device));
        return;
    }
    ShowOpenMidiError();
    // No fallback is asked for after this choice, as the configured device is the one that has
    // just failed.
    const int chosen = ChooseDevice();
    if (chosen != -1)
        OpenChosenDevice(chosen, false);
}

void TMidiSetup::UseDevice(int number, std::unique_ptr<TMidiOutDevice> device)
{
    // The player needs the device before the instruments are sent to it.
    service->GetPlayer()->Take(std::move(device), number);
    ApplyInstruments();
}

void TMidiSetup::ShowOpenMidiError()
{
    TMessageBundle* messages = service->GetMessageBundle();
    ShowMessageBox(messages->GetText("open midi error"), messages->GetText("error"));
}

int TMidiSetup::ChooseDevice()
{
    TMidiForm form(owner, service->GetMessageBundle(), GetMidiSystem().FindOutput(configuredIdentity));
    if (form.exec() != QDialog::Accepted)
        return -1;
    return form.GetSelectedDevice();
}

void TMidiSetup::OpenChosenDevice(int chosen, bool reopenConfiguredOnFailure)
{
    // A device may not open while it is open already.
    service->GetPlayer()->Close();
    StartOpening([chosen] { return OpenListedDevice(chosen); }, nullptr,
                 [this, chosen, reopenConfiguredOnFailure](TOpenedDevice opened) {
                     if (opened.device) {
                         // Identity and settings change only once the device has opened, so a
                         // failed choice leaves the earlier device on record for
                         // ReopenConfiguredDevice.
                         configuredIdentity = opened.identity;
                         UseDevice(chosen, std::move(opened.device));
                         CheckSettingsSaved(config->SetMidiDevice(chosen));
                         return;
                     }
                     ShowOpenMidiError();
                     if (reopenConfiguredOnFailure)
                         ReopenConfiguredDevice();
                 });
}

void TMidiSetup::ReopenConfiguredDevice()
{
    // A copy for the opening thread, as the member may change on the user-interface thread
    // meanwhile.
    const std::string identity = configuredIdentity;
    StartOpening(
        [identity] { return TOpenedDevice{.device = GetMidiSystem().OpenIdentified(identity), .identity = identity}; },
        nullptr,
        [this](TOpenedDevice opened) {
            // Its place in the list the user chose from, which the port
            // and the settings keep.
            const int number = GetMidiSystem().FindOutput(opened.identity);
            // A device that opened but is no longer listed has no number to be kept under; it
            // closes when opened goes out of scope.
            if (!opened.device || number == -1)
                return;
            UseDevice(number, std::move(opened.device));
            // The list may have shifted: a device configured as 2 and now found at 1 is stored as
            // 1.
            if (number != config->midiDevice)
                CheckSettingsSaved(config->SetMidiDevice(number));
        });
}

void TMidiSetup::SelectDevice()
{
    StopPlaying();
    const int chosen = ChooseDevice();
    // After a cancel the port keeps its device; only the playback has been stopped.
    if (chosen != -1)
        OpenChosenDevice(chosen, true);
}

void TMidiSetup::PlaybackStarting()
{
    // While a device is still opening nothing is marked as told, so a later playback can still
    // give the warning.
    if (openingDevice || silenceTold || service->GetPlayer()->GetDeviceNumber() != -1)
        return;
    // Set before posting, so that motives enqueued before the message appears do not post it
    // again.
    silenceTold = true;
    PostToUiThread(postContext.get(), [this] {
        const std::string reason = GetMidiSystem().DescribeOpenFailure(config->midiDevice);
        TMessageBundle* messages = service->GetMessageBundle();
        ShowMessageBox(std::string(SILENT_PLAYBACK) + (reason.empty() ? "" : "\n" + reason) + "\n" + NO_SOUND_ADVICE
                           + " The MIDI output is chosen under Tools, Midi Devices.",
                       messages->GetText("warning"));
    });
}

void TMidiSetup::RefreshInstrumentSets()
{
    TInstrumentConf* instruments = service->GetInstrumentConf();
    TMessageBundle* messages = service->GetMessageBundle();
    TInstrConfList list;
    setList->clear();
    for (const std::string& name : list.GetNames())
        setList->addItem(QString::fromStdString(name));
    // Stays false both when no set is configured and when the configured one fails to load; either
    // way the defaults follow below.
    bool loaded = false;
    if (config->HasInstrumentSchemeName()) {
        loaded = instruments->LoadFromFile(document, config->instrumentSchemeName, messages);
        if (!loaded)
            ShowSetOpenError(messages, config->instrumentSchemeName);
    }
    if (loaded) {
        instruments->ApplyToPlayer(service->GetPlayer());
        setList->setCurrentIndex(
            list.SelectInComboBox(config->instrumentSchemeName, setList->count(), setList->currentIndex()));
        return;
    }
    instruments->ResetToDefaults();
    instruments->ApplyToPlayer(service->GetPlayer());
    setList->setCurrentIndex(-1);
    // Written only when there is a name to drop, so a start without a configured set does not
    // touch the settings.
    if (config->HasInstrumentSchemeName())
        CheckSettingsSaved(config->SetInstrumentSchemeName(""));
}

void TMidiSetup::ApplyInstruments()
{
    service->GetInstrumentConf()->ApplyToPlayer(service->GetPlayer());
}

void TMidiSetup::NewSet()
{
    StopPlaying();
    TNewInstrForm nameForm(owner, service);
    if (dialogs->Run(&nameForm) != QDialog::Accepted)
        return;
    std::string name = nameForm.name;
    // The editor starts from the defaults, which the player gets as well. Cancelling the name form
    // has returned before this and leaves the set in use alone.
    service->GetInstrumentConf()->ResetToDefaults();
    service->GetInstrumentConf()->ApplyToPlayer(service->GetPlayer());
    const bool wasManual = service->IsManualVisible();
    if (wasManual)
        service->CloseManual();
    {
        TInstrForm editor(owner, service, name, actions, wasManual);
        if (dialogs->Run(&editor) == QDialog::Accepted)
            CheckSettingsSaved(config->SetInstrumentSchemeName(editor.setName));
    }
    // Runs after a cancel too: it loads the configured set again in place of the defaults put in
    // above.
    RefreshInstrumentSets();
}

void TMidiSetup::ModifySet()
{
    StopPlaying();
    if (!config->HasInstrumentSchemeName()) {
        NewSet();
        return;
    }
    const bool wasManual = service->IsManualVisible();
    if (wasManual)
        service->CloseManual();
    TInstrForm editor(owner, service, config->instrumentSchemeName, actions, wasManual);
    if (dialogs->Run(&editor) == QDialog::Accepted)
        CheckSettingsSaved(config->SetInstrumentSchemeName(editor.setName));
    // Loads the set again by its configured name, whether the editor was accepted or cancelled.
    RefreshInstrumentSets();
}

void TMidiSetup::DeleteSet()
{
    if (!config->HasInstrumentSchemeName())
        return;
    StopPlaying();
    TMessageBundle* messages = service->GetMessageBundle();
    const std::string name = config->instrumentSchemeName;
    if (!dialogs->Ask(messages->GetText("confirm instr delete") + " " + name + "?", messages->GetText("confirm"),
                      owner))
        return;
    bool deleted = false;
    // The name becomes part of a file path, so one that is not valid is not tried and counts as
    // not deleted.
    if (IsValidSetName(name)) {
        std::error_code error;
        // With an error code, remove does not throw for a file system error. It also gives false
        // for a file that did not exist, so that case ends in the error message.
        deleted = std::filesystem::remove(GetInstrumentFilePath(name), error);
    }
    // The list is built anew after the removal, and its first set takes the place of the deleted
    // one.
    if (deleted)
        CheckSettingsSaved(config->SetInstrumentSchemeName(TInstrConfList().GetFirstName()));
    else
        ShowMessageBox(messages->GetText("unable delet instr set") + " " + name + ".", messages->GetText("error"));
    RefreshInstrumentSets();
}

void TMidiSetup::SetChosen()
{
    if (setList->currentIndex() == -1)
        return;
    StopPlaying();
    TMessageBundle* messages = service->GetMessageBundle();
    const std::string name = setList->currentText().toStdString();
    CheckSettingsSaved(config->SetInstrumentSchemeName(name));
    if (service->GetInstrumentConf()->LoadFromFile(document, name, messages)) {
        service->GetInstrumentConf()->ApplyToPlayer(service->GetPlayer());
        return;
    }
    ShowSetOpenError(messages, name);
    // The name is given up before the refresh, which reads the configured name again and would
    // otherwise try the same set a second time.
    CheckSettingsSaved(config->SetInstrumentSchemeName(""));
    RefreshInstrumentSets();
}

void TMidiSetup::CheckSettingsSaved(bool saved)
{
    if (!saved)
        ShowSettingsSaveError(service->GetMessageBundle());
}
