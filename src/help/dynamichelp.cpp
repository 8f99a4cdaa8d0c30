/*
 * Runs a demonstration on a worker thread, while the work on controls, pointer and overlay is
 * handed to the user-interface thread through the worker's Synchronize. Member steps take no
 * arguments: the body sets fields such as name, cellIndex or aimControl beforehand, and the steps
 * answer in ok, canceled, cursorX and cursorY. StartDemo sets up the overlay and locks the
 * windows; FinishDemo undoes this and reopens the parked document. If the thread is asked to stop
 * before that, its steps no longer run, and Stop does the same work through FinishHere after
 * joining the thread.
 */
#include "help/dynamichelp.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <utility>

#include "help/dragscript.h"
#include "help/helpform.h"
#include "model/commonconsts.h"
#include "model/composition.h"
#include "model/messagebundle.h"
#include "platform/gui/drag.h"
#include "platform/gui/pointer.h"
#include "platform/gui/uithread.h"
#include "platform/messagebox.h"
#include "platform/programdir.h"
#include "platform/xmldocument.h"
#include "services/services.h"

namespace {

// Calls a control's own mouse handlers, as the window system would deliver
// the event, but also while the control's window is disabled.
class TMouseHandlerAccess : public QWidget
{
public:
    // The handlers are protected in QWidget. Named through this derived class they are still
    // pointers to members of QWidget, so they can be called on any control, and the virtual call
    // reaches the control's own override. No event passes through the application, so TInputGuard
    // does not see it.
    static void Deliver(QWidget* control, QMouseEvent* event)
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            (control->*(&TMouseHandlerAccess::mousePressEvent))(event);
            break;
        case QEvent::MouseMove:
            (control->*(&TMouseHandlerAccess::mouseMoveEvent))(event);
            break;
        case QEvent::MouseButtonRelease:
            (control->*(&TMouseHandlerAccess::mouseReleaseEvent))(event);
            break;
        default:
            break;
        }
    }
};

// Eats the mouse, wheel and key events that the user aims at one window and
// its controls. Filters installed later see the events first, so the
// overlay's key hook still hears every key.
class TInputGuard : public QObject
{
public:
    // Installed on the application object, the filter sees the events of all windows, so
    // eventFilter has to pick out those of the one window.
    explicit TInputGuard(QWidget* window) : window(window) { qApp->installEventFilter(this); }
    ~TInputGuard() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        // Spontaneous events come from the window system, that is, from the user. Events the
        // program creates itself pass through.
        if (!event->spontaneous() || window == nullptr)
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ContextMenu:
            break;
        default:
            return false;
        }
        // Input reaches the native window first and is then passed on to a control, so both
        // receivers are tested. A control in another top-level window has a different window() and
        // keeps its input.
        if (receiver == window->windowHandle())
            return true;
        const auto* control = qobject_cast<QWidget*>(receiver);
        return control != nullptr && control->window() == window;
    }

private:
    // Becomes null when the window is destroyed while the guard still exists; the filter then lets
    // everything through.
    QPointer<QWidget> window;
};

// Atomic because the demonstration thread reads it in Sleep while another thread may set it.
std::atomic<int> speedUp{1};

bool FitsInt(long long value)
{
    return value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max();
}

// A point of a drag script, given in the chooser view's pixels, on the screen
// and in the pixels of the pressed control, from where both are now; nothing
// when either lies outside the 32-bit range.
std::optional<std::pair<TPoint, TPoint>> PlaceScriptPoint(const QWidget* view, const QWidget* pressed, TPoint point)
{
    const QPoint viewOrigin = view->mapToGlobal(QPoint(0, 0));
    const QPoint pressedOrigin = pressed->mapToGlobal(QPoint(0, 0));
    // For example, with the view at (500, 300), the pressed control at (100, 200) and the point
    // (20, 10), the screen point is (520, 310) and the control's own point is (420, 110). The sums
    // are made in 64 bits, so they cannot overflow before FitsInt has checked them.
    const long long sx = static_cast<long long>(viewOrigin.x()) + point.x;
    const long long sy = static_cast<long long>(viewOrigin.y()) + point.y;
    const long long cx = sx - pressedOrigin.x();
    const long long cy = sy - pressedOrigin.y();
    if (!FitsInt(sx) || !FitsInt(sy) || !FitsInt(cx) || !FitsInt(cy))
        return std::nullopt;
    return std::pair<TPoint, TPoint>{{static_cast<int>(sx), static_cast<int>(sy)},
                                     {static_cast<int>(cx), static_cast<int>(cy)}};
}

} // namespace

