/*
 * Records as lines of text what the main window asks of its parts, so that tests can compare calls
 * and their order. The strips and floating forms that TFakeParts hands out belong to the caller
 * but write into the log of their maker, even from their destructors, so the maker has to outlive
 * them. Canvases keep a call list of their own, and the slots given out point into deques held by
 * a strip or by TFakeParts, valid as long as that owner lives. TFakeHelpParts works the same way
 * for the manual and the demonstrations, with a separate log.
 */
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "model/motives.h"
#include "playback/motiveplayer.h"
#include "shell/mainwindowparts.h"
#include "support/emptystrip.h"
#include "variantmodels/variantmodel.h"

// A canvas with its play light that records what the message panel tells it.
class TFakeCanvas : public TProcessPlayingInterface, public TPlaybackLight
{
public:
    void ProcessNoteStarted(int motiveNumber, int noteIndex) override
    {
        // The motive number comes first, then the note index: motive 3 and note 0 give "note on 3
        // 0".
        calls.push_back("note on " + std::to_string(motiveNumber) + " " + std::to_string(noteIndex));
    }
    void ProcessNoteStopped(int motiveNumber, int noteIndex) override
    {
        calls.push_back("note off " + std::to_string(motiveNumber) + " " + std::to_string(noteIndex));
    }
    void ShowPlaybackStarted() override { calls.push_back("started"); }
    void ShowPlaybackStopped() override { calls.push_back("stopped"); }

    // The slot borrows both this canvas and the motive, so neither may move or go while the slot
    // is in use.
    TCanvasSlot Slot(TMotive* motive)
    {
        TCanvasSlot slot;
        // Only compared, never called through.
        slot.canvas = reinterpret_cast<TUMotiveCanvas*>(this);
        // These two convert to different base classes and so hold different addresses, but calls
        // through either end up in the same list.
        slot.playing = this;
        slot.light = this;
        slot.motive = motive;
        return slot;
    }

    std::vector<std::string> calls;
};

// Records the calls of the main window on its parts, in order, in one log.
class TFakeParts : public TMainWindowParts
{
public:
    class TStrip : public TEmptyStrip
    {
    public:
        // Makes as many motives as canvases; cell i is the pair at index i.
        TStrip(TFakeParts* parts, int cellCount) : parts(parts), canvases(cellCount)
        {
            for (int i = 0; i < cellCount; ++i)
                motives.emplace_back(TKey(0, false), TMeasure(2, 120));
        }
        // Logged so that a test can see whether the old strip went before or after the next
        // "create strip".
        ~TStrip() override { parts->log.push_back("strip deleted"); }
        void ShowPeriod(TPeriodData*) override { parts->log.push_back("show period"); }
        // Repeated calls give the same addresses, so slots collected at different times can be
        // compared.
        std::vector<TCanvasSlot> CollectMotiveCells() override
        {
            std::vector<TCanvasSlot> cells;
            for (std::size_t i = 0; i < canvases.size(); ++i)
                cells.push_back(canvases[i].Slot(&motives[i]));
            return cells;
        }
        TMotiveAndListenerPair GetNeighbourContext(TMotive*) override
        {
            TMotiveAndListenerPair pair;
            pair.kind = CONTEXT_SAME_SENTENCE;
            // The neighbour is the first motive whichever one is asked about, even the first
            // itself. The strip therefore needs at least one cell.
            pair.motive = &motives[0];
            return pair;
        }
        void SetInsertPosition(int cellIndex, int ticks) override
        {
            parts->log.push_back("insert " + std::to_string(cellIndex) + " " + std::to_string(ticks));
        }
        void ChooseChordsForFirstMotive() override { parts->log.push_back("choose chords"); }

        TFakeParts* parts;
        // Neither deque changes its size after the constructor, which keeps the addresses in the
        // slots valid.
        std::deque<TMotive> motives;
        std::deque<TFakeCanvas> canvases;
    };

    class TFloating : public TFloatingFormPart
    {
    public:
        explicit TFloating(TFakeParts* parts) : parts(parts) {}
        ~TFloating() override { parts->log.push_back("floating form deleted"); }
        // Read from the parts at each call, so a test may set the window after the form was made.
        QWidget* GetControl() override { return parts->floatingControl; }
        TColorPanelListener* GetVariantPopup() override { return nullptr; }
        void SetCaption(std::string text) override { parts->log.push_back("caption " + text); }
        void StopTimer() override { parts->log.push_back("stop chooser timer"); }
        void ReleaseModel() override { parts->log.push_back("release model"); }
        // Counted instead of logged, so ticks do not disturb the order of calls that a test
        // compares.
        void HandleTick() override { ++parts->ticks; }
        TVariantView* GetVariantView() override { return nullptr; }
        void SetVariantViewDemoFlag(bool) override {}
        void ForgetLastPlace() override {}

        TFakeParts* parts;
    };

