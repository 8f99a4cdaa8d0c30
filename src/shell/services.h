#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#if defined(__SANITIZE_THREAD__)
extern "C" void AnnotateIgnoreWritesBegin(const char* file, int line);
extern "C" void AnnotateIgnoreWritesEnd(const char* file, int line);
#endif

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
class TVariantModelAsistent;
class TVariantView;
class TUMotiveSet;
class TDragged;
class TXmlDocument;

// How a motive relates to the motive before it in the period. Owns nothing;
// passed by value.
struct TMotiveAndListenerPair
{
    // The neighbouring motive that playback and chord choice connect to.
    TMotive* motive = nullptr;
    // The canvas that shows that motive.
    TMotivePlayerListener* listener = nullptr;
    // The motive before the given one, when there is one.
    TMotive* previousMotive = nullptr;
    // 0 first motive of the period with an upbeat, 1 first without one,
    // 2 previous motive of another sentence usable for the upbeat, 3 no
    // usable previous motive, 4 previous motive of the same sentence with
    // complete chords.
    std::uint8_t kind = 0;
};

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

// The main window as the variant models see it.
class TVariantModelAsistent
{
public:
    virtual ~TVariantModelAsistent() = default;

    virtual TMotiveAndListenerPair GetMotiveContext(TMotive* motive) = 0;
    virtual TMotive* GetNextMotive(TMotive* motive) = 0;
    virtual TMotive* GetPreviousMotive(TMotive* motive) = 0;
    virtual void MoveInsertPositionToMotiveStart(TMotive* motive) = 0;
    virtual void SetInsertPosition(TMotive* motive, int ticks) = 0;
    virtual void ScrollMotiveBesideFloatingForm(TMotive* motive, TMotive* other) = 0;
    // These three hand their arguments on to the scheme.
    virtual void StoreEditedMotive(TMotive* motive) = 0;
    virtual void TakeRhythmSchemeFromMotive(TMotive* motive, int time, int start) = 0;
    virtual void SeekRhythmPosition(int time, int start) = 0;
};

// The keys and mouse buttons held during a mouse event, as a set of bits.
using TShiftState = unsigned;
inline constexpr TShiftState ssShift = 1;
inline constexpr TShiftState ssAlt = 2;
inline constexpr TShiftState ssCtrl = 4;
inline constexpr TShiftState ssLeft = 8;
inline constexpr TShiftState ssRight = 16;
inline constexpr TShiftState ssMiddle = 32;

// The shift state of a mouse event's buttons and keys.
inline TShiftState ShiftStateOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    TShiftState shift = 0;
    if (modifiers & Qt::ShiftModifier)
        shift |= ssShift;
    if (modifiers & Qt::AltModifier)
        shift |= ssAlt;
    if (modifiers & Qt::ControlModifier)
        shift |= ssCtrl;
    if (buttons & Qt::LeftButton)
        shift |= ssLeft;
    if (buttons & Qt::RightButton)
        shift |= ssRight;
    if (buttons & Qt::MiddleButton)
        shift |= ssMiddle;
    return shift;
}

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

// The three messages that threads other than the user-interface thread post
// to the main window's message panel (GetPostMessagePanel).
inline constexpr int PANEL_MESSAGE_TICK = 0x0200;        // one tick of the chooser
inline constexpr int PANEL_MESSAGE_NOTE = 0x0207;        // note highlight on or off
inline constexpr int PANEL_MESSAGE_PLAY_STATE = 0x0208;  // play light on or off
// wParam of the messages: started (the left-button bit) or stopped (the
// right-button bit).
inline constexpr int PANEL_STARTED = 1;
inline constexpr int PANEL_STOPPED = 2;

// lParam of a note message: the three values as signed 16-bit quantities,
// widened with their sign and or-ed without masking: bits 0 to 7 the note
// index, 8 to 15 the canvas number, 16 to 31 the motive id.
inline std::int32_t PackNoteMessage(int noteIndex, int canvasNumber, int motiveId)
{
    const std::int32_t a = static_cast<std::int16_t>(noteIndex);
    const std::int32_t b = static_cast<std::int16_t>(canvasNumber);
    const std::int32_t c = static_cast<std::int16_t>(motiveId);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b) << 8
                                     | static_cast<std::uint32_t>(c) << 16);
}

// One posted panel message on its way to the user-interface thread.
class TPanelMessageEvent : public QEvent
{
public:
    TPanelMessageEvent(int message, int wParam, std::int32_t lParam)
        : QEvent(EventType()), message(message), wParam(wParam), lParam(lParam)
    {
    }
    static QEvent::Type EventType()
    {
        static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }

    const int message;
    const int wParam;
    const std::int32_t lParam;
};

// Queues the message for the panel and returns at once; callable from any
// thread. Messages of one thread arrive in posting order; those still queued
// when the panel goes are dropped. A null panel takes nothing.
inline void PostPanelMessage(QWidget* panel, int message, int wParam, std::int32_t lParam)
{
    if (panel == nullptr)
        return;
#if defined(__SANITIZE_THREAD__)
    // ThreadSanitizer does not see into Qt's event queue, which hands the
    // event over to the user-interface thread under its own lock: the
    // writes that make the event are left out of the record.
    AnnotateIgnoreWritesBegin(__FILE__, __LINE__);
#endif
    auto* event = new TPanelMessageEvent(message, wParam, lParam);
#if defined(__SANITIZE_THREAD__)
    AnnotateIgnoreWritesEnd(__FILE__, __LINE__);
#endif
    QCoreApplication::postEvent(panel, event);
}