// The thread that runs the demonstration's body.
class TDynamicHelpThread::TWorker : public TThread
{
public:
    explicit TWorker(TDynamicHelpThread* owner) : owner(owner) {}
    // Ends the thread here and not in the base class, because Execute belongs to this class and
    // must not be running once this part of the object is gone.
    ~TWorker() override { EndThread(); }

    using TThread::Sleep;
    using TThread::Synchronize;

protected:
    void Execute() override { owner->Run(); }

private:
    TDynamicHelpThread* owner;
};

// The worker receives this object but does not run until Start, so the subclass is fully built
// before its Execute is called. The base service must not be null, as the bundle is read from it
// here.
TDynamicHelpThread::TDynamicHelpThread(TBaseService* baseService, TForHelpService* helpService, TDemoControls* controls)
    : baseService(baseService),
      helpService(helpService),
      bundle(baseService->GetMessageBundle()),
      controls(controls),
      worker(std::make_unique<TWorker>(this))
{}

// By now the subclass part is already destroyed, and its Execute with it, which is why a
// subclass's destructor has to call Stop itself. This call then finds the thread joined and the
// finish done.
TDynamicHelpThread::~TDynamicHelpThread()
{
    Stop();
    worker.reset();
    CloseOverlay();
}

void TDynamicHelpThread::Start()
{
    worker->Start();
}

void TDynamicHelpThread::Stop()
{
    // The join comes first: started and finished are plain fields written by the demonstration
    // thread and may be read here only after it has ended.
    worker->EndThread();
    if (started && !finished)
        FinishHere();
}

void TDynamicHelpThread::Execute() {}

void TDynamicHelpThread::Run()
{
    // An exception ends the demonstration like a failed step; a body that
    // returns without finishing is finished here.
    try {
        Execute();
    } catch (...) {
        // AbortDemo can throw as well, and nothing may escape from the thread's body. If it does
        // throw, finished is still false and the block below tries the finish once more.
        if (!finished) {
            try {
                AbortDemo();
            } catch (...) {
            }
        }
    }
    // After a request to stop, synchronised steps would do nothing, so the finish is left to Stop.
    if (started && !finished && !Terminated()) {
        try {
            FinishDemo();
        } catch (...) {
        }
    }
    // Set last, so whoever sees HasEnded answer true knows that the finish attempts are over too.
    ended = true;
}

int TDynamicHelpThread::GetSleepCount() const
{
    return worker->GetSleepCount();
}

bool TDynamicHelpThread::Terminated() const
{
    return worker->Terminated();
}

void TDynamicHelpThread::Synchronize(void (TDynamicHelpThread::*step)())
{
    // Callers read the fields a step has written as soon as this returns. A step dropped because
    // of a stop request leaves them unchanged, so callers preset ok to false where that matters.
    worker->Synchronize([this, step] { (this->*step)(); });
}

void SetHelpSpeedUpForTests(int factor)
{
    // A factor of 0 or less counts as 1, which keeps the division in Sleep valid.
    speedUp = std::max(factor, 1);
}

void TDynamicHelpThread::Sleep(int milliseconds)
{
    // Whole-number division: a step of 15 ms becomes 3 ms at factor 4 and 0 ms from factor 16 on.
    worker->Sleep(milliseconds / speedUp);
}

std::string TDynamicHelpThread::GetHelpFolder() const
{
    return GetProgramDir() + HELP_FOLDER;
}

