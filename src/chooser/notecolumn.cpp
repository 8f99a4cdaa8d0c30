/*
 * Lets the user build a motive note by note in two columns that take turns. FillForPosition
 * collects the candidates for a position; a press, a push into the column, a longer strip or an
 * audition step turns one into currentNote, and PrepareNextColumn then fills the other column from
 * that note's end. The clip around the note strip drives this: pushing one edge lengthens the
 * note, pushing the other switches columns. LeaveColumn closes the step by moving the position and
 * using up scheme entries, so currentNote and chosenCandidate must stay intact until it has run.
 */
#include "chooser/notecolumn.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "chooser/clipmaker.h"
#include "chooser/variantview.h"
#include "engine/scheme.h"
#include "model/notelist.h"
#include "platform/gui/pointer.h"
#include "platform/systeminfo.h"
#include "services/services.h"
#include "variantmodels/variantmodel.h"

namespace {

// The clip of the note strip.
constexpr int NOTE_STRIP_CLIP = 4;

// The sign is dropped wherever a length in ticks is meant, so that a negative duration cannot
// shorten a sum or lose a comparison.
int Magnitude(DURATION duration)
{
    return std::abs(static_cast<int>(duration));
}

} // namespace

TNoteVariantStrategy::TNoteVariantStrategy(TVariantView* view) : view(view), autoAudition(this)
{
    // Zero length stands for no note yet: AuditionHover changes nothing while it lasts.
    currentNote.duration = 0;
}

// Filling

bool TNoteVariantStrategy::FillForPosition(int ticks)
{
    TVariantModel* model = view->GetVariantModel();
    const int end = model->GetEndPosition();
    // At or past the end of the motive the column is left empty, with no position and no hovered
    // row.
    if (ticks >= end) {
        candidates.clear();
        columnPosition = -1;
        hoveredRow = -1;
        return false;
    }
    columnPosition = ticks;
    const TMeasure& meter = model->GetMeasure();
    // With measures of 480 ticks and a motive end of 900, position 500 rounds down to 480, and the
    // limit is the smaller of 900 and 960, so 900.
    const int measureStart = meter.RoundDownToMeasure(ticks);
    // A note may cross neither the bar line nor the end of the motive.
    const int limit = std::min(end, measureStart + meter.GetLength());

    const std::list<TChord>& chords = model->GetChords();
    // The chord is the one found for the start of the measure, not for the note's own position.
    // Without one, a default chord is passed on.
    const auto found = FindChordAt(chords, measureStart);
    const TChord chord = found != chords.end() ? *found : TChord();

    // The column is filled while the note before it is still open, when AdvanceScheme has not yet
    // counted off the entries that note uses. The flags, set by SetSchemeFlags, tell the scheme to
    // look one entry ahead.
    const unsigned flags = view->GetNoteFlags();
    view->GetScheme()->CollectNoteVariants(model->GetNotes(), chord, (flags & TNoteVariantStrategy::USE_NEXT_TURN) != 0,
                                           (flags & TNoteVariantStrategy::USE_NEXT_RHYTHM) != 0,
                                           meter.IsWholeMeasures(ticks), candidates, meter, model->GetKey(), ticks,
                                           limit);
    hoveredRow = -1;
    return true;
}

void TNoteVariantStrategy::ClearItems()
{
    candidates.clear();
}

const TScVariant* TNoteVariantStrategy::FindCandidate(int step) const
{
    for (const TScVariant& candidate : candidates) {
        if (candidate.pitch == step)
            return &candidate;
    }
    return nullptr;
}

