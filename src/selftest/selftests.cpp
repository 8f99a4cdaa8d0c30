#include "selftest/selftests.h"

#include <algorithm>

#include "selftest/instrumenttest.h"
#include "selftest/newdialogtest.h"
#include "selftest/saveopentest.h"
#include "selftest/varviewtest.h"
#include "shell/mainwindow.h"

TSelfTests::TSelfTests(TDemoControls* controls)
    : controls(controls)
{
}

TSelfTests::~TSelfTests()
{
    EndThreads();
}

void TSelfTests::RunSelfTest(TSelfTestKind kind, TMainWindow* window)
{
    window->StopPlaying();
    switch (kind) {
    case TSelfTestKind::NEW_DIALOG:
        Keep(std::make_unique<TNewDialogTestThread>(window));
        break;
    case TSelfTestKind::SAVE_OPEN:
        Keep(std::make_unique<TSaveOpenDialogTestThread>(window));
        break;
    case TSelfTestKind::INSTRUMENTS:
        RunInstrumentConfRoundTripTest(&window->messageBundle, &window->XMLDocument1);
        break;
    case TSelfTestKind::GENERATE_FROM_NOTE:
        WriteVariantViewScript(window, true, true);
        break;
    case TSelfTestKind::GENERATE_FROM_CHORD:
        WriteVariantViewScript(window, false, true);
        break;
    case TSelfTestKind::GENERATE_FROM_CHORD_NO_CHANGE_MODE:
        WriteVariantViewScript(window, false, false);
        break;
    case TSelfTestKind::UNIVERSAL:
    case TSelfTestKind::SCROLL:
    case TSelfTestKind::EFFECT:
        // The stress and effect tests need the period strip and the
        // development panels, which are not part of the program yet.
        break;
    }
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

void TSelfTests::WriteVariantViewScript(TMainWindow* window, bool fromNote, bool changeMode)
{
    // Made suspended and deleted without ever running.
    TTestVariantViewThread writer(window, window, controls);
    writer.WriteRandomScript(fromNote, changeMode);
}
