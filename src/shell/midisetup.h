#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "midiport/deviceopening.h"

class QComboBox;
class QObject;
class QWidget;
class TBaseActionInterface;
class TBaseService;
class TCommandDialogs;
class TConfig;
class TMidiOutDevice;
class TXmlDocument;

// The main window's MIDI output device and instrument sets: opens the
// configured device at start-up and the one the user chooses, each on a
// thread of its own, keeps the list of stored sets, loads the chosen set and
// sends it to the port, and runs the commands that make, change and delete
// sets.
// The port, the motive player, the set in use, the messages and the manual
// come from the service; the settings keep the device and the set.
class TMidiSetup
{
public:
    // owner: the parent of the modal forms; actions: what the instrument
    // form's buttons run. None is owned; all outlive the setup.
    TMidiSetup(QWidget* owner, TBaseService* service, TBaseActionInterface* actions, TConfig* config,
               TXmlDocument* document);
    // Waits for the devices' threads; a device that opened but was not yet
    // taken on the user-interface thread is closed.
    ~TMidiSetup();

    // The list that shows the stored sets and the one in use; null until the
    // window has made it.
    void SetSetList(QComboBox* list) { setList = list; }
    // The runner of the forms and questions of the set commands.
    void SetCommandDialogs(TCommandDialogs* runner) { dialogs = runner; }

    // The configured device opens on a thread of its own, so that a slow
    // synthesizer does not hold up the window; the rest of start-up runs
    // meanwhile with the port closed. Back on the user-interface thread the
    // port takes the device and the set in use, or the failure is reported
    // and the chooser offered. A device that started opening earlier is
    // taken when it is the configured one (not owned; it outlives the
    // setup).
    void OpenConfiguredDevice(TDeviceOpening* started = nullptr);
    // True from the start of a device's opening until the device has opened
    // or its failure has been dealt with.
    bool IsOpeningDevice() const { return openingDevice; }
    // Waits until every device's thread has ended, but not past the
    // deadline: false when one is still opening then, as with a sound system
    // that does not answer.
    bool WaitForDeviceOpening(std::chrono::steady_clock::time_point deadline);
    // Waits until every device's thread has ended.
    void JoinDeviceOpening();

    // The modal device chooser, with the configured device selected wherever
    // its list places it; -1 when cancelled.
    int ChooseDevice();
    // The port closes, and the chosen device opens on a thread of its own;
    // back on the user-interface thread the port takes it with the set in
    // use, and the settings keep it. When it does not open, "open midi error"
    // is said and, when asked, the configured device opens again, silently,
    // found by its identity: under its place in the list given last, which
    // the settings then keep; when it has gone, none opens.
    void OpenChosenDevice(int chosen, bool reopenConfiguredOnFailure);
    // The command: the chosen device opens as OpenChosenDevice says, and
    // the configured one again when it does not open.
    void SelectDevice();

    // Fills the list with the stored sets and loads the configured one; a
    // set that does not load gives the defaults and is configured no more.
    void RefreshInstrumentSets();
    // Sends the set in use to the port.
    void ApplyInstruments();
    // The set commands: a new set, the configured one changed (a new one
    // when none is configured), the configured one deleted.
    void NewSet();
    void ModifySet();
    void DeleteSet();
    // The user chose a set in the list.
    void SetChosen();

    // Told whenever a motive is enqueued: the first playback while no
    // device is open (and none is still opening) says once, after the
    // command that started it, that it is silent, why, and what to do.
    void PlaybackStarting();

private:
    using TOpen = std::function<TOpenedDevice()>;
    using TOpened = std::function<void(TOpenedDevice)>;

    // Opens the device on a thread of its own, or takes the one that started
    // opening earlier. Back on the user-interface thread, opened gets the
    // device (null when it did not open) and its identity, unless another
    // opening has started since: that one's device is the one wanted, and
    // this one is closed.
    void StartOpening(TOpen open, TDeviceOpening* started, TOpened opened);
    // After a chosen device failed: the configured one, as OpenChosenDevice
    // says.
    void ReopenConfiguredDevice();
    // The device that the opening of that count found, kept by the setup from
    // the moment its thread has it until the user-interface thread takes it;
    // null when it did not open.
    std::unique_ptr<TMidiOutDevice> TakeOpened(int opening);
    void FinishOpeningDevice(int configured, std::unique_ptr<TMidiOutDevice> device);
    // The device the port takes, under its number, with the set in use.
    void UseDevice(int number, std::unique_ptr<TMidiOutDevice> device);
    // "open midi error", captioned "error": a device that did not open.
    void ShowOpenMidiError();
    void StopPlaying();
    // Shows the settings' save error when the setter that stored a choice
    // gave false.
    void CheckSettingsSaved(bool saved);

    QWidget* owner;
    TBaseService* service;
    TBaseActionInterface* actions;
    TConfig* config;
    TXmlDocument* document;
    QComboBox* setList = nullptr;
    TCommandDialogs* dialogs = nullptr;
    bool openingDevice = false;
    // The configured device by its identity: the one the settings' number
    // named at start-up, then each chosen one that opened.
    std::string configuredIdentity;
    // Counts the openings started; the last one's result is the one wanted.
    int lastOpening = 0;
    bool silenceTold = false;
    // What the devices' threads post is dropped once this has gone.
    std::unique_ptr<QObject> postContext;
    // The devices opened and not yet taken, by opening. They belong to the
    // setup, not to the calls posted to the user-interface thread: a call
    // that comes due after the event loop has ended never runs and is never
    // destroyed, and a device it held would play on while the program ends.
    std::mutex openedDevicesMutex;
    std::map<int, std::unique_ptr<TMidiOutDevice>> openedDevices;
    // Declared last, so that its threads have ended before the devices
    // above go.
    TOpeningThreads openings;
};
