/*
 * Builds the editing widgets of the main screen and hands them to the main window behind abstract
 * parts and TCanvasSlot records. A slot gathers the pointers by which one canvas is reached, and
 * is filled from a strip cell, a result holder or a bare canvas. TStripPart wraps one period
 * panel, forwarding calls to it and looking cells up by index where a call names one. TViewParts
 * keeps the development area from CreateEffectPanels to RemoveEffectPanels; outside that time the
 * calls that need it do nothing or return a neutral value.
 */
#include "shell/viewparts.h"

#include "shell/floatingformpart.h"
#include "views/chordchoice.h"
#include "views/developmentarea.h"
#include "views/motivecanvas.h"
#include "views/periodcell.h"
#include "views/periodpanel.h"

namespace {

constexpr int STRIP_VISIBLE_WIDTH = 856;
const QRect EFFECT_PANEL_PLACE(3, 38, 1011, 215);

// The canvas fills three roles here, while the cell itself is both listener and light. Handle and
// play button are left as a fresh slot has them. The slot holds plain pointers, so it must not
// outlive the cell.
TCanvasSlot CellSlot(TUMotiveSet* cell)
{
    TCanvasSlot slot;
    slot.canvas = cell->GetCanvas();
    slot.control = cell->GetCanvas();
    slot.cell = cell;
    slot.playing = cell->GetCanvas();
    slot.listener = cell;
    slot.motive = cell->GetMotive();
    slot.light = cell;
    return slot;
}

// The counterpart of CellSlot for a result holder: it sets the handle and play button but no cell.
// The motive pointer leads into the holder itself, so it dies with the holder.
TCanvasSlot HolderSlot(TRawPanel* holder)
{
    TCanvasSlot slot;
    slot.canvas = holder->canvas;
    slot.control = holder->canvas;
    slot.playing = holder->canvas;
    slot.listener = holder;
    slot.motive = &holder->motive;
    slot.light = holder;
    slot.handle = holder->handle;
    slot.playButton = holder->playButton;
    return slot;
}

// The period strip as the main window reaches it.
class TStripPart : public TPeriodStripPart
{
public:
    TStripPart(QWidget* owner, TBaseService* service, TPeriodData* period)
        : service(service),
          panel(new TPeriodPanel(owner, STRIP_VISIBLE_WIDTH, service, period))
    {
        panel->resize(STRIP_VISIBLE_WIDTH, TPeriodPanel::GetPanelHeight());
    }
    // The part owns the panel. The control, outline and listener pointers it gives out all lead to
    // this panel and end with it.
    ~TStripPart() override { delete panel; }

    QWidget* GetControl() override { return panel; }
    // The pointer is dereferenced at once, so the period must not be null.
    void ShowPeriod(TPeriodData* period) override { panel->ShowPeriod(*period); }
    std::vector<TCanvasSlot> CollectMotiveCells() override
    {
        std::vector<TCanvasSlot> made;
        for (TUMotiveSet* cell : panel->GetView().CollectMotiveCells())
            made.push_back(CellSlot(cell));
        return made;
    }
    TMotiveAndListenerPair GetNeighbourContext(TMotive* motive) override { return panel->GetNeighbourContext(motive); }
    // The other cells are cleared after this one is set, with its canvas named as the one to
    // spare, so the strip shows a single insert position. An index without a cell changes nothing.
    void SetInsertPosition(int cellIndex, int ticks) override
    {
        TUMotiveSet* cell = CellAt(cellIndex);
        if (cell == nullptr)
            return;
        cell->GetCanvas()->SetInsertPosition(ticks);
        panel->ClearOtherInsertPositions(cell->GetCanvas());
    }
    void ChooseChordsForFirstMotive() override
    {
        TUMotiveSet* cell = CellAt(0);
        if (cell == nullptr)
            return;
        TUMotiveCanvas* canvas = cell->GetCanvas();
        // The snapshot must come before the chords are chosen, or it would already hold the new
        // ones. The change is announced last, when the motive is complete.
        canvas->PushSnapshot();
        ChooseChordsForMotive(*canvas->motive, *service->GetScheme(), panel->GetNeighbourContext(canvas->motive));
        canvas->motive->NotifyChanged();
    }
    void ScrollCellToScreenX(int cellIndex, int screenX) override
    {
        if (TUMotiveSet* cell = CellAt(cellIndex))
            panel->ScrollControlToScreenX(cell, screenX);
    }
    void ScrollToMotive(int index) override { panel->ScrollToMotive(index); }
    QWidget* GetPhrasePlayPanel(int index) override { return panel->GetView().GetPhrasePlayPanel(index); }
    void PlayPeriod() override { panel->PlayPeriod(); }
    void PlayCell(int index) override { panel->PlayCell(index); }
    void PlaySentence(int index) override { panel->PlaySentence(index); }
    void PlayPhrase(int index) override { panel->PlayPhrase(index); }
    TStructureOutline* GetOutline() override { return panel; }
    TNavigationTreeListener* GetTreeListener() override { return panel; }
    TNotesBtnGroupListener* GetNotesListener() override { return panel; }
    TRythmBtnGroupListener* GetRhythmListener() override { return panel; }
    TChordBtnGroupListener* GetChordListener() override { return panel; }
    void SetScrollerListener(TPeriodPanelScrollerListener* listener) override { panel->SetScrollerListener(listener); }

private:
    // Asks the view for its cells on each call, so an index refers to the strip as it stands now.
    // With 8 cells, 0 to 7 give a cell; -1 and 8 give null, which callers must check.
    TUMotiveSet* CellAt(int index)
    {
        const std::vector<TUMotiveSet*> cells = panel->GetView().CollectMotiveCells();
        if (index < 0 || static_cast<std::size_t>(index) >= cells.size())
            return nullptr;
        return cells[static_cast<std::size_t>(index)];
    }

