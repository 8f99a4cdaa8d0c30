#pragma once

#include <QMainWindow>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/scheme.h"
#include "midiport/player.h"
#include "model/composition.h"
#include "model/messagebundle.h"
#include "platform/gui/application.h"
#include "platform/xmldocument.h"
#include "playback/instruments.h"
#include "playback/motiveplayer.h"
#include "services/services.h"
#include "shell/canvasregistry.h"
#include "shell/commanddialogs.h"
#include "shell/commandlisteners.h"
#include "shell/config.h"
#include "shell/helpservice.h"
#include "shell/mainscreen.h"
#include "shell/mainwindowparts.h"
#include "shell/messagepanel.h"
#include "shell/midisetup.h"
#include "views/buttons.h"
#include "views/moderows.h"
#include "views/navigationtree.h"
#include "views/temppanel.h"

class QFileDialog;
class TDeviceOpening;

// The program's one long-lived window. It owns the open document, the
// engine, the MIDI port and the motive player, the message bundle, the
// settings and the instrument set in use, builds the main screen and serves
// the rest of the program through its interfaces. Much of what they ask it
// forwards to what it owns beside: the canvas registry finds its motive
// canvases, the MIDI setup keeps the device and the instrument sets, and the
// help service runs the demonstrations, the manual and the self-tests. The
// parts of the screen that the views and the chooser provide come from the
// TMainWindowParts given at construction (where it gives none, the window
// runs without them).
class TMainWindow : public QMainWindow,
                    public TBaseService,
                    public TPeriodPanelScrollerListener,
                    public TPeriodDataListener,
                    public TTempPanelListener,
                    public TBaseActionInterface,
                    public TForHelpService,
                    public TMotivePlayerStopListener,
                    public TButtonListener,
                    public TPlayEnabler,
                    public TVariantModelAsistent,
                    public TPanelMessageReceiver
{
public:
    // Width and height of the client area.
    static constexpr int CLIENT_WIDTH = 1016;
    static constexpr int CLIENT_HEIGHT = 641;
    static constexpr int FORM_COLOR = 13160660;
    static constexpr int HINT_HIDE_PAUSE = 10000;

    // parts: the parts of the main screen that the views and the chooser
    // make (not owned; they outlive the window). soundOpening: the
    // configured MIDI device, already opening since the program started (not
    // owned; it outlives the window); without it the window opens the device
    // itself.
    explicit TMainWindow(TMainWindowParts& parts, TDeviceOpening* soundOpening = nullptr, QWidget* owner = nullptr);
    ~TMainWindow() override;

    // TBaseService
    TPlayer* GetPlayer() override { return &player; }
    TMotivePlayer* GetMotivePlayer() override { return &motivePlayer; }
    TMotiveAndListenerPair GetMotiveContext(TMotive* motive) override;
    TColorPanelListener* GetVariantPopup() override;
    void PlayMotiveInContext(TMotive* motive, TMotivePlayerListener* listener) override;
    TScheme* GetScheme() override { return &scheme; }
    TMessageBundle* GetMessageBundle() override { return &messageBundle; }
    TPeriodData* GetPeriodData() override { return &periodData; }
    void SelectEffectTab(int index) override;
    QWidget* GetPostMessagePanel() override { return messagePanel.get(); }
    bool IsFloatingFormVisible() override;
    TUMotiveCanvas* SetEditorCanvas(QWidget* control) override;
    int GetPeriodMotiveCount() override;
    int GetFloatingFormWidth() override;
    int GetCursorDelay() override;
    TInstrumentConf* GetInstrumentConf() override { return &instrumentConf; }
    void SetFloatingFormCaption(std::string key) override;
    void EnableMainWindow(bool enabled) override;
    void ScrollMotiveBesideFloatingForm(TMotive* motive, TMotive* other) override;
    TMotivePlayerListener* FindMotivePlayerListener(TMotive* motive) override;
    TMotive* GetNextMotive(TMotive* motive) override;
    TMotive* GetPreviousMotive(TMotive* motive) override;
    void MoveInsertPositionToMotiveStart(TMotive* motive) override;
    void SetInsertPosition(TMotive* motive, int ticks) override;
    TVariantModelAsistent* GetVariantModelAsistent() override { return this; }
    std::unique_ptr<TVariantModel> CreateNoteVariantModel(TMotive* motive) override;
    std::unique_ptr<TVariantModel> CreateChordVariantModel(TMotive* motive) override;
    void SetEditorForm(QWidget* form) override { editorForm = form; }
    bool EnableEditorForm(bool enabled) override;
    bool IsManualVisible() override;
    void CloseManual() override;
    bool IsAdvancedMode() override { return config.IsAdvancedMode(); }

    // TPeriodPanelScrollerListener
    void NotifyScrolled() override {}

    // TPeriodDataListener
    void PeriodChanged() override;
    void TempoChanged(int tempo) override;
    void TitleChanged(std::string title) override;
    void ContentChanged() override;

    // TTempPanelListener: the user chose a tempo in the tempo panel; playback
    // stops and the period takes the tempo.
    void TempoSelected(int tempo) override;

    // TBaseActionInterface
    void NewPiece() override;
    void Save() override;
    void SaveAs() override;
    void Open() override;
    void ExportMidiFile() override;
    void PlayAll() override;
    void StopPlaying() override;
    void SelectMidiDevice() override;
    void StartSelectNotesDemo() override;
    void StartSelectChordDemo() override;
    void StartSimpleEffectDemo() override;
    void StartRelEffectDemo() override;
    void RunUniversalTest() override;
    void RunScrollTest() override;
    void RunNewDialogTest() override;
    void RunSaveOpenTest() override;
    void RunEffectTest() override;
    void ShowAbout() override;
    void ShowMainWindow() override;
    void OpenWebSite() override;
    void ShowManualTopic(std::string key) override;
    void ReshowManual() override;

    // TForHelpService
    std::vector<TUMotiveSet*> GetPeriodCells() override;
    bool SaveDocumentTo(std::string path) override;
    bool OpenDocumentFrom(std::string path) override;
    QWidget* GetMainForm() override { return this; }
    TXmlDocument* GetXmlDocument() override { return &XMLDocument1; }
    TVariantView* GetVariantView() override;
    void EnableWindows(bool enabled) override;
    void StartPlaybackWait() override { help.StartPlaybackWait(); }
    bool IsPlaybackFinished() override { return help.IsPlaybackFinished(); }
    void SetVariantViewDemoFlag(bool demo) override;
    QWidget* GetEffectTab(int index) override;
    QWidget* GetSequenceUpPlayButton() override;
    TUMotiveCanvas* GetSequenceUpResultCanvas() override;
    TUMotiveCanvas* GetRelSequenceUpResultCanvas() override;
    TDragged* GetSequenceUpResultHandle() override;
    TDragged* GetRelSequenceUpResultHandle() override;
    QWidget* GetPhrasePlayPanel(int index) override;
    void PlaceAtMainWindowTopLeft(QWidget* control) override;
    void PlaceAtMainWindowTopRight(QWidget* control) override;
    void ScrollToMotive(int index) override;
    void SelectEffectTabWithMotive(int index, TMotive* motive) override;
    void PlayPeriod() override;
    void PlayCell(int index) override;
    void PlaySentence(int index) override;
    void PlayPhrase(int index) override;
    void ResetVariantView() override;

    // TMotivePlayerStopListener; any thread.
    void PlayingStopped() override { help.PlaybackStopped(); }
    // TButtonListener
    void HandleButtonPress(QWidget* sender) override;
    // TPlayEnabler; any thread.
    void SetPlayEnabled(bool enabled) override;

    // TVariantModelAsistent (the operations not already served above)
    void StoreEditedMotive(TMotive* motive) override;
    void TakeRhythmSchemeFromMotive(TMotive* motive, int time, int start) override;
    void SeekRhythmPosition(int time, int start) override;

    // The message panel's handlers (user-interface thread).
    void DispatchNoteHighlight(int x, int y, int shift) override;
    void DispatchPlayState(int x, int shift) override;
    void DispatchVariantViewTick() override;

    // Makes the open document a new, empty period of that structure: one
    // sentence per entry of phrasesPerSentence, phrase i of the period with
    // motivesPerPhrase[i] motives and letter phraseLetters[i], as
    // TRawPeriodData::Build reads them, under the header.
    void BuildPeriod(const std::vector<int>& phrasesPerSentence, const std::vector<int>& motivesPerPhrase,
                     const std::vector<std::int8_t>& phraseLetters, const TDocumentHeader& header);
    void BuildDefaultPeriod();
    // The commands' file dialogs: the document folder, filter and suffix.
    void ConfigureFileDialog(QFileDialog* dialog);
    // True when nothing is at the path or the user agreed to replace it.
    bool ConfirmOverwrite(std::string path);
    // Writes the document to the path; on failure the message, the title
    // unchanged and any previous file as it was.
    bool SaveDocument(std::string path);
    // Reads the document at the path; on failure the message and the default
    // period.
    bool OpenDocument(std::string path);
    // True when the open document may be replaced: it has no unsaved
    // changes, or the user had them saved or chose to discard them.
    bool SaveOrDiscardChanges();

    // The instrument-set commands and the events of the top row.
    void NewInstrExecute(QWidget* sender = nullptr);
    void ModifyInstrExecute(QWidget* sender = nullptr);
    void DeleteInstrExecute(QWidget* sender = nullptr);
    void instrListChange();
    void cursorDelayTrackBarChange();

    // The manual window and the demonstrations; null: the help commands do
    // nothing. Not owned.
    void SetHelpParts(THelpParts* helpParts) { help.SetHelpParts(helpParts); }
    // The self-tests of the Test menu; null: its items do nothing. Not owned.
    void SetSelfTestParts(TSelfTestParts* selfTests) { help.SetSelfTestParts(selfTests); }
    // The parts of the main screen given at construction.
    TMainWindowParts& GetParts() const { return parts; }
    // The runner of the commands' dialogs; null restores the window's own.
    // Not owned.
    void SetCommandDialogs(TCommandDialogs* runner);
    TDemonstrationPart* GetCurrentDemo() const { return help.GetCurrentDemo(); }
    // Where the window finds its motive canvases.
    const TCanvasRegistry& GetCanvases() const { return canvases; }

    void RefreshInstrumentSets();
    void ApplyInstruments();
    bool IsPlayEnabled() const { return playEnabled; }
    // True from construction until the configured device has opened or its
    // failure has been dealt with, and again while a chosen device opens.
    bool IsOpeningMidiDevice() const { return midiSetup.IsOpeningDevice(); }
    // After the window has closed: waits until no MIDI device is opening any
    // more, but not past the deadline. False when one still is: the window's
    // destructor would wait for it, for ever when the sound system does not
    // answer.
    bool WaitForDeviceOpening(std::chrono::steady_clock::time_point deadline)
    {
        return midiSetup.WaitForDeviceOpening(deadline);
    }

    // The settings, the controls of the main screen and the parts made by
    // the window, as the button listeners, the self-tests and the tests
    // reach them.
    TConfig& GetConfig() { return config; }
    const TMainScreen& GetScreen() const { return screen; }
    TFloatingFormPart* GetFloatingForm() const { return floatingForm.get(); }
    TPeriodStripPart* GetPeriodStrip() const { return periodPanel.get(); }

protected:
    // Closing asks about unsaved changes first.
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildForm();
    void BuildMenu();
    void BuildTestMenu();
    void CreateToolButtons();
    void CreateInstrumentSetButtons();
    void CreateTempoPanel();
    void BuildBottomToolPanel();
    void CreateNavigationTree();
    void BuildChooserTabBar();
    // A panel of the form's face colour.
    QWidget* CreateFacePanel(int left, int top, int width, int height);
    // An opaque, not sticky button with its help button beside it.
    TRealButton* PlaceHowToButton(QWidget* parent, int left, int top, const std::string& hintKey,
                                  TButtonListener* listener);
    TRealButton* PlaceHelpButton(QWidget* parent, int left, int top, TButtonListener* listener);
    // Every rebuild returns the mode rows to their first modes.
    void RestoreEditingModes();
    void CreateFlatButton(TFlatButton* button, int left, int width, const std::string& hintKey, int top);
    // Playback stops and any running demonstration ends first.
    void StartDemonstration(TDemonstrationKind kind);
    // The motives of the period in period order, as its cells show them.
    std::vector<const TMotive*> CollectPeriodMotives() const;
    void ShowCursorDelay();
    void CreatePostMessagePanel();
    void CreateEffectPanels();
    void RebuildPeriodPanel();
    void RemovePeriodPanel();
    void ConnectListeners();
    void ApplyFormLook();
    void ChooseChordsForFirstMotive();
    void ShowCaption();
    // The document as it stands counts as saved.
    void MarkDocumentUnmodified();
    // Save: to the document's file, or to a chosen one when it has none;
    // true when it was written.
    bool SaveToTitleOrChosenFile();
    // Save As; true when the document was written.
    bool SaveToChosenFile();
    bool SaveAndMarkUnmodified(const std::string& path);
    // Runs a command, showing any exception it throws.
    template <typename TFunction>
    void RunCommand(TFunction command);

    // Owned members, constructed in this order and destroyed in reverse.
    TPeriodData periodData;
    TScheme scheme;
    TPlayer player;
    TMotivePlayer motivePlayer;
    TEngMessageBundle messageBundle;
    // The motive canvases: the strip's cells, the result holders and the
    // editor canvas.
    TCanvasRegistry canvases;
    // The demonstrations, the manual and the self-tests.
    THelpService help;
    THowToSimpleWayButtonListener howToSimpleWayListener{this};
    THowToRelWayButtonListener howToRelWayListener{this};
    THowToPitchButtonListener howToPitchListener{this};
    THowToChordButtonListener howToChordListener{this};
    TSwitchModeButtonListener switchModeListener{this};
    TDorudHelpButtonListener simpleWaysHelpListener{this, "simple_ways"};
    TDorudHelpButtonListener relWaysHelpListener{this, "rel_ways"};
    TDorudHelpButtonListener motiveEditorHelpListener{this, "motive_editor_modal"};
    TDorudHelpButtonListener chordEditorHelpListener{this, "chord_editor_modal"};
    TFlatGroup flatGroup;
    TConfig config;
    TInstrumentConf instrumentConf;
    TNewInstrSetListener newInstrSetListener{this};
    TModifyInstrSetListener modifyInstrSetListener{this};
    TDeleteInstrSetListener deleteInstrSetListener{this};
    // The MIDI device and the instrument sets.
    TMidiSetup midiSetup{this, this, this, &config, &XMLDocument1};

    // The form's components.
    TXmlDocument XMLDocument1;
    TMainScreen screen;

    // Parts made by the main window; its destructor lets them go in its
    // own order, before any control of the screen.
    std::unique_ptr<TFloatingFormPart> floatingForm;
    std::unique_ptr<TPostMessagePanel> messagePanel;
    std::unique_ptr<TPeriodStripPart> periodPanel;

    // Handed in by others; not owned.
    QWidget* editorForm = nullptr;

    TMainWindowParts& parts;
    TCommandDialogs ownDialogs;
    TCommandDialogs* dialogs = &ownDialogs;
    std::atomic<bool> playEnabled{true};
};

template <typename TFunction>
void TMainWindow::RunCommand(TFunction command)
{
    try {
        command();
    } catch (...) {
        TApplication::ShowCurrentException();
    }
}
