#pragma once

#include <vector>

#include "shell/mainwindowparts.h"

// A period strip with no control, no cells and nothing beside it: every call
// does nothing. Stand-ins derive from it and answer what their tests need.
class TEmptyStrip : public TPeriodStripPart
{
public:
    QWidget* GetControl() override { return nullptr; }
    std::vector<TCanvasSlot> CollectMotiveCells() override { return {}; }
    TMotiveAndListenerPair GetNeighbourContext(TMotive*) override { return {}; }
    void SetInsertPosition(int, int) override {}
    void ChooseChordsForFirstMotive() override {}
    void ScrollCellToScreenX(int, int) override {}
    void ScrollToMotive(int) override {}
    QWidget* GetPhrasePlayPanel(int) override { return nullptr; }
    void PlayPeriod() override {}
    void PlayCell(int) override {}
    void PlaySentence(int) override {}
    void PlayPhrase(int) override {}
    TStructureOutline* GetOutline() override { return nullptr; }
    TNavigationTreeListener* GetTreeListener() override { return nullptr; }
    TNotesBtnGroupListener* GetNotesListener() override { return nullptr; }
    TRythmBtnGroupListener* GetRhythmListener() override { return nullptr; }
    TChordBtnGroupListener* GetChordListener() override { return nullptr; }
    void SetScrollerListener(TPeriodPanelScrollerListener*) override {}
};
