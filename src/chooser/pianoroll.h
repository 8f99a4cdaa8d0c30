#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <utility>
#include <vector>

#include "chooser/canvasflatbutton.h"
#include "chooser/menus.h"
#include "chooser/variantviewparts.h"
#include "model/motives.h"
#include "model/notes.h"

class TRealButton;
class TVariantModel;
class TVariantView;

// The note chooser's simple mode: the whole motive as a grid of pitch rows
// against time on the variant view. The user draws, stretches, moves and
// erases notes with the mouse, steps through the motive with a sounding
// cursor pushed cell by cell, and undoes edits with a history of its own.
// It writes through the view's note-editing model.
//
// Geometry of the 479 x 450 picture: the grid starts at x 58 and gives 29
// pixels to 30 ticks; in a motive with an upbeat a 14-pixel gap separates the
// part before the bar line from the part after it. Rows of staff steps 34 to
// 13 start at y 31, 19 pixels apart and 20 high. Above the grid lie the ruler
// (y 0 to 16) and the step band (y 16 to 31).
class TPianoRollStrategy final : public TPianoRollPart
{
public:
    static constexpr int GRID_LEFT = 58;
    static constexpr int CELL_WIDTH = 29;
    static constexpr int GRID_STEP = 30;
    static constexpr int BAR_GAP = 14;
    static constexpr int GRID_TOP = 31;
    static constexpr int RULER_BOTTOM = 16;
    static constexpr int ROW_PITCH = 19;
    static constexpr int ROW_HEIGHT = 20;
    static constexpr int LOWEST_STEP = 13;
    static constexpr int HIGHEST_STEP = 34;
    static constexpr int HISTORY_SIZE = 20;
    // Hit areas of a note in insert mode: the body ends this far before the
    // note's right end, where the handle begins; the handle reaches past it.
    static constexpr int HANDLE_INSIDE = 4;
    static constexpr int HANDLE_OUTSIDE = 5;

    // What lies under the pointer, which decides what a press does.
    enum THitKind : std::uint8_t {
        HIT_INSERT = 0,
        HIT_STRETCH = 1,
        HIT_MOVE = 2,
        HIT_NOTHING = 3,
        HIT_RULER = 4,
        HIT_DELETE = 5,
        HIT_STEP = 6,
    };

    explicit TPianoRollStrategy(TVariantView* view);
    ~TPianoRollStrategy() override;

    // TPianoRollPart
    void SetCanvas(TCanvas* newCanvas) override { canvas = newCanvas; }
    void ClearHitAreas() override;
    void Reset() override;
    void Redraw() override;
    void Tick() override;
    bool WasLastTickIdle() override { return lastTickIdle; }
    void HandleMouseDown(TShiftState shift, int x, int y) override;
    void HandleMouseMove(TShiftState shift, int x, int y) override;
    void HandleMouseUp(int x, int y) override;
    void HandlePushThrough(int clipId, int directionId, bool flag) override;

    // Geometry of the current motive.
    int TimeToX(int ticks) const;
    // The grid time under x; -1 for none. The bar-line gap counts as the bar
    // line.
    int TimeAtX(int x) const;
    // A 30-tick note in the cell under the point; pitch -1 outside the grid.
    TNote NoteAt(int x, int y) const;
    static int RowTop(int step) { return 449 - ROW_PITCH * (step - 12); }
    int GetGridRight() const { return gridRight; }

    // State, for the view and for tests.
    THitKind GetHoverKind() const { return hoverKind; }
    // The program cursor id of the hover kind.
    std::int16_t GetCursorId() const;
    bool IsPlayChord() const { return playChord; }
    std::uint8_t GetEditMode() const { return editMode; }
    int GetSoundingNote() const { return soundingNote; }
    const std::list<TMotive>& GetHistory() const { return history; }
    int GetHistoryIndex() const { return historyIndex; }
    TRealButton* GetBackButton() const { return backButton; }
    TRealButton* GetForwardButton() const { return forwardButton; }
    const TCanvasFlatButton& GetPlayChordButton() const { return playChordButton; }
    const TCanvasFlatButton& GetInsertButton() const { return insertButton; }
    const TCanvasFlatButton& GetDeleteButton() const { return deleteButton; }
    TPianoRollMenuController& GetMenu() { return menu; }

private:
    bool lastTickIdle = false;
    TVariantModel* Model() const;
    int StartPosition() const;
    int MeasureLength() const;
    bool HasUpbeat() const;
    const TChord* ChordOfMeasureAt(int ticks) const;
    // The length of a note from start that reaches to the end of the cell at
    // cellTime, cut at the bar line of an upbeat motive and at its end.
    short LengthUpTo(int start, int end) const;

    void HitTest(int x, int y);
    void ApplyCursor();
    bool Press(int x, int y);
    bool Drag(int x, int y);
    void Commit();
    void PushUndoSnapshot();
    void UpdateHistoryButtons();
    bool PressHistoryButtons(int x, int y);
    void StepHistory(TRealButton* button);
    void SoundNotesAt();
    void SoundChordAt(int ticks);
    void SoundDragChord();
    void BuildStepClip();
    TNote GetNoteAt(int index) const;
    void StopPlaying();
    // Stops a running step cursor and frees the pointer.
    void EndStepping();
    // One push step of the step cursor at the pointer; redraws what changed.
    void StepPush();
    bool IsStepping() const { return buttonHeld && hoverKind == HIT_STEP; }

    // Drawing
    void DrawBackground();
    void DrawRuler();
    void DrawCells();
    void DrawNotes();
    void DrawDragNote();
    void DrawPosition();
    void DrawButtons();
    void DrawStepBand();
    // The step cursor's right edge in the grey of the push.
    int StepEdgeX() const;
    void DrawStepEdge(TCanvas& target);
    void ShowOnView();

    TVariantView* view;
    TCanvas* canvas = nullptr;
    TNote dragNote;
    int hitNote = -1;
    std::uint8_t editMode = 0;
    THitKind hoverKind = HIT_NOTHING;
    bool buttonHeld = false;
    bool playChord = true;
    int soundingNote = -1;
    std::vector<TRectWithCheck> measureAreas;
    std::vector<std::pair<TRectWithCheck, int>> bodyAreas;
    std::vector<std::pair<TRectWithCheck, int>> handleAreas;
    TRectWithCheck stepBand;
    TRectWithCheck ruler;
    TCanvasFlatButton playChordButton;
    TCanvasFlatButton insertButton;
    TCanvasFlatButton deleteButton;
    std::list<TMotive> history;
    int historyIndex = -1;
    // Children of the view that are never shown; the roll paints them and
    // takes their presses itself.
    TRealButton* backButton;
    TRealButton* forwardButton;
    int gridRight = GRID_LEFT;
    // The step cursor's clip is active and the timer runs.
    bool stepClipActive = false;
    TPianoRollMenuController menu;
};

// The piano roll of a variant view, for the view's parts.
std::unique_ptr<TPianoRollPart> CreatePianoRoll(TVariantView* view);
