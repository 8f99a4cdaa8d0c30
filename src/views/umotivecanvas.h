#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "platform/gui/drag.h"
#include "playback/motiveplayer.h"
#include "services/services.h"
#include "views/buttons.h"
#include "views/motivecanvas.h"
#include "views/umotiveinterface.h"

class TUMotiveCanvas;
class TUMotiveSet;

// Told by an editable motive canvas about edits on it, in the order the
// listeners were added.
class TUMotiveCanvasListener
{
public:
    // A chord was committed on a canvas whose chords are chosen anew.
    virtual void HandleChordsChanged(TUMotiveCanvas* canvas) = 0;
    // A press that opens the chooser, or a drop, is about to change the
    // motive; its state before the change is already in the history.
    virtual void HandleEditStarting(TUMotiveCanvas* canvas) = 0;
    // The pointer moved over the note zone in a writing note mode.
    virtual void HandleInsertPositionMoved(TUMotiveCanvas* canvas) = 0;
    // The motive changed (an edit, a step through the history, a drop) and
    // the canvas shows it.
    virtual void HandleMotiveChanged(TUMotiveCanvas* canvas) = 0;

protected:
    ~TUMotiveCanvasListener() = default;
};

// How a period cell reports to the period strip.
class TUMotiveListener
{
public:
    // The cell's motive started playing.
    virtual void HandleCellPlaybackStarted(TUMotiveSet* cell) = 0;
    // The canvas took the insert position.
    virtual void HandleInsertPositionMoved(TUMotiveCanvas* canvas) = 0;

protected:
    ~TUMotiveListener() = default;
};

// A canvas's undo history copied out with the motive it belongs to, so that
// a canvas showing that motive again (read back from a file, say) can take
// it back.
struct TCanvasHistory
{
    // The motive's state when it was copied: notes, chords, key, meter,
    // upbeat and id.
    TMotive motive;
    // Newest first, as the canvas keeps them.
    std::list<TMotive> snapshots;
    int browseIndex = -1;
    int snapshotCounter = 0;
};

// The motive editor: a motive canvas whose note zone (the staff, y up to 131)
// and chord zone (below) are served by mode objects chosen by the note and
// chord modes. It keeps an undo history of the motive's earlier states with a
// back and a forward button in its chord strip, shows an insert position,
// takes motives dropped on it, and highlights the notes that sound during
// playback, bringing back the version that plays when the motive was edited
// in the meantime.
class TUMotiveCanvas : public TMotiveCanvas, public TProcessPlayingInterface, public TDropTarget
{
public:
    static constexpr int CHORD_ZONE_TOP = 131;
    static constexpr std::size_t HISTORY_LIMIT = 20;

    // Edits the motive (not owned) and gives it id 0.
    TUMotiveCanvas(QWidget* owner, TBaseService* service, TMotive* motive);
    ~TUMotiveCanvas() override;

    // Edits another motive (not owned) as a new canvas would: it gets id 0,
    // the canvas its first modes, no history, no insert position and the
    // width of the motive's meter; then it repaints.
    void ShowMotive(TMotive* shown);

    void ShowNoteStarted(int motiveId, int noteIndex) override;
    void ShowNoteStopped(int motiveId, int noteIndex) override;
    void TakeInsertPosition(int ticks) override;
    void PrepareForChange() override;
    void ProcessNoteStarted(int motiveId, int noteIndex) override;
    void ProcessNoteStopped(int motiveId, int noteIndex) override;
    void MotiveChanged() override;

    void DrawPicture() override;
    // The motive with the drop mark and the history buttons, no insert line.
    void PaintAll();
    void DrawDropMark();
    void DrawHistoryButtons();
    using TCommonBufferedPanel::FlushBuffer;

    // Modes; the setters repaint when the mode changes.
    void SetNoteMode(std::uint8_t mode);
    void ApplyNoteMode(std::uint8_t mode);
    void SetRhythmMode(std::uint8_t mode) { rhythmMode = mode; }
    void SetChordMode(std::uint8_t mode);
    void ApplyChordMode(std::uint8_t mode);
    std::uint8_t GetNoteMode() const { return noteMode; }
    std::uint8_t GetRhythmMode() const { return rhythmMode; }
    std::uint8_t GetChordMode() const { return chordMode; }
    TUMotiveInterface* GetZoneObject(int y);
    TUMotiveInterface* GetNoteZoneObject() { return noteZoneObject; }
    TUMotiveInterface* GetChordZoneObject() { return chordZoneObject; }
    // New models for the chooser; null when the zone opens none.
    std::unique_ptr<TVariantModel> CreateNoteVariantModel();
    std::unique_ptr<TVariantModel> CreateChordVariantModel();

