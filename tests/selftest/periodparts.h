#pragma once

#include <memory>
#include <vector>

#include "model/composition.h"
#include "shell/mainwindowparts.h"
#include "support/emptystrip.h"
#include "variantmodels/variantmodel.h"

// The main window's parts as far as the self-tests need them: a period strip
// whose cells show the motives of the open document in period order (none
// when `withoutCells` is set), and nothing else.
class TPeriodParts : public TMainWindowParts
{
public:
    class TStrip : public TEmptyStrip
    {
    public:
        TStrip(TPeriodParts* parts, TPeriodData* period) : parts(parts), period(period) {}
        void ShowPeriod(TPeriodData* shown) override { period = shown; }
        std::vector<TCanvasSlot> CollectMotiveCells() override
        {
            std::vector<TCanvasSlot> cells;
            if (parts->withoutCells)
                return cells;
            for (TSentenceData& sentence : period->sentences)
                for (TPhraseData& phrase : sentence.phrases)
                    for (TMotive& motive : phrase.motives) {
                        TCanvasSlot slot;
                        slot.motive = &motive;
                        cells.push_back(slot);
                    }
            return cells;
        }
        // The motive before in the period, whose chords lead on.
        TMotiveAndListenerPair GetNeighbourContext(TMotive* motive) override
        {
            TMotiveAndListenerPair pair;
            const std::vector<TCanvasSlot> cells = CollectMotiveCells();
            pair.kind = motive->upbeat != 0 ? CONTEXT_FIRST_WITH_UPBEAT : CONTEXT_FIRST_WITHOUT_UPBEAT;
            for (std::size_t i = 1; i < cells.size(); ++i)
                if (cells[i].motive == motive) {
                    pair.motive = cells[i - 1].motive;
                    pair.previousMotive = pair.motive;
                    pair.kind = pair.motive->HasAllChords() ? CONTEXT_SAME_SENTENCE : CONTEXT_NO_PREVIOUS;
                }
            return pair;
        }

    private:
        TPeriodParts* parts;
        TPeriodData* period;
    };

    void CreateSharedBuffers(const TMeasure&) override {}
    void FreeSharedBuffers() override {}
    std::unique_ptr<TFloatingFormPart> CreateFloatingForm(QWidget*, TBaseService*, TBaseActionInterface*) override
    {
        return nullptr;
    }
    std::unique_ptr<TPeriodStripPart> CreatePeriodStrip(QWidget*, TBaseService*, TPeriodData* period) override
    {
        return std::make_unique<TStrip>(this, period);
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

    bool withoutCells = false;
};
