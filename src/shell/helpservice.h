#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "shell/mainwindowparts.h"

class TCanvasRegistry;
class TMainWindow;

// What the main window offers the demonstrations, the manual and the
// developer self-tests: starts and ends the demonstrations, keeps the manual
// window, runs the self-tests, and answers the demonstrations' questions
// about the period cells, the development tabs and the result holders they
// drag from. The manual window and the running demonstration are owned;
// nothing else is.
class THelpService
{
public:
    // The first result holder of the eighth panel in creation order, the
    // first of the relative developments.
    static constexpr std::size_t REL_SEQUENCE_UP_HOLDER = 21;

    // owner: the parent of the manual window; service and helpService: what
    // the manual and the demonstrations are given; canvases and parts: where
    // the cells, holders and tabs are found.
    THelpService(QWidget* owner, TBaseService* service, TForHelpService* helpService, const TCanvasRegistry* canvases,
                 TMainWindowParts& parts);

    // The manual window and the demonstrations; null: the help commands do
    // nothing. Not owned.
    void SetHelpParts(THelpParts* help) { helpParts = help; }
    // The self-tests of the Test menu; null: its items do nothing. Not owned.
    void SetSelfTestParts(TSelfTestParts* selfTests) { selfTestParts = selfTests; }

    // Ends the running demonstration, if any, and starts that one.
    void StartDemonstration(TDemonstrationKind kind);
    // Deleting the demonstration stops and joins it.
    void EndDemonstration() { currentDemo.reset(); }
    TDemonstrationPart* GetCurrentDemo() const { return currentDemo.get(); }

    void RunSelfTest(TSelfTestKind kind, TMainWindow* window);
    // Stops and joins every worker-thread self-test.
    void EndSelfTests();

    // The manual window is made on the first topic asked for and kept until
    // FreeManual; asking: the window the topic is asked for from.
    void ShowManualTopic(const std::string& key, QWidget* asking);
    void ReshowManual();
    bool IsManualVisible() const;
    void CloseManual();
    void FreeManual() { manualForm.reset(); }

    // The demonstrations' questions.
    std::vector<TUMotiveSet*> GetPeriodCells() const;
    QWidget* GetEffectTab(int index) const;
    QWidget* GetSequenceUpPlayButton() const;
    TUMotiveCanvas* GetSequenceUpResultCanvas() const;
    TUMotiveCanvas* GetRelSequenceUpResultCanvas() const;
    TDragged* GetSequenceUpResultHandle() const;
    TDragged* GetRelSequenceUpResultHandle() const;

    // A demonstration waits for the motive player to stop; any thread.
    void StartPlaybackWait() { waitingForPlaybackEnd = true; }
    void PlaybackStopped() { waitingForPlaybackEnd = false; }
    bool IsPlaybackFinished() const { return !waitingForPlaybackEnd; }

private:
    QWidget* owner;
    TBaseService* service;
    TForHelpService* helpService;
    const TCanvasRegistry* canvases;
    TMainWindowParts& parts;
    THelpParts* helpParts = nullptr;
    TSelfTestParts* selfTestParts = nullptr;
    std::unique_ptr<TManualWindowPart> manualForm;
    std::unique_ptr<TDemonstrationPart> currentDemo;
    std::atomic<bool> waitingForPlaybackEnd{false};
};
