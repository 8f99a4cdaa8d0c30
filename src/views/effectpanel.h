#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <vector>

#include "model/motives.h"
#include "playback/motiveplayer.h"
#include "services/services.h"
#include "views/buttons.h"
#include "views/developmentsteps.h"
#include "views/motivepanelbase.h"
#include "views/umotivecanvas.h"

// One result of a development: its motive on an editable canvas, with the
// drag handle beside it by which it is dragged to a period cell or a tab. It
// follows the canvas's playback to check its play button, which belongs to
// the panel.
class TRawPanel : public QWidget, public TMotivePlayerListener, public TPlaybackLight
{
public:
    // The motive starts empty in the period's key and meter, without upbeat.
    TRawPanel(QWidget* owner, TBaseService* service);
    // The canvas goes before the motive it shows.
    ~TRawPanel() override;

    void CreateControls();
    int GetHolderWidth() const;
    int GetHolderHeight() const;

    // Timer thread: only post the play state with the canvas number.
    void NoteStarted(int motiveNumber, int noteIndex) override;
    void NoteStopped(int motiveNumber, int noteIndex) override;
    void MotiveStarted() override;
    void MotiveFinished() override;
    void PostPlaybackMessage(bool started);

    // User-interface thread: the play button shows the state.
    void ShowPlaybackStarted() override;
    void ShowPlaybackStopped() override;

    void AddCanvasListener(TUMotiveCanvasListener* listener);
    // The canvas's motive takes the content and is repainted.
    void SetMotive(const TMotive& other);
    void ClearNotes();
    void SetChords(const std::list<TChord>& chords);

    TBaseService* const service;
    TMotive motive;
    TUMotiveCanvas* canvas = nullptr;
    TDragged* handle = nullptr;
    // Set by the panel; not owned.
    TFlatButtonWithID* playButton = nullptr;
};

// A development panel: three result holders in a row with a play button
// under each, an optional "more" button and a "play all" button. The
// methods differ only in how they fill the holders.
class TEffectMotivePanel : public TMotivePanelBase, public TButtonListener, public TUMotiveCanvasListener
{
public:
    static constexpr int PLAY_BUTTON_ID_LAST = 2;
    static constexpr int MORE_BUTTON_ID = 3;
    static constexpr int PLAY_ALL_BUTTON_ID = 4;
    // The buttons never start further right than these, so they stay in
    // sight with a wide meter.
    static constexpr int MORE_BUTTON_MAX_X = 953;
    static constexpr int PLAY_ALL_BUTTON_MAX_X = 981;

    TEffectMotivePanel(QWidget* owner, bool hasMore, TBaseService* service, TScheme* scheme);

    bool AcceptsMotive() override { return true; }
    void ApplyPeriodSettings(const TMeasure& meter, const TKey& key, std::int16_t upbeat) override;

    void HandleButtonPress(QWidget* sender) override;
    void HandleChordsChanged(TUMotiveCanvas* canvas) override;
    void HandleEditStarting(TUMotiveCanvas* canvas) override;
    void HandleMotiveChanged(TUMotiveCanvas*) override {}
    void HandleInsertPositionMoved(TUMotiveCanvas* canvas) override;
    // The "more" action.
    virtual void Regenerate() {}
    virtual void OnResultChordsChanged(TUMotiveCanvas*) {}
    virtual void OnResultEditStarting(TUMotiveCanvas*) {}

    void PlayResult(TRawPanel* holder);
    void PlayAll();
    void SetSourceMotive(const TMotive& motive);
    void ClearResultHistories();
    void SnapshotAllResults();
    void SnapshotOtherResults(TUMotiveCanvas* canvas);
    // Numbers the holders' canvases from the counter on and lists the holders.
    void RegisterResultHolders(std::vector<TRawPanel*>& list, int& counter);
    void SetFirstResultMotive(const TMotive& motive);

    TRawPanel* GetHolder(int index) const { return holders[static_cast<std::size_t>(index)]; }
    TFlatButtonWithID* GetPlayButton(int index) const { return playButtons[static_cast<std::size_t>(index)]; }
    TFlatButtonWithID* GetMoreButton() const { return moreButton; }
    TFlatButtonWithID* GetPlayAllButton() const { return playAllButton; }

protected:
    void BuildResultRow();
    // Stops the player, when there is one.
    void StopPlayback();
    // The holders' motives, for the development steps.
    TResultMotives ResultMotives();
    // Each holder shows its result; holders without one keep theirs.
    void ShowResults(const std::vector<TMotive>& results);
    // Runs a change of the results with their canvases deaf to the steps in
    // between, then repaints each canvas once; a hidden canvas paints when
    // it is shown. Every method's results pass here, and each is held to
    // the rule of what a motive may hold (KeepShownWhereFaulty).
    template <typename Change>
    void ChangeResultsQuietly(Change change)
    {
        std::array<TMotiveListener*, RESULT_COUNT> listeners{};
        const std::vector<TMotive> shown = ShownResults();
        for (std::size_t i = 0; i < holders.size(); ++i) {
            listeners[i] = holders[i]->motive.listener;
            holders[i]->motive.listener = nullptr;
        }
        change();
        KeepShownWhereFaulty(shown);
        for (std::size_t i = 0; i < holders.size(); ++i) {
            holders[i]->motive.listener = listeners[i];
            if (holders[i]->canvas->isVisible())
                holders[i]->motive.NotifyChanged();
        }
    }

    // Copies of the holders' motives.
    std::vector<TMotive> ShownResults() const;
    // A holder whose motive breaks the rule (FindMotiveFault) gets back the
    // one it showed before, and the refusal is counted (CountRejectedResult).
    // What a holder shows may be dragged into the period, so it must keep the
    // rule; a holder left as it was tells the user that this one result
    // could not be given, where anything put in its place (the source, or
    // nothing) would pass for a result. Random methods draw such a result
    // again before it gets here, and no method gives one: the count stays 0.
    void KeepShownWhereFaulty(const std::vector<TMotive>& shown);

    TFlatGroup buttonGroup;
    std::array<TRawPanel*, RESULT_COUNT> holders{};
    std::array<TFlatButtonWithID*, RESULT_COUNT> playButtons{};
    TFlatButtonWithID* moreButton = nullptr;
    TFlatButtonWithID* playAllButton = nullptr;
    TMotive source;
    const bool hasMore;
};