    TBaseService* service;
    TPeriodPanel* panel;
};

} // namespace

// Constructor and destructor are defaulted here and not in the header, because the header just
// forward-declares TDevelopmentArea and unique_ptr needs the complete type to delete it.
TViewParts::TViewParts() = default;

TViewParts::~TViewParts() = default;

void TViewParts::CreateSharedBuffers(const TMeasure& longest)
{
    TMotiveCanvas::CreateSharedBuffer(longest);
}

void TViewParts::FreeSharedBuffers()
{
    TMotiveCanvas::FreeSharedBuffer();
}

std::unique_ptr<TFloatingFormPart> TViewParts::CreateFloatingForm(QWidget* owner, TBaseService* service,
                                                                  TBaseActionInterface* actions)
{
    return CreateFloatingFormPart(owner, service, actions);
}

std::unique_ptr<TPeriodStripPart> TViewParts::CreatePeriodStrip(QWidget* owner, TBaseService* service,
                                                                TPeriodData* period)
{
    return std::make_unique<TStripPart>(owner, service, period);
}

// The slots come in the order of the area's numbered result holders. They point into panels that
// RemoveEffectPanels deletes, so they must be dropped by then.
std::vector<TCanvasSlot> TViewParts::CreateEffectPanels(QWidget* owner, QWidget* tabBar, TBaseService* service,
                                                        TScheme* scheme)
{
    developmentArea = std::make_unique<TDevelopmentArea>(owner, tabBar, service, scheme, EFFECT_PANEL_PLACE);
    std::vector<TCanvasSlot> made;
    for (TRawPanel* holder : developmentArea->NumberResultHolders())
        made.push_back(HolderSlot(holder));
    return made;
}

// Without a development area no tabs are placed, and x comes back unchanged.
int TViewParts::LayOutTabPairs(int first, int last, int x)
{
    return developmentArea ? developmentArea->LayOutTabPairs(first, last, x) : x;
}

// Calling this with no area is harmless. The area is reset last because the tabs and panels are
// reached through it.
void TViewParts::RemoveEffectPanels()
{
    if (!developmentArea)
        return;
    // The tabs point at the panels; they go first.
    for (int i = 0; i < TDevelopmentArea::PANEL_COUNT; ++i)
        delete developmentArea->GetTab(i);
    for (TEffectMotivePanel* panel : developmentArea->GetPanels())
        delete panel;
    developmentArea.reset();
}

void TViewParts::UpdateEffectPanels(const TMeasure& meter, const TKey& key, std::int16_t upbeat)
{
    if (developmentArea)
        developmentArea->ApplyPeriodSettings(meter, key, upbeat);
}

void TViewParts::SelectEffectTab(int index)
{
    if (developmentArea)
        developmentArea->SelectEffectTab(index);
}

void TViewParts::SelectEffectTabWithMotive(int index, TMotive* motive)
{
    // The motive is passed on by reference, so null has to be stopped here.
    if (developmentArea && motive != nullptr)
        developmentArea->SelectEffectTabWithMotive(index, *motive);
}

QWidget* TViewParts::GetEffectTab(int index)
{
    return developmentArea ? developmentArea->GetTab(index) : nullptr;
}

TCanvasSlot TViewParts::FindMotiveCanvas(QWidget* control)
{
    // The cast gives null for a null control as well as for another kind of widget; the caller
    // then gets a slot with nothing filled in. For a canvas found this way, the canvas itself is
    // the listener, unlike in CellSlot.
    auto* canvas = dynamic_cast<TUMotiveCanvas*>(control);
    TCanvasSlot slot;
    if (canvas == nullptr)
        return slot;
    slot.canvas = canvas;
    slot.control = canvas;
    slot.playing = canvas;
    slot.listener = canvas;
    slot.motive = canvas->motive;
    return slot;
}

std::unique_ptr<TVariantModel> TViewParts::CreateNoteVariantModel(TUMotiveCanvas* canvas, int position)
{
    // The canvas takes no position when it makes the model, so the position has to be set on it
    // first.
    canvas->SetInsertPosition(position);
    return canvas->CreateNoteVariantModel();
}

std::unique_ptr<TVariantModel> TViewParts::CreateChordVariantModel(TUMotiveCanvas* canvas)
{
    return canvas->CreateChordVariantModel();
}