    void CreateSharedBuffers(const TMeasure& longest) override
    {
        log.push_back("create buffers " + std::to_string(longest.GetLength()));
    }
    void FreeSharedBuffers() override { log.push_back("free buffers"); }
    std::unique_ptr<TFloatingFormPart> CreateFloatingForm(QWidget*, TBaseService*, TBaseActionInterface*) override
    {
        // Logged before the flag is looked at, so an attempt that yields no form leaves its line
        // too.
        log.push_back("create floating form");
        if (!withFloatingForm)
            return nullptr;
        return std::make_unique<TFloating>(this);
    }
    std::unique_ptr<TPeriodStripPart> CreatePeriodStrip(QWidget*, TBaseService* service, TPeriodData*) override
    {
        log.push_back("create strip");
        // Keeps what the service answers at this very moment, one entry for each strip made. It
        // shows whether the service already knew the new period when the strip was rebuilt.
        cellsSeenAtRebuild.push_back(service->GetPeriodMotiveCount());
        // The number of cells comes from the field cellCount, not from the service or the period
        // data.
        auto made = std::make_unique<TStrip>(this, cellCount);
        // The caller owns the strip. This pointer names the latest one made and is good only until
        // the caller deletes it.
        strip = made.get();
        return made;
    }
    std::vector<TCanvasSlot> CreateEffectPanels(QWidget*, QWidget*, TBaseService*, TScheme*) override
    {
        log.push_back("create effect panels");
        std::vector<TCanvasSlot> made;
        // Each call gives slots on the same canvases, so their recorded calls add up even when the
        // panels are removed and made again.
        for (std::size_t i = 0; i < holders.size(); ++i)
            made.push_back(holders[i].Slot(&holderMotives[i]));
        return made;
    }
    // Hands x back as it came and leaves no line in the log.
    int LayOutTabPairs(int, int, int x) override { return x; }
    void RemoveEffectPanels() override { log.push_back("remove effect panels"); }
    void UpdateEffectPanels(const TMeasure& meter, const TKey&, std::int16_t upbeat) override
    {
        // Meter length first, then the upbeat; the key is not recorded.
        log.push_back("update effect panels " + std::to_string(meter.GetLength()) + " " + std::to_string(upbeat));
    }
    void SelectEffectTab(int index) override { log.push_back("select tab " + std::to_string(index)); }
    void SelectEffectTabWithMotive(int index, TMotive*) override
    {
        // The wording differs from that of SelectEffectTab, so a log tells which of the two was
        // called. The motive is not recorded.
        log.push_back("select tab with motive " + std::to_string(index));
    }
    QWidget* GetEffectTab(int) override { return nullptr; }
    TCanvasSlot FindMotiveCanvas(QWidget* control) override
    {
        // A control other than the editor's gets an empty slot. While editorControl is null, a
        // null control matches it and gets the editor's slot.
        return control == editorControl ? editorCanvas.Slot(&editorMotive) : TCanvasSlot();
    }
    std::unique_ptr<TVariantModel> CreateNoteVariantModel(TUMotiveCanvas*, int) override { return nullptr; }
    std::unique_ptr<TVariantModel> CreateChordVariantModel(TUMotiveCanvas*) override { return nullptr; }

    std::vector<std::string> log;
    std::vector<int> cellsSeenAtRebuild;
    // Read when a strip is made; a change does not affect a strip that already exists.
    int cellCount = 8;
    bool withFloatingForm = true;
    // The chooser's window, as the floating form gives it; none by default.
    QWidget* floatingControl = nullptr;
    int ticks = 0;
    TStrip* strip = nullptr;
    std::deque<TFakeCanvas> holders = std::deque<TFakeCanvas>(39);
    // Has to be as long as holders, because CreateEffectPanels goes through both with one index.
    std::deque<TMotive> holderMotives = std::deque<TMotive>(39, TMotive(TKey(0, false), TMeasure(2, 120)));
    QWidget* editorControl = nullptr;
    TFakeCanvas editorCanvas;
    TMotive editorMotive{TKey(0, false), TMeasure(2, 120)};
};

// Records what the main window asks of the manual and the demonstrations:
// the manual made, its pages, and each demonstration started and ended.
class TFakeHelpParts : public THelpParts
{
public:
    class TManual : public TManualWindowPart
    {
    public:
        explicit TManual(TFakeHelpParts* parts) : parts(parts) {}
        bool IsVisible() override { return visible; }
        // Closing only hides the manual: the object stays, and ShowPage or Reshow makes it visible
        // again. It leaves no line in the log.
        void Close() override { visible = false; }
        void ShowPage(std::string page, QWidget* asking) override
        {
            visible = true;
            parts->log.push_back("page " + page);
            // Grows only with the "page" lines. Its second entry belongs to the second such line,
            // not to the second line of the log.
            parts->askingWindows.push_back(asking);
        }
        void Reshow() override
        {
            visible = true;
            parts->log.push_back("reshow");
        }
        TFakeHelpParts* parts;
        bool visible = false;
    };
    class TDemo : public TDemonstrationPart
    {
    public:
        TDemo(TFakeHelpParts* parts, int number) : parts(parts), number(number) {}
        // A demonstration ends when its owner lets go of the object; there is no separate call for
        // it.
        ~TDemo() override { parts->log.push_back("demo " + std::to_string(number) + " ended"); }
        TFakeHelpParts* parts;
        int number;
    };

    std::unique_ptr<TManualWindowPart> CreateManualWindow(QWidget*, TBaseService*) override
    {
        log.push_back("manual made");
        return std::make_unique<TManual>(this);
    }
    std::unique_ptr<TDemonstrationPart> StartDemonstration(TDemonstrationKind kind, TBaseService*,
                                                           TForHelpService*) override
    {
        // The log counts from one: the kind with the value 0 appears as "demo 1 started" and later
        // "demo 1 ended".
        const int number = static_cast<int>(kind) + 1;
        log.push_back("demo " + std::to_string(number) + " started");
        return std::make_unique<TDemo>(this, number);
    }

    std::vector<std::string> log;
    // The window each page was asked for from.
    std::vector<QWidget*> askingWindows;
};