const TScVariant* TNoteVariantStrategy::FindNearestCandidate(const variant_set& offered, int y)
{
    // A row that holds y wins at once. This also means that y lies outside all rows in the second
    // loop, so the distances there are above zero.
    for (const TScVariant& candidate : offered) {
        const int top = GetRowTop(candidate.pitch);
        if (top <= y && y <= top + ROW_HEIGHT - 1)
            return &candidate;
    }
    const TScVariant* nearest = nullptr;
    int nearestDistance = 0;
    for (const TScVariant& candidate : offered) {
        const int top = GetRowTop(candidate.pitch);
        // Measured to the nearer edge of the row: a row starting 3 pixels below y is at distance
        // 3, one whose last pixel is just above y at distance 1. On a tie the earlier candidate
        // stays; null comes only from an empty set.
        const int distance = top > y ? top - y : y - (top + ROW_HEIGHT - 1);
        if (nearest == nullptr || distance < nearestDistance) {
            nearest = &candidate;
            nearestDistance = distance;
        }
    }
    return nearest;
}

int TNoteVariantStrategy::GetItemAtY(int y)
{
    const int step = GetStepAtY(y);
    // The lookup is skipped while the pointer stays on the hovered row. A row without a candidate
    // gives -1.
    if (step != hoveredRow)
        hoveredRow = HasCandidate(step) ? step : -1;
    return hoveredRow;
}

int TNoteVariantStrategy::GetLengthStep(const TScheme& scheme)
{
    if (scheme.rhythmScheme.empty())
        return SIXTEENTH;
    std::vector<int> lengths;
    for (DURATION duration : scheme.rhythmScheme)
        lengths.push_back(Magnitude(duration));
    // The greatest common divisor lets whole steps reach each length of the rhythm: 120 and 180
    // ticks give steps of 60.
    return GcdOfArray(lengths.data(), static_cast<int>(lengths.size()));
}

// Zero when there are no candidates, which leaves BuildNoteClip without an edge for lengthening.
int TNoteVariantStrategy::GetLongestDuration() const
{
    int longest = 0;
    for (const TScVariant& candidate : candidates) {
        for (DURATION duration : candidate.durations)
            longest = std::max(longest, Magnitude(duration));
    }
    return longest;
}

DURATION TNoteVariantStrategy::PickDuration(int x, int column, const TScVariant& candidate)
{
    const dur_vector& allowed = candidate.durations;
    if (allowed.empty())
        return 0;
    if (allowed.size() == 1)
        return allowed.front();
    // The length grows away from the centre line: leftwards in column 0, rightwards in column 1,
    // where x must already count from the centre. A pointer on the wrong side counts as distance
    // 0. At 60 pixels, 60 / 29 is 2 in whole numbers, which makes 2 * 30 + 30 = 90 ticks; dividing
    // last would give other steps.
    const int distance = std::max(0, column == 0 ? CENTRE_X - x : x);
    // The grid step under the pointer, counted from 1.
    const int wanted = distance / 29 * 30 + 30;
    if (std::find(allowed.begin(), allowed.end(), wanted) != allowed.end())
        return static_cast<DURATION>(wanted);
    const DURATION* shortestLonger = nullptr;
    // When the wanted length is not allowed, the shortest longer one below 480 is taken, else the
    // last in the list. With 120 and 240 allowed, 90 gives 120, and 270 gives 240.
    for (const DURATION& duration : allowed) {
        if (duration > wanted && duration < 480 && (shortestLonger == nullptr || duration < *shortestLonger))
            shortestLonger = &duration;
    }
    return shortestLonger != nullptr ? *shortestLonger : allowed.back();
}

// Pressing

bool TNoteVariantStrategy::HandleMouseDown(int x, int y, int column, bool)
{
    // The menu and PickDuration both expect x from the column's own start.
    if (column == 1)
        x -= CENTRE_X;
    bool keepOpen = false;
    // The menu stands over the rows, so it is asked first, and a hit ends the press without
    // writing a note. After a switch to the piano roll keepOpen is false, and the column must not
    // be drawn again.
    if (menu && menu->PressAt(x, y, keepOpen)) {
        if (keepOpen)
            view->DrawColumn(column);
        return false;
    }
    // Announced before CommitPress can change the model, even if no note comes of the press.
    view->GetVariantModel()->NotifyAboutToChange();
    const bool written = CommitPress(x, y, column);
    // Uses the length that CommitPress has just set, so it has to come after it.
    RestartStrip(column);
    if (written) {
        view->GetAudition().SoundNote(currentNote);
        PrepareNextColumn();
        view->RepeatCursorPosition();
    }
    return true;
}

