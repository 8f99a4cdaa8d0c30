#pragma once

#include <QPointer>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "help/democontrols.h"
#include "platform/gui/canvas.h"

class QObject;
class QWidget;
class TBaseService;
class TForHelpService;
class THelpForm;
class TMessageBundle;

// Names of the demonstration files in the help folder.
inline constexpr char HELP_SCRIPT_EXTENSION[] = ".xml";
inline constexpr char HELP_TEMP_DOCUMENT[] = "temp.ptt";
// Pointer steps per axis at most, and the length of one step and of one hold
// unit in milliseconds.
inline constexpr int HELP_MAX_STEPS = 30;
inline constexpr int HELP_STEP_MS = 15;
// The longest wait for a playback to end.
inline constexpr int HELP_PLAYBACK_TIMEOUT_MS = 60000;
// The longest wait for the chooser a press opened to come on the screen.
inline constexpr int HELP_CHOOSER_TIMEOUT_MS = 10000;

// Tests run demonstrations faster: every pause is divided by the factor
// (1, the default, is real time).
void SetHelpSpeedUpForTests(int factor);

// A demonstration: a worker thread that parks the user's document, opens a
// prepared start document, moves the real pointer to the program's controls,
// operates them with fake mouse input, replays recorded pointer paths through
// the variant chooser, waits while results play, shows explanation pages in
// the overlay and finally puts the user's document back. A subclass writes
// its Execute as a fixed list of the steps below.
//
// Steps named "synchronised" run on the user-interface thread and are called
// from the body through Synchronize; they exchange data only through the
// fields. The others run on the demonstration thread.
class TDynamicHelpThread
{
public:
    // Neither service nor the controls are owned. The thread starts with
    // Start.
    TDynamicHelpThread(TBaseService* baseService, TForHelpService* helpService, TDemoControls* controls);
    // Stops a running demonstration first.
    virtual ~TDynamicHelpThread();
    TDynamicHelpThread(const TDynamicHelpThread&) = delete;
    TDynamicHelpThread& operator=(const TDynamicHelpThread&) = delete;

    // Runs the body on a thread of its own; a second call does nothing.
    void Start();
    // Ends a running demonstration (user-interface thread): its sleeps and
    // waits end at once, its thread is joined, and whatever of the finish
    // step had not run yet runs here, so the document, the windows and the
    // cursor are the user's again. Called before any control the
    // demonstration uses is destroyed; a subclass's destructor calls it
    // first. Once the body has finished, this only joins its thread.
    void Stop();
    // True once the body has returned.
    bool HasEnded() const { return ended; }
    // The pauses the body has taken so far (TThread::GetSleepCount).
    int GetSleepCount() const;

protected:
    // The body; does nothing here.
    virtual void Execute();

    // Demonstration-thread steps.
    void StartDemo();
    void FinishDemo();
    void AbortDemo();
    // True when the demonstration was cancelled and has been finished; the
    // body then returns at once.
    bool CheckCanceled();
    // Moves the pointer to the screen point in at most 30 steps per axis,
    // 15 ms apart, ending exactly there.
    void MoveCursorTo(int x, int y);
    void AimAtControlOffset(QWidget* control, int dx, int dy);
    void AimAtControlLeftMiddle(QWidget* control, int dx);
    void AimAtControlCentre(QWidget* control);
    // Keeps the pointer at the cursor point for n steps of 15 ms.
    void HoldCursor(int n);
    // Presses the target canvas at the cursor point, waits until the chooser
    // the press opened is on the screen, replays the script's positions 15 ms
    // apart and releases. Each position is placed on the screen when its
    // step runs, from where the chooser's window is then: a window manager
    // may still move it after it opened. The playback the release starts is
    // armed for WaitForPlaybackEnd. Afterwards the cursor point is where the
    // pointer is. False, after the press and the release, when the script
    // cannot be loaded.
    bool PlayDragScript(std::string scriptName, bool withCtrl);
    // Waits until the playback armed with ArmPlaybackWait has ended, the
    // demonstration is cancelled, or HELP_PLAYBACK_TIMEOUT_MS has passed;
    // returns at once when nothing is armed. The wait is armed before the
    // event that starts playback, so a short playback is never missed.
    void WaitForPlaybackEnd();
    void ArmPlaybackWait();
    // Waits until the chooser's window is exposed, the demonstration is
    // cancelled, or HELP_CHOOSER_TIMEOUT_MS has passed.
    void WaitForChooserExposed();
    std::string GetHelpFolder() const;

    // Runs one user-interface step through the synchronise call.
    void Synchronize(void (TDynamicHelpThread::*step)());
    void Sleep(int milliseconds);

