/*
 * Passes presses of the instrument-set buttons on to the window's commands and turns a press of a
 * mode button into a saved setting.
 */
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
    // The screen's buttons are null until made, and a null sender would compare equal to one of
    // those.
    if (sender == nullptr)
        return;
    const TMainScreen& screen = window->GetScreen();
    bool saved = true;
    if (sender == screen.simpleModeButton) {
        saved = window->GetConfig().SetAdvancedMode(false);
        screen.advancedModeButton->SetDown(false);
    } else if (sender == screen.advancedModeButton) {
        saved = window->GetConfig().SetAdvancedMode(true);
        screen.simpleModeButton->SetDown(false);
    }
    // The new mode stays in force in memory, so the buttons are not put back.
    if (!saved)
        ShowSettingsSaveError(window->GetMessageBundle());
}
