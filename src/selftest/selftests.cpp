/*
 * Starts a developer self-test chosen by kind. Tests with a thread class go through Keep, which
 * starts them and holds them in the list; the others run to their end inside the call, and their
 * exceptions reach the caller. EndThreads empties the list and is also run by the destructor, so
 * no kept thread outlives this object.
 */
#include "selftest/selftests.h"

#include <algorithm>
#include <stdexcept>

#include "help/servicedemocontrols.h"
#include "selftest/effecttest.h"
#include "selftest/instrumenttest.h"
#include "selftest/newdialogtest.h"
#include "selftest/saveopentest.h"
#include "selftest/stresstests.h"
#include "selftest/varviewtest.h"
#include "shell/mainwindow.h"
#include "views/developmentarea.h"

TSelfTests::TSelfTests() = default;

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
        RunInstrumentConfRoundTripTest(window->GetMessageBundle(), window->GetXmlDocument());
        break;
    // The three script kinds differ only in two flags: the first picks the table of step kinds the
    // script begins with, the second lets the script switch between the tables.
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
        Keep(std::make_unique<TTestUniversal>(window));
        break;
    case TSelfTestKind::SCROLL:
        Keep(std::make_unique<TScrollChecker>(window));
        break;
    case TSelfTestKind::EFFECT:
        RunEffectTest(window);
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
    // Erasing destroys the thread objects, so only those whose body has ended are taken out;
    // running ones stay.
    std::erase_if(threads, [](const auto& kept) { return kept->IsFinished(); });
    thread->Start();
    // Stored after Start has returned, so a start that throws leaves no entry behind.
    threads.push_back(std::move(thread));
}

void TSelfTests::WriteVariantViewScript(TMainWindow* window, bool fromNote, bool changeMode)
{
    // Made suspended and deleted without ever running.
    TServiceDemoControls controls(window);
    // Declared after the controls, so it is destroyed before them and its pointer to them stays
    // valid for its whole life.
    TTestVariantViewThread writer(window, window, &controls);
    writer.WriteRandomScript(fromNote, changeMode);
}

void TSelfTests::RunEffectTest(TMainWindow* window)
{
    TDevelopmentArea* area = FindDevelopmentArea(window);
    // The lookup also gives null when the window's parts are of another type than TViewParts.
    if (area == nullptr)
        throw std::runtime_error("The effect test needs the development panels.");
    if (!RunEffectGenerationTest(area->GetPanels()))
        throw std::runtime_error("The effect test found a motive that breaks the notation rules.\n"
                                 + GetEffectReportPath());
}
