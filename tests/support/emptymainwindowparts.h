#pragma once

#include <memory>
#include <vector>

#include "shell/mainwindowparts.h"
#include "variantmodels/variantmodel.h"

// The main window's parts that make nothing: no chooser, no strip, no
// development panels, no canvas found. Stand-ins derive from it and make what
// their tests need.
class TEmptyMainWindowParts : public TMainWindowParts
{
public:
    void CreateSharedBuffers(const TMeasure&) override {}
    void FreeSharedBuffers() override {}
    std::unique_ptr<TFloatingFormPart> CreateFloatingForm(QWidget*, TBaseService*, TBaseActionInterface*) override
    {
        return nullptr;
    }
    std::unique_ptr<TPeriodStripPart> CreatePeriodStrip(QWidget*, TBaseService*, TPeriodData*) override
    {
        return nullptr;
    }
    std::vector<TCanvasSlot> CreateEffectPanels(QWidget*, QWidget*, TBaseService*, TScheme*) override { return {}; }
    int LayOutTabPairs(int, int, int x) override { return x; }
    void RemoveEffectPanels() override {}
    void UpdateEffectPanels(const TMeasure&, const TKey&, std::int16_t) override {}
    void SelectEffectTab(int) override {}
    void SelectEffectTabWithMotive(int, TMotive*) override {}
    QWidget* GetEffectTab(int) override { return nullptr; }
    TCanvasSlot FindMotiveCanvas(QWidget*) override { return {}; }
    std::unique_ptr<TVariantModel> CreateNoteVariantModel(TUMotiveCanvas*, int) override { return nullptr; }
    std::unique_ptr<TVariantModel> CreateChordVariantModel(TUMotiveCanvas*) override { return nullptr; }
};