bool TNoteVariantStrategy::CommitPress(int x, int y, int column)
{
    // A press beside the rows still counts, for the nearest candidate; only an empty column gives
    // none.
    const TScVariant* candidate = FindNearestCandidate(candidates, y);
    if (candidate == nullptr)
        return false;
    const DURATION duration = PickDuration(x, column, *candidate);
    // A candidate that allows no length gives no note.
    if (duration == 0)
        return false;
    WriteCurrentNote(*candidate, duration);
    return true;
}

void TNoteVariantStrategy::WriteCurrentNote(const TScVariant& candidate, DURATION duration)
{
    TVariantModel* model = view->GetVariantModel();
    // Kept beyond this call: Lengthen reads its allowed lengths, SetSchemeFlags and AdvanceScheme
    // its scheme indexes.
    chosenCandidate = candidate;
    currentNote = TNote(model->GetPosition(), candidate.pitch, duration);
    currentNote.isChordNote = candidate.chordTone;
    currentNote.isSharp = candidate.raised;
    // A rest is not put into the model as a note; the model is only told that the motive changed.
    if (currentNote.IsRest())
        model->NotifyMotiveChanged();
    else
        model->PutNote(currentNote);
}

void TNoteVariantStrategy::RestartStrip(int column)
{
    stripLength = static_cast<std::int16_t>(candidates.empty() ? EMPTY_STRIP_LENGTH : Magnitude(currentNote.duration));
    BuildNoteClip(stripLength, column, true);
    view->GetClipMaker().ActivateClip(NOTE_STRIP_CLIP);
    SoundPositionClick();
}

void TNoteVariantStrategy::SoundPositionClick()
{
    TVariantModel* model = view->GetVariantModel();
    view->GetAudition().SoundClick(model->GetMeasure().IsWholeMeasures(model->GetPosition()));
}

// Builds the clip that holds the pointer to the strip. In column 0 it runs from the strip's outer
// end, width pixels left of the centre, to COLUMN_WIDTH; in column 1 from the centre to width
// pixels beyond COLUMN_WIDTH. The outer edge lengthens the note and the inner one switches
// columns.
void TNoteVariantStrategy::BuildNoteClip(std::int16_t length, int column, bool withSwitch)
{
    const int width = TicksToPixels(length);
    const TPoint origin = view->GetScreenOrigin();
    const int left = column == 0 ? origin.x + CENTRE_X - width : origin.x + CENTRE_X;
    const int right = column == 0 ? origin.x + COLUMN_WIDTH : origin.x + COLUMN_WIDTH + width;

    const int delay = view->GetBaseService()->GetCursorDelay();
    // A strip at its longest gets no edge for lengthening.
    const bool lengthens = length < GetLongestDuration();
    // The last argument tells the two pushes apart in HandlePushThrough: false lengthens, true
    // switches.
    const TClipMaker::TDirection lengthen(column == 0 ? TClipMaker::LEFT_EDGE : TClipMaker::RIGHT_EDGE,
                                          GetLengthenStartLevel(), delay - GetLengthenStepCut(), false);
    const TClipMaker::TDirection toSwitch(column == 0 ? TClipMaker::RIGHT_EDGE : TClipMaker::LEFT_EDGE,
                                          GetSwitchStartLevel(), delay, true);
    std::vector<TClipMaker::TDirection> directions;
    // In both columns the left edge is listed before the right one, which is why the two branches
    // add them in opposite order.
    if (column == 0) {
        if (lengthens)
            directions.push_back(lengthen);
        if (withSwitch)
            directions.push_back(toSwitch);
    } else {
        if (withSwitch)
            directions.push_back(toSwitch);
        if (lengthens)
            directions.push_back(lengthen);
    }
    view->GetClipMaker().AddClip(NOTE_STRIP_CLIP, left, origin.y, right, origin.y + COLUMN_HEIGHT,
                                 std::move(directions));
}

