#pragma once

#include <memory>

#include "help/servicedemocontrols.h"
#include "shell/mainwindowparts.h"

class TDynamicHelpThread;

// A running demonstration over the main window's controls. Deleting it stops
// the demonstration and joins its thread before the controls it reaches go.
class THelpDemonstration : public TDemonstrationPart
{
public:
    // Starts the demonstration of that kind on a thread of its own.
    THelpDemonstration(TDemonstrationKind kind, TBaseService* service, TForHelpService* helpService);
    ~THelpDemonstration() override;

    // True once the demonstration's body has returned.
    bool HasEnded() const;

private:
    TServiceDemoControls controls;
    std::unique_ptr<TDynamicHelpThread> demo;
};

// The part for the main window; null without services.
std::unique_ptr<TDemonstrationPart> StartHelpDemonstration(TDemonstrationKind kind, TBaseService* service,
                                                           TForHelpService* helpService);
