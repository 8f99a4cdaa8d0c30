/*
 * Drives four demonstrations, each a script of pages, pointer moves, presses, drags and drops
 * written in its Execute. The words they are built from pass their arguments through members such
 * as name, cellIndex and ok, then hand a parameterless step to Synchronize. Words that can fail
 * return false, and the chains of || in Execute return at the first one, so the later words are
 * not run and FinishDemo is not reached. Fetch words set the control that the aim, press or drop
 * after them works on, so their order counts.
 */
#include "help/demonstrations.h"

#include <QWidget>

// ---- The words ----

bool TScriptedDemonstration::Abort()
{
    // Returning false lets a word finish with ok || Abort(), which aborts the demonstration and
    // fails the caller's chain in one expression.
    AbortDemo();
    return false;
}

bool TScriptedDemonstration::Scene(const std::string& document)
{
    name = document;
    // Cleared first, so success has to be reported by the step itself and a true left from an
    // earlier step cannot pass for it.
    ok = false;
    Synchronize(&TScriptedDemonstration::PrepareScene);
    return ok || Abort();
}

void TScriptedDemonstration::Page(const std::string& page)
{
    name = page;
    Synchronize(&TScriptedDemonstration::ShowOverlayPage);
}

bool TScriptedDemonstration::HoldThenCheck(int n)
{
    HoldCursor(n);
    return Check();
}

bool TScriptedDemonstration::CheckedHold(int n)
{
    return Check() && HoldThenCheck(n);
}

bool TScriptedDemonstration::Show(const std::string& page, int n)
{
    Page(page);
    return HoldThenCheck(n);
}

bool TScriptedDemonstration::AimAndHold(QWidget* control, int n)
{
    AimAtControlCentre(control);
    return CheckedHold(n);
}

bool TScriptedDemonstration::Grab(QWidget* handle, int n)
{
    // The aim is checked before and after its hold, and the drag begins only if both checks pass.
    // The last hold of 100 is not checked; the caller's next check covers it.
    if (!AimAndHold(handle, n))
        return false;
    DragBegins();
    HoldCursor(100);
    return true;
}

bool TScriptedDemonstration::Fetch(int index, void (TDynamicHelpThread::*step)())
{
    // cellIndex serves for cells, phrases and tabs alike, so it holds whatever was asked for last.
    cellIndex = index;
    ok = false;
    Synchronize(step);
    return ok || Abort();
}

bool TScriptedDemonstration::CellCanvas(int index)
{
    return Fetch(index, &TScriptedDemonstration::FetchCellCanvas);
}

bool TScriptedDemonstration::CellHandle(int index)
{
    return Fetch(index, &TScriptedDemonstration::FetchCellHandle);
}

bool TScriptedDemonstration::CellPlayPanel(int index)
{
    return Fetch(index, &TScriptedDemonstration::FetchCellPlayPanel);
}

bool TScriptedDemonstration::CellSelectionPanel(int index)
{
    return Fetch(index, &TScriptedDemonstration::FetchCellSelectionPanel);
}

bool TScriptedDemonstration::PhrasePlayPanel(int index)
{
    return Fetch(index, &TScriptedDemonstration::FetchPhrasePlayPanel);
}

void TScriptedDemonstration::Tab(int index)
{
    // A missing tab makes the drop after it fail.
    cellIndex = index;
    Synchronize(&TScriptedDemonstration::FetchEffectTab);
}

void TScriptedDemonstration::Insert(int ticks)
{
    insertPosition = ticks;
    Synchronize(&TScriptedDemonstration::SetCellInsertPosition);
}

bool TScriptedDemonstration::Script(const std::string& script, int x, int y, bool withCtrl)
{
    cursorX = x;
    cursorY = y;
    const bool loaded = PlayDragScript(script, withCtrl);
    // The wait runs even when the script did not load; the abort comes after it.
    WaitForPlaybackEnd();
    return loaded || Abort();
}

void TScriptedDemonstration::Press(TMouseTarget target, int n)
{
    // Armed before the press, so that a playback shorter than the hold is
    // not missed.
    ArmPlaybackWait();
    SynchronizeMouse(target, TMouseAction::Down);
    HoldCursor(n);
    SynchronizeMouse(target, TMouseAction::Up);
    WaitForPlaybackEnd();
}

void TScriptedDemonstration::DragBegins()
{
    Synchronize(&TScriptedDemonstration::EnableMainWindow);
    Synchronize(&TScriptedDemonstration::ShowDragCursor);
}

bool TScriptedDemonstration::Drop(void (TDynamicHelpThread::*step)())
{
    // Undoes DragBegins in reverse order, cursor first and window second, before the drop itself.
    // ok is cleared after that, so it tells of the drop alone.
    Synchronize(&TScriptedDemonstration::ShowDefaultCursor);
    Synchronize(&TScriptedDemonstration::DisableMainWindow);
    ok = false;
    Synchronize(step);
    return ok || Abort();
}

