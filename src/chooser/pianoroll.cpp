/*
 * Turns mouse presses, drags and releases on a grid of pitch against time into edits of the
 * model's motive, and sounds what is touched. A press runs HitTest, and the hoverKind it finds is
 * kept for the whole gesture and decides what Press, Drag and Commit do. Inserting, stretching and
 * moving work on dragNote and reach the model in Commit, while deleting, the ruler and the step
 * cursor write at once. The step cursor confines the pointer to a clip over one cell; Tick and
 * mouse moves both feed its pushes. Undo states are whole motives, newest first, taken before an
 * edit.
 */
#include "chooser/pianoroll.h"

#include <algorithm>

#include "chooser/notecolumn.h"
#include "chooser/variantview.h"
#include "model/notelist.h"
#include "platform/gui/pointer.h"
#include "playback/motiveplayer.h"
#include "playback/timer.h"
#include "variantmodels/variantmodel.h"
#include "views/buttons.h"
#include "views/cursors.h"

namespace {

// The step cursor uses this one clip id for each cell in turn; HandlePushThrough ignores pushes of
// other ids.
constexpr int STEP_CLIP = 1;
constexpr int PLAY_CHORD_TOP = 317;
constexpr int INSERT_TOP = 353;
constexpr int DELETE_TOP = 380;
constexpr int HISTORY_TOP = 416;
constexpr int HISTORY_WIDTH = 17;
constexpr int HISTORY_HEIGHT = 14;

// Not a program cursor: the arrow.
constexpr std::int16_t DEFAULT_CURSOR = 0;

// The start level of the step cursor's push: that of the note columns' switch
// on the system family.
int SwitchStartLevel()
{
    const TNoteColumnTuning* tuning = GetFamilyNoteTuning();
    return (tuning != nullptr ? *tuning : TXPNoteVariantStrategy::TUNING).switchStartLevel;
}

} // namespace

TPianoRollStrategy::TPianoRollStrategy(TVariantView* view)
    : view(view),
      playChordButton(view, GRID_LEFT, PLAY_CHORD_TOP, GLYPH_PIANO_ROLL[0], view->GetGlyphs(), "play not play chord",
                      true),
      insertButton(view, GRID_LEFT, INSERT_TOP, GLYPH_PIANO_ROLL[1], view->GetGlyphs(), "insert notes", false),
      deleteButton(view, GRID_LEFT, DELETE_TOP, GLYPH_PIANO_ROLL[2], view->GetGlyphs(), "delete notes", false),
      backButton(new TRealButton(view, GLYPH_HISTORY[0], GLYPH_HISTORY[2], 0, false)),
      forwardButton(new TRealButton(view, GLYPH_HISTORY[1], GLYPH_HISTORY[3], 0, false)),
      menu(view, this)
{
    // The two buttons start down to agree with the initial playChord of true and editMode of 0.
    playChordButton.SetDown(true);
    insertButton.SetDown(true);
    for (TRealButton* button : {backButton, forwardButton}) {
        button->hide();
        // The place matters although the buttons stay hidden: PressHistoryButtons tests presses
        // against this geometry. Reset moves them beside the grid once the motive's width is
        // known.
        button->setGeometry(GRID_LEFT, HISTORY_TOP, HISTORY_WIDTH, HISTORY_HEIGHT);
    }
    UpdateHistoryButtons();
}

// The history buttons are not deleted here, since they are children of the view.
TPianoRollStrategy::~TPianoRollStrategy() = default;

std::unique_ptr<TPianoRollPart> CreatePianoRoll(TVariantView* view)
{
    return std::make_unique<TPianoRollStrategy>(view);
}

// The motive

TVariantModel* TPianoRollStrategy::Model() const
{
    return view->GetVariantModel();
}

int TPianoRollStrategy::StartPosition() const
{
    return Model() != nullptr ? Model()->GetStartPosition() : 0;
}

// Gives 0 without a model, so code that divides by the length has to check it first.
int TPianoRollStrategy::MeasureLength() const
{
    return Model() != nullptr ? Model()->GetMeasure().GetLength() : 0;
}

