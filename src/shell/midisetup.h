#pragma once

#include <memory>
#include <thread>

class QComboBox;
class QObject;
class QWidget;
class TBaseActionInterface;
class TBaseService;
class TCommandDialogs;
class TConfig;
class TDeviceOpening;
class TMidiOutDevice;
class TXmlDocument;

// The main window's MIDI output device and instrument sets: opens the
// configured device on a thread of its own at start-up, lets the user choose
// another one, keeps the list of stored sets, loads the chosen set and sends
// it to the port, and runs the commands that make, change and delete sets.
// The port, the motive player, the set in use, the messages and the manual
// come from the service; the settings keep the device and the set.
class TMidiSetup
{
public:
    // owner: the parent of the modal forms; actions: what the instrument
    // form's buttons run. None is owned; all outlive the setup.
    TMidiSetup(QWidget* owner, TBaseService* service, TBaseActionInterface* actions, TConfig* config,
               TXmlDocument* document);
    // Waits for the device's thread; what it found is then dropped.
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
    // True from OpenConfiguredDevice until the device has opened or its
    // failure has been dealt with.
    bool IsOpeningDevice() const { return openingDevice; }
    // Waits until the device's thread has ended.
    void JoinDeviceOpening();

    // The modal device chooser; -1 when cancelled.
    int ChooseDevice(int currentDevice);
    // False, after the "open midi error" message, when the device does not
    // open; the port is then closed.
    bool OpenDevice(int index);
    // The command: the chosen device opens and is kept in the settings; when
    // it does not open, the configured one again, silently.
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
    void FinishOpeningDevice(int configured, std::unique_ptr<TMidiOutDevice> device);
    void StopPlaying();

    QWidget* owner;
    TBaseService* service;
    TBaseActionInterface* actions;
    TConfig* config;
    TXmlDocument* document;
    QComboBox* setList = nullptr;
    TCommandDialogs* dialogs = nullptr;
    bool openingDevice = false;
    bool silenceTold = false;
    // What the device's thread posts is dropped once this has gone.
    std::unique_ptr<QObject> postContext;
    std::thread deviceOpening;
};
