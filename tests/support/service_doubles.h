/*
 * Answers the service interfaces with values held in public fields or with fixed neutral results,
 * so parts that call a main window can run without one. A test fills the fields first, hands the
 * object to the part under test, then reads back what the calls left behind. The base service
 * keeps chosen calls in separate fields, while the action interface appends command names to one
 * list. The assistant holds no state and gives constant answers. Pointers are borrowed: nothing
 * here deletes them, so the test keeps their objects alive.
 */
#pragma once

#include <string>
#include <vector>

#include "services/services.h"
#include "services/variantassistant.h"
#include "variantmodels/variantmodel.h"

// Stand-ins for the main window in tests of the parts that call it: the
// shared objects are whatever the test puts in, and the calls that matter to
// those parts are recorded.
class TFakeBaseService : public TBaseService
{
public:
    TPlayer* GetPlayer() override { return player; }
    TMotivePlayer* GetMotivePlayer() override { return motivePlayer; }
    TMotiveAndListenerPair GetMotiveContext(TMotive*) override
    {
        // Only the kind is set; the other members stay as the pair's construction leaves them. The
        // argument is not looked at, so all motives get the same answer.
        TMotiveAndListenerPair nothing;
        nothing.kind = CONTEXT_NO_PREVIOUS;
        return nothing;
    }
    TColorPanelListener* GetVariantPopup() override { return nullptr; }
    // The listener is neither kept nor called, so code that waits for a playback callback gets
    // none from here. Repeated motives are listed again, in call order.
    void PlayMotiveInContext(TMotive* motive, TMotivePlayerListener*) override { playedInContext.push_back(motive); }
    TScheme* GetScheme() override { return scheme; }
    TMessageBundle* GetMessageBundle() override { return bundle; }
    TPeriodData* GetPeriodData() override { return periodData; }
    void SelectEffectTab(int) override {}
    QWidget* GetPostMessagePanel() override { return postMessagePanel; }
    bool IsFloatingFormVisible() override { return false; }
    // Records the control; answers the canvas the test set up for it.
    TUMotiveCanvas* SetEditorCanvas(QWidget* control) override
    {
        // Stored before the null check, so passing null also clears the recorded control. Any
        // other control gets the same canvas, which is null until the test sets one.
        editorCanvas = control;
        return control == nullptr ? nullptr : canvasOfEditorControl;
    }
    int GetPeriodMotiveCount() override { return 0; }
    int GetFloatingFormWidth() override { return 0; }
    int GetCursorDelay() override { return cursorDelay; }
    TInstrumentConf* GetInstrumentConf() override { return instrumentConf; }
    // Only the latest key is kept; an earlier one is overwritten.
    void SetFloatingFormCaption(std::string key) override { floatingFormCaptionKey = key; }
    void EnableMainWindow(bool) override {}
    void ScrollMotiveBesideFloatingForm(TMotive*, TMotive*) override {}
    TMotivePlayerListener* FindMotivePlayerListener(TMotive*) override { return nullptr; }
    TMotive* GetNextMotive(TMotive*) override { return nullptr; }
    TMotive* GetPreviousMotive(TMotive*) override { return nullptr; }
    void MoveInsertPositionToMotiveStart(TMotive*) override {}
    void SetInsertPosition(TMotive*, int) override {}
    TVariantModelAsistent* GetVariantModelAsistent() override { return nullptr; }
    std::unique_ptr<TVariantModel> CreateNoteVariantModel(TMotive*) override { return nullptr; }
    std::unique_ptr<TVariantModel> CreateChordVariantModel(TMotive*) override { return nullptr; }
    void SetEditorForm(QWidget* form) override { editorForm = form; }
    // The flag is ignored and the form is left untouched. The answer is true only while the last
    // form given to SetEditorForm is not null.
    bool EnableEditorForm(bool) override { return editorForm != nullptr; }
    bool IsManualVisible() override { return manualVisible; }
    void CloseManual() override
    {
        // Counts only a close that finds the manual visible: starting from true, two calls in a
        // row give manualClosings 1. To count another, the test must set manualVisible again.
        if (manualVisible)
            ++manualClosings;
        manualVisible = false;
    }
    bool IsAdvancedMode() override { return advancedMode; }