bool TScriptedDemonstration::DropOnTabHere()
{
    return Drop(&TScriptedDemonstration::DropOnTab);
}

bool TScriptedDemonstration::DropOnCanvasHere()
{
    return Drop(&TScriptedDemonstration::DropOnCanvas);
}

// ---- Writing notes ----

TDHSelectNotes::TDHSelectNotes(TBaseService* baseService, TForHelpService* helpService, TDemoControls* controls)
    : TScriptedDemonstration(baseService, helpService, controls)
{}

TDHSelectNotes::~TDHSelectNotes()
{
    // Stopped here and not left to the base class, because the running Execute belongs to this
    // class and must be over before this part of the object is destroyed.
    Stop();
}

bool TDHSelectNotes::AimAtFirstCell(int dx, int ticks)
{
    // The canvas is fetched first because AimLeft and Insert name no control of their own.
    if (!CellCanvas(0))
        return false;
    AimLeft(dx);
    Insert(ticks);
    return CheckedHold(100);
}

void TDHSelectNotes::Execute()
{
    StartDemo();
    if (!Scene("helpSelectNotes") || !Show("helpSelectNotes1.html", 300))
        return;
    // Four takes, each written from the chooser with one recorded gesture.
    if (!AimAtFirstCell(19, 180) || !Script("helpSelectNotes", 0, 0) || !Check())
        return;
    Page("helpSelectNotes2.html");
    if (!CheckedHold(400))
        return;
    Page("helpSelectNotes3.html");
    if (!CheckedHold(200) || !AimAtFirstCell(19, 180) || !Script("helpSelectNotes1", 0, 0) || !Check())
        return;
    // No check before the pointer is at the cell.
    Page("helpSelectNotes4.html");
    HoldCursor(200);
    // No check follows this take directly; the next is at the start of the CheckedHold after page
    // 5.
    if (!AimAtFirstCell(131, 300) || !Script("helpSelectNotes2", 0, 0))
        return;
    Page("helpSelectNotes5.html");
    if (!CheckedHold(200) || !AimAtFirstCell(19, 180) || !Script("helpSelectNotes3", 0, 0, true) || !Check())
        return;
    FinishDemo();
}

// ---- Choosing chords ----

TDHSelectChord::TDHSelectChord(TBaseService* baseService, TForHelpService* helpService, TDemoControls* controls)
    : TScriptedDemonstration(baseService, helpService, controls)
{}

TDHSelectChord::~TDHSelectChord()
{
    Stop();
}

void TDHSelectChord::Execute()
{
    StartDemo();
    if (!Scene("helpSelectChord") || !Show("helpSelectChord1.html", 300))
        return;
    // The presses lie in the canvas's chord zone: the second cell, then the
    // first.
    if (!CellCanvas(1))
        return;
    // The 166 aimed at is also the y given to the script, while the script's x is 0 and not 111.
    AimOrigin(111, 166);
    if (!CheckedHold(100) || !Script("helpSelectChord", 0, 166) || !Check() || !CellCanvas(0))
        return;
    AimOrigin(111, 166);
    if (!CheckedHold(100) || !Script("helpSelectChord1", 0, 166))
        return;
    FinishDemo();
}

// ---- The plain methods ----

TDHSimpleEffect::TDHSimpleEffect(TBaseService* baseService, TForHelpService* helpService, TDemoControls* controls)
    : TScriptedDemonstration(baseService, helpService, controls)
{}

TDHSimpleEffect::~TDHSimpleEffect()
{
    Stop();
}

