#pragma once

#include <cstdint>
#include <memory>

#include "chooser/notecolumnmenu.h"
#include "chooser/variantstrategy.h"
#include "engine/schemetypes.h"
#include "model/notes.h"

class TNoteVariantStrategy;
class TScheme;
class TVariantView;

// The note column's audition while Ctrl is held during a drag: the note
// before the position and the column's current note sound in turn, each for
// one state of 0.4 s at the timer's nominal period.
struct TAutoAudition
{
    explicit TAutoAudition(TNoteVariantStrategy* strategy) : strategy(strategy) {}

    void SetEnabled(bool on);
    void Tick();
    void Restart();

    TNoteVariantStrategy* strategy;
    int ticksPerState = 0;
    // 0 waiting, 1 the note before sounds, 2 the current note sounds, 3 done.
    int state = 0;
    bool enabled = false;
    int tickCount = 0;
};

// A note column of the variant view. The active column offers the pitches
// that may stand at the model's position as rows by staff step; a press
// writes a note whose length is picked by the distance from the centre line,
// and while the button is held the pointer stays in the note's strip beside
// the centre line. Pushing against the strip's far edge lengthens the note;
// moving up and down chooses the next note in the other column, and pushing
// through the centre edge writes it there and makes that column the active
// one. The timing of the pushes depends on the system family: the subclasses
// hold it.
class TNoteVariantStrategy : public TVariantStrategy
{
public:
    // Geometry in column coordinates: rows of the melody steps 13 to 34,
    // 19 pixels apart and 20 high, under a 31-pixel duration header.
    static constexpr int HEADER_HEIGHT = 31;
    static constexpr int ROW_HEIGHT = 20;
    static constexpr int ROW_PITCH = 19;
    static constexpr int STRIP_WIDTH = 30;
    // The x of the shared centre line in the left column; the right column's
    // is its x 0.
    static constexpr int CENTRE_X = 239;
    // The strip of a press in a column that offers nothing.
    static constexpr int EMPTY_STRIP_LENGTH = 240;
    // How far the stored melody is drawn after the position.
    static constexpr int STORED_MELODY_SPAN = 240;

    // The flag word the note columns leave each other in the view: the next
    // candidates use the next turn-scheme or rhythm-scheme position.
    static constexpr unsigned USE_NEXT_TURN = 1;
    static constexpr unsigned USE_NEXT_RHYTHM = 2;

    // Colours.
    static constexpr TColor ACTIVE_BACKGROUND = 15793151;
    static constexpr TColor CHORD_TONE_COLOR = 16765146;
    static constexpr TColor OTHER_TONE_COLOR = 14400764;
    static constexpr TColor MARK_COLOR = 8421504;
    static constexpr TColor STORED_MELODY_COLOR = 3815994;
    static constexpr TColor HIGHLIGHT_COLOR = 65280;

    explicit TNoteVariantStrategy(TVariantView* view);

    // The top of the row of a step.
    static int GetRowTop(int step) { return 430 - ROW_PITCH * (step - LOWEST_STEP); }
    // The step of the row that holds y (the header band gives 34 or 35).
    static int GetStepAtY(int y) { return HIGHEST_STEP - (y - HEADER_HEIGHT) / ROW_PITCH; }
    // Pixels of a length from the centre line: 29 to each 30 ticks.
    static int TicksToPixels(int ticks) { return ticks / 30 * 29; }
    // Length in pixels of the push indicator for the push still needed, in
    // percent: 24 from 99 % up, else the percent times 0.24 (a float, just
    // under 0.24) cut toward zero, so that half a push gives 11.
    static int GetPushIndicatorLength(int percent);

    void HandlePushThrough(int clipId, int directionId, bool flag) override;
    void DrawColumn(int column) override;
    void ClearItems() override;
    bool FillForPosition(int ticks) override;
    void LeaveColumn(int column) override;
    void EnterColumn(int column) override;
    bool IsEmpty() override { return candidates.empty(); }
    int GetItemAtY(int y) override;
    void ApplyHoveredItem() override;
    bool ActivateCursorClip() override;
    void PrepareColumn(int column) override;
    void DrawInnerStrip(int column) override;
    void HighlightPitch(int column, int step) override;
    void ClearHighlight(int column) override;
    void HandleMouseMove(TShiftState shift, int x, int y, int column) override;
    bool HandleMouseDown(int x, int y, int column, bool columnChanged) override;
    void UpdateMenuPlace(int column) override;
    void HoverMenu(int x, int y) override;
    void ShowMenuTitle() override;
    void Tick() override;
    bool WasLastTickIdle() override { return lastTickIdle; }
    bool WasLastMoveIdle() override { return lastMoveIdle; }

    // Replaces clip 4 of the view's clip maker by the strip from the centre
    // line to the length: its far edge lengthens while the length is below
    // the longest candidate duration, its centre edge (withSwitch) switches.
    void BuildNoteClip(std::int16_t length, int column, bool withSwitch);
    // The step by which a push lengthens: the rhythm scheme's common divisor.
    static int GetLengthStep(const TScheme& scheme);
    int GetLongestDuration() const;
    // The duration a press at column x gives the candidate.
    static DURATION PickDuration(int x, int column, const TScVariant& candidate);
    // The candidate whose row holds y, else the nearest row's; null when
    // there are none.
    static const TScVariant* FindNearestCandidate(const variant_set& offered, int y);
    const TScVariant* FindCandidate(int step) const;
    bool HasCandidate(int step) const { return FindCandidate(step) != nullptr; }

    // The column's menu, owned; the column works without one.
    void SetMenu(std::unique_ptr<TNoteColumnMenu> newMenu) { menu = std::move(newMenu); }
    const TNoteColumnMenu* GetMenu() const { return menu.get(); }
    std::optional<TRectWithCheck> GetMenuItemArea(int noteItem, int) const override
    {
        return menu != nullptr ? menu->GetItemArea(noteItem) : std::nullopt;
    }