// ---- Demonstration-thread steps ----

void TDynamicHelpThread::StartDemo()
{
    // Set before the first step, so that Stop also cleans up when the start is cut off halfway.
    started = true;
    Synchronize(&TDynamicHelpThread::DisableHostWindows);
    Synchronize(&TDynamicHelpThread::OpenOverlay);
    Synchronize(&TDynamicHelpThread::PlaceOverlayAtLeft);
    Synchronize(&TDynamicHelpThread::MarkVariantViewDemo);
}

void TDynamicHelpThread::FinishDemo()
{
    // The document comes back while the input guard still stands, so the user's clicks cannot
    // reach the main window during the exchange. FinishHere repeats these synchronised steps in
    // the same order; a change to one list belongs in the other.
    Synchronize(&TDynamicHelpThread::RestoreDocument);
    Synchronize(&TDynamicHelpThread::EnableHostWindows);
    Synchronize(&TDynamicHelpThread::CloseOverlay);
    Synchronize(&TDynamicHelpThread::UnmarkVariantViewDemo);
    ForgetControls();
    Synchronize(&TDynamicHelpThread::ShowDefaultCursor);
    // Once the thread is asked to stop, the synchronised steps above did
    // nothing; Stop then finishes on the user-interface thread.
    finished = !Terminated();
}

void TDynamicHelpThread::AbortDemo()
{
    Synchronize(&TDynamicHelpThread::ShowScriptError);
    FinishDemo();
}

bool TDynamicHelpThread::CheckCanceled()
{
    Synchronize(&TDynamicHelpThread::ReadCanceledFlag);
    // When the thread is asked to stop, the flag was not read and canceled may be out of date,
    // hence the second test.
    if (!canceled && !Terminated())
        return false;
    FinishDemo();
    return true;
}

TPoint TDynamicHelpThread::ReadPointer()
{
    TPoint at{0, 0};
    worker->Synchronize([&at] { at = GetPointerService().GetCursorPos(); });
    return at;
}

void TDynamicHelpThread::SetPointer(int x, int y)
{
    worker->Synchronize([x, y] { GetPointerService().SetCursorPos(x, y); });
}

void TDynamicHelpThread::MoveCursorTo(int x, int y)
{
    const TPoint start = ReadPointer();
    // The difference of two 32-bit numbers may need 33 bits, so it is taken in 64.
    const long long dx = static_cast<long long>(x) - start.x;
    const long long dy = static_cast<long long>(y) - start.y;
    // Each axis has its own number of steps. From (0, 0) to (100, 10), x takes 30 steps of 3.33
    // and y takes 10 steps of 1, so y arrives first and the rest of the path is level.
    long long nx = std::min<long long>(std::llabs(dx), HELP_MAX_STEPS);
    long long ny = std::min<long long>(std::llabs(dy), HELP_MAX_STEPS);
    const double sx = nx > 0 ? static_cast<double>(dx) / static_cast<double>(nx) : 0.0;
    const double sy = ny > 0 ? static_cast<double>(dy) / static_cast<double>(ny) : 0.0;
    double fx = start.x;
    double fy = start.y;
    int px = start.x;
    int py = start.y;
    while (nx > 0 || ny > 0) {
        if (nx > 0) {
            fx += sx;
            px = static_cast<int>(std::trunc(fx));
            --nx;
        }
        if (ny > 0) {
            fy += sy;
            py = static_cast<int>(std::trunc(fy));
            --ny;
        }
        SetPointer(px, py);
        Sleep(HELP_STEP_MS);
    }
    // Adding fractions and cutting them off may end a pixel short, for instance at 99 instead of
    // 100; this sets the exact target. It is also the only move when the pointer is already there.
    SetPointer(x, y);
}

