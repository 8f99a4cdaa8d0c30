#include "help/demonstrations.h"

#include <QWidget>

// ---- The words ----

bool TScriptedDemonstration::Abort()
{
    AbortDemo();
    return false;
}

bool TScriptedDemonstration::Scene(const std::string& document)
{
    name = document;
    ok = false;
    Synchronize(&TScriptedDemonstration::PrepareScene);
    return ok || Abort();
}

void TScriptedDemonstration::Page(const std::string& page)
{
    name = page;
    Synchronize(&TScriptedDemonstration::ShowOverlayPage);
}

bool TScriptedDemonstration::Fetch(int index, void (TDynamicHelpThread::*step)())
{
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
    WaitForPlaybackEnd();
    return loaded || Abort();
}

void TScriptedDemonstration::PressPlayPanel(int n)
{
    // Armed before the press, so that a playback shorter than the hold is
    // not missed.
    ArmPlaybackWait();
    SynchronizeMouse(TMouseTarget::PlayPanel, TMouseAction::Down);
    HoldCursor(n);
    SynchronizeMouse(TMouseTarget::PlayPanel, TMouseAction::Up);
    WaitForPlaybackEnd();
}

void TScriptedDemonstration::PressPlayButton(int n)
{
    ArmPlaybackWait();
    SynchronizeMouse(TMouseTarget::FlatButton, TMouseAction::Down);
    HoldCursor(n);
    SynchronizeMouse(TMouseTarget::FlatButton, TMouseAction::Up);
    WaitForPlaybackEnd();
}

void TScriptedDemonstration::DragBegins()
{
    Synchronize(&TScriptedDemonstration::EnableMainWindow);
    Synchronize(&TScriptedDemonstration::ShowDragCursor);
}

bool TScriptedDemonstration::DropOnTabHere()
{
    Synchronize(&TScriptedDemonstration::ShowDefaultCursor);
    Synchronize(&TScriptedDemonstration::DisableMainWindow);
    ok = false;
    Synchronize(&TScriptedDemonstration::DropOnTab);
    return ok || Abort();
}

bool TScriptedDemonstration::DropOnCanvasHere()
{
    Synchronize(&TScriptedDemonstration::ShowDefaultCursor);
    Synchronize(&TScriptedDemonstration::DisableMainWindow);
    ok = false;
    Synchronize(&TScriptedDemonstration::DropOnCanvas);
    return ok || Abort();
}

// ---- Writing notes ----

TDHSelectNotes::TDHSelectNotes(TBaseService* baseService, TForHelpService* helpService, TDemoControls* controls)
    : TScriptedDemonstration(baseService, helpService, controls)
{
}

TDHSelectNotes::~TDHSelectNotes()
{
    Stop();
}

void TDHSelectNotes::Execute()
{
    StartDemo();
    if (!Scene("helpSelectNotes"))
        return;

    Page("helpSelectNotes1.html");
    HoldCursor(300);
    if (Canceled())
        return;

    if (!CellCanvas(0))
        return;
    AimLeft(19);
    Insert(180);
    if (Canceled())
        return;
    HoldCursor(100);
    if (Canceled())
        return;

    if (!Script("helpSelectNotes", 0, 0) || Canceled())
        return;

    Page("helpSelectNotes2.html");
    if (Canceled())
        return;
    HoldCursor(400);
    if (Canceled())
        return;

    Page("helpSelectNotes3.html");
    if (Canceled())
        return;
    HoldCursor(200);
    if (Canceled())
        return;

    if (!CellCanvas(0))
        return;
    AimLeft(19);
    Insert(180);
    if (Canceled())
        return;
    HoldCursor(100);
    if (Canceled())
        return;

    if (!Script("helpSelectNotes1", 0, 0) || Canceled())
        return;

    Page("helpSelectNotes4.html");
    HoldCursor(200);

    if (!CellCanvas(0))
        return;
    AimLeft(131);
    Insert(300);
    if (Canceled())
        return;
    HoldCursor(100);
    if (Canceled())
        return;

    if (!Script("helpSelectNotes2", 0, 0))
        return;

    Page("helpSelectNotes5.html");
    if (Canceled())
        return;
    HoldCursor(200);
    if (Canceled())
        return;

    if (!CellCanvas(0))
        return;
    AimLeft(19);
    Insert(180);
    if (Canceled())
        return;
    HoldCursor(100);
    if (Canceled())
        return;

    if (!Script("helpSelectNotes3", 0, 0, true) || Canceled())
        return;

    FinishDemo();
}

