#pragma once

#include <QCoreApplication>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "headless/eventwait.h"
#include "headless/glyphsheet.h"
#include "headless/pointer.h"
#include "platform/messagebox.h"
#include "platform/midi/recording.h"
#include "shell/config.h"
#include "shell/mainwindow.h"
#include "views/periodcell.h"
#include "views/umotivecanvas.h"

// What the program's main window needs to run headless, set up for as long
// as this lives: fresh settings, the glyph sheet in the program's folder,
// MIDI into a recorder, a pointer of its own on a 1600 x 1200 screen, and
// message boxes collected as "caption|text" instead of shown.
class THeadlessEnvironment
{
public:
    THeadlessEnvironment()
    {
        std::filesystem::remove_all(TConfig::GetFilePath());
        InstallGlyphSheet();
        SetMidiSystemForTests(&recorder);
        SetPointerServiceForTests(&pointer);
        previousHandler = SetMessageBoxHandler(
            [this](const std::string& text, const std::string& caption) { messages.push_back(caption + "|" + text); });
    }
    ~THeadlessEnvironment()
    {
        SetMessageBoxHandler(previousHandler);
        SetPointerServiceForTests(nullptr);
        SetMidiSystemForTests(nullptr);
    }
    THeadlessEnvironment(const THeadlessEnvironment&) = delete;
    THeadlessEnvironment& operator=(const THeadlessEnvironment&) = delete;

    // Runs the event loop until the condition holds or the time is up.
    static bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds most)
    {
        const auto deadline = std::chrono::steady_clock::now() + most;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            WaitForEvents(5);
        }
        return true;
    }

    static void WaitForMidiDevice(const TMainWindow& window)
    {
        RunUntil([&] { return !window.IsOpeningMidiDevice(); }, std::chrono::seconds(10));
    }

    TRecordingMidiSystem recorder{{"Recorder"}};
    THeadlessPointer pointer{TPoint{1600, 1200}};
    std::vector<std::string> messages;
    TMessageBoxHandler previousHandler;
};

// The cell's canvas of the main window's strip; null outside.
inline TUMotiveCanvas* CellCanvas(TMainWindow& window, int index)
{
    const std::vector<TUMotiveSet*> cells = window.GetPeriodCells();
    return index >= 0 && index < static_cast<int>(cells.size()) ? cells[index]->GetCanvas() : nullptr;
}