bool TPianoRollStrategy::HasUpbeat() const
{
    return StartPosition() != 0;
}

// Rounds the time down to the start of its measure and looks the chord up there: with a length of
// 240, time 270 asks for the chord at 240. The result points into the model's own chord list and
// must not be kept across a change of the motive. Null means no model, no motive, no length or no
// chord.
const TChord* TPianoRollStrategy::ChordOfMeasureAt(int ticks) const
{
    TVariantModel* model = Model();
    const int length = MeasureLength();
    if (model == nullptr || model->GetMotive() == nullptr || length <= 0)
        return nullptr;
    const std::list<TChord>& chords = model->GetMotive()->chords;
    const auto chord = FindChordAt(chords, length * (ticks / length));
    return chord == chords.end() ? nullptr : &*chord;
}

// An index outside the list gives a note without pitch, which callers test for instead of checking
// the index themselves.
TNote TPianoRollStrategy::GetNoteAt(int index) const
{
    TVariantModel* model = Model();
    if (model == nullptr || index < 0 || index >= static_cast<int>(model->GetNotes().size()))
        return TNote(0, NO_PITCH, 0);
    return *std::next(model->GetNotes().begin(), index);
}

// Geometry

int TPianoRollStrategy::TimeToX(int ticks) const
{
    // The division comes first, so a time inside a cell gives that cell's left edge: from start 0,
    // both 30 and 45 give 58 + 29 = 87.
    int x = GRID_LEFT + (ticks - StartPosition()) / GRID_STEP * CELL_WIDTH;
    if (HasUpbeat() && ticks >= MeasureLength())
        x += BAR_GAP;
    return x;
}

// The inverse of TimeToX, rounding down to a cell start. With start 180 and length 240 the part
// before the bar is 58 pixels wide; offsets 59 to 71 fall in the gap and are taken as 58, and 72
// loses the gap's 14 to become 58 as well, so they all give 240.
int TPianoRollStrategy::TimeAtX(int x) const
{
    if (x < GRID_LEFT || Model() == nullptr)
        return -1;
    const int start = StartPosition();
    const int length = MeasureLength();
    int offset = x - GRID_LEFT;
    if (HasUpbeat()) {
        const int beforeBar = (length - start) / GRID_STEP * CELL_WIDTH;
        if (offset > beforeBar && offset < beforeBar + BAR_GAP)
            offset = beforeBar;
        else if (offset >= beforeBar + BAR_GAP)
            offset -= BAR_GAP;
    }
    const int ticks = start + offset / CELL_WIDTH * GRID_STEP;
    // The motive spans one measure length from its start, so the time at its end already lies
    // outside.
    return ticks >= start + length ? -1 : ticks;
}

TNote TPianoRollStrategy::NoteAt(int x, int y) const
{
    TNote note(0, NO_PITCH, GRID_STEP);
    TVariantModel* model = Model();
    if (model == nullptr || x < GRID_LEFT || y < GRID_TOP)
        return note;
    if (HasUpbeat()) {
        const int beforeBar = (MeasureLength() - StartPosition()) / GRID_STEP * CELL_WIDTH;
        const int offset = x - GRID_LEFT;
        // TimeAtX counts the gap as the bar line, but no cell is drawn there, so the gap is
        // refused here before the time is asked for.
        if (offset > beforeBar && offset < beforeBar + BAR_GAP)
            return note;
    }
    const int ticks = TimeAtX(x);
    // Rows count downwards from the highest step: y 31 to 49 gives 34, y 50 gives 33, and y 449
    // gives 12, which is below the lowest row and refused.
    const int step = HIGHEST_STEP - (y - GRID_TOP) / ROW_PITCH;
    if (ticks < 0 || step < LOWEST_STEP)
        return note;
    note.time = ticks;
    note.pitch = step;
    const TChord* chord = ChordOfMeasureAt(ticks);
    // Where the measure has no chord, the note counts as a chord note.
    note.isChordNote = chord == nullptr || chord->IsChordTone(step, model->GetKey());
    note.isSharp = model->GetKey().IsRaisedSeventh(step);
    return note;
}

