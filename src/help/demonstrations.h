#pragma once

#include <string>

#include "help/dynamichelp.h"

// The words the demonstrations are written in, each made of the
// engine's steps. A word answers whether the demonstration goes on: false
// when a check found it cancelled or a step failed, and the demonstration
// has then been finished (after the error message when a step failed); the
// body returns at once.
class TScriptedDemonstration : public TDynamicHelpThread
{
protected:
    using TDynamicHelpThread::TDynamicHelpThread;

    // Parks the user's document and opens the start document.
    bool Scene(const std::string& document);
    void Page(const std::string& page);
    // The cancellation check.
    bool Check() { return !CheckCanceled(); }
    // Holds for n steps, then checks.
    bool HoldThenCheck(int n);
    // Checks, holds for n steps and checks again: the pause after an aim or
    // a page.
    bool CheckedHold(int n);
    // Shows the page, holds for n steps, then checks.
    bool Show(const std::string& page, int n);
    // Aims at the centre of the control, then pauses for n steps.
    bool AimAndHold(QWidget* control, int n);
    // Aims at the centre of the drag handle, pauses for n steps and begins
    // the drag, whose cursor then shows for 100 steps.
    bool Grab(QWidget* handle, int n);
    bool CellCanvas(int index);
    bool CellHandle(int index);
    bool CellPlayPanel(int index);
    bool CellSelectionPanel(int index);
    bool PhrasePlayPanel(int index);
    void Tab(int index);
    void Insert(int ticks);
    // Presses the target canvas at (x, y) of its own, plays the script and
    // waits for the playback its release starts.
    bool Script(const std::string& script, int x, int y, bool withCtrl = false);
    // Presses the play panel or the flat button, holds for n steps and
    // releases, then waits for the playback.
    void Press(TMouseTarget target, int n);
    void DragBegins();
    bool DropOnTabHere();
    bool DropOnCanvasHere();
    // Aims at the left edge + dx, at the middle height of the target canvas.
    void AimLeft(int dx) { AimAtControlLeftMiddle(targetCanvas, dx); }
    void AimOrigin(int dx, int dy) { AimAtControlOffset(targetCanvas, dx, dy); }

private:
    bool Fetch(int index, void (TDynamicHelpThread::*step)());
    bool Drop(void (TDynamicHelpThread::*step)());
    bool Abort();
};

// How to write notes with the chooser.
class TDHSelectNotes : public TScriptedDemonstration
{
public:
    TDHSelectNotes(TBaseService* baseService, TForHelpService* helpService, TDemoControls* controls);
    ~TDHSelectNotes() override;

protected:
    void Execute() override;

private:
    // Aims at the first cell's canvas, dx right of its left edge, puts its
    // insert position at the ticks and pauses there.
    bool AimAtFirstCell(int dx, int ticks);
};

// How to choose a chord and its arrangement.
class TDHSelectChord : public TScriptedDemonstration
{
public:
    TDHSelectChord(TBaseService* baseService, TForHelpService* helpService, TDemoControls* controls);
    ~TDHSelectChord() override;

protected:
    void Execute() override;
};

// The plain development methods, through "sequence up".
class TDHSimpleEffect : public TScriptedDemonstration
{
public:
    TDHSimpleEffect(TBaseService* baseService, TForHelpService* helpService, TDemoControls* controls);
    ~TDHSimpleEffect() override;

protected:
    void Execute() override;
};

// The relative development methods, through "rel. sequence up".
class TDHRelEffect : public TScriptedDemonstration
{
public:
    TDHRelEffect(TBaseService* baseService, TForHelpService* helpService, TDemoControls* controls);
    ~TDHRelEffect() override;

protected:
    void Execute() override;
};
