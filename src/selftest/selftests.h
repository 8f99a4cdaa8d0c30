#pragma once

#include <memory>
#include <vector>

#include "shell/mainwindowparts.h"

class TSelfTestThread;

// The developer self-tests of the hidden Test menu, as the program hands
// them to its main window. The tests that run on worker threads are kept
// here: EndThreads (and the destructor) asks each to stop and joins it,
// which must happen before the main window goes. Finished threads are let go
// when the next one starts. User-interface thread only.
class TSelfTests : public TSelfTestParts
{
public:
    TSelfTests();
    ~TSelfTests() override;
    TSelfTests(const TSelfTests&) = delete;
    TSelfTests& operator=(const TSelfTests&) = delete;

    // Stops playback, then starts a worker-thread test and returns at once,
    // or runs the test to its end here; what that throws leaves the command.
    void RunSelfTest(TSelfTestKind kind, TMainWindow* window) override;

    void EndThreads() override;
    // The threads started and not yet let go, oldest first.
    const std::vector<std::unique_ptr<TSelfTestThread>>& GetThreads() const { return threads; }

private:
    void Keep(std::unique_ptr<TSelfTestThread> thread);
    // Runs the effect-generation test on the main window's development
    // panels; throws when it failed.
    void RunEffectTest(TMainWindow* window);
    // Writes a random script of chooser gestures in points of the main
    // window's variant view; runs nothing.
    static void WriteVariantViewScript(TMainWindow* window, bool fromNote, bool changeMode);

    std::vector<std::unique_ptr<TSelfTestThread>> threads;
};
