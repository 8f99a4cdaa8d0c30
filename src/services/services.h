#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/gui/shiftstate.h"
#include "services/variantassistant.h"

// The main window's interfaces as the rest of the program sees it: views,
// forms, models and dialogs get plain pointers to these and never hold the
// main window itself. Every operation runs on the user-interface thread
// unless its comment says otherwise.

class QWidget;
class TColorPanelListener;
class TInstrumentConf;
class TMessageBundle;
class TMotive;
class TMotivePlayer;
class TMotivePlayerListener;
class TPeriodData;
class TPlayer;
class TScheme;
class TUMotiveCanvas;
class TVariantModel;
class TVariantView;
class TUMotiveSet;
class TDragged;
class TXmlDocument;

// The main window's shared objects and the look-ups the views need.
class TBaseService
{
public:
    virtual ~TBaseService() = default;

    // The MIDI output port; lives as long as the main window.
    virtual TPlayer* GetPlayer() = 0;
    virtual TMotivePlayer* GetMotivePlayer() = 0;
    virtual TMotiveAndListenerPair GetMotiveContext(TMotive* motive) = 0;
    // Null when the floating window has no variant view.
    virtual TColorPanelListener* GetVariantPopup() = 0;
    // Plays the motive after the one it follows, so the junction sounds as
    // in the period.
    virtual void PlayMotiveInContext(TMotive* motive, TMotivePlayerListener* listener) = 0;
    virtual TScheme* GetScheme() = 0;
    virtual TMessageBundle* GetMessageBundle() = 0;
    virtual TPeriodData* GetPeriodData() = 0;
    virtual void SelectEffectTab(int index) = 0;
    // The hidden panel that receives messages posted from other threads;
    // may be called on the timer threads.
    virtual QWidget* GetPostMessagePanel() = 0;
    virtual bool IsFloatingFormVisible() = 0;
    // Null forgets the designated editor canvas and gives null; a motive
    // canvas becomes it and is returned; any other control gives null and
    // keeps the designated canvas.
    virtual TUMotiveCanvas* SetEditorCanvas(QWidget* control) = 0;
    virtual int GetPeriodMotiveCount() = 0;
    virtual int GetFloatingFormWidth() = 0;
    virtual int GetCursorDelay() = 0;
    // The current set itself, not a copy.
    virtual TInstrumentConf* GetInstrumentConf() = 0;
    virtual void SetFloatingFormCaption(std::string key) = 0;
    virtual void EnableMainWindow(bool enabled) = 0;
    virtual void ScrollMotiveBesideFloatingForm(TMotive* motive, TMotive* other) = 0;
    // The canvas that shows the motive; null when none does.
    virtual TMotivePlayerListener* FindMotivePlayerListener(TMotive* motive) = 0;
    virtual TMotive* GetNextMotive(TMotive* motive) = 0;
    virtual TMotive* GetPreviousMotive(TMotive* motive) = 0;
    virtual void MoveInsertPositionToMotiveStart(TMotive* motive) = 0;
    virtual void SetInsertPosition(TMotive* motive, int ticks) = 0;
    virtual TVariantModelAsistent* GetVariantModelAsistent() = 0;
    // Null when no canvas edits the motive.
    virtual std::unique_ptr<TVariantModel> CreateNoteVariantModel(TMotive* motive) = 0;
    virtual std::unique_ptr<TVariantModel> CreateChordVariantModel(TMotive* motive) = 0;
    // Remembers the open modal editor form; null forgets it.
    virtual void SetEditorForm(QWidget* form) = 0;
    // False when no editor form is registered.
    virtual bool EnableEditorForm(bool enabled) = 0;
    virtual bool IsManualVisible() = 0;
    // Closes the manual window when it exists and is visible.
    virtual void CloseManual() = 0;
    virtual bool IsAdvancedMode() = 0;
};

// The main window's commands.
class TBaseActionInterface
{
public:
    virtual ~TBaseActionInterface() = default;

    virtual void NewPiece() = 0;
    virtual void Save() = 0;
    virtual void SaveAs() = 0;
    virtual void Open() = 0;
    virtual void ExportMidiFile() = 0;
    virtual void PlayAll() = 0;
    virtual void StopPlaying() = 0;
    virtual void SelectMidiDevice() = 0;
    virtual void StartSelectNotesDemo() = 0;
    virtual void StartSelectChordDemo() = 0;
    virtual void StartSimpleEffectDemo() = 0;
    virtual void StartRelEffectDemo() = 0;
    virtual void RunUniversalTest() = 0;
    virtual void RunScrollTest() = 0;
    virtual void RunNewDialogTest() = 0;
    virtual void RunSaveOpenTest() = 0;
    virtual void RunEffectTest() = 0;
    virtual void ShowAbout() = 0;
    virtual void ShowMainWindow() = 0;
    virtual void OpenWebSite() = 0;
    // Shows the manual page that the bundle names under the key.
    virtual void ShowManualTopic(std::string key) = 0;
    // Makes an existing manual window visible again.
    virtual void ReshowManual() = 0;
};