    void SetInsertPosition(int ticks);
    void ClearInsertPosition();
    int GetInsertPosition() const { return insertPosition; }

    void AddListener(TUMotiveCanvasListener* listener) { listeners.push_back(listener); }
    void NotifyChordsChanged();
    void NotifyEditStarting();
    void NotifyInsertPositionMoved();

    // The mouse, as the control's events and the demonstrations give it.
    void HandleMouseDown(Qt::MouseButton button, TShiftState shift, int x, int y);
    void HandleMouseMove(TShiftState shift, int x, int y);
    void HandleMouseUp();
    void UpdateCursor(int y);
    std::int16_t GetCursorId() const { return cursorId; }

    // Drops: a drag handle carrying another editable canvas.
    bool DragOver(QWidget* source, QPoint point) override;
    void DragDrop(QWidget* source, QPoint point) override;
    void SetDropEnabled(bool flag) { dropEnabled = flag; }

    // History. PushSnapshot stores the motive's state before a change
    // unless it equals the newest snapshot; while browsing it only ends
    // browsing. False when browsing ended.
    bool PushSnapshot();
    void ClearHistory();
    void UpdateHistoryButtons();
    // Shows the version of the motive with the id, from the history when the
    // motive was changed since; false when no version has it.
    bool RestoreSnapshotById(int id);
    const std::list<TMotive>& GetHistory() const { return history; }
    int GetBrowseIndex() const { return browseIndex; }
    int GetSnapshotCounter() const { return snapshotCounter; }
    const TDrawnButton& GetBackButton() const { return backButton; }
    const TDrawnButton& GetForwardButton() const { return forwardButton; }
    void SetShowHistoryButtons(bool flag) { showHistoryButtons = flag; }
    TCanvasHistory CopyHistory() const;
    // Takes the copied history, its browsing position and its numbering
    // when the canvas shows a motive equal to the one it was copied with:
    // the same notes, chords, key, meter and upbeat. Otherwise nothing
    // changes: the snapshots belong to that motive alone.
    void RestoreHistory(const TCanvasHistory& copied);

    // Gives the motive a chord for every measure it touches, chosen and
    // voiced in its context, and repaints. Nothing happens without a scheme.
    void ChooseChordsForNotes();

    TBaseService* GetService() const { return service; }
    TScheme* GetScheme() const { return scheme; }
    // The chooser, asked for when the canvas needs it: the service makes it
    // on first use.
    TColorPanelListener* GetPopup() const { return service->GetVariantPopup(); }

    // The number the canvas writes into its note messages.
    int canvasNumber = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TDrawnButton* HistoryButtonAt(int x, int y);
    // A press of a history button: a step back or forward when it is
    // enabled.
    void PressHistoryButton(TDrawnButton& button);
    void PostNoteMessage(int motiveId, int noteIndex, bool started);
    // Shows the snapshot at the position of the history.
    void ShowSnapshot(int index);

    TBaseService* service;
    TScheme* scheme;

    TChordUMInterface chordObject;
    TChordForEffectUMInterface chordForEffectObject;
    TNewChordUMInterface newChordObject;
    TDeleteUMInterface deleteObject;
    TEditUMInterface editObject;
    TChordWithTransferUMInterface chordWithTransferObject;
    TUMotiveInterface* noteZoneObject = nullptr;
    TUMotiveInterface* chordZoneObject = nullptr;
    TUMotiveInterface* activeObject = nullptr;

    int insertPosition = -1;
    std::uint8_t noteMode = 0;
    std::uint8_t rhythmMode = 0;
    std::uint8_t chordMode = 0;
    std::vector<TUMotiveCanvasListener*> listeners;

    std::list<TMotive> history;
    int browseIndex = -1;
    int snapshotCounter = 0;
    bool pressActive = false;
    bool historyButtonHeld = false;
    bool showHistoryButtons = true;
    bool dropEnabled = true;
    std::int16_t cursorId = 0;

    TDrawnButton backButton;
    TDrawnButton forwardButton;
};
