#include "selftest/selftests.h"

#include <algorithm>

#include "selftest/instrumenttest.h"
#include "selftest/newdialogtest.h"
#include "selftest/saveopentest.h"
#include "selftest/varviewtest.h"
#include "shell/mainwindow.h"

TSelfTests::~TSelfTests()
{
    EndThreads();
}

void TSelfTests::RunNewDialogTest(TMainWindow* window)
{
    window->StopPlaying();
    Keep(std::make_unique<TNewDialogTestThread>(window));
}

void TSelfTests::RunSaveOpenTest(TMainWindow* window)
{
    window->StopPlaying();
    Keep(std::make_unique<TSaveOpenDialogTestThread>(window));
}

void TSelfTests::RunInstrumentTest(TMainWindow* window)
{
    window->StopPlaying();
    RunInstrumentConfRoundTripTest(&window->messageBundle, &window->XMLDocument1);
}

void TSelfTests::WriteVariantViewScript(TMainWindow* window, bool fromNote, bool changeMode)
{
    window->StopPlaying();
    // Made suspended and deleted without ever running.
    TTestVariantViewThread writer(window, window, controls);
    writer.WriteRandomScript(fromNote, changeMode);
}

void TSelfTests::EndThreads()
{
    for (auto& thread : threads)
        thread->EndThread();
    threads.clear();
}

void TSelfTests::Keep(std::unique_ptr<TSelfTestThread> thread)
{
    std::erase_if(threads, [](const auto& kept) { return kept->IsFinished(); });
    thread->Start();
    threads.push_back(std::move(thread));
}
