#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "headless/eventwait.h"
#include "periodparts.h"
#include "platform/messagebox.h"
#include "platform/midi/recording.h"
#include "platform/programdir.h"
#include "selftest/selftests.h"
#include "selftest/selftestthread.h"
#include "shell/config.h"
#include "shell/mainwindow.h"
#include "support/glyphsheet.h"

namespace fs = std::filesystem;

inline const std::vector<std::string> PROGRAM_FILES = {"ptts", "mids",       "instruments",
                                                       "Logs", "config.xml", "effects.txt"};

// A self-test against a main window in the tests' own program folder: MIDI
// goes to a recorder, message boxes are collected as "caption|text", and the
// folders the self-tests write start empty.
class SelfTestTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallGlyphSheet();
        RemoveProgramFiles();
        SetMidiSystemForTests(&recorder);
        previousHandler = SetMessageBoxHandler(
            [this](const std::string& text, const std::string& caption) { messages.push_back(caption + "|" + text); });
        window = std::make_unique<TMainWindow>(*Parts());
        window->SetSelfTestParts(&selfTests);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (window->IsOpeningMidiDevice() && std::chrono::steady_clock::now() < deadline)
            WaitForEvents(10);
        ASSERT_FALSE(window->IsOpeningMidiDevice());
        // The program folder holds its instruments folder; the default set
        // missing from it was reported.
        fs::create_directory(GetProgramDir() + "instruments");
        messages.clear();
    }
    void TearDown() override
    {
        kept.clear();
        selfTests.EndThreads();
        window.reset();
        SetMessageBoxHandler(previousHandler);
        SetMidiSystemForTests(nullptr);
        RemoveProgramFiles();
    }

    // The parts the main window is built with.
    virtual TMainWindowParts* Parts() { return &parts; }

    static void RemoveProgramFiles()
    {
        for (const std::string& name : PROGRAM_FILES)
            fs::remove_all(GetProgramDir() + name);
    }

    // Runs the event loop, as the program would, until the condition holds.
    static bool RunUntil(const std::function<bool()>& condition, int seconds = 60)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            WaitForEvents(5);
        }
        return true;
    }

    // The item of the hidden Test menu, as the menu would run it.
    void ChooseTestItem(const char* name)
    {
        QAction* item = window->GetScreen().Test1->findChild<QAction*>(name);
        ASSERT_NE(item, nullptr) << name;
        item->trigger();
    }

    template <typename TTest>
    TTest* StartThread(int rounds, int pause)
    {
        auto thread = std::make_unique<TTest>(window.get(), rounds, pause);
        TTest* started = thread.get();
        thread->Start();
        kept.push_back(std::move(thread));
        return started;
    }

    static std::string ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        return content.str();
    }

    int CountNotes() const
    {
        int notes = 0;
        for (const TSentenceData& sentence : window->GetPeriodData()->sentences)
            for (const TPhraseData& phrase : sentence.phrases)
                for (const TMotive& motive : phrase.motives)
                    notes += static_cast<int>(motive.notes.size());
        return notes;
    }

    TRecordingMidiSystem recorder{{"Synth"}};
    TPeriodParts parts;
    std::vector<std::string> messages;
    TMessageBoxHandler previousHandler;
    std::unique_ptr<TMainWindow> window;
    TSelfTests selfTests;
    // Threads started by a test; they go before the window.
    std::vector<std::unique_ptr<TSelfTestThread>> kept;
};