bool TNoteVariantStrategy::ActivateCursorClip()
{
    BuildNoteClip(EMPTY_STRIP_LENGTH, view->GetActiveColumn(), true);
    return view->GetClipMaker().ActivateClip(NOTE_STRIP_CLIP);
}

// Entering and leaving

void TNoteVariantStrategy::EnterColumn(int column)
{
    // The strip starts at one length step but not beyond the longest candidate: a step of 60 with
    // a longest of 240 gives 60, and an empty column gives 0.
    stripLength = static_cast<std::int16_t>(std::min(GetLengthStep(*view->GetScheme()), GetLongestDuration()));
    BuildNoteClip(stripLength, column, true);
    view->GetClipMaker().ActivateClip(NOTE_STRIP_CLIP);
    SoundPositionClick();
}

void TNoteVariantStrategy::LeaveColumn(int column)
{
    if (!candidates.empty()) {
        TVariantModel* model = view->GetVariantModel();
        // Moves on by the length of the note; if none was written, that is 0 and the position
        // stays.
        model->SetPosition(model->GetPosition() + Magnitude(currentNote.duration));
        view->DrawColumn(column);
        // Must come before the resets below, since it reads which scheme entries the chosen
        // candidate used.
        AdvanceScheme();
        currentNote = TNote();
        currentNote.duration = 0;
        // What was chosen here must not steer the scheme of a later note.
        chosenCandidate = TScVariant();
        hoveredRow = -1;
        otherHoveredRow = -1;
        stripLength = 0;
        candidates.clear();
    }
    if (menu)
        menu->Reset();
}

// Takes the hovered row as the note when a push has switched to this column. No pointer distance
// is known here, so the first allowed length is used.
void TNoteVariantStrategy::ApplyHoveredItem()
{
    if (hoveredRow == -1)
        return;
    const TScVariant* candidate = FindCandidate(hoveredRow);
    if (candidate == nullptr || candidate->durations.empty())
        return;
    WriteCurrentNote(*candidate, candidate->durations.front());
    view->DrawColumn(view->GetActiveColumn());
    view->GetAudition().SoundNote(currentNote);
    PrepareNextColumn();
}

void TNoteVariantStrategy::PrepareNextColumn()
{
    TVariantModel* model = view->GetVariantModel();
    const int next = model->GetPosition() + Magnitude(currentNote.duration);
    // Set before the other column is filled, because FillForPosition reads the flags from the
    // view. A note at 480 with 120 ticks makes that column start at 600.
    SetSchemeFlags(model->GetMeasure().IsWholeMeasures(next));
    otherHoveredRow = -1;
    const int other = view->GetInactiveColumn();
    TVariantStrategy* strategy = view->GetStrategy(other);
    if (strategy == nullptr)
        return;
    strategy->FillForPosition(next);
    strategy->PrepareColumn(other);
    view->DrawColumn(other);
}

void TNoteVariantStrategy::SetSchemeFlags(bool onBarLine)
{
    unsigned flags = 0;
    // An index of -1 means that the candidate used no entry. On a bar line the next turn is asked
    // for even then.
    if (chosenCandidate.turnIndex != -1 || onBarLine)
        flags |= TNoteVariantStrategy::USE_NEXT_TURN;
    if (chosenCandidate.rhythmIndex != -1)
        flags |= TNoteVariantStrategy::USE_NEXT_RHYTHM;
    view->SetNoteFlags(flags);
}

void TNoteVariantStrategy::AdvanceScheme()
{
    // Only a note (or rest) that was written here uses up scheme entries.
    if (HasWrittenNote()) {
        TScheme* scheme = view->GetScheme();
        if (chosenCandidate.turnIndex != -1)
            scheme->AdvanceTurnPosition();
        if (chosenCandidate.rhythmIndex != -1)
            scheme->AdvanceRhythmPosition();
    }
    // Left set, the flags would make a later filling look ahead of entries that are already
    // counted off.
    view->SetNoteFlags(0);
}

// Pushes

