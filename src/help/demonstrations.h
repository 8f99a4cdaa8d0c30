#pragma once

#include <string>

#include "help/dynamichelp.h"

// The words the four demonstrations are written in, each made of the
// engine's steps. Those that can fail end the demonstration with the error
// message and answer false; the body then returns at once.
class TScriptedDemonstration : public TDynamicHelpThread
{
protected:
    using TDynamicHelpThread::TDynamicHelpThread;

    // Parks the user's document and opens the start document.
    bool Scene(const std::string& document);
    void Page(const std::string& page);
    // The engine's cancellation check: true when the demonstration was
    // cancelled and has been finished.
    bool Canceled() { return CheckCanceled(); }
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
    // Presses, holds for n steps and releases, then waits for the playback.
    void PressPlayPanel(int n);
    void PressPlayButton(int n);
    void DragBegins();
    bool DropOnTabHere();
    bool DropOnCanvasHere();
    // Aims at the left edge + dx, at the middle height of the target canvas.
    void AimLeft(int dx) { AimAtControlLeftMiddle(targetCanvas, dx); }
    void AimOrigin(int dx, int dy) { AimAtControlOffset(targetCanvas, dx, dy); }

private:
    bool Fetch(int index, void (TDynamicHelpThread::*step)());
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
