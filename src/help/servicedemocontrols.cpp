/*
 * Each call asks the help service afresh for the widgets it needs, so no widget pointer is kept
 * between calls. The getters hand the service's widgets on, while the other methods act on the
 * canvases or the variant view directly. The only state carried from call to call is the parked
 * histories, which ParkCellHistories fills and RestoreCellHistories uses up.
 */
#include "help/servicedemocontrols.h"

#include "chooser/variantview.h"
#include "services/services.h"
#include "views/buttons.h"
#include "views/periodcell.h"
#include "views/umotivecanvas.h"

std::vector<TDemoCell> TServiceDemoControls::GetCellControls()
{
    std::vector<TDemoCell> cells;
    for (TUMotiveSet* cell : service->GetPeriodCells()) {
        TDemoCell controls;
        if (cell != nullptr) {
            controls.canvas = cell->GetCanvas();
            controls.dragHandle = cell->GetDragHandle();
            controls.playPanel = cell->GetPlayPanel();
            controls.selectionPanel = cell->GetSelectionPanel();
        }
        // A null cell still gets an entry, so an index here is the same as in the service's list.
        cells.push_back(controls);
    }
    return cells;
}

QWidget* TServiceDemoControls::GetVariantViewControl()
{
    return service->GetVariantView();
}

QWidget* TServiceDemoControls::GetSequenceUpCanvas()
{
    return service->GetSequenceUpResultCanvas();
}

QWidget* TServiceDemoControls::GetSequenceUpHandle()
{
    return service->GetSequenceUpResultHandle();
}

QWidget* TServiceDemoControls::GetRelSequenceUpCanvas()
{
    return service->GetRelSequenceUpResultCanvas();
}

QWidget* TServiceDemoControls::GetRelSequenceUpHandle()
{
    return service->GetRelSequenceUpResultHandle();
}

void TServiceDemoControls::SetInsertPosition(QWidget* canvas, int ticks)
{
    // A null widget or one of another class fails the cast and is ignored.
    if (auto* motiveCanvas = dynamic_cast<TUMotiveCanvas*>(canvas))
        motiveCanvas->SetInsertPosition(ticks);
}

void TServiceDemoControls::KeepChooserClearOf(QWidget* window)
{
    if (TVariantView* view = service->GetVariantView())
        view->KeepChooserClearOf(window);
}

void TServiceDemoControls::CloseChooser()
{
    TVariantView* view = service->GetVariantView();
    // A view without a variant model is left alone.
    if (view != nullptr && view->GetVariantModel() != nullptr)
        view->Close();
}

void TServiceDemoControls::ParkCellHistories()
{
    // Parking again replaces the earlier copies.
    parkedHistories.clear();
    for (TUMotiveSet* cell : service->GetPeriodCells())
        if (cell != nullptr)
            parkedHistories.push_back(cell->GetCanvas()->CopyHistory());
}

void TServiceDemoControls::RestoreCellHistories()
{
    const std::vector<TUMotiveSet*> cells = service->GetPeriodCells();
    // The shorter list ends the loop: with five cells and three histories, the last two cells keep
    // what they have.
    for (std::size_t i = 0; i < cells.size() && i < parkedHistories.size(); ++i)
        if (cells[i] != nullptr)
            cells[i]->GetCanvas()->RestoreHistory(parkedHistories[i]);
    // A second restore without parking in between therefore changes nothing.
    parkedHistories.clear();
}