void TNoteVariantStrategy::HandlePushThrough(int clipId, int, bool flag)
{
    if (clipId != NOTE_STRIP_CLIP)
        return;
    if (flag) {
        // The strategy is looked up after the switch, so the column just entered, not the one
        // left, takes its hovered row as a note.
        view->CountColumnChange();
        view->SwitchColumn();
        if (TVariantStrategy* active = view->GetStrategy(view->GetActiveColumn()))
            active->ApplyHoveredItem();
    } else {
        Lengthen();
    }
}

void TNoteVariantStrategy::Lengthen()
{
    const int longest = GetLongestDuration();
    // Grows by one step up to the longest length: from 60 with a step of 60 and a longest of 150
    // it goes to 120, then 150. The click sounds only when the strip grows.
    if (stripLength < longest) {
        stripLength = static_cast<std::int16_t>(std::min(stripLength + GetLengthStep(*view->GetScheme()), longest));
        view->GetAudition().SoundClick(false);
    }
    const int column = view->GetActiveColumn();

    // Before anything was written here only the strip grows: a note without
    // a pitch is never stored.
    if (HasWrittenNote()) {
        const dur_vector& allowed = chosenCandidate.durations;
        DURATION duration = currentNote.duration;
        if (allowed.size() == 1) {
            duration = allowed.front();
        } else {
            // Takes the first allowed length that reaches the strip: a strip of 90 with 60, 120
            // and 240 allowed gives 120. If none reaches it, the note keeps its length.
            const auto reaching = std::find_if(allowed.begin(), allowed.end(),
                                               [this](DURATION d) { return Magnitude(d) >= stripLength; });
            if (reaching != allowed.end())
                duration = *reaching;
        }
        // The model is written and the other column refilled only for a new length, as that moves
        // the start of the next note.
        if (duration != currentNote.duration) {
            currentNote.duration = duration;
            if (!currentNote.IsRest())
                view->GetVariantModel()->PutNote(currentNote);
            PrepareNextColumn();
        }
    }
    // Built after the other column was filled for the note's new end, so a
    // note that reaches the end leaves no edge to switch through.
    BuildNoteClip(stripLength, column, !view->IsColumnEmpty(view->GetInactiveColumn()));
    view->GetClipMaker().ActivateClip(NOTE_STRIP_CLIP);
    view->DrawColumn(column);
}

// Following the pointer

void TNoteVariantStrategy::HandleMouseMove(TShiftState shift, int x, int y, int column)
{
    // Ctrl turns the audition on, but only while there are candidates to try.
    autoAudition.SetEnabled((shift & ssCtrl) != 0 && !candidates.empty());
    Hover(x, y, column, false);
    // While the audition counts, the ticks still have work, so such a move does not count as idle.
    lastMoveIdle = lastStepIdle && !IsAuditionCounting();
}

void TNoteVariantStrategy::Tick()
{
    // The audition counts ticks until it is done.
    const bool counting = IsAuditionCounting();
    // The state was read before this call, so the tick that ends the audition is not yet reported
    // as idle.
    if (counting)
        autoAudition.Tick();
    const TPoint at = GetPointerService().GetCursorPos();
    const TPoint origin = view->GetScreenOrigin();
    lastTickIdle = Hover(at.x - origin.x, at.y - origin.y, view->GetActiveColumn(), false) && !counting;
}

