#pragma once

#include <memory>
#include <vector>

class TDemoControls;
class TMainWindow;
class TSelfTestThread;

// The developer self-tests of the hidden Test menu over the program's main
// window. The tests that run on worker threads are kept here: EndThreads
// (and the destructor) asks each to stop and joins it, which must happen
// before the main window goes. Finished threads are let go when the next one
// starts. User-interface thread only.
class TSelfTests
{
public:
    // The controls give the variant view the chooser scripts are made for;
    // not owned, may be null.
    explicit TSelfTests(TDemoControls* controls = nullptr) : controls(controls) {}
    ~TSelfTests();
    TSelfTests(const TSelfTests&) = delete;
    TSelfTests& operator=(const TSelfTests&) = delete;

    // Start a worker-thread test and return at once.
    void RunNewDialogTest(TMainWindow* window);
    void RunSaveOpenTest(TMainWindow* window);
    // Runs to its end here; what it throws leaves the command.
    void RunInstrumentTest(TMainWindow* window);
    // Writes a random script of chooser gestures; runs nothing.
    void WriteVariantViewScript(TMainWindow* window, bool fromNote, bool changeMode);

    void EndThreads();
    // The threads started and not yet let go, oldest first.
    const std::vector<std::unique_ptr<TSelfTestThread>>& GetThreads() const { return threads; }

private:
    void Keep(std::unique_ptr<TSelfTestThread> thread);

    TDemoControls* controls;
    std::vector<std::unique_ptr<TSelfTestThread>> threads;
};