// Leaves the cursor point in screen pixels. When the control is null the origin is not read, and
// the offset counts from the previous cursor point.
void TDynamicHelpThread::AimAtControlOffset(QWidget* control, int dx, int dy)
{
    aimControl = control;
    Synchronize(&TDynamicHelpThread::ReadControlOrigin);
    cursorX += dx;
    cursorY += dy;
    MoveCursorTo(cursorX, cursorY);
}

void TDynamicHelpThread::AimAtControlLeftMiddle(QWidget* control, int dx)
{
    aimControl = control;
    Synchronize(&TDynamicHelpThread::ReadControlOrigin);
    // Both read steps overwrite cursorX and cursorY, so the left edge is kept aside before the
    // centre supplies the height. A control at (200, 100), 80 wide and 41 high, with dx 5 gives
    // (205, 120).
    const int left = cursorX;
    Synchronize(&TDynamicHelpThread::ReadControlCentre);
    cursorX = left + dx;
    MoveCursorTo(cursorX, cursorY);
}

void TDynamicHelpThread::AimAtControlCentre(QWidget* control)
{
    aimControl = control;
    Synchronize(&TDynamicHelpThread::ReadControlCentre);
    MoveCursorTo(cursorX, cursorY);
}

void TDynamicHelpThread::HoldCursor(int n)
{
    for (int i = 0; i < n && !Terminated(); ++i) {
        // Set again at each step, so a pointer the user pushes away returns within one step. In
        // real time, 100 steps hold it for 1.5 seconds.
        SetPointer(cursorX, cursorY);
        Sleep(HELP_STEP_MS);
    }
}

bool TDynamicHelpThread::PlayDragScript(std::string scriptName, bool withCtrl)
{
    ctrlDrag = withCtrl;
    // Drops a wait left from an earlier playback; if the script then fails to load,
    // WaitForPlaybackEnd returns at once.
    playbackWaitArmed = false;
    // The press uses cursorX and cursorY as pixels of the canvas itself, whereas the aim steps
    // leave screen pixels there. The caller has to set the canvas point after aiming.
    SynchronizeMouse(TMouseTarget::TargetCanvas, TMouseAction::Down);
    name = GetHelpFolder() + scriptName + HELP_SCRIPT_EXTENSION;
    aimControl = targetCanvas;
    // Cleared beforehand, so a load step dropped by a stop request counts as a failed load.
    ok = false;
    Synchronize(&TDynamicHelpThread::LoadDragScript);
    if (!ok) {
        // The release closes the chooser the press opened; nothing is
        // waited for.
        SynchronizeMouse(TMouseTarget::TargetCanvas, TMouseAction::Up);
        Synchronize(&TDynamicHelpThread::CloseChooser);
        return false;
    }
    // The points are placed relative to the chooser's window, so the replay holds back until that
    // window is on the screen.
    WaitForChooserExposed();
    Sleep(HELP_STEP_MS);
    // The index is a field because StepAlongScript, running on the other thread, takes its point
    // from it.
    for (scriptStep = 0; scriptStep < scriptPoints.size() && !Terminated(); ++scriptStep) {
        Synchronize(&TDynamicHelpThread::StepAlongScript);
        Sleep(HELP_STEP_MS);
    }
    ArmPlaybackWait();
    SynchronizeMouse(TMouseTarget::TargetCanvas, TMouseAction::Up);
    // A hold that follows keeps the pointer where the script left it.
    const TPoint where = ReadPointer();
    // During the replay these held canvas pixels; from here on they are screen pixels again, as
    // HoldCursor expects.
    cursorX = where.x;
    cursorY = where.y;
    return true;
}

void TDynamicHelpThread::WaitForChooserExposed()
{
    // A steady clock does not jump when the system time is changed. The test speed-up shortens the
    // sleeps but not this limit. When the limit passes, the replay goes ahead all the same.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(HELP_CHOOSER_TIMEOUT_MS);
    while (!Terminated()) {
        ok = false;
        Synchronize(&TDynamicHelpThread::ReadChooserExposed);
        if (ok || std::chrono::steady_clock::now() >= deadline)
            return;
        Sleep(HELP_STEP_MS);
    }
}