// ---- Choosing chords ----

TDHSelectChord::TDHSelectChord(TBaseService* baseService, TForHelpService* helpService, TDemoControls* controls)
    : TScriptedDemonstration(baseService, helpService, controls)
{
}

TDHSelectChord::~TDHSelectChord()
{
    Stop();
}

void TDHSelectChord::Execute()
{
    StartDemo();
    if (!Scene("helpSelectChord"))
        return;

    Page("helpSelectChord1.html");
    HoldCursor(300);
    if (Canceled())
        return;

    if (!CellCanvas(1))
        return;
    // The press lies in the canvas's chord zone.
    AimOrigin(111, 166);
    if (Canceled())
        return;
    HoldCursor(100);
    if (Canceled())
        return;

    if (!Script("helpSelectChord", 0, 166) || Canceled())
        return;

    if (!CellCanvas(0))
        return;
    AimOrigin(111, 166);
    if (Canceled())
        return;
    HoldCursor(100);
    if (Canceled())
        return;

    if (!Script("helpSelectChord1", 0, 166))
        return;

    FinishDemo();
}

// ---- The plain methods ----

TDHSimpleEffect::TDHSimpleEffect(TBaseService* baseService, TForHelpService* helpService, TDemoControls* controls)
    : TScriptedDemonstration(baseService, helpService, controls)
{
}

TDHSimpleEffect::~TDHSimpleEffect()
{
    Stop();
}

void TDHSimpleEffect::Execute()
{
    StartDemo();
    Synchronize(&TDHSimpleEffect::PlaceOverlayAtRight);
    // Shown before the start document opens.
    Page("helpSimpleEffect1.html");

    if (!Scene("helpSimpleEffect"))
        return;
    HoldCursor(200);
    if (Canceled())
        return;

    Page("helpSimpleEffect2.html");
    HoldCursor(200);
    if (Canceled())
        return;

    // The first motive plays.
    if (!CellPlayPanel(0))
        return;
    AimAtControlCentre(playPanel);
    if (Canceled())
        return;
    HoldCursor(100);
    if (Canceled())
        return;
    PressPlayPanel(50);

    Page("helpSimpleEffect3.html");
    if (Canceled())
        return;
    HoldCursor(200);
    if (Canceled())
        return;

    // The first motive is dragged onto "sequence up".
    if (!CellHandle(0))
        return;
    AimAtControlCentre(dragSource);
    if (Canceled())
        return;
    HoldCursor(100);
    if (Canceled())
        return;
    DragBegins();
    HoldCursor(100);

    Tab(0);
    AimAtControlCentre(dropTarget);
    if (Canceled())
        return;
    HoldCursor(50);
    if (Canceled())
        return;
    if (!DropOnTabHere())
        return;

    Page("helpSimpleEffect4.html");
    HoldCursor(200);
    if (Canceled())
        return;

    // The first result plays.
    Synchronize(&TDHSimpleEffect::FetchSequenceUpPlayButton);
    AimAtControlCentre(flatButton);
    if (Canceled())
        return;
    HoldCursor(100);
    if (Canceled())
        return;
    PressPlayButton(20);

    Page("helpSimpleEffect5.html");
    HoldCursor(300);
    Page("helpSimpleEffect6.html");
    HoldCursor(300);

    if (!CellSelectionPanel(0))
        return;
    AimAtControlCentre(selectionPanel);
    if (Canceled())
        return;
    HoldCursor(100);
    if (Canceled())
        return;
    SynchronizeMouse(TMouseTarget::SelectionPanel, TMouseAction::Down);

    Page("helpSimpleEffect7.html");
    HoldCursor(200);
    if (Canceled())
        return;

    // The first result is edited with the chooser.
    Synchronize(&TDHSimpleEffect::FetchSequenceUpResultCanvas);
    AimAtControlCentre(targetCanvas);
    if (Canceled())
        return;
    HoldCursor(50);
    if (Canceled())
        return;
    if (!Script("helpSimpleEffect", 0, 0))
        return;

    Page("helpSimpleEffect8.html");
    HoldCursor(200);
    if (Canceled())
        return;

    // The result is copied into the second cell.
    Synchronize(&TDHSimpleEffect::FetchSequenceUpResultHandle);
    AimAtControlCentre(dragSource);
    if (Canceled())
        return;
    HoldCursor(50);
    if (Canceled())
        return;
    DragBegins();
    HoldCursor(100);
    if (Canceled())
        return;

    if (!CellCanvas(1))
        return;
    AimAtControlCentre(targetCanvas);
    if (Canceled())
        return;
    HoldCursor(50);
    if (Canceled())
        return;
    if (!DropOnCanvasHere())
        return;

    Page("helpSimpleEffect9.html");
    HoldCursor(200);
    if (Canceled())
        return;

    // The first phrase plays.
    if (!PhrasePlayPanel(0))
        return;
    AimAtControlCentre(playPanel);
    if (Canceled())
        return;
    HoldCursor(100);
    if (Canceled())
        return;
    PressPlayPanel(20);

    FinishDemo();
}