    const variant_set& GetCandidates() const { return candidates; }
    const TNote& GetCurrentNote() const { return currentNote; }
    const TScVariant& GetChosenCandidate() const { return chosenCandidate; }
    std::int16_t GetStripLength() const { return stripLength; }
    int GetColumnPosition() const { return columnPosition; }
    int GetHoveredRow() const { return hoveredRow; }

private:
    friend struct TAutoAudition;

    // Writes the candidate nearest to the press; false when there is none.
    bool CommitPress(int x, int y, int column);
    // Confines the pointer to the strip of the note just pressed, and clicks.
    void RestartStrip(int column);
    // True when it changed nothing. Sets lastStepIdle.
    bool Hover(int x, int y, int column, bool narrowEdge);
    bool IsAuditionCounting() const { return autoAudition.enabled && autoAudition.state != 3; }
    // With Ctrl held: the pitch at y replaces the current note's.
    // True when it changed nothing.
    bool AuditionHover(int y);
    // Fills and draws the other column for the position after the note.
    void PrepareNextColumn();
    void SetSchemeFlags(bool onBarLine);
    void AdvanceScheme();
    void Lengthen();
    // The note is made from the candidate and written to the model (a rest
    // only notifies).
    void WriteCurrentNote(const TScVariant& candidate, DURATION duration);
    bool HasWrittenNote() const { return currentNote.pitch != NO_PITCH; }
    void SoundPositionClick();

    // Drawing.
    void PaintColumn(int column, bool withInactiveExtras);
    void DrawHeader(TCanvas& canvas, int column);
    void DrawCandidateRows(TCanvas& canvas, int column);
    void DrawStoredMelody(TCanvas& canvas, int column);
    void DrawCurrentNote(TCanvas& canvas, int column);
    // The line drawn; empty when there is none.
    TRect DrawLengthenMarkerOn(TCanvas& canvas, int column, int offsetX);
    void DrawRowFrames(TCanvas& canvas, int stripX);
    void DrawPushIndicator(TCanvas& canvas, int column, int stripX);
    void DrawDegreeLabels(TCanvas& canvas, int column);
    void DrawCentreLine(TCanvas& canvas, int x, int directionId);
    void DrawFooter(TCanvas& canvas, int column);
    // The colour of a pushable edge of the note strip.
    TColor GetStripEdgeColor(int directionId);
    bool HasOnlyRest() const;

    TVariantView* view;
    variant_set candidates;
    TNote currentNote;
    TScVariant chosenCandidate;
    std::int16_t stripLength = 0;
    int columnPosition = -1;
    TAutoAudition autoAudition;
    int hoveredRow = -1;
    int otherHoveredRow = -1;
    std::unique_ptr<TNoteColumnMenu> menu;
    bool lastTickIdle = false;
    bool lastMoveIdle = false;
    // The last Hover stepped the push and left nothing for the next step: at
    // the same place it would do nothing (it may have redrawn the strip).
    bool lastStepIdle = false;
};

// What the note column's pushes are tuned to on one system family.
struct TNoteColumnTuning
{
    int timerInterval;
    int switchStartLevel;
    int lengthenStartLevel;
    int lengthenStepCut;
    // The cursor delay level a new settings file starts with.
    int defaultCursorDelay;
};

// A note column with the tuning of one family.
class TTunedNoteVariantStrategy : public TNoteVariantStrategy
{
public:
    TTunedNoteVariantStrategy(TVariantView* view, const TNoteColumnTuning& tuning)
        : TNoteVariantStrategy(view),
          tuning(tuning)
    {}
    int GetTimerInterval() override { return tuning.timerInterval; }
    int GetSwitchStartLevel() override { return tuning.switchStartLevel; }
    int GetLengthenStartLevel() override { return tuning.lengthenStartLevel; }
    int GetLengthenStepCut() override { return tuning.lengthenStepCut; }

private:
    const TNoteColumnTuning& tuning;
};

// Family 2, which the tunings were made on.
class TXPNoteVariantStrategy final : public TTunedNoteVariantStrategy
{
public:
    static constexpr TNoteColumnTuning TUNING{1, 80, 128, 2, 6};
    explicit TXPNoteVariantStrategy(TVariantView* view) : TTunedNoteVariantStrategy(view, TUNING) {}
    static int GetDefaultCursorDelay() { return TUNING.defaultCursorDelay; }
};

// Family 1.
class TNTNoteVariantStrategy final : public TTunedNoteVariantStrategy
{
public:
    static constexpr TNoteColumnTuning TUNING{1, 128, 80, 2, 5};
    explicit TNTNoteVariantStrategy(TVariantView* view) : TTunedNoteVariantStrategy(view, TUNING) {}
    static int GetDefaultCursorDelay() { return TUNING.defaultCursorDelay; }
};

// Family 0.
class TWindowsNoteVariantStrategy final : public TTunedNoteVariantStrategy
{
public:
    static constexpr TNoteColumnTuning TUNING{2, 100, 80, 2, 7};
    explicit TWindowsNoteVariantStrategy(TVariantView* view) : TTunedNoteVariantStrategy(view, TUNING) {}
    static int GetDefaultCursorDelay() { return TUNING.defaultCursorDelay; }
};

// The tuning of the system family's note column, for the parts that follow it
// without a column of their own; null for an unknown family.
const TNoteColumnTuning* GetFamilyNoteTuning();

// The note column tuned for the system family; null for an unknown family.
std::unique_ptr<TNoteVariantStrategy> CreateNoteStrategy(TVariantView* view);