    // User-interface-thread steps.
    void PrepareScene();
    void RestoreDocument();
    void OpenOverlay();
    void CloseOverlay();
    void PlaceOverlayAtLeft();
    void PlaceOverlayAtRight();
    void ShowOverlayPage();
    void ReadCanceledFlag();
    void ShowScriptError();
    void DisableHostWindows();
    void EnableHostWindows();
    void DisableMainWindow();
    void EnableMainWindow();
    void MarkVariantViewDemo();
    void UnmarkVariantViewDemo();
    void ShowDragCursor();
    void ShowDefaultCursor();
    void ReadControlOrigin();
    void ReadControlCentre();
    void ReadPlaybackFinished();
    void LoadDragScript();
    void ReadChooserExposed();
    void StepAlongScript();
    void SetCellInsertPosition();
    void DropOnTab();
    void DropOnCanvas();
    void CloseChooser();

    // Fetch steps (user-interface thread).
    void FetchCellCanvas();
    void FetchCellHandle();
    void FetchCellPlayPanel();
    void FetchCellSelectionPanel();
    void FetchPhrasePlayPanel();
    void FetchEffectTab();
    void FetchSequenceUpPlayButton();
    void FetchSequenceUpResultCanvas();
    void FetchSequenceUpResultHandle();
    void FetchRelSequenceUpResultCanvas();
    void FetchRelSequenceUpResultHandle();

    // Fake mouse input (user-interface thread): the target's own mouse
    // handlers get the left button; nothing when the target is null. The
    // target canvas is pressed and moved at the cursor point, with Ctrl on
    // the moves while ctrlDrag is set, and released at (0, 0); the play
    // panel, the selection panel and the flat button get (0, 0); the
    // chooser's variant view gets the cursor point.
    enum class TMouseTarget { TargetCanvas, PlayPanel, SelectionPanel, FlatButton, VariantView };
    enum class TMouseAction { Down, Move, Up };
    void SendMouse(TMouseTarget target, TMouseAction action);
    // The same from the demonstration thread, through the synchronise call.
    void SynchronizeMouse(TMouseTarget target, TMouseAction action);

    // The overlay of the running demonstration; owned.
    std::unique_ptr<THelpForm> overlay;
    TBaseService* baseService;
    TForHelpService* helpService;
    TMessageBundle* bundle;
    // The title of the user's document while it is parked.
    std::string savedTitle;
    // The controls being operated; none owned.
    QPointer<QWidget> targetCanvas;
    QPointer<QWidget> aimControl;
    QPointer<QWidget> flatButton;
    QPointer<QWidget> dragSource;
    QPointer<QWidget> dropTarget;
    QPointer<QWidget> playPanel;
    QPointer<QWidget> selectionPanel;
    // The start document's base name, an overlay page, or a script's path.
    std::string name;
    // Filled by LoadDragScript: the script's points, relative to the
    // chooser's view; scriptStep is the one StepAlongScript goes to.
    std::vector<TPoint> scriptPoints;
    std::size_t scriptStep = 0;
    bool ok = false;
    bool canceled = false;
    std::int32_t cursorX = 0;
    std::int32_t cursorY = 0;
    std::int32_t insertPosition = 0;
    bool ctrlDrag = false;
    std::int32_t cellIndex = 0;

private:
    class TWorker;

    void Run();
    bool Terminated() const;
    // The finish steps run on the user-interface thread after the thread has
    // ended; each goes on when another fails.
    void FinishHere();
    // Clears every control field, from the target canvas to the selection
    // panel.
    void ForgetControls();
    void DeliverMouse(QWidget* control, int type, int x, int y, bool withCtrl);
    // Calls the target's drop handler with the drag source at (1, 1); ok
    // tells whether there were a handler and a source.
    void DropOn(QWidget* target);
    // Stores one control of cell cellIndex; ok tells whether there was one.
    void FetchCellPart(QWidget* TDemoCell::*part, QPointer<QWidget>& into);
    // The pointer belongs to the user-interface thread: the body reads and
    // moves it through the synchronise call. Once the thread is asked to
    // stop, a read answers the origin and a move does nothing.
    TPoint ReadPointer();
    void SetPointer(int x, int y);

    TDemoControls* controls;
    // Swallows the user's input to the main window while the demonstration
    // runs; owned.
    std::unique_ptr<QObject> inputGuard;
    // The user's document was saved into the help folder, so the finish
    // step may open it again.
    bool parked = false;
    bool started = false;
    bool finished = false;
    bool dragCursorShown = false;
    bool playbackWaitArmed = false;
    std::atomic<bool> ended{false};
    std::unique_ptr<TWorker> worker;
};