// ---- The relative methods ----

TDHRelEffect::TDHRelEffect(TBaseService* baseService, TForHelpService* helpService, TDemoControls* controls)
    : TScriptedDemonstration(baseService, helpService, controls)
{
}

TDHRelEffect::~TDHRelEffect()
{
    Stop();
}

void TDHRelEffect::Execute()
{
    StartDemo();
    Synchronize(&TDHRelEffect::PlaceOverlayAtRight);
    Page("helpRelEffect1.html");

    if (!Scene("helpRelEffect"))
        return;
    HoldCursor(200);
    if (Canceled())
        return;

    Page("helpRelEffect2.html");
    HoldCursor(200);
    if (Canceled())
        return;

    if (!CellPlayPanel(0))
        return;
    AimAtControlCentre(playPanel);
    if (Canceled())
        return;
    HoldCursor(100);
    if (Canceled())
        return;
    PressPlayPanel(50);

    Page("helpRelEffect3.html");
    HoldCursor(200);
    if (Canceled())
        return;

    // The first motive is dragged onto "rel. sequence up".
    if (!CellHandle(0))
        return;
    AimAtControlCentre(dragSource);
    if (Canceled())
        return;
    HoldCursor(100);
    if (Canceled())
        return;
    DragBegins();
    HoldCursor(100);

    Tab(7);
    AimAtControlCentre(dropTarget);
    HoldCursor(50);
    if (!DropOnTabHere())
        return;

    Page("helpRelEffect4.html");
    HoldCursor(300);
    if (Canceled())
        return;
    Page("helpRelEffect5.html");
    HoldCursor(300);
    if (Canceled())
        return;

    if (!CellSelectionPanel(0))
        return;
    AimAtControlCentre(selectionPanel);
    if (Canceled())
        return;
    HoldCursor(100);
    if (Canceled())
        return;
    SynchronizeMouse(TMouseTarget::SelectionPanel, TMouseAction::Down);

    Page("helpRelEffect6.html");
    HoldCursor(200);
    if (Canceled())
        return;
    Page("helpRelEffect7.html");
    HoldCursor(200);
    if (Canceled())
        return;

    // Two edits of the same result with the chooser.
    Synchronize(&TDHRelEffect::FetchRelSequenceUpResultCanvas);
    AimAtControlCentre(targetCanvas);
    if (Canceled())
        return;
    HoldCursor(50);
    if (Canceled())
        return;
    if (!Script("helpRelEffect1", 0, 0))
        return;

    Page("helpRelEffect75.html");
    HoldCursor(200);
    if (Canceled())
        return;

    AimAtControlCentre(targetCanvas);
    if (Canceled())
        return;
    HoldCursor(50);
    if (Canceled())
        return;
    if (!Script("helpRelEffect", 0, 0))
        return;

    Page("helpRelEffect8.html");
    HoldCursor(200);
    if (Canceled())
        return;

    // The result is copied into the second cell.
    Synchronize(&TDHRelEffect::FetchRelSequenceUpResultHandle);
    AimAtControlCentre(dragSource);
    if (Canceled())
        return;
    HoldCursor(50);
    if (Canceled())
        return;
    DragBegins();
    HoldCursor(100);
    if (Canceled())
        return;

    if (!CellCanvas(1))
        return;
    AimAtControlCentre(targetCanvas);
    if (Canceled())
        return;
    HoldCursor(50);
    if (Canceled())
        return;
    if (!DropOnCanvasHere())
        return;

    Page("helpRelEffect9.html");
    HoldCursor(200);
    if (Canceled())
        return;

    if (!PhrasePlayPanel(0))
        return;
    AimAtControlCentre(playPanel);
    if (Canceled())
        return;
    HoldCursor(100);
    if (Canceled())
        return;
    PressPlayPanel(20);

    FinishDemo();
}