void TDynamicHelpThread::ArmPlaybackWait()
{
    // Called directly on the demonstration thread, not through Synchronize, unlike the later
    // question whether playback has finished.
    helpService->StartPlaybackWait();
    playbackWaitArmed = true;
}

void TDynamicHelpThread::WaitForPlaybackEnd()
{
    if (!playbackWaitArmed)
        return;
    // One arming serves one wait; a second call without a new arming returns at once.
    playbackWaitArmed = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(HELP_PLAYBACK_TIMEOUT_MS);
    while (std::chrono::steady_clock::now() < deadline && !Terminated()) {
        Sleep(HELP_STEP_MS);
        ok = false;
        Synchronize(&TDynamicHelpThread::ReadPlaybackFinished);
        if (ok)
            return;
        // Only ends the wait. The demonstration is not finished here, so the body still has to
        // call CheckCanceled afterwards.
        Synchronize(&TDynamicHelpThread::ReadCanceledFlag);
        if (canceled)
            return;
    }
}

// ---- User-interface-thread steps ----

void TDynamicHelpThread::PrepareScene()
{
    // The title is remembered apart from the saved file, and RestoreDocument sets it again after
    // reopening that file.
    TPeriodData* period = baseService->GetPeriodData();
    savedTitle = period != nullptr ? period->title : std::string();
    ok = false;
    if (!helpService->SaveDocumentTo(GetHelpFolder() + HELP_TEMP_DOCUMENT))
        return;
    // Set before the start document is opened, so the user's document comes back even when that
    // opening fails.
    parked = true;
    controls->ParkCellHistories();
    ok = helpService->OpenDocumentFrom(GetHelpFolder() + name + "." + DOCUMENT_EXTENSION);
    // The scripts were recorded on a chooser that opened afresh; where the
    // user's last gesture ended must not change where it opens.
    helpService->ResetVariantView();
}

void TDynamicHelpThread::RestoreDocument()
{
    // Without a successful park the help folder holds no copy of this
    // document, and opening whatever is there would replace it.
    ok = false;
    if (!parked)
        return;
    if (!helpService->OpenDocumentFrom(GetHelpFolder() + HELP_TEMP_DOCUMENT))
        return;
    // The period data is fetched after the reopening, so the title goes to the document that is
    // open now.
    if (TPeriodData* period = baseService->GetPeriodData())
        period->SetTitle(savedTitle);
    controls->RestoreCellHistories();
    ok = true;
}

void TDynamicHelpThread::OpenOverlay()
{
    CloseOverlay();
    overlay = std::make_unique<THelpForm>(helpService->GetMainForm(), baseService->GetMessageBundle());
    overlay->show();
}

// Does nothing without an overlay, so OpenOverlay, the finish steps and the destructor can all
// call it in any state.
void TDynamicHelpThread::CloseOverlay()
{
    if (overlay == nullptr)
        return;
    if (overlay->isVisible())
        overlay->hide();
    overlay.reset();
}

void TDynamicHelpThread::PlaceOverlayAtLeft()
{
    if (overlay == nullptr)
        return;
    helpService->PlaceAtMainWindowTopLeft(overlay.get());
    // The chooser the scripts open leaves the explanations readable.
    controls->KeepChooserClearOf(overlay.get());
}

void TDynamicHelpThread::PlaceOverlayAtRight()
{
    if (overlay == nullptr)
        return;
    helpService->PlaceAtMainWindowTopRight(overlay.get());
    // Given again because the overlay has just moved to the other side.
    controls->KeepChooserClearOf(overlay.get());
}

void TDynamicHelpThread::ShowOverlayPage()
{
    if (overlay == nullptr)
        return;
    overlay->ShowPage(name);
    overlay->show();
}

void TDynamicHelpThread::ReadCanceledFlag()
{
    // A missing overlay counts as cancelled, so a check made before StartDemo has opened one ends
    // the demonstration.
    canceled = overlay == nullptr || overlay->canceled;
}

