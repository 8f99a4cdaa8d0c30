#pragma once

#include <memory>
#include <vector>

#include "model/composition.h"
#include "support/emptymainwindowparts.h"
#include "support/emptystrip.h"

// The main window's parts as far as the self-tests need them: a period strip
// whose cells show the motives of the open document in period order (none
// when `withoutCells` is set), and nothing else.
class TPeriodParts : public TEmptyMainWindowParts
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

    std::unique_ptr<TPeriodStripPart> CreatePeriodStrip(QWidget*, TBaseService*, TPeriodData* period) override
    {
        return std::make_unique<TStrip>(this, period);
    }

    bool withoutCells = false;
};