short TPianoRollStrategy::LengthUpTo(int start, int end) const
{
    const int length = MeasureLength();
    // A note that starts before the bar line may not cross it. With an upbeat and length 240, a
    // note from 210 to 270 is cut to 30 ticks; one that starts at 240 is bounded by the motive's
    // end alone.
    if (HasUpbeat() && start < length && end > length)
        end = length;
    end = std::min(end, StartPosition() + length);
    return static_cast<short>(end - start);
}

// Layout and reset

void TPianoRollStrategy::Reset()
{
    const int length = MeasureLength();
    // With length 240 and no upbeat this is 58 + 8 * 29 = 290. The buttons are placed from it, so
    // it has to be set before they move.
    gridRight = GRID_LEFT + length / GRID_STEP * CELL_WIDTH + (HasUpbeat() ? BAR_GAP : 0);
    for (TCanvasFlatButton* button : {&playChordButton, &insertButton, &deleteButton})
        button->SetLeft(gridRight + 15);
    history.clear();
    historyIndex = -1;
    // The back button is 17 pixels wide, which leaves 2 pixels before the forward button at 30.
    backButton->move(gridRight + 11, HISTORY_TOP);
    forwardButton->move(gridRight + 30, HISTORY_TOP);
    UpdateHistoryButtons();
    measureAreas.clear();
    bodyAreas.clear();
    handleAreas.clear();
}

void TPianoRollStrategy::ClearHitAreas()
{
    // A running step cursor holds the pointer and the timer, so it is ended before the state it
    // works on is cleared.
    if (stepClipActive)
        EndStepping();
    measureAreas.clear();
    bodyAreas.clear();
    handleAreas.clear();
    stepBand = {};
    ruler = {};
    menu.Reset();
    // With the flag down, a later release returns at once, and a drag still in progress is dropped
    // without reaching the model.
    buttonHeld = false;
    dragNote = TNote(0, NO_PITCH, GRID_STEP);
    hitNote = -1;
    soundingNote = -1;
    hoverKind = HIT_NOTHING;
    history.clear();
    historyIndex = -1;
    UpdateHistoryButtons();
}

// Hit testing

void TPianoRollStrategy::HitTest(int x, int y)
{
    hitNote = -1;
    const int count = Model() != nullptr ? static_cast<int>(Model()->GetNotes().size()) : 0;
    const auto lastUnder = [&](const std::vector<std::pair<TRectWithCheck, int>>& areas) {
        int found = -1;
        // An area can outlast its note, so indexes beyond the present note count are passed over.
        // Where areas overlap, the last one in the list wins.
        for (const auto& [area, index] : areas)
            if (index < count && area.Contains(x, y))
                found = index;
        return found;
    };
    if (ruler.Contains(x, y)) {
        hoverKind = HIT_RULER;
    } else if (stepBand.Contains(x, y)) {
        hoverKind = HIT_STEP;
    } else if (editMode == 0) {
        // Handles come before bodies, and bodies before the empty measure; otherwise a note's
        // stretching end or the note itself could not be reached where the areas overlap.
        if ((hitNote = lastUnder(handleAreas)) >= 0)
            hoverKind = HIT_STRETCH;
        else if ((hitNote = lastUnder(bodyAreas)) >= 0)
            hoverKind = HIT_MOVE;
        else if (std::any_of(measureAreas.begin(), measureAreas.end(),
                             [&](const TRectWithCheck& area) { return area.Contains(x, y); }))
            hoverKind = HIT_INSERT;
        else
            hoverKind = HIT_NOTHING;
    } else {
        hitNote = lastUnder(bodyAreas);
        hoverKind = hitNote >= 0 ? HIT_DELETE : HIT_NOTHING;
    }
}

std::int16_t TPianoRollStrategy::GetCursorId() const
{
    switch (hoverKind) {
    case HIT_RULER:
        return CURSOR_CURRTM;
    case HIT_STEP:
        return CURSOR_PLAY;
    case HIT_STRETCH:
        return CURSOR_CHANGEN;
    case HIT_MOVE:
        return CURSOR_MOVEN;
    case HIT_INSERT:
        return CURSOR_INOTE;
    case HIT_DELETE:
        return CURSOR_DELETE;
    default:
        return DEFAULT_CURSOR;
    }
}