void TDynamicHelpThread::ShowScriptError()
{
    PlatformShowMessage(bundle->GetText("dynamic help error"), bundle->GetText("error"));
}

void TDynamicHelpThread::DisableHostWindows()
{
    helpService->EnableWindows(false);
    // A repeated call keeps the guard that is already installed.
    if (inputGuard == nullptr)
        inputGuard = std::make_unique<TInputGuard>(helpService->GetMainForm());
}

void TDynamicHelpThread::EnableHostWindows()
{
    inputGuard.reset();
    helpService->EnableWindows(true);
}

void TDynamicHelpThread::DisableMainWindow()
{
    helpService->EnableMainWindow(false);
}

// The input guard stays installed, so the main window is enabled for the demonstration while the
// user's mouse and keys are still swallowed.
void TDynamicHelpThread::EnableMainWindow()
{
    helpService->EnableMainWindow(true);
}

void TDynamicHelpThread::MarkVariantViewDemo()
{
    helpService->SetVariantViewDemoFlag(true);
}

void TDynamicHelpThread::UnmarkVariantViewDemo()
{
    helpService->SetVariantViewDemoFlag(false);
}

void TDynamicHelpThread::ShowDragCursor()
{
    // Qt keeps override cursors on a stack, and each one set needs its own restore. The flag keeps
    // this class at one entry at most, however often either step is called.
    if (dragCursorShown)
        return;
    QGuiApplication::setOverrideCursor(QCursor(Qt::DragMoveCursor));
    dragCursorShown = true;
}

void TDynamicHelpThread::ShowDefaultCursor()
{
    if (!dragCursorShown)
        return;
    QGuiApplication::restoreOverrideCursor();
    dragCursorShown = false;
}

void TDynamicHelpThread::ReadControlOrigin()
{
    // The field also turns null when the control is destroyed, and the cursor point then stays as
    // it was.
    if (aimControl == nullptr)
        return;
    const QPoint origin = aimControl->mapToGlobal(QPoint(0, 0));
    cursorX = origin.x();
    cursorY = origin.y();
}

void TDynamicHelpThread::ReadControlCentre()
{
    if (aimControl == nullptr)
        return;
    const QPoint centre = aimControl->mapToGlobal(QPoint(aimControl->width() / 2, aimControl->height() / 2));
    cursorX = centre.x();
    cursorY = centre.y();
}

void TDynamicHelpThread::ReadPlaybackFinished()
{
    ok = helpService->IsPlaybackFinished();
}

void TDynamicHelpThread::LoadDragScript()
{
    scriptPoints.clear();
    ok = false;
    QWidget* view = controls->GetVariantViewControl();
    QWidget* aimed = aimControl;
    // The control to aim at serves as this step's argument and is used up here; a later aim sets
    // it again.
    aimControl = nullptr;
    TXmlDocument* document = helpService->GetXmlDocument();
    if (aimed == nullptr || document == nullptr)
        return;
    std::optional<std::vector<TPoint>> points;
    try {
        document->LoadFromFile(name, MAX_DRAG_SCRIPT_BYTES);
        points = ReadDragScript(document->DocumentElement());
    } catch (const TXmlError&) {
        return;
    }
    // A script without moves needs no chooser view, so a missing view is accepted only then.
    if (!points || (view == nullptr && !points->empty()))
        return;
    // A script whose points lie off the screen's range is refused here; the
    // steps place them again where the windows are then.
    for (const TPoint& point : *points)
        if (!PlaceScriptPoint(view, aimed, point))
            return;
    // Stored only after every point has passed, so a refused script leaves the list empty.
    scriptPoints = std::move(*points);
    ok = true;
}

void TDynamicHelpThread::ReadChooserExposed()
{
    const QWidget* view = controls->GetVariantViewControl();
    // The native window does not exist until the widget's window has been created, so a null
    // handle means not yet exposed.
    const QWindow* window = view != nullptr ? view->window()->windowHandle() : nullptr;
    ok = window != nullptr && window->isExposed();
}