    // Inputs from here to advancedMode: the getters read them at each call, so a test may change
    // them midway.
    TPlayer* player = nullptr;
    TMotivePlayer* motivePlayer = nullptr;
    TScheme* scheme = nullptr;
    TMessageBundle* bundle = nullptr;
    TPeriodData* periodData = nullptr;
    TInstrumentConf* instrumentConf = nullptr;
    QWidget* postMessagePanel = nullptr;
    TUMotiveCanvas* canvasOfEditorControl = nullptr;
    int cursorDelay = 10;
    bool manualVisible = false;
    bool advancedMode = false;

    // Results from here on, written by the calls above and meant to be read by the test.
    std::vector<TMotive*> playedInContext;
    QWidget* editorCanvas = nullptr;
    QWidget* editorForm = nullptr;
    std::string floatingFormCaptionKey;
    int manualClosings = 0;
};

// Records which commands were called.
class TFakeBaseActionInterface : public TBaseActionInterface
{
public:
    void NewPiece() override { commands.push_back("NewPiece"); }
    void Save() override { commands.push_back("Save"); }
    void SaveAs() override { commands.push_back("SaveAs"); }
    void Open() override { commands.push_back("Open"); }
    void ExportMidiFile() override { commands.push_back("ExportMidiFile"); }
    void PlayAll() override { commands.push_back("PlayAll"); }
    void StopPlaying() override { commands.push_back("StopPlaying"); }
    void SelectMidiDevice() override { commands.push_back("SelectMidiDevice"); }
    void StartSelectNotesDemo() override { commands.push_back("StartSelectNotesDemo"); }
    void StartSelectChordDemo() override { commands.push_back("StartSelectChordDemo"); }
    void StartSimpleEffectDemo() override { commands.push_back("StartSimpleEffectDemo"); }
    void StartRelEffectDemo() override { commands.push_back("StartRelEffectDemo"); }
    void RunUniversalTest() override { commands.push_back("RunUniversalTest"); }
    void RunScrollTest() override { commands.push_back("RunScrollTest"); }
    void RunNewDialogTest() override { commands.push_back("RunNewDialogTest"); }
    void RunSaveOpenTest() override { commands.push_back("RunSaveOpenTest"); }
    void RunEffectTest() override { commands.push_back("RunEffectTest"); }
    void ShowAbout() override { commands.push_back("ShowAbout"); }
    void ShowMainWindow() override { commands.push_back("ShowMainWindow"); }
    void OpenWebSite() override { commands.push_back("OpenWebSite"); }
    // The key is joined to the name by one space, so the key "scales" is recorded as
    // "ShowManualTopic scales".
    void ShowManualTopic(std::string key) override { commands.push_back("ShowManualTopic " + key); }
    void ReshowManual() override { commands.push_back("ReshowManual"); }

    // Holds the calls in order, repeats included; nothing here empties it, so a test that checks
    // in stages clears it itself.
    std::vector<std::string> commands;
};

// A period of one motive: no neighbours, and nothing to store or scroll.
class TLoneAssistant : public TVariantModelAsistent
{
public:
    TMotiveAndListenerPair GetMotiveContext(TMotive*) override
    {
        TMotiveAndListenerPair pair;
        pair.kind = CONTEXT_NO_PREVIOUS;
        return pair;
    }
    // Null in both directions ends a walk over neighbours at once, in agreement with the context
    // kind above.
    TMotive* GetNextMotive(TMotive*) override { return nullptr; }
    TMotive* GetPreviousMotive(TMotive*) override { return nullptr; }
    void MoveInsertPositionToMotiveStart(TMotive*) override {}
    void SetInsertPosition(TMotive*, int) override {}
    void ScrollMotiveBesideFloatingForm(TMotive*, TMotive*) override {}
    // Leaves no trace, so a test cannot tell from this object that a store was requested.
    void StoreEditedMotive(TMotive*) override {}
    void TakeRhythmSchemeFromMotive(TMotive*, int, int) override {}
    void SeekRhythmPosition(int, int) override {}
};