bool TNoteVariantStrategy::Hover(int x, int y, int column, bool narrowEdge)
{
    // Stays false on the early returns and in demo mode. It covers only the step of the pointer or
    // the audition, while the returned value also turns false when the other column's strip is
    // redrawn.
    lastStepIdle = false;
    if (autoAudition.enabled) {
        lastStepIdle = AuditionHover(y);
        return lastStepIdle;
    }
    TClipMaker& clipMaker = view->GetClipMaker();
    bool redrawOtherStrip = false;
    const int other = 1 - column;
    if (view->IsDemoMode() || !clipMaker.IsJustMoved()) {
        const int row = view->GetOtherColumnItemAtY(y);
        // Row -1 is handled on each call, not only on a change, because a push can go on building
        // up while the pointer rests beside the candidates.
        if (row != otherHoveredRow || row == -1) {
            // A switch push counts only at the height of a candidate of the
            // other column: moving off one cancels what was built up.
            if (clipMaker.ResetFlaggedLevels()) {
                otherHoveredRow = row;
                if (TVariantStrategy* strategy = view->GetStrategy(other))
                    strategy->DrawInnerStrip(other);
                return false;
            }
            redrawOtherStrip = row != otherHoveredRow;
        }
        otherHoveredRow = row;
    }

    bool idle = !redrawOtherStrip;
    if (view->IsDemoMode()) {
        if (clipMaker.PushThroughAt(view->GetScreenOrigin().x + x)) {
            view->Paint();
            return false;
        }
    } else {
        bool changed = false;
        lastStepIdle = !clipMaker.StepMouse(changed, narrowEdge) && !changed;
        if (!lastStepIdle)
            idle = false;
        // A push that switched the columns has redrawn both.
        if (view->GetActiveColumn() != column) {
            lastStepIdle = false;
            return false;
        }
        if (changed) {
            // With the strip's clip active only the lengthening marker and the other column's
            // inner strip show the push, so the whole column need not be drawn.
            if (clipMaker.GetActiveClipId() == NOTE_STRIP_CLIP) {
                redrawOtherStrip = true;
                const TRect line = DrawLengthenMarkerOn(view->Canvas(), column, column == 0 ? 0 : CENTRE_X);
                if (line.Width() > 0)
                    view->ShowArea(line);
            } else {
                view->DrawColumn(column);
            }
        }
    }
    if (redrawOtherStrip) {
        if (TVariantStrategy* strategy = view->GetStrategy(other))
            strategy->DrawInnerStrip(other);
    }
    return idle;
}

bool TNoteVariantStrategy::AuditionHover(int y)
{
    const int step = GetStepAtY(y);
    // The same pitch, or no note to change, leaves the ticks nothing to do, which is reported as
    // idle.
    if (step == currentNote.pitch || currentNote.duration == 0)
        return true;
    const TScVariant* candidate = FindCandidate(step);
    if (candidate == nullptr)
        return true;
    TVariantModel* model = view->GetVariantModel();
    // Only the candidate and its pitch change here; the note keeps its length while the user
    // compares pitches.
    chosenCandidate = *candidate;
    currentNote.pitch = step;
    currentNote.time = model->GetPosition();
    currentNote.isChordNote = candidate->chordTone;
    currentNote.isSharp = candidate->raised;
    if (!currentNote.IsRest())
        model->PutNote(currentNote);
    view->GetAudition().SoundNote(currentNote);
    view->DrawColumn(view->GetActiveColumn());
    PrepareNextColumn();
    // A new pitch begins the comparison with the note before it from the start.
    autoAudition.Restart();
    return false;
}

// Menu

void TNoteVariantStrategy::UpdateMenuPlace(int column)
{
    // A press holds the menu in place for one call; taking the pressed item clears it, so the next
    // call moves the menu again.
    if (!menu || menu->TakePressedItem())
        return;
    if (candidates.empty())
        menu->SetOrigin(TNoteColumnMenu::PlaceFixed());
    else
        menu->SetOrigin(TNoteColumnMenu::PlaceBesideNote(currentNote.pitch == NO_PITCH ? 24 : currentNote.pitch,
                                                         Magnitude(currentNote.duration), column));
}

void TNoteVariantStrategy::HoverMenu(int x, int y)
{
    if (menu)
        menu->HoverAt(x, y);
}

void TNoteVariantStrategy::ShowMenuTitle()
{
    if (menu)
        menu->ShowTitle();
}

TPoint TNoteColumnMenu::PlaceBesideNote(int step, int duration, int column)
{
    // Seven steps above the note, up to HIGHEST_STEP. Steps below 20 share row 27, which is 20 +
    // 7.
    int top = std::min(step + 7, TNoteVariantStrategy::HIGHEST_STEP);
    if (step < 20)
        top = 27;
    // Counts the note in cells of 30 ticks and 29 pixels. 120 ticks are 4 units: column 0 adds 4
    // and puts the menu 8 * 29 = 232 pixels left of the centre, column 1 adds 2 and puts it at
    // 174. From 5 units on the menu moves back over the note: 240 ticks are 8 units, giving 7 and
    // 5.
    int units = duration / 30;
    if (units < 5)
        units += column == 0 ? 4 : 2;
    else
        units -= column == 0 ? 1 : 3;
    const int x = column == 0 ? TNoteVariantStrategy::CENTRE_X - 29 * units : 29 * units;
    return {x, TNoteVariantStrategy::GetRowTop(top)};
}

