#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chooser/variantview.h"
#include "help/demonstrationpart.h"
#include "help/theoryform.h"
#include "platform/gui/pointer.h"
#include "platform/message_box.h"
#include "platform/midi_recording.h"
#include "platform/program_dir.h"
#include "shell/config.h"
#include "shell/mainwindow.h"
#include "shell/viewparts.h"
#include "support/fake_pointer.h"
#include "support/glyph_sheet.h"
#include "views/periodcell.h"
#include "views/umotivecanvas.h"

// The demonstrations as the program starts them.
class TDemoHelpParts : public THelpParts
{
public:
    std::unique_ptr<TManualWindowPart> CreateManualWindow(QWidget*, TBaseService*) override { return nullptr; }
    std::unique_ptr<TDemonstrationPart> StartDemonstration(TDemonstrationKind kind, TBaseService* service,
                                                           TForHelpService* helpService) override
    {
        return StartHelpDemonstration(kind, service, helpService);
    }
};

// The program's main window, headless: MIDI into a recorder, the pointer a
// fake one, message boxes collected as "caption|text", and the program
// folder's help files copied from the build's program folder.
class TDemoWindowEnvironment
{
public:
    TDemoWindowEnvironment()
    {
        std::filesystem::remove_all(TConfig::GetFilePath());
        InstallGlyphSheet();
        SetMidiSystemForTests(&recorder);
        SetPointerServiceForTests(&pointer);
        previousHandler = SetMessageBoxHandler(
            [this](const std::string& text, const std::string& caption) { messages.push_back(caption + "|" + text); });
    }
    ~TDemoWindowEnvironment()
    {
        SetMessageBoxHandler(previousHandler);
        SetPointerServiceForTests(nullptr);
        SetMidiSystemForTests(nullptr);
    }

    // Copies the program's help folder into this program's folder.
    static void CopyHelpFolder()
    {
        const std::string target = GetProgramDir() + "dynamichelp";
        std::filesystem::remove_all(target);
        std::filesystem::copy(std::string(MORVANE_PROGRAM_DIR) + "/dynamichelp", target,
                              std::filesystem::copy_options::recursive);
    }

    // Runs the event loop until the condition holds or the time is up.
    static bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds most)
    {
        const auto deadline = std::chrono::steady_clock::now() + most;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return true;
    }

    static void WaitForMidiDevice(const TMainWindow& window)
    {
        RunUntil([&] { return !window.IsOpeningMidiDevice(); }, std::chrono::seconds(10));
    }

    TRecordingMidiSystem recorder{{"Recorder"}};
    TFakePointerService pointer{TPoint{1600, 1200}};
    std::vector<std::string> messages;
    TMessageBoxHandler previousHandler;
};

// The cell's canvas of the main window's strip; null outside.
inline TUMotiveCanvas* CellCanvas(TMainWindow& window, int index)
{
    const std::vector<TUMotiveSet*> cells = window.GetPeriodCells();
    return index >= 0 && index < static_cast<int>(cells.size()) ? cells[index]->GetCanvas() : nullptr;
}