void TDynamicHelpThread::StepAlongScript()
{
    QWidget* view = controls->GetVariantViewControl();
    if (view == nullptr || targetCanvas == nullptr || scriptStep >= scriptPoints.size())
        return;
    // Both origins as they are now: the chooser's window may have moved
    // since the step before.
    const std::optional<std::pair<TPoint, TPoint>> placed =
        PlaceScriptPoint(view, targetCanvas, scriptPoints[scriptStep]);
    // A point that no longer fits is skipped, and the drag goes on with the next one.
    if (!placed)
        return;
    // The real pointer gets the screen point, while the cursor fields get the same point in canvas
    // pixels, because SendMouse passes them on as the control's own coordinates.
    GetPointerService().SetCursorPos(placed->first.x, placed->first.y);
    cursorX = placed->second.x;
    cursorY = placed->second.y;
    SendMouse(TMouseTarget::TargetCanvas, TMouseAction::Move);
}

void TDynamicHelpThread::SetCellInsertPosition()
{
    const std::vector<TDemoCell> cells = controls->GetCellControls();
    // The sign is tested before the cast, since a negative index would become a huge unsigned one.
    // A wrong index or a cell without a canvas changes nothing, and ok does not report it.
    if (cellIndex >= 0 && static_cast<std::size_t>(cellIndex) < cells.size() && cells[cellIndex].canvas != nullptr)
        controls->SetInsertPosition(cells[cellIndex].canvas, insertPosition);
}

void TDynamicHelpThread::DropOn(QWidget* target)
{
    // The drop interface is a separate base that a widget may or may not have, so it is looked up
    // at run time. A null target gives a null handler, and ok becomes false.
    auto* handler = dynamic_cast<TDropTarget*>(target);
    ok = handler != nullptr && dragSource != nullptr;
    if (ok)
        handler->DragDrop(dragSource, QPoint(1, 1));
}

void TDynamicHelpThread::DropOnTab()
{
    DropOn(dropTarget);
}

void TDynamicHelpThread::DropOnCanvas()
{
    DropOn(targetCanvas);
}

void TDynamicHelpThread::CloseChooser()
{
    controls->CloseChooser();
}

// ---- Fetch steps ----

void TDynamicHelpThread::FetchCellPart(QWidget* TDemoCell::*part, QPointer<QWidget>& into)
{
    const std::vector<TDemoCell> cells = controls->GetCellControls();
    // Cleared first, so a failed fetch does not leave the control of an earlier cell in use.
    into = nullptr;
    if (cellIndex >= 0 && static_cast<std::size_t>(cellIndex) < cells.size())
        into = cells[cellIndex].*part;
    ok = into != nullptr;
}

void TDynamicHelpThread::FetchCellCanvas()
{
    FetchCellPart(&TDemoCell::canvas, targetCanvas);
}

void TDynamicHelpThread::FetchCellHandle()
{
    FetchCellPart(&TDemoCell::dragHandle, dragSource);
}

void TDynamicHelpThread::FetchCellPlayPanel()
{
    FetchCellPart(&TDemoCell::playPanel, playPanel);
}

void TDynamicHelpThread::FetchCellSelectionPanel()
{
    FetchCellPart(&TDemoCell::selectionPanel, selectionPanel);
}

void TDynamicHelpThread::FetchPhrasePlayPanel()
{
    // Here cellIndex counts phrases, not cells, and the result shares playPanel with the cells'
    // panels: a later fetch of either kind replaces it.
    playPanel = helpService->GetPhrasePlayPanel(cellIndex);
    ok = playPanel != nullptr;
}

void TDynamicHelpThread::FetchEffectTab()
{
    // Here cellIndex is the number of an effect tab.
    dropTarget = helpService->GetEffectTab(cellIndex);
    ok = dropTarget != nullptr;
}

// This fetch and the four after it leave ok untouched. A body that needs to know whether the
// control exists has to test the field itself.
void TDynamicHelpThread::FetchSequenceUpPlayButton()
{
    flatButton = helpService->GetSequenceUpPlayButton();
}