void TPianoRollStrategy::ApplyCursor()
{
    view->setCursor(GetProgramCursor(GetCursorId()));
    // The pointer is set where it is, so that a new cursor shows at once.
    TPointerService& pointer = GetPointerService();
    const TPoint at = pointer.GetCursorPos();
    pointer.SetCursorPos(at.x, at.y);
}

// The mouse

void TPianoRollStrategy::HandleMouseMove(TShiftState, int x, int y)
{
    if (Model() == nullptr)
        return;
    // No hit test while the button is held: hoverKind must remain what the press found, or a drag
    // would change its meaning as it passes over other notes.
    if (buttonHeld) {
        if (Drag(x, y))
            Redraw();
        return;
    }
    menu.HoverAt(x, y);
    const THitKind before = hoverKind;
    HitTest(x, y);
    // ApplyCursor sets the pointer again, which can cause a further move; acting on a change of
    // kind alone keeps that from repeating.
    if (hoverKind != before)
        ApplyCursor();
    bool changed = false;
    // The plain |= evaluates each call, so a button that loses its hover is updated even after
    // another has already reported a change.
    for (TCanvasFlatButton* button : {&playChordButton, &insertButton, &deleteButton})
        changed |= hoverKind == HIT_NOTHING ? button->HoverAt(x, y) : button->SetHovered(false);
    if (changed)
        Redraw();
}

void TPianoRollStrategy::HandleMouseDown(TShiftState, int x, int y)
{
    TVariantModel* model = Model();
    if (model == nullptr || buttonHeld)
        return;
    // The press acts on what lies under it, even without a move before it.
    HitTest(x, y);
    buttonHeld = true;
    // The snapshot has to hold the motive as it was before the edit, so it is taken before Press,
    // which already removes a note in delete mode. One snapshot covers the whole gesture,
    // including the notes erased by dragging.
    if (hoverKind == HIT_INSERT || hoverKind == HIT_STRETCH || hoverKind == HIT_MOVE || hoverKind == HIT_DELETE) {
        PushUndoSnapshot();
        model->NotifyAboutToChange();
    }
    if (Press(x, y))
        Redraw();
}

bool TPianoRollStrategy::Press(int x, int y)
{
    TVariantModel* model = Model();
    switch (hoverKind) {
    case HIT_INSERT:
        StopPlaying();
        // The new note lives in dragNote until the release; the model does not have it yet.
        dragNote = NoteAt(x, y);
        if (dragNote.pitch != NO_PITCH)
            dragNote.duration = GRID_STEP;
        view->GetAudition().SoundNote(dragNote);
        SoundDragChord();
        return true;
    case HIT_STRETCH:
    case HIT_MOVE:
        StopPlaying();
        if (hitNote >= 0)
            dragNote = GetNoteAt(hitNote);
        view->GetAudition().SoundNote(dragNote);
        SoundDragChord();
        return true;
    case HIT_NOTHING: {
        if (playChordButton.PressAt(x, y)) {
            playChord = playChordButton.IsDown();
            return true;
        }
        if (insertButton.PressAt(x, y)) {
            // Insert and delete exclude each other, so pressing one releases the other.
            editMode = 0;
            deleteButton.SetDown(false);
            return true;
        }
        if (deleteButton.PressAt(x, y)) {
            editMode = 1;
            insertButton.SetDown(false);
            return true;
        }
        if (PressHistoryButtons(x, y))
            return true;
        bool keepOpen = true;
        // When the item does not keep the menu open, the false returned here stops HandleMouseDown
        // from redrawing.
        if (menu.PressAt(x, y, &keepOpen))
            return keepOpen;
        return true;
    }
    case HIT_RULER: {
        const int ticks = TimeAtX(x);
        if (ticks >= 0)
            model->SetPosition(ticks);
        return true;
    }
    case HIT_DELETE: {
        StopPlaying();
        const TNote note = GetNoteAt(hitNote);
        if (note.pitch != NO_PITCH)
            model->RemoveNoteAt(note.time);
        return true;
    }
    case HIT_STEP: {
        StopPlaying();
        TClipMaker& clipMaker = view->GetClipMaker();
        clipMaker.Reset();
        const int ticks = TimeAtX(x);
        // No clip is set up outside the grid, so stepClipActive stays false and StepPush does
        // nothing until the release.
        if (ticks < 0)
            return true;
        model->SetPosition(ticks);
        SoundNotesAt();
        // The timer runs before the pointer is confined, so a timer that
        // cannot start leaves the pointer free.
        try {
            view->GetTimer().Start();
            BuildStepClip();
            clipMaker.ActivateClip(STEP_CLIP);
            clipMaker.AddListener(this);
            stepClipActive = true;
        } catch (...) {
            // Undoes whatever part of the start succeeded and ends the press, so that the release
            // finds nothing to finish.
            EndStepping();
            buttonHeld = false;
            throw;
        }
        return true;
    }
    }
    return true;
}