// The variant chooser as the motive canvases see it. Coordinates are screen
// pixels.
class TColorPanelListener
{
public:
    virtual ~TColorPanelListener() = default;

    // The mouse button was released; true when the chooser closed (the caller
    // then plays the motive in its context), false when it stays open.
    virtual bool HideVariants() = 0;
    // The mouse button was pressed: the chooser takes ownership of the model
    // and opens beside the point.
    virtual void ShowVariants(TScheme* scheme, std::unique_ptr<TVariantModel> model, int x, int y) = 0;
    // A mouse move while the canvas holds the button.
    virtual void ForwardMouseMove(TShiftState shift, int x, int y) = 0;
    // The model being shown, or null.
    virtual TVariantModel* GetVariantModel() = 0;
};

// Told by an owner-drawn button when it is pressed.
class TButtonListener
{
public:
    virtual ~TButtonListener() = default;
    virtual void HandleButtonPress(QWidget* sender) = 0;
};

// The operations that the demonstrations and the variant-view self-test
// drive. Run on the user-interface thread (StartPlaybackWait excepted).
class TForHelpService
{
public:
    virtual ~TForHelpService() = default;

    // A copy of the strip's cells in period order.
    virtual std::vector<TUMotiveSet*> GetPeriodCells() = 0;
    // True when the document was written.
    virtual bool SaveDocumentTo(std::string path) = 0;
    // True when the document was read; false after the failure message and
    // the default period.
    virtual bool OpenDocumentFrom(std::string path) = 0;
    virtual QWidget* GetMainForm() = 0;
    virtual TXmlDocument* GetXmlDocument() = 0;
    virtual TVariantView* GetVariantView() = 0;
    // The main window, then the floating window; enabling gives the main
    // window the focus.
    virtual void EnableWindows(bool enabled) = 0;
    virtual void EnableMainWindow(bool enabled) = 0;
    // Called on the demonstration thread.
    virtual void StartPlaybackWait() = 0;
    virtual bool IsPlaybackFinished() = 0;
    virtual void SetVariantViewDemoFlag(bool demo) = 0;
    // Null for an index outside the tabs.
    virtual QWidget* GetEffectTab(int index) = 0;
    virtual QWidget* GetSequenceUpPlayButton() = 0;
    virtual TUMotiveCanvas* GetSequenceUpResultCanvas() = 0;
    virtual TUMotiveCanvas* GetRelSequenceUpResultCanvas() = 0;
    virtual TDragged* GetSequenceUpResultHandle() = 0;
    virtual TDragged* GetRelSequenceUpResultHandle() = 0;
    // Phrases counted across all sentences.
    virtual QWidget* GetPhrasePlayPanel(int index) = 0;
    // A window (shown or not) goes into the main window's top left or top
    // right corner by its frame: the outer edges of both frames level on that
    // side, its frame's top just below the main window's title bar, so that
    // neither title bar nor close button lies over the other's; kept on the
    // available area of the main window's screen (TFramePlacement).
    virtual void PlaceAtMainWindowTopLeft(QWidget* control) = 0;
    virtual void PlaceAtMainWindowTopRight(QWidget* control) = 0;
    virtual void ScrollToMotive(int index) = 0;
    virtual void SelectEffectTabWithMotive(int index, TMotive* motive) = 0;
    virtual void PlayPeriod() = 0;
    virtual void PlayCell(int index) = 0;
    virtual void PlaySentence(int index) = 0;
    virtual void PlayPhrase(int index) = 0;
    virtual void ResetVariantView() = 0;
};

// Told when the period strip scrolled.
class TPeriodPanelScrollerListener
{
public:
    virtual ~TPeriodPanelScrollerListener() = default;
    virtual void NotifyScrolled() = 0;
};

// The play light of a result holder or a period cell, switched by the play
// state messages of the message panel.
class TPlaybackLight
{
public:
    virtual ~TPlaybackLight() = default;
    virtual void ShowPlaybackStarted() = 0;
    virtual void ShowPlaybackStopped() = 0;
};
