#pragma once

#include "shell/mainwindowparts.h"

// The manual window and the demonstrations as the program gives them to its
// main window.
class TAppHelpParts : public THelpParts
{
public:
    std::unique_ptr<TManualWindowPart> CreateManualWindow(QWidget* owner, TBaseService* service) override;
    std::unique_ptr<TDemonstrationPart> StartDemonstration(TDemonstrationKind kind, TBaseService* service,
                                                           TForHelpService* helpService) override;
};