bool TPianoRollStrategy::Drag(int x, int y)
{
    TVariantModel* model = Model();
    switch (hoverKind) {
    case HIT_INSERT:
    case HIT_STRETCH: {
        const TNote cell = NoteAt(x, y);
        if (dragNote.pitch == NO_PITCH || cell.pitch == NO_PITCH || cell.time < dragNote.time)
            return false;
        // Pitch and start stay fixed, and the note reaches to the end of the cell under the
        // pointer: from 60 to a pointer in cell 120 gives 90 ticks.
        const short length = LengthUpTo(dragNote.time, cell.time + GRID_STEP);
        if (length == dragNote.duration)
            return false;
        dragNote.duration = length;
        return true;
    }
    case HIT_MOVE: {
        if (hitNote < 0)
            return false;
        TNote moved = NoteAt(x, y);
        if (moved.pitch == NO_PITCH)
            return false;
        // The length comes from the model's note, not from dragNote, so a note cut at the end
        // recovers when it is moved back. In a motive from 0 to 240, a note of 60 ticks is cut to
        // 30 at 210 and has 60 again at 180.
        moved.duration = LengthUpTo(moved.time, moved.time + GetNoteAt(hitNote).duration);
        if (moved.pitch == dragNote.pitch && moved.time == dragNote.time && moved.duration == dragNote.duration)
            return false;
        dragNote = moved;
        view->GetAudition().SoundNote(dragNote);
        SoundDragChord();
        return true;
    }
    case HIT_RULER: {
        const int ticks = TimeAtX(x);
        if (ticks < 0 || ticks == model->GetPosition())
            return false;
        model->SetPosition(ticks);
        return true;
    }
    case HIT_DELETE: {
        // Dragging in delete mode erases every note it passes.
        for (const auto& [area, index] : bodyAreas) {
            if (!area.Contains(x, y))
                continue;
            const TNote note = GetNoteAt(index);
            if (note.pitch == NO_PITCH)
                return false;
            // One removal per move: the remaining areas hold indexes counted before it, so the
            // loop ends here and the true returned has the roll redrawn.
            model->RemoveNoteAt(note.time);
            return true;
        }
        return false;
    }
    case HIT_STEP:
        // StepPush draws what it changed, so no further redraw is asked for.
        StepPush();
        return false;
    default:
        return false;
    }
}

void TPianoRollStrategy::HandleMouseUp(int x, int y)
{
    if (!buttonHeld)
        return;
    buttonHeld = false;
    view->SilenceNote();
    view->SilenceChord();
    view->SilenceClick();
    // Commit reads hoverKind, dragNote and hitNote as the gesture left them, so it must come
    // before the resets and before the new hit test below.
    Commit();
    backButton->SetDown(false);
    forwardButton->SetDown(false);
    menu.TakePressedItem();
    dragNote = TNote(0, NO_PITCH, GRID_STEP);
    hitNote = -1;
    soundingNote = -1;
    Redraw();
    const THitKind before = hoverKind;
    HitTest(x, y);
    if (hoverKind != before)
        ApplyCursor();
}

