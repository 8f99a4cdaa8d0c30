#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "headless/mainwindow.h"
#include "help/demonstrationpart.h"
#include "platform/programdir.h"
#include "shell/viewparts.h"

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

// The program's main window, headless (MIDI into a recorder, the pointer a
// fake one, message boxes collected as "caption|text"), with the program
// folder's help files copied from the build's program folder.
class TDemoWindowEnvironment : public THeadlessEnvironment
{
public:
    // Copies the program's help folder into this program's folder.
    static void CopyHelpFolder()
    {
        const std::string target = GetProgramDir() + "dynamichelp";
        std::filesystem::remove_all(target);
        std::filesystem::copy(std::string(MORVANE_PROGRAM_DIR) + "/dynamichelp", target,
                              std::filesystem::copy_options::recursive);
    }
};
