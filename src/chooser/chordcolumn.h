#pragma once

#include <utility>
#include <vector>

#include "chooser/clipmaker.h"
#include "chooser/menus.h"
#include "chooser/variantstrategy.h"
#include "model/chords.h"

class TCanvas;
class TVariantView;

// What the pointer hovers and has chosen in a chord column, and the hit
// areas of the last drawing. Rectangles are in column coordinates.
struct TSelectedChord
{
    // A voicing of the hovered chord is selected: its bass panel is open.
    bool voicingSelected = false;
    int hoveredIndex = -1;
    int hoveredRow = 0;
    // The pointer (view coordinates) at the last event handled.
    int lastX = 0;
    int lastY = 0;
    // The hovered chord's voicing panel; two parts while it shows a gap,
    // otherwise both the whole panel.
    TRectWithCheck panelUpper;
    TRectWithCheck panelLower;
    std::vector<std::pair<TRectWithCheck, TChordArrangement>> voicingAreas;
    std::vector<std::pair<TRectWithCheck, int>> cellAreas;
    TChordArrangement selectedVoicing;
    TRectWithCheck selectedVoicingRect;
    TRectWithCheck bassPanelRect;
    // The pointer's y when the hovered chord changed under the panel; 0 none.
    int gapY = 0;
    int bassChoice = -1;
    // Points into the column's candidates; null when nothing is hovered.
    TChord* hoveredChord = nullptr;
    // A chord was written from this column since it was filled.
    bool chordWritten = false;
    // The bass panel, voicing box or panel the pointer was last handled in.
    TRectWithCheck lastArea;
    // The voicing whose outer neighbourhood the pointer passed: entering its
    // box next selects it.
    TRectWithCheck pendingVoicingRect;
    TChordArrangement pendingVoicing;

    void Clear();
};

// A chord column of the variant view. It offers the chords that may stand in
// one measure after the chord before it, ordered by their level, as a grid
// of coloured cells beside the centre line; under the hovered chord a panel
// shows its allowed voicings by soprano step, and under a selected voicing
// its allowed basses. Hovering a voicing writes and sounds the chord and
// fills the other column for the next measure; pushing against the
// voicing's centre-side edge commits it, and crossing the centre line then
// moves the model to the next measure.
class TChordVariantStrategy : public TVariantStrategy
{
public:
    static constexpr int CELL_WIDTH = 19;
    static constexpr int CELL_HEIGHT = 30;
    static constexpr int CELLS_PER_ROW = 7;
    // Level threshold in the upbeat measure of a period's first motive.
    static constexpr int UPBEAT_THRESHOLD = 15;
    static constexpr int VOICING_COLUMN_STEP = 15;
    static constexpr int VOICING_BOX_WIDTH = 8;
    static constexpr int VOICING_ROW_HEIGHT = 10;
    static constexpr int BASS_ROW_HEIGHT = 10;
    // Push pace of the chord and voicing edges.
    static constexpr int PUSH_START_LEVEL = 128;
    static constexpr int TIMER_INTERVAL = 50;

    // Clips of the column.
    static constexpr int COLUMN_CLIP = 0;
    static constexpr int CHORD_CLIP = 2;
    static constexpr int VOICING_CLIP = 3;

    static constexpr TColor ACTIVE_BACKGROUND = 0xF0FBFF;
    static constexpr TColor MARK_COLOR = 0x808080;
    static constexpr TColor BAND_COLOR = 0xFFD0DA;
    static constexpr TColor BOX_COLOR = 0xC0C0C0;

    explicit TChordVariantStrategy(TVariantView* view);

    // Geometry, column coordinates.
    static int GetRowCount(int candidateCount) { return (candidateCount + CELLS_PER_ROW - 1) / CELLS_PER_ROW; }
    // The left x and the top of candidate i's cell.
    static int GetCellX(int index, int column);
    static int GetCellY(int index, int candidateCount);
    // The x of cell i's edge toward the centre line, from base b (239 left,
    // 0 right) in direction dir.
    static int GetCellEdgeX(int index, int base, int dir);
    int GetHoveredCellEdgeX(int base, int dir) const { return GetCellEdgeX(selection.hoveredIndex, base, dir); }
    // The view x of the grid's edge away from the centre line.
    static int GetGridFarEdgeX(int column, int candidateCount);
    int GetGridFarEdgeX(int column) const { return GetGridFarEdgeX(column, static_cast<int>(candidates.size())); }
    static int GetPanelWidth(const TChord& chord) { return chord.GetArrangementCount() * 15 + 14; }
    static int GetSopranoRowY(int step) { return 439 - 10 * step; }
    // The candidate under cell column k (counted from the centre line) of
    // row r, with the row's first and last index.
    static int GetPanelChordIndex(int k, int row, int candidateCount, int& first, int& last);
    static int GetVoicingBoxHeight(const TChordArrangement& arrangement);
    static bool HasAllowedBass(const TChordArrangement& arrangement) { return arrangement.HasAllowedBass(); }