void TDHSimpleEffect::Execute()
{
    StartDemo();
    // Placed before the first page is shown, so that the page already comes up at the right.
    Synchronize(&TDHSimpleEffect::PlaceOverlayAtRight);
    // Shown before the start document opens.
    Page("helpSimpleEffect1.html");
    // Page 1 stays up while the document opens, then for another 200 before the check.
    if (!Scene("helpSimpleEffect") || !HoldThenCheck(200) || !Show("helpSimpleEffect2.html", 200))
        return;
    // The first motive plays.
    if (!CellPlayPanel(0) || !AimAndHold(playPanel, 100))
        return;
    Press(TMouseTarget::PlayPanel, 50);
    Page("helpSimpleEffect3.html");
    // The first motive is dragged onto "sequence up".
    if (!CheckedHold(200) || !CellHandle(0) || !Grab(dragSource, 100))
        return;
    // The tab is fetched while the drag is under way; Grab has already used dragSource, and the
    // aim below reads dropTarget.
    Tab(0);
    if (!AimAndHold(dropTarget, 50) || !DropOnTabHere() || !Show("helpSimpleEffect4.html", 200))
        return;
    // The first result plays.
    Synchronize(&TDHSimpleEffect::FetchSequenceUpPlayButton);
    if (!AimAndHold(flatButton, 100))
        return;
    Press(TMouseTarget::FlatButton, 20);
    Page("helpSimpleEffect5.html");
    // Pages 5 and 6 are held 300 each without a check; the next one is in the AimAndHold on the
    // selection panel.
    HoldCursor(300);
    Page("helpSimpleEffect6.html");
    HoldCursor(300);
    if (!CellSelectionPanel(0) || !AimAndHold(selectionPanel, 100))
        return;
    // A Down on its own: unlike Press, it sends no Up and waits for no playback.
    SynchronizeMouse(TMouseTarget::SelectionPanel, TMouseAction::Down);
    if (!Show("helpSimpleEffect7.html", 200))
        return;
    // The first result is edited with the chooser.
    Synchronize(&TDHSimpleEffect::FetchSequenceUpResultCanvas);
    if (!AimAndHold(targetCanvas, 50) || !Script("helpSimpleEffect", 0, 0) || !Show("helpSimpleEffect8.html", 200))
        return;
    // The result is copied into the second cell.
    Synchronize(&TDHSimpleEffect::FetchSequenceUpResultHandle);
    // The order matters: targetCanvas still means the result's canvas until CellCanvas(1) points
    // it at the second cell, which is where the drop goes.
    if (!Grab(dragSource, 50) || !Check() || !CellCanvas(1) || !AimAndHold(targetCanvas, 50) || !DropOnCanvasHere()
        || !Show("helpSimpleEffect9.html", 200))
        return;
    // The first phrase plays.
    if (!PhrasePlayPanel(0) || !AimAndHold(playPanel, 100))
        return;
    Press(TMouseTarget::PlayPanel, 20);
    FinishDemo();
}

// ---- The relative methods ----

TDHRelEffect::TDHRelEffect(TBaseService* baseService, TForHelpService* helpService, TDemoControls* controls)
    : TScriptedDemonstration(baseService, helpService, controls)
{}

TDHRelEffect::~TDHRelEffect()
{
    Stop();
}

void TDHRelEffect::Execute()
{
    StartDemo();
    Synchronize(&TDHRelEffect::PlaceOverlayAtRight);
    Page("helpRelEffect1.html");
    if (!Scene("helpRelEffect") || !HoldThenCheck(200) || !Show("helpRelEffect2.html", 200))
        return;
    if (!CellPlayPanel(0) || !AimAndHold(playPanel, 100))
        return;
    Press(TMouseTarget::PlayPanel, 50);
    // The first motive is dragged onto "rel. sequence up", with no check
    // around the drop.
    if (!Show("helpRelEffect3.html", 200) || !CellHandle(0) || !Grab(dragSource, 100))
        return;
    // Tab 7 takes the drop here, where the plain methods use tab 0.
    Tab(7);
    AimAtControlCentre(dropTarget);
    HoldCursor(50);
    if (!DropOnTabHere() || !Show("helpRelEffect4.html", 300) || !Show("helpRelEffect5.html", 300))
        return;
    if (!CellSelectionPanel(0) || !AimAndHold(selectionPanel, 100))
        return;
    SynchronizeMouse(TMouseTarget::SelectionPanel, TMouseAction::Down);
    if (!Show("helpRelEffect6.html", 200) || !Show("helpRelEffect7.html", 200))
        return;
    // Two edits of the same result with the chooser.
    Synchronize(&TDHRelEffect::FetchRelSequenceUpResultCanvas);
    // One fetch of targetCanvas serves both edits. The script with the 1 in its name runs first,
    // and page 75 is shown between the two.
    if (!AimAndHold(targetCanvas, 50) || !Script("helpRelEffect1", 0, 0) || !Show("helpRelEffect75.html", 200)
        || !AimAndHold(targetCanvas, 50) || !Script("helpRelEffect", 0, 0) || !Show("helpRelEffect8.html", 200))
        return;
    // The result is copied into the second cell.
    Synchronize(&TDHRelEffect::FetchRelSequenceUpResultHandle);
    // Grab leaves its last hold unchecked, so Check follows before the second cell is looked up.
    if (!Grab(dragSource, 50) || !Check() || !CellCanvas(1) || !AimAndHold(targetCanvas, 50) || !DropOnCanvasHere()
        || !Show("helpRelEffect9.html", 200))
        return;
    if (!PhrasePlayPanel(0) || !AimAndHold(playPanel, 100))
        return;
    Press(TMouseTarget::PlayPanel, 20);
    FinishDemo();
}
