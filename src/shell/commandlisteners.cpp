#include "shell/commandlisteners.h"

#include "shell/mainwindow.h"

void TNewInstrSetListener::HandleButtonPress(QWidget* sender)
{
    window->NewInstrExecute(sender);
}

void TModifyInstrSetListener::HandleButtonPress(QWidget* sender)
{
    window->ModifyInstrExecute(sender);
}

void TDeleteInstrSetListener::HandleButtonPress(QWidget* sender)
{
    window->DeleteInstrExecute(sender);
}

void TSwitchModeButtonListener::HandleButtonPress(QWidget* sender)
{
    if (sender == nullptr)
        return;
    if (sender == window->simpleModeButton) {
        window->config.SetAdvancedMode(false);
        window->advancedModeButton->SetDown(false);
    } else if (sender == window->advancedModeButton) {
        window->config.SetAdvancedMode(true);
        window->simpleModeButton->SetDown(false);
    }
}