    // TClipMakerListener
    void HandlePushThrough(int clipId, int directionId, bool flag) override;
    // TVariantStrategy
    void DrawColumn(int column) override;
    void ClearItems() override;
    bool FillForPosition(int ticks) override;
    void LeaveColumn(int column) override;
    void EnterColumn(int column) override;
    bool IsEmpty() override { return candidates.empty(); }
    int GetItemAtY(int) override { return -1; }
    void ApplyHoveredItem() override {}
    bool ActivateCursorClip() override;
    void PrepareColumn(int) override {}
    void DrawInnerStrip(int) override {}
    void HighlightPitch(int, int) override {}
    void ClearHighlight(int) override {}
    void HandleMouseMove(TShiftState shift, int x, int y, int column) override;
    bool HandleMouseDown(int x, int y, int column, bool columnChanged) override;
    void UpdateMenuPlace(int column) override;
    void HoverMenu(int x, int y) override;
    void ShowMenuTitle() override;
    int GetTimerInterval() override { return TIMER_INTERVAL; }
    void Tick() override;
    bool WasLastTickIdle() override { return lastTickIdle; }
    int GetSwitchStartLevel() override { return 0; }
    int GetLengthenStartLevel() override { return 0; }
    int GetLengthenStepCut() override { return 0; }

    // Clip 0: the column's chord area from the centre line to the grid's far
    // edge; the pixel column of the centre line when there are no candidates.
    void DefineColumnClip(int column);
    void ActivateColumnClip(int column);
    // Clip 2: the hovered chord's cell edge outward over grid and panel.
    void BuildChordClip();
    // Clip 3: from the view's outer edge to one pixel beyond the selected
    // voicing's box.
    void BuildVoicingClip();
    void TakePreviousChord();
    // The fast path of the voicing push: only the selected voicing's edge,
    // straight onto the view's canvas.
    void DrawVoicingEdge(int column);

    const std::vector<TChord>& GetCandidates() const { return candidates; }
    const TSelectedChord& GetSelection() const { return selection; }
    const TChord& GetPreviousChord() const { return previousChord; }
    TChordMenuController& GetMenu() { return menu; }
    std::optional<TRectWithCheck> GetMenuItemArea(int, int chordItem) const override
    {
        return menu.GetItemArea(chordItem);
    }

private:
    bool lastTickIdle = false;
    int Column() const;
    // The chord that stands before the position in the model's chords, if
    // it has all four voices; null otherwise.
    static const TChord* FindVoicedChordBefore(const std::list<TChord>& chords, int ticks, const TChord** beforeThat);
    void ApplyVoicing();
    void WriteHoveredChord();
    void FillNextColumn();
    void ClearVoicingChoice();
    void UpdateHoveredChord(int previousIndex);
    void RememberPointer(int x, int y);
    // Makes candidate i the hovered one.
    void HoverCell(int index);
    // Finds the grid cell under the point; -1 for none.
    int CellAt(int c, int y) const;
    // Moving under the grid walks the chords in snake order.
    void WalkPanel(int x, int y, int column);
    // The press or move in the bass panel of the selected voicing.
    void HandleBassPanel(int y);
    void SelectVoicing(const TChordArrangement& voicing, const TRectWithCheck& rect);
    // The first voicing area whose rectangle, moved away from the centre
    // line by the offset, holds the point.
    const std::pair<TRectWithCheck, TChordArrangement>* FindVoicingArea(int c, int y, int offset) const;
    bool InPanel(int c, int y) const;
    int Direction(int column) const { return column == 0 ? -1 : 1; }
    int CentreX(int column) const { return column == 0 ? 239 : 0; }
    TClipMaker& Clips();

    // Drawing.
    void DrawCellColumnLines(TCanvas& canvas, int column);
    void DrawChordGrid(TCanvas& canvas, int column);
    void DrawChordCell(TCanvas& canvas, const TChord& chord, int x, int y);
    void DrawMotionMarks(TCanvas& canvas, const TChord& chord, int x, int y);
    void DrawVoiceBands(TCanvas& canvas, const TVoices& voices);
    void DrawVoicingPanel(TCanvas& canvas, const TChord& chord, int edge, int top, int dir, int gap);
    void DrawCellLink(TCanvas& canvas, const TChord& chord, int column);
    void DrawVoicings(TCanvas& canvas, const TChord& chord, int edge, int column);
    void DrawBassPanel(TCanvas& canvas, const TChord& chord, int column, int top);
    void DrawColumnFooter(TCanvas& canvas, int column);

    TVariantView* view;
    TCanvas* canvas;
    std::vector<TChord> candidates;
    TSelectedChord selection;
    TChord previousChord;
    TChordMenuController menu;
};