// The audition

void TAutoAudition::SetEnabled(bool on)
{
    if (on == enabled)
        return;
    enabled = on;
    TVariantView* view = strategy->view;
    if (on) {
        // An interval of 20 gives 20 ticks for each state. Above 400 the result is 0, and each
        // tick moves on to the next state.
        ticksPerState = 400 / strategy->GetTimerInterval();
        // Pushes do not count during the audition, so what was built up is dropped, and both
        // columns are redrawn if there was something to drop.
        if (view->GetClipMaker().ResetLevels()) {
            view->DrawColumn(view->GetActiveColumn());
            const int other = view->GetInactiveColumn();
            if (TVariantStrategy* otherStrategy = view->GetStrategy(other))
                otherStrategy->DrawInnerStrip(other);
        }
    } else {
        view->DrawColumns();
    }
    Restart();
}

void TAutoAudition::Restart()
{
    state = 0;
    tickCount = 0;
}

// Plays the note before the position, then the current one, and highlights each: state 0 sounds
// the first, 1 the second, 2 takes the highlight away, and 3 is the end, where ticks do nothing
// until Restart.
void TAutoAudition::Tick()
{
    if (state == 3)
        return;
    if (++tickCount < ticksPerState)
        return;
    tickCount = 0;
    TVariantView* view = strategy->view;
    const int active = view->GetActiveColumn();
    const int other = view->GetInactiveColumn();
    TVariantStrategy* otherStrategy = view->GetStrategy(other);
    switch (state) {
    case 0: {
        const TNote before = view->GetAudition().GetNoteBeforePosition();
        // Without two pitches there is nothing to compare, and the audition ends at once.
        if (strategy->currentNote.pitch == NO_PITCH || before.pitch == NO_PITCH) {
            state = 3;
            return;
        }
        view->GetAudition().SoundNote(before);
        if (otherStrategy != nullptr)
            otherStrategy->HighlightPitch(other, before.pitch);
        state = 1;
        break;
    }
    case 1:
        if (otherStrategy != nullptr)
            otherStrategy->ClearHighlight(other);
        // Without a pitch the earlier note is silenced, so that it does not sound on.
        if (strategy->currentNote.pitch == NO_PITCH) {
            view->SilenceNote();
        } else {
            view->GetAudition().SoundNote(strategy->currentNote);
            strategy->HighlightPitch(active, strategy->currentNote.pitch);
        }
        state = 2;
        break;
    default:
        strategy->ClearHighlight(active);
        state = 3;
        break;
    }
}

// Choosing the tuning

std::unique_ptr<TNoteVariantStrategy> CreateNoteStrategy(TVariantView* view)
{
    // Gives null for a family other than 0, 1 and 2, so the caller has to check.
    switch (GetWindowsFamily()) {
    case 0:
        return std::make_unique<TWindowsNoteVariantStrategy>(view);
    case 1:
        return std::make_unique<TNTNoteVariantStrategy>(view);
    case 2:
        return std::make_unique<TXPNoteVariantStrategy>(view);
    default:
        return nullptr;
    }
}

const TNoteColumnTuning* GetFamilyNoteTuning()
{
    // Must choose the same classes as CreateNoteStrategy, or the tuning would not belong to the
    // strategy in use.
    switch (GetWindowsFamily()) {
    case 0:
        return &TWindowsNoteVariantStrategy::TUNING;
    case 1:
        return &TNTNoteVariantStrategy::TUNING;
    case 2:
        return &TXPNoteVariantStrategy::TUNING;
    default:
        return nullptr;
    }
}
