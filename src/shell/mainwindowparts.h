#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "services/services.h"
#include "views/navigationtree.h"
#include "views/striplisteners.h"

class TKey;
class TMainWindow;
class TMeasure;
class TProcessPlayingInterface;

// The parts of the main screen that live in the editing views and the variant
// chooser, as the main window reaches them. The main window asks a
// TMainWindowParts for them during its construction; where it gives nothing
// the main window runs without that part.

// One motive canvas: a period cell's, a result holder's or the designated
// editor canvas. The motive is the object the canvas shows for its whole
// life.
struct TCanvasSlot
{
    TUMotiveCanvas* canvas = nullptr;
    QWidget* control = nullptr;
    // The period cell that holds the canvas; null for other canvases.
    TUMotiveSet* cell = nullptr;
    TProcessPlayingInterface* playing = nullptr;
    TMotivePlayerListener* listener = nullptr;
    TMotive* motive = nullptr;
    // The play light of the cell or holder; null for the editor canvas.
    TPlaybackLight* light = nullptr;
    // A result holder's drag handle and play button; null for other canvases.
    TDragged* handle = nullptr;
    QWidget* playButton = nullptr;
};

// The period strip: a row of motive cells in period order.
class TPeriodStripPart
{
public:
    virtual ~TPeriodStripPart() = default;
    virtual QWidget* GetControl() = 0;
    // Shows the period (which must outlive the strip) as a new strip would,
    // keeping the controls it can.
    virtual void ShowPeriod(TPeriodData* period) = 0;
    virtual std::vector<TCanvasSlot> CollectMotiveCells() = 0;
    virtual TMotiveAndListenerPair GetNeighbourContext(TMotive* motive) = 0;
    // The cell's canvas takes the insert position; the others lose theirs.
    virtual void SetInsertPosition(int cellIndex, int ticks) = 0;
    // The automatic chord choice on the first cell's canvas.
    virtual void ChooseChordsForFirstMotive() = 0;
    // Scrolls so that the cell's canvas begins at the screen x.
    virtual void ScrollCellToScreenX(int cellIndex, int screenX) = 0;
    virtual void ScrollToMotive(int index) = 0;
    // The play panel of a phrase's header cell, phrases counted across the
    // sentences; null outside.
    virtual QWidget* GetPhrasePlayPanel(int index) = 0;
    virtual void PlayPeriod() = 0;
    virtual void PlayCell(int index) = 0;
    virtual void PlaySentence(int index) = 0;
    virtual void PlayPhrase(int index) = 0;
    // The strip as the controls beside it reach it; null where it has none.
    virtual TStructureOutline* GetOutline() = 0;
    virtual TNavigationTreeListener* GetTreeListener() = 0;
    virtual TNotesBtnGroupListener* GetNotesListener() = 0;
    virtual TRythmBtnGroupListener* GetRhythmListener() = 0;
    virtual TChordBtnGroupListener* GetChordListener() = 0;
    virtual void SetScrollerListener(TPeriodPanelScrollerListener* listener) = 0;
};

// The floating window of the variant chooser.
class TFloatingFormPart
{
public:
    virtual ~TFloatingFormPart() = default;
    virtual QWidget* GetControl() = 0;
    virtual TColorPanelListener* GetVariantPopup() = 0;
    virtual void SetCaption(std::string text) = 0;
    // The variant view's own timer; no tick is posted after it stopped.
    virtual void StopTimer() = 0;
    virtual void ReleaseModel() = 0;
    virtual void HandleTick() = 0;
    virtual TVariantView* GetVariantView() = 0;
    virtual void SetVariantViewDemoFlag(bool demo) = 0;
    virtual void ForgetLastPlace() = 0;
};

