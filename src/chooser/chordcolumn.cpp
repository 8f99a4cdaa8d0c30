/*
 * Runs a column of chord candidates: it fills the grid for a measure, follows the pointer through
 * cells, voicings and basses, and writes the choice into the model. FillForPosition builds the
 * candidates, the pointer handlers turn the areas of the last drawing into a hovered chord and a
 * selected voicing, and ApplyVoicing writes these and refills the other column from the result.
 * The clips confine the pointer to the column, the hovered chord or the selected voicing, and
 * pushing through a clip's edge leads back to the column clip. The selection points into the
 * candidates, so the two have to be cleared together. A written chord sets a flag that LeaveColumn
 * reads to move the model on by one measure.
 */
#include "chooser/chordcolumn.h"

#include <algorithm>

#include "chooser/variantview.h"
#include "engine/scheme.h"
#include "model/notelist.h"
#include "variantmodels/variantmodel.h"
#include "views/chordchoice.h"

namespace {

// A rectangle of four zeros stands for none; one that merely starts at 0 still counts as set.
bool IsSet(const TRectWithCheck& rect)
{
    return rect.left != 0 || rect.top != 0 || rect.right != 0 || rect.bottom != 0;
}

bool SameRect(const TRectWithCheck& a, const TRectWithCheck& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A chord of a document may stand without voices (or with voices off the
// staff); only a chord with all four on the staff leads the next one.
bool HasFourVoices(const TChord& chord)
{
    return std::all_of(chord.voices.begin(), chord.voices.end(), [](std::int32_t voice) { return IsOnStaff(voice); });
}

// The bar line at or before the position.
int BarLineAtOrBefore(int ticks, int length)
{
    // A measure length of zero or less would break the division, so the position comes back
    // unchanged.
    if (length <= 0)
        return ticks;
    int start = length * (ticks / length);
    // Integer division rounds toward zero, which is too late for negative positions. With a length
    // of 96, position 200 gives 192 at once, but -10 first gives 0 and is then moved back to -96.
    if (start > ticks)
        start -= length;
    return start;
}

} // namespace

void TSelectedChord::Clear()
{
    // The last pointer position and the two stored voicings keep their old values; the flag and
    // the empty rectangles mark those voicings as not in use.
    voicingSelected = false;
    hoveredIndex = -1;
    hoveredRow = 0;
    bassChoice = -1;
    gapY = 0;
    hoveredChord = nullptr;
    chordWritten = false;
    voicingAreas.clear();
    cellAreas.clear();
    panelUpper = {};
    panelLower = {};
    selectedVoicingRect = {};
    bassPanelRect = {};
    lastArea = {};
    pendingVoicingRect = {};
}

// The back canvas is fetched once here and kept as a plain pointer.
TChordVariantStrategy::TChordVariantStrategy(TVariantView* view) : view(view), canvas(view->GetBackCanvas()), menu(view)
{
    previousChord.ClearVoices();
    selection.Clear();
}

// Geometry

int TChordVariantStrategy::GetCellX(int index, int column)
{
    // Row 0 runs away from the centre line and row 1 runs back toward it, one cell further out. In
    // column 0, candidates 0 to 6 sit at x 220 down to 106, and candidates 7 to 13 at 87 up to
    // 201, so 6 and 7 are neighbours across the rows.
    const int row = index / CELLS_PER_ROW;
    const int k = index % CELLS_PER_ROW;
    if (column == 0)
        return row == 1 ? 87 + CELL_WIDTH * k : 220 - CELL_WIDTH * k;
    return row == 1 ? 133 - CELL_WIDTH * k : CELL_WIDTH * k;
}

int TChordVariantStrategy::GetCellY(int index, int candidateCount)
{
    // Row 0 is the lowest: with 10 candidates there are two rows, candidate 0 has its top at 30
    // and candidate 7 at 0.
    return CELL_HEIGHT * (GetRowCount(candidateCount) - 1 - index / CELLS_PER_ROW);
}

int TChordVariantStrategy::GetCellEdgeX(int index, int base, int dir)
{
    // Mirrors GetCellX for the centre-side edge: candidate 7 in column 0 gives 239 - 133 = 106,
    // which is its left x of 87 plus the cell width.
    const int k = index % CELLS_PER_ROW;
    if (index / CELLS_PER_ROW == 1)
        return base + dir * 133 - dir * k * CELL_WIDTH;
    return base + dir * k * CELL_WIDTH;
}

int TChordVariantStrategy::GetGridFarEdgeX(int column, int candidateCount)
{
    // A second row starts one cell beyond the first, so any count above 7 takes eight cells: the
    // edge is then 87 on the left and 391 on the right. Five candidates give 144 and 334.
    const int k = candidateCount > CELLS_PER_ROW ? CELLS_PER_ROW + 1 : candidateCount;
    return column == 0 ? 239 - CELL_WIDTH * k : 239 + CELL_WIDTH * k;
}

int TChordVariantStrategy::GetPanelChordIndex(int k, int row, int candidateCount, int& first, int& last)
{
    first = CELLS_PER_ROW * row;
    last = std::min(CELLS_PER_ROW * row + CELLS_PER_ROW - 1, candidateCount - 1);
    // The result may lie outside first and last, and callers have to compare. Row 1 counts down,
    // so cell column 7 is candidate 7 and column 1 is candidate 13, while column 0 gives 14, which
    // no row 1 candidate has.
    return row == 1 ? first + CELLS_PER_ROW - k : first + k;
}

int TChordVariantStrategy::GetVoicingBoxHeight(const TChordArrangement& arrangement)
{
    switch (arrangement.position) {
    case POSITION_OPEN:
        return 9;
    case POSITION_MIXED:
        return 6;
    default:
        return 4;
    }
}

int TChordVariantStrategy::Column() const
{
    return view->GetActiveColumn();
}

TClipMaker& TChordVariantStrategy::Clips()
{
    return view->GetClipMaker();
}

// Filling

const TChord* TChordVariantStrategy::FindVoicedChordBefore(const std::list<TChord>& chords, int ticks,
                                                           const TChord** beforeThat)
{
    *beforeThat = nullptr;
    // The chord directly before is returned whatever its voices are, because its level is useful
    // without them; the caller tests the voices. Only the chord before that one is withheld unless
    // all four of its voices are on the staff.
    auto found = FindChordFrom(chords, ticks);
    if (found == chords.begin())
        return nullptr;
    const TChord* before = &*std::prev(found);
    if (std::prev(found) != chords.begin()) {
        const TChord* earlier = &*std::prev(std::prev(found));
        if (HasFourVoices(*earlier))
            *beforeThat = earlier;
    }
    return before;
}

// Rebuilds the candidates for the measure at the given position. False means there is no model or
// the position is at or past its end, and the column is then left empty. True does not promise
// candidates, since the filters may remove them all.
bool TChordVariantStrategy::FillForPosition(int ticks)
{
    TVariantModel* model = view->GetVariantModel();
    candidates.clear();
    selection.Clear();
    if (model == nullptr || ticks >= model->GetEndPosition())
        return false;

    const TMotiveContextKind kind = model->GetContextKind(ticks);
    const std::list<TChord>& chords = model->GetChords();
    const int start = model->GetStartPosition();
    const TChord* before = nullptr;
    const TChord* beforeThat = nullptr;
    int threshold = 0;
    // The first two contexts start from level 0 wherever the position is; the next two are special
    // only at the motive's start. One measure later in an upbeat motive, the threshold is no
    // longer 15 but the level of the chord before.
    if (kind == CONTEXT_FIRST_WITHOUT_UPBEAT || kind == CONTEXT_OTHER_SENTENCE) {
        threshold = 0;
    } else if (kind == CONTEXT_FIRST_WITH_UPBEAT && ticks == start) {
        threshold = UPBEAT_THRESHOLD;
    } else if (kind == CONTEXT_NO_PREVIOUS && ticks == start) {
        threshold = 0;
    } else {
        before = FindVoicedChordBefore(chords, ticks, &beforeThat);
        if (before != nullptr)
            threshold = before->level;
    }
    // Without its voices the chord before still sets the harmonic order, but
    // leads no voices.
    const TChord* leading = before != nullptr && HasFourVoices(*before) ? before : nullptr;

    std::vector<TChord> extra;
    if (TScheme* scheme = view->GetScheme())
        scheme->CollectChordCandidates(candidates, extra, threshold, model->GetKey());
    // Only the regular candidates are sorted by level; the extra ones are appended afterwards and
    // so stay behind them in their own order.
    std::sort(candidates.begin(), candidates.end(), [](const TChord& a, const TChord& b) { return a.level < b.level; });
    candidates.insert(candidates.end(), extra.begin(), extra.end());
    model->FilterChordCandidates(candidates, ticks);

    int low = LOWEST_STEP;
    int high = HIGHEST_STEP;
    if (leading != nullptr) {
        // The soprano may move at most SOPRANO_REACH steps from the leading chord, cut off at the
        // ends of the allowed range. Without a leading chord the whole range is open.
        low = std::max(LOWEST_STEP, leading->voices[0] - SOPRANO_REACH);
        high = std::min(HIGHEST_STEP, leading->voices[0] + SOPRANO_REACH);
    }
    const TKey& key = model->GetKey();
    // The arrangements have to exist before they can be filtered against the leading voices.
    for (TChord& candidate : candidates) {
        candidate.BuildArrangements(key, low, high);
        if (leading != nullptr)
            candidate.FilterArrangements(leading->voices, key, low, high);
    }
    // A candidate with no allowed soprano motion has nothing to offer. The plus one makes
    // MOTION_LEAP_DOWN itself part of the test.
    std::erase_if(candidates, [](const TChord& candidate) {
        return std::none_of(candidate.sopranoMotions.begin(), candidate.sopranoMotions.begin() + MOTION_LEAP_DOWN + 1,
                            [](bool allowed) { return allowed; });
    });

    // A bass that has just risen asks for a lower one next: basses 5 and then 8 differ by 3, so
    // preferLower is set. A reference of -1 means that no chord leads.
    int bass = -1;
    bool preferLower = false;
    if (leading != nullptr) {
        bass = leading->voices[3];
        preferLower = beforeThat != nullptr && bass - beforeThat->voices[3] > 0;
    }
    for (TChord& candidate : candidates)
        candidate.SetBassReference(bass, preferLower);

    selection.Clear();
    return true;
}

void TChordVariantStrategy::ClearItems()
{
    candidates.clear();
    selection.Clear();
    previousChord.ClearVoices();
}

void TChordVariantStrategy::TakePreviousChord()
{
    TVariantModel* model = view->GetVariantModel();
    if (model == nullptr)
        return;
    // The previous chord is copied, so later changes to the model's list do not reach it. With no
    // chord before the position, all four voices become -1.
    const std::list<TChord>& chords = model->GetChords();
    const auto found = FindChordFrom(chords, model->GetPosition());
    if (found == chords.begin())
        previousChord.SetVoices({-1, -1, -1, -1});
    else
        previousChord = *std::prev(found);
}

// Clips

void TChordVariantStrategy::DefineColumnClip(int column)
{
    // The right end is exclusive. With five candidates the clip covers view x 144 to 239 in column
    // 0 and 239 to 334 in column 1; without candidates only the pixel column at 239 remains.
    const TPoint origin = view->GetScreenOrigin();
    int left = origin.x + 239;
    int right = origin.x + 240;
    if (!candidates.empty()) {
        if (column == 0)
            left = origin.x + GetGridFarEdgeX(0);
        else
            right = origin.x + GetGridFarEdgeX(1) + 1;
    }
    Clips().AddClip(COLUMN_CLIP, left, origin.y, right, origin.y + COLUMN_HEIGHT);
}

void TChordVariantStrategy::ActivateColumnClip(int column)
{
    DefineColumnClip(column);
    Clips().ActivateClip(COLUMN_CLIP);
}

bool TChordVariantStrategy::ActivateCursorClip()
{
    // The column clip is activated last so that it is the one in force, with the bounds of the
    // latest DefineColumnClip.
    view->ActivateViewClip();
    return Clips().ActivateClip(COLUMN_CLIP);
}

void TChordVariantStrategy::BuildChordClip()
{
    if (selection.hoveredChord == nullptr)
        return;
    const TPoint origin = view->GetScreenOrigin();
    const int column = Column();
    // The clip has to hold both the grid's far part and the voicing panel, whichever reaches
    // further. In column 0 with five candidates, candidate 2 has its edge at 201; three
    // arrangements make the panel 59 wide, so the clip starts at 142 rather than at the grid's
    // 144.
    const int width = GetPanelWidth(*selection.hoveredChord);
    const int far = origin.x + GetGridFarEdgeX(column);
    const TClipMaker::TDirection push(column == 0 ? TClipMaker::RIGHT_EDGE : TClipMaker::LEFT_EDGE, PUSH_START_LEVEL,
                                      view->GetBaseService()->GetCursorDelay(), false);
    if (column == 0) {
        const int edge = origin.x + GetHoveredCellEdgeX(239, -1);
        Clips().AddClip(CHORD_CLIP, std::min(far, edge - width), origin.y, edge + 1, origin.y + COLUMN_HEIGHT, push);
    } else {
        const int edge = origin.x + 239 + GetHoveredCellEdgeX(0, 1);
        const int right = far >= edge + width ? far : edge + width + 1;
        Clips().AddClip(CHORD_CLIP, edge, origin.y, right, origin.y + COLUMN_HEIGHT, push);
    }
}

void TChordVariantStrategy::BuildVoicingClip()
{
    const TPoint origin = view->GetScreenOrigin();
    // The box is in column coordinates, and column 1 starts at view x 239. Adding 238 therefore
    // begins the clip one pixel on the centre side of the box: a left of 40 gives 278.
    const TRectWithCheck& box = selection.selectedVoicingRect;
    const int delay = view->GetBaseService()->GetCursorDelay();
    if (Column() == 0)
        Clips().AddClip(VOICING_CLIP, origin.x, origin.y, origin.x + box.right + 1, origin.y + COLUMN_HEIGHT,
                        TClipMaker::TDirection(TClipMaker::RIGHT_EDGE, PUSH_START_LEVEL, delay, false));
    else
        Clips().AddClip(VOICING_CLIP, origin.x + box.left + 238, origin.y, origin.x + 479, origin.y + COLUMN_HEIGHT,
                        TClipMaker::TDirection(TClipMaker::LEFT_EDGE, PUSH_START_LEVEL, delay, false));
}

// Writing

void TChordVariantStrategy::ApplyVoicing()
{
    // The order matters: the other column is filled from the model's chords, so this chord has to
    // be written first.
    selection.chordWritten = true;
    WriteHoveredChord();
    FillNextColumn();
    if (selection.hoveredChord != nullptr)
        view->GetAudition().SoundChord(*selection.hoveredChord);
}

void TChordVariantStrategy::WriteHoveredChord()
{
    TVariantModel* model = view->GetVariantModel();
    TChord* chord = selection.hoveredChord;
    if (model == nullptr || chord == nullptr)
        return;
    const TChordArrangement& voicing = selection.selectedVoicing;
    // The count bounds every index into the basses, and the range tests come before bassAllowed is
    // read. If the chord finds no usable bass either, nothing is written.
    const int count = std::clamp(voicing.bassCount, 0, 3);
    int bass = selection.bassChoice;
    // Without a chosen bass (the choice was cleared) the one the chord
    // itself would choose.
    if (bass < 0 || bass >= count || !voicing.bassAllowed[bass])
        bass = chord->ChooseBassAlternative(voicing);
    if (bass < 0 || bass >= count)
        return;
    // The candidate itself receives the time and voices, so the chord that is sounded or kept as
    // the previous one afterwards is the one written.
    chord->time = BarLineAtOrBefore(model->GetPosition(), model->GetMeasure().GetLength());
    chord->SetVoices({voicing.upper[0], voicing.upper[1], voicing.upper[2], voicing.basses[bass]});
    model->SetChord(*chord);
}

void TChordVariantStrategy::FillNextColumn()
{
    TVariantModel* model = view->GetVariantModel();
    const int other = view->GetInactiveColumn();
    TVariantStrategy* strategy = view->GetStrategy(other);
    if (model == nullptr || strategy == nullptr)
        return;
    const int length = model->GetMeasure().GetLength();
    // With a measure of 96, position 200 fills the other column for 288. It is redrawn whatever
    // the fill answers, so a column that has just become empty is shown as such.
    strategy->FillForPosition(BarLineAtOrBefore(model->GetPosition(), length) + length);
    view->DrawColumn(other);
}

void TChordVariantStrategy::ClearVoicingChoice()
{
    selection.voicingSelected = false;
    selection.bassChoice = -1;
}

void TChordVariantStrategy::UpdateHoveredChord(int previousIndex)
{
    // An unchanged index is not enough to stop here: after a clear the pointer is null and has to
    // be looked up again. An index outside the candidates gives null.
    if (selection.hoveredIndex == previousIndex && selection.hoveredChord != nullptr)
        return;
    const int index = selection.hoveredIndex;
    selection.hoveredChord = index >= 0 && index < static_cast<int>(candidates.size()) ? &candidates[index] : nullptr;
}

void TChordVariantStrategy::RememberPointer(int x, int y)
{
    selection.lastX = x;
    selection.lastY = y;
}

void TChordVariantStrategy::HoverCell(int index)
{
    // The old index is read before it is overwritten, and the chord is updated before the clip,
    // which is measured from it. The clip is only defined here; activating it is left to the
    // caller.
    const int previous = selection.hoveredIndex;
    selection.hoveredIndex = index;
    selection.hoveredRow = index / CELLS_PER_ROW;
    ClearVoicingChoice();
    selection.gapY = 0;
    UpdateHoveredChord(previous);
    BuildChordClip();
}

int TChordVariantStrategy::CellAt(int c, int y) const
{
    // The areas come from the last drawing, so after a clear no cell is found until the column has
    // been drawn again.
    for (const auto& [rect, index] : selection.cellAreas)
        if (rect.Contains(c, y))
            return index;
    return -1;
}

bool TChordVariantStrategy::InPanel(int c, int y) const
{
    return selection.panelUpper.Contains(c, y) || selection.panelLower.Contains(c, y);
}

const std::pair<TRectWithCheck, TChordArrangement>* TChordVariantStrategy::FindVoicingArea(int c, int y,
                                                                                           int offset) const
{
    // Callers pass 0 for the box itself or 8 pixels outward for the strip beside it. The pointer
    // returned leads into the area list and is valid only until that list is rebuilt.
    for (const auto& area : selection.voicingAreas) {
        const TRectWithCheck& r = area.first;
        if (TRectWithCheck{r.left + offset, r.top, r.right + offset, r.bottom}.Contains(c, y))
            return &area;
    }
    return nullptr;
}

void TChordVariantStrategy::SelectVoicing(const TChordArrangement& voicing, const TRectWithCheck& rect)
{
    // Copies first: the areas are rebuilt while the chord is written.
    const TChordArrangement chosen = voicing;
    const TRectWithCheck box = rect;
    selection.selectedVoicing = chosen;
    selection.selectedVoicingRect = box;
    selection.voicingSelected = true;
    BuildVoicingClip();
    Clips().ActivateClip(VOICING_CLIP);
    // The bass has to be chosen before ApplyVoicing, which writes it.
    selection.bassChoice =
        selection.hoveredChord != nullptr ? selection.hoveredChord->ChooseBassAlternative(chosen) : -1;
    ApplyVoicing();
    // Marking the box as the last area keeps further moves inside it from counting as a new entry,
    // which would deselect the voicing.
    selection.lastArea = box;
    selection.pendingVoicing = chosen;
    selection.pendingVoicingRect = box;
}

void TChordVariantStrategy::HandleBassPanel(int y)
{
    // With the panel's top at 400, y 423 falls in row 2. A row is applied when the pointer enters
    // the panel or changes rows, so moving within one row does not write and sound the chord
    // again.
    const int k = (y - selection.bassPanelRect.top) / BASS_ROW_HEIGHT;
    const TChordArrangement& voicing = selection.selectedVoicing;
    if (k >= 0 && k < std::clamp(voicing.bassCount, 0, 3) && voicing.bassAllowed[k]
        && (!SameRect(selection.lastArea, selection.bassPanelRect) || selection.bassChoice != k)) {
        selection.bassChoice = k;
        ApplyVoicing();
    }
    Clips().ActivateClip(VOICING_CLIP);
    selection.lastArea = selection.bassPanelRect;
}

void TChordVariantStrategy::WalkPanel(int x, int y, int column)
{
    const int n = static_cast<int>(candidates.size());
    // Cell columns are counted from the centre line. With ten candidates in column 0, x 100 gives
    // column 7: row 0 ends at candidate 6, so the walk goes on to row 1 and candidate 7. The walk
    // never returns to row 0; hovering a cell there does.
    const int k = column == 1 ? (x - 240) / CELL_WIDTH : (238 - x) / CELL_WIDTH;
    const int previous = selection.hoveredIndex;
    int first = 0;
    int last = 0;
    const int index = GetPanelChordIndex(k, selection.hoveredRow, n, first, last);
    bool moved = false;
    if (index >= first && index <= last) {
        selection.hoveredIndex = index;
        moved = true;
    } else if (selection.hoveredRow + 1 < GetRowCount(n)) {
        const int next = GetPanelChordIndex(k, selection.hoveredRow + 1, n, first, last);
        if (next >= first && next <= last) {
            selection.hoveredIndex = next;
            selection.hoveredRow += 1;
            moved = true;
        }
    }
    if (moved) {
        ClearVoicingChoice();
        UpdateHoveredChord(previous);
        BuildChordClip();
    }
    // When the chord changes below the grid, the pointer's y is kept for the gap in the new panel.
    // With two rows that applies from y 62 to 447.
    if (selection.hoveredIndex != previous)
        selection.gapY = y >= CELL_HEIGHT * GetRowCount(n) + 2 && y <= 447 ? y : 0;
}

// Pressing

bool TChordVariantStrategy::HandleMouseDown(int x, int y, int column, bool columnChanged)
{
    // Hit areas use column coordinates, while x stays in view coordinates for WalkPanel and the
    // remembered pointer.
    const int c = column == 1 ? x - 239 : x;
    selection.pendingVoicingRect = {};
    if (menu.PressAt(c, y)) {
        view->DrawColumn(column);
        return false;
    }
    TVariantModel* model = view->GetVariantModel();
    // The model is told before anything below can write a chord. A press on the menu has already
    // returned and does not announce a change.
    if (model != nullptr)
        model->NotifyAboutToChange();
    if (columnChanged)
        TakePreviousChord();
    DefineColumnClip(column);
    if (candidates.empty()) {
        ActivateCursorClip();
        return true;
    }

    const int cell = CellAt(c, y);
    if (cell != -1) {
        HoverCell(cell);
        // A press confines the pointer to the chord at once; a mere hover leaves the column clip
        // active until the pointer enters the panel.
        Clips().ActivateClip(CHORD_CLIP);
    } else if (selection.voicingSelected && selection.bassPanelRect.Contains(c, y)) {
        HandleBassPanel(y);
    } else if (InPanel(c, y)) {
        if (selection.gapY != 0) {
            selection.gapY = 0;
            view->DrawColumn(column);
        }
        // A press in a box selects it directly. A press in the strip outside a box only makes that
        // box pending, so that moving into it selects it.
        if (const auto* area = FindVoicingArea(c, y, 0)) {
            SelectVoicing(area->second, area->first);
        } else if (const auto* near = FindVoicingArea(c, y, column == 0 ? -8 : 8)) {
            selection.pendingVoicing = near->second;
            selection.pendingVoicingRect = near->first;
        } else {
            RememberPointer(x, y);
            return true;
        }
    } else {
        ActivateColumnClip(column);
        const int screenX = view->GetScreenOrigin().x + x;
        // The active rectangle is in screen coordinates and has to be read after the column clip
        // is activated. A press outside it changes no chord.
        const TRect active = Clips().GetActiveRect();
        if (screenX < active.left || screenX >= active.right) {
            RememberPointer(x, y);
            view->RepeatCursorPosition();
            return true;
        }
        WalkPanel(x, y, column);
        selection.lastArea = {};
    }
    view->DrawColumn(column);
    RememberPointer(x, y);
    return true;
}

// Following the pointer

void TChordVariantStrategy::HandleMouseMove(TShiftState, int x, int y, int column)
{
    TClipMaker& clips = Clips();
    if (view->IsDemoMode()) {
        if (clips.PushThroughAt(view->GetScreenOrigin().x + x)) {
            RememberPointer(x, y);
            view->DrawColumn(column);
            return;
        }
    } else {
        bool changed = false;
        // A move that the clip uses up as a push ends here. While the voicing clip is active,
        // redrawing its edge alone is enough.
        if (clips.StepMouse(changed, false)) {
            RememberPointer(x, y);
            if (changed) {
                if (clips.GetActiveClipId() == VOICING_CLIP)
                    DrawVoicingEdge(column);
                else
                    view->DrawColumn(column);
            }
            return;
        }
    }
    if (candidates.empty()) {
        RememberPointer(x, y);
        return;
    }

    const int c = column == 1 ? x - 239 : x;
    if (!InPanel(c, y)) {
        clips.ActivateClip(COLUMN_CLIP);
        selection.pendingVoicingRect = {};
        // Inside the grid a point without a cell, as in an unfilled second row, keeps the current
        // chord. Below the grid the x position alone picks the chord.
        if (y < CELL_HEIGHT * GetRowCount(static_cast<int>(candidates.size()))) {
            const int cell = CellAt(c, y);
            if (cell != -1)
                HoverCell(cell);
        } else {
            WalkPanel(x, y, column);
        }
        selection.lastArea = {};
    } else if (selection.gapY != 0) {
        // The panel closes its gap; nothing else.
        selection.gapY = 0;
    } else if (selection.voicingSelected && selection.bassPanelRect.Contains(c, y)) {
        HandleBassPanel(y);
    } else if (IsSet(selection.pendingVoicingRect) && selection.pendingVoicingRect.Contains(c, y)) {
        if (!SameRect(selection.lastArea, selection.pendingVoicingRect)) {
            if (selection.voicingSelected && SameRect(selection.pendingVoicingRect, selection.selectedVoicingRect)) {
                // Re-entering the selected box deselects it.
                ClearVoicingChoice();
            } else {
                SelectVoicing(selection.pendingVoicing, selection.pendingVoicingRect);
            }
        }
        selection.lastArea = selection.pendingVoicingRect;
    } else {
        if (const auto* near = FindVoicingArea(c, y, column == 0 ? -8 : 8)) {
            selection.pendingVoicing = near->second;
            selection.pendingVoicingRect = near->first;
        } else {
            selection.pendingVoicingRect = {};
        }
        // Recording the panel as the last area makes the next entry into a box count as new.
        selection.lastArea = selection.panelUpper;
        clips.ActivateClip(CHORD_CLIP);
    }
    // Every handled move shows what changed: the hovered chord's panel, the
    // closed gap, the selected voicing.
    view->DrawColumn(column);
    RememberPointer(x, y);
}

void TChordVariantStrategy::Tick()
{
    bool changed = false;
    const bool stepped = Clips().StepMouse(changed, true);
    // A tick is idle only if the clip neither stepped nor changed; this is recorded before the
    // early return so that idle ticks are noted too.
    lastTickIdle = !stepped && !changed;
    if (!changed)
        return;
    const int column = Column();
    if (Clips().GetActiveClipId() == VOICING_CLIP)
        DrawVoicingEdge(column);
    else
        view->DrawColumn(column);
}

// Pushes

void TChordVariantStrategy::HandlePushThrough(int clipId, int, bool)
{
    if (clipId == VOICING_CLIP) {
        // Pushing through the voicing's edge commits the chord. The view clip comes first, and
        // only if the other column has something to offer.
        if (!view->IsColumnEmpty(view->GetInactiveColumn()))
            view->ActivateViewClip();
        Clips().ActivateClip(COLUMN_CLIP);
        WriteHoveredChord();
        // The chord is copied before the candidates are cleared, because the pointer leads into
        // them.
        if (selection.hoveredChord != nullptr)
            previousChord = *selection.hoveredChord;
        candidates.clear();
        selection.Clear();
        // Clear has just reset this flag, and LeaveColumn needs it to advance the model.
        selection.chordWritten = true;
    } else if (clipId == CHORD_CLIP) {
        Clips().ActivateClip(COLUMN_CLIP);
    }
}

// Entering and leaving

void TChordVariantStrategy::EnterColumn(int column)
{
    ActivateColumnClip(column);
    TakePreviousChord();
}

void TChordVariantStrategy::LeaveColumn(int column)
{
    // The flag has to be read before the selection is cleared. After a write at position 200 with
    // a measure of 96 the model moves to 288; without a write its position stays.
    if (selection.chordWritten) {
        if (TVariantModel* model = view->GetVariantModel()) {
            const int length = model->GetMeasure().GetLength();
            model->SetPosition(BarLineAtOrBefore(model->GetPosition(), length) + length);
        }
        previousChord.ClearVoices();
        PrepareColumn(column);
    }
    selection.Clear();
    candidates.clear();
    view->DrawColumn(column);
    menu.Reset();
}

// Menu

void TChordVariantStrategy::UpdateMenuPlace(int)
{
    menu.TakePressedItem();
}

void TChordVariantStrategy::HoverMenu(int x, int y)
{
    menu.HoverAt(x, y);
}

void TChordVariantStrategy::ShowMenuTitle()
{
    menu.ShowTitle();
}