void TPianoRollStrategy::Commit()
{
    TVariantModel* model = Model();
    switch (hoverKind) {
    case HIT_INSERT:
        if (dragNote.pitch != NO_PITCH)
            model->PutNote(dragNote);
        break;
    case HIT_STRETCH:
    case HIT_MOVE:
        if (dragNote.pitch != NO_PITCH && hitNote >= 0) {
            // The index is turned into a time while the note list is still unchanged; the old note
            // then goes before its moved or stretched form is put in.
            model->RemoveNoteAt(GetNoteAt(hitNote).time);
            model->PutNote(dragNote);
        }
        break;
    case HIT_STEP:
        EndStepping();
        soundingNote = -1;
        break;
    default:
        break;
    }
}

// Serves the release, ClearHitAreas and a failed start, so it may run when the timer or the clip
// was never set up.
void TPianoRollStrategy::EndStepping()
{
    stepClipActive = false;
    view->GetTimer().Stop();
    view->GetClipMaker().Reset();
    TClipMaker::ReleaseCursor();
}

void TPianoRollStrategy::StopPlaying()
{
    if (TMotivePlayer* player = view->GetBaseService()->GetMotivePlayer())
        player->Stop();
    view->ClearMotiveHighlights();
}

// The undo history

void TPianoRollStrategy::PushUndoSnapshot()
{
    TVariantModel* model = Model();
    // The browsed state is in the history already, so nothing is pushed. Entries newer than it
    // remain, and the edited result is added by the next edit or step back.
    if (historyIndex != -1) {
        // An edit of a browsed state makes it the live one.
        historyIndex = -1;
        UpdateHistoryButtons();
        return;
    }
    const TMotive* motive = model != nullptr ? model->GetMotive() : nullptr;
    // A press that changed nothing leaves the newest entry equal to the motive, and it is not
    // stored twice.
    if (motive == nullptr || (!history.empty() && history.front() == *motive))
        return;
    history.push_front(*motive);
    if (history.size() > HISTORY_SIZE)
        history.pop_back();
    historyIndex = -1;
    UpdateHistoryButtons();
}

// Index -1 means the live motive, which is not being browsed; 0 is the newest entry. With one
// entry and index -1, back is enabled since -1 < 0, while forward needs an index above 0.
void TPianoRollStrategy::UpdateHistoryButtons()
{
    const int count = static_cast<int>(history.size());
    backButton->setEnabled(count > 0 && historyIndex < count - 1);
    forwardButton->setEnabled(count > 0 && historyIndex > 0);
}

bool TPianoRollStrategy::PressHistoryButtons(int x, int y)
{
    for (TRealButton* button : {backButton, forwardButton}) {
        const TRectWithCheck area{button->x(), button->y(), button->x() + button->width(),
                                  button->y() + button->height()};
        if (!area.Contains(x, y))
            continue;
        // A disabled button still takes the press, so it does not go on to the menu.
        if (button->isEnabled()) {
            button->SetDown(true);
            StepHistory(button);
        }
        return true;
    }
    return false;
}

void TPianoRollStrategy::StepHistory(TRealButton* button)
{
    TVariantModel* model = Model();
    if (model == nullptr)
        return;
    int target;
    if (button == backButton && historyIndex == -1) {
        // The live motive is stored first so that forward can return to it. With history A and
        // live motive B the list becomes B, A and the target is 1, which is A; forward then goes
        // to 0, which is B. If one entry is the whole history, the target is 0.
        PushUndoSnapshot();
        target = history.size() > 1 ? 1 : 0;
    } else if (button == backButton) {
        target = historyIndex + 1;
    } else {
        target = historyIndex - 1;
    }
    if (target < 0 || target >= static_cast<int>(history.size()))
        return;
    if (TMotivePlayer* player = view->GetBaseService()->GetMotivePlayer())
        player->Stop();
    model->NotifyAboutToChange();
    model->SetNotes(std::next(history.begin(), target)->notes);
    historyIndex = target;
    UpdateHistoryButtons();
}

// The step cursor and the sound

