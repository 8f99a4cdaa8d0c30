#pragma once

#include <vector>

#include "help/democontrols.h"
#include "views/umotivecanvas.h"

class TForHelpService;

// The controls of the real main window as a demonstration operates them:
// the period strip's cells, the chooser's variant view and the first result
// holders of "sequence up" and "rel. sequence up", all reached through the
// main window's help service. It keeps the cells' undo histories while the
// user's document is parked.
class TServiceDemoControls : public TDemoControls
{
public:
    // The service is not owned.
    explicit TServiceDemoControls(TForHelpService* service) : service(service) {}

    std::vector<TDemoCell> GetCellControls() override;
    QWidget* GetVariantViewControl() override;
    QWidget* GetSequenceUpCanvas() override;
    QWidget* GetSequenceUpHandle() override;
    QWidget* GetRelSequenceUpCanvas() override;
    QWidget* GetRelSequenceUpHandle() override;
    void SetInsertPosition(QWidget* canvas, int ticks) override;
    void CloseChooser() override;
    void ParkCellHistories() override;
    void RestoreCellHistories() override;
    void KeepChooserClearOf(QWidget* window) override;

private:
    TForHelpService* service;
    // The cells' histories in period order while the document is parked.
    std::vector<TCanvasHistory> parkedHistories;
};