class TMainWindowParts
{
public:
    virtual ~TMainWindowParts() = default;
    // Before the first motive canvas: the canvases' shared buffers for the
    // longest measure.
    virtual void CreateSharedBuffers(const TMeasure& longest) = 0;
    // After every control that paints into them is gone.
    virtual void FreeSharedBuffers() = 0;
    virtual std::unique_ptr<TFloatingFormPart> CreateFloatingForm(QWidget* owner, TBaseService* service,
                                                                  TBaseActionInterface* actions) = 0;
    virtual std::unique_ptr<TPeriodStripPart> CreatePeriodStrip(QWidget* owner, TBaseService* service,
                                                                TPeriodData* period) = 0;
    // The development panels, hidden children of the owner, and their tabs,
    // children of the tab bar; gives their result holders numbered from 0 in
    // panel creation order.
    virtual std::vector<TCanvasSlot> CreateEffectPanels(QWidget* owner, QWidget* tabBar, TBaseService* service,
                                                        TScheme* scheme) = 0;
    // Places the tabs first to last in pairs, one over the other, each pair
    // as wide as its wider tab, from x on; answers the x after the last pair
    // (x itself without tabs).
    virtual int LayOutTabPairs(int first, int last, int x) = 0;
    virtual void RemoveEffectPanels() = 0;
    // Every development panel takes the period's meter, key and upbeat; their
    // results are emptied.
    virtual void UpdateEffectPanels(const TMeasure& meter, const TKey& key, std::int16_t upbeat) = 0;
    // Presses that development tab; out of range does nothing.
    virtual void SelectEffectTab(int index) = 0;
    // Presses the tab and puts the motive into the first result of its panel.
    virtual void SelectEffectTabWithMotive(int index, TMotive* motive) = 0;
    // The development tab at the position; null outside.
    virtual QWidget* GetEffectTab(int index) = 0;
    // The canvas slot of a motive canvas; an empty slot for any other control.
    virtual TCanvasSlot FindMotiveCanvas(QWidget* control) = 0;
    // The canvas's variant models (owned by the caller); null when it gives
    // none. The note model is placed at the position.
    virtual std::unique_ptr<TVariantModel> CreateNoteVariantModel(TUMotiveCanvas* canvas, int position) = 0;
    virtual std::unique_ptr<TVariantModel> CreateChordVariantModel(TUMotiveCanvas* canvas) = 0;
};

// The manual window as the main window reaches it; made on the first topic
// asked for and kept until shutdown. Closing it only hides it.
class TManualWindowPart
{
public:
    virtual ~TManualWindowPart() = default;
    virtual bool IsVisible() = 0;
    virtual void Close() = 0;
    // Shows the page of the manual folder and brings the window to the front,
    // beside the window that asked for it.
    virtual void ShowPage(std::string page, QWidget* asking) = 0;
    // Makes the window visible again at the page it showed.
    virtual void Reshow() = 0;
};

// A running demonstration; deleting it ends the demonstration.
class TDemonstrationPart
{
public:
    virtual ~TDemonstrationPart() = default;
};

enum class TDemonstrationKind { SELECT_NOTES, SELECT_CHORD, SIMPLE_EFFECT, REL_EFFECT };

// The manual window and the demonstrations, which live above the main window.
// Without one the help commands do nothing.
class THelpParts
{
public:
    virtual ~THelpParts() = default;
    virtual std::unique_ptr<TManualWindowPart> CreateManualWindow(QWidget* owner, TBaseService* service) = 0;
    // Starts the demonstration at once on a thread of its own; null when it
    // cannot start.
    virtual std::unique_ptr<TDemonstrationPart> StartDemonstration(TDemonstrationKind kind, TBaseService* service,
                                                                   TForHelpService* helpService) = 0;
};

// The developer self-tests of the hidden Test menu.
enum class TSelfTestKind {
    UNIVERSAL,
    SCROLL,
    NEW_DIALOG,
    SAVE_OPEN,
    EFFECT,
    INSTRUMENTS,
    GENERATE_FROM_NOTE,
    GENERATE_FROM_CHORD,
    GENERATE_FROM_CHORD_NO_CHANGE_MODE
};

// Runs the self-tests; the worker-thread ones are started and kept by it.
class TSelfTestParts
{
public:
    virtual ~TSelfTestParts() = default;
    virtual void RunSelfTest(TSelfTestKind kind, TMainWindow* window) = 0;
    // Stops and joins every worker-thread test; the main window calls it
    // before any of its controls goes.
    virtual void EndThreads() {}
};