void TPianoRollStrategy::BuildStepClip()
{
    TVariantModel* model = Model();
    const int position = model->GetPosition();
    const int length = MeasureLength();
    const int x1 = TimeToX(position);
    int x2 = x1 + CELL_WIDTH;
    // The last cell before the bar line also covers the gap, so its right edge meets the next
    // cell: with start 180 and length 240, position 210 runs from x 87 to 87 + 29 + 14 = 130.
    if (HasUpbeat() && position + GRID_STEP == length)
        x2 += BAR_GAP;
    const TPoint origin = view->GetScreenOrigin();
    TClipMaker& clipMaker = view->GetClipMaker();
    const int left = origin.x + x1;
    const int right = origin.x + x2 + 1;
    const int top = origin.y + RULER_BOTTOM;
    const int bottom = origin.y + GRID_TOP + 1;
    // The motive's last cell gets no push direction, which keeps HandlePushThrough from moving the
    // position past the end.
    if (position + GRID_STEP == StartPosition() + length)
        clipMaker.AddClip(STEP_CLIP, left, top, right, bottom);
    else
        clipMaker.AddClip(STEP_CLIP, left, top, right, bottom,
                          TClipMaker::TDirection(TClipMaker::RIGHT_EDGE, SwitchStartLevel(),
                                                 view->GetBaseService()->GetCursorDelay(), false));
}

void TPianoRollStrategy::HandlePushThrough(int clipId, int, bool)
{
    if (clipId != STEP_CLIP || Model() == nullptr)
        return;
    // Position first: both the sounds and the next clip are taken from it.
    Model()->SetPosition(Model()->GetPosition() + GRID_STEP);
    SoundNotesAt();
    BuildStepClip();
    view->GetClipMaker().ActivateClip(STEP_CLIP);
}

void TPianoRollStrategy::Tick()
{
    // Assumed idle until StepPush finds that the pointer or the push has changed something.
    lastTickIdle = true;
    if (IsStepping())
        StepPush();
}

void TPianoRollStrategy::StepPush()
{
    if (!stepClipActive || Model() == nullptr)
        return;
    const int before = Model()->GetPosition();
    bool changed = false;
    if (view->GetClipMaker().StepMouse(changed, false) || changed)
        lastTickIdle = false;
    if (!changed)
        return;
    // An unchanged position means that only the push's progress differs, so the one-pixel edge is
    // redrawn instead of the whole roll.
    if (Model()->GetPosition() == before) {
        DrawStepEdge(view->Canvas());
        view->update(StepEdgeX(), 0, 1, GRID_TOP + 1);
    } else {
        Redraw();
    }
}

void TPianoRollStrategy::SoundNotesAt()
{
    TVariantModel* model = Model();
    const int position = model->GetPosition();
    SoundChordAt(position);
    view->GetAudition().SoundClick(model->GetMeasure().IsWholeMeasures(position));
    int covering = -1;
    int index = 0;
    for (const TNote& note : model->GetNotes()) {
        // A note covers its start but not its end: from 60 with 60 ticks it sounds at 60 and 90,
        // not at 120. If several cover the position, the last in the list is taken.
        if (note.time <= position && position < note.time + note.duration)
            covering = index;
        ++index;
    }
    if (covering < 0) {
        view->SilenceNote();
        soundingNote = -1;
        return;
    }
    // A note that spans several cells is struck once, on entering it. This relies on soundingNote
    // going back to -1 when stepping ends, or the same note would stay silent at the next start.
    if (covering != soundingNote)
        view->GetAudition().SoundNote(GetNoteAt(covering));
    soundingNote = covering;
}

void TPianoRollStrategy::SoundChordAt(int ticks)
{
    if (const TChord* chord = ChordOfMeasureAt(ticks))
        view->GetAudition().SoundChord(*chord);
    else
        view->SilenceChord();
}

void TPianoRollStrategy::SoundDragChord()
{
    // The chord button governs editing alone; the step cursor calls SoundChordAt directly and
    // sounds the chord whatever its state.
    if (dragNote.pitch != NO_PITCH && playChord)
        SoundChordAt(dragNote.time);
}