void TDynamicHelpThread::FetchSequenceUpResultCanvas()
{
    targetCanvas = controls->GetSequenceUpCanvas();
}

void TDynamicHelpThread::FetchSequenceUpResultHandle()
{
    dragSource = controls->GetSequenceUpHandle();
}

void TDynamicHelpThread::FetchRelSequenceUpResultCanvas()
{
    targetCanvas = controls->GetRelSequenceUpCanvas();
}

void TDynamicHelpThread::FetchRelSequenceUpResultHandle()
{
    dragSource = controls->GetRelSequenceUpHandle();
}

// ---- Fake mouse input ----

void TDynamicHelpThread::DeliverMouse(QWidget* control, int type, int x, int y, bool withCtrl)
{
    if (control == nullptr)
        return;
    const QPointF local(x, y);
    const QPointF global = control->mapToGlobal(local);
    // As in Qt's own events, a move names no button as its cause and shows the held left button
    // only in the button state.
    QMouseEvent event(static_cast<QEvent::Type>(type), local, local, global,
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Qt::LeftButton,
                      withCtrl ? Qt::ControlModifier : Qt::NoModifier);
    TMouseHandlerAccess::Deliver(control, &event);
}

void TDynamicHelpThread::SendMouse(TMouseTarget target, TMouseAction action)
{
    // Stays null for a target that was never fetched or has been destroyed, and DeliverMouse then
    // sends nothing.
    QWidget* control = nullptr;
    bool atCursor = false;
    switch (target) {
    case TMouseTarget::TargetCanvas:
        control = targetCanvas;
        atCursor = action != TMouseAction::Up;
        break;
    case TMouseTarget::PlayPanel:
        control = playPanel;
        break;
    case TMouseTarget::SelectionPanel:
        control = selectionPanel;
        break;
    case TMouseTarget::FlatButton:
        control = flatButton;
        break;
    case TMouseTarget::VariantView:
        control = controls->GetVariantViewControl();
        atCursor = true;
        break;
    }
    const QEvent::Type type = action == TMouseAction::Down   ? QEvent::MouseButtonPress
                              : action == TMouseAction::Move ? QEvent::MouseMove
                                                             : QEvent::MouseButtonRelease;
    const bool withCtrl = target == TMouseTarget::TargetCanvas && action == TMouseAction::Move && ctrlDrag;
    DeliverMouse(control, type, atCursor ? cursorX : 0, atCursor ? cursorY : 0, withCtrl);
}

void TDynamicHelpThread::SynchronizeMouse(TMouseTarget target, TMouseAction action)
{
    worker->Synchronize([this, target, action] { SendMouse(target, action); });
}

// Not a synchronised step: it runs on whichever thread finishes. Afterwards fake mouse input to
// these targets does nothing until controls are fetched again.
void TDynamicHelpThread::ForgetControls()
{
    targetCanvas = nullptr;
    aimControl = nullptr;
    flatButton = nullptr;
    dragSource = nullptr;
    dropTarget = nullptr;
    playPanel = nullptr;
    selectionPanel = nullptr;
}

// ---- Ending from the user-interface thread ----

void TDynamicHelpThread::FinishHere()
{
    // The worker has been joined, so the steps are called directly. Each has its own try block: a
    // document that fails to reopen must not leave the windows disabled or the drag cursor
    // showing.
    for (void (TDynamicHelpThread::*step)() :
         {&TDynamicHelpThread::RestoreDocument, &TDynamicHelpThread::EnableHostWindows,
          &TDynamicHelpThread::CloseOverlay, &TDynamicHelpThread::UnmarkVariantViewDemo,
          &TDynamicHelpThread::ShowDefaultCursor}) {
        try {
            (this->*step)();
        } catch (...) {
        }
    }
    ForgetControls();
    // Set even when a step failed, so the second Stop, from the base destructor, does not reopen
    // the document again.
    finished = true;
}
