#pragma once

#include <memory>

#include "shell/mainwindowparts.h"

class TDevelopmentArea;

// The parts of the main screen as the editing views and the chooser make
// them: the period strip, the development panels with their tabs, the
// canvases' shared buffers, the canvases' variant models and the chooser's
// floating window (CreateFloatingFormPart).
class TViewParts : public TMainWindowParts
{
public:
    TViewParts();
    ~TViewParts() override;

    void CreateSharedBuffers(const TMeasure& longest) override;
    void FreeSharedBuffers() override;
    std::unique_ptr<TFloatingFormPart> CreateFloatingForm(QWidget* owner, TBaseService* service,
                                                          TBaseActionInterface* actions) override;
    std::unique_ptr<TPeriodStripPart> CreatePeriodStrip(QWidget* owner, TBaseService* service,
                                                        TPeriodData* period) override;
    std::vector<TCanvasSlot> CreateEffectPanels(QWidget* owner, QWidget* tabBar, TBaseService* service,
                                                TScheme* scheme) override;
    int LayOutTabPairs(int first, int last, int x) override;
    void RemoveEffectPanels() override;
    void UpdateEffectPanels(const TMeasure& meter, const TKey& key, std::int16_t upbeat) override;
    void SelectEffectTab(int index) override;
    void SelectEffectTabWithMotive(int index, TMotive* motive) override;
    QWidget* GetEffectTab(int index) override;
    TCanvasSlot FindMotiveCanvas(QWidget* control) override;
    std::unique_ptr<TVariantModel> CreateNoteVariantModel(TUMotiveCanvas* canvas, int position) override;
    std::unique_ptr<TVariantModel> CreateChordVariantModel(TUMotiveCanvas* canvas) override;

    TDevelopmentArea* GetDevelopmentArea() const { return developmentArea.get(); }

private:
    std::unique_ptr<TDevelopmentArea> developmentArea;
};
