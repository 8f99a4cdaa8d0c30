/*
 * Routes mouse input, painting and note messages between one motive, the mode objects of its two
 * zones and a list of its earlier states. A press picks the object under it and keeps it until the
 * release. In the history, browseIndex is -1 while the motive is the live state, otherwise the
 * position of the snapshot on show, with the newest at 0. PushSnapshot stores the live state
 * before a drop or a first step back replaces it. Ids taken from snapshotCounter let note messages
 * find the version they belong to.
 */
#include "views/umotivecanvas.h"

#include <QMouseEvent>
#include <iterator>

#include "model/motives.h"
#include "model/notelist.h"
#include "playback/motiveplayer.h"
#include "services/panelmessages.h"
#include "views/chordchoice.h"
#include "views/cursors.h"

namespace {

// Ids travel through the note messages as 16-bit quantities, so they are
// compared as such: a wrapped id still finds its version.
bool SameId(int a, int b)
{
    // Only the low 16 bits count, so 65537 and 1 are the same id here.
    return static_cast<std::int16_t>(a) == static_cast<std::int16_t>(b);
}

// With a height of 14 the buttons cover y 135 to 148, inside the chord zone, so a press has to be
// tested against them before it goes to a zone object.
constexpr int HISTORY_BUTTON_TOP = 135;
constexpr int BACK_BUTTON_LEFT = 3;
constexpr int FORWARD_BUTTON_LEFT = 22;
constexpr int HISTORY_BUTTON_WIDTH = 17;
constexpr int HISTORY_BUTTON_HEIGHT = 14;
constexpr TColor HISTORY_BUTTON_LIGHT = 0xE3E3E3;

} // namespace

TUMotiveCanvas::TUMotiveCanvas(QWidget* owner, TBaseService* service, TMotive* motive)
    : TMotiveCanvas(owner, service->GetMotivePlayer(), motive),
      service(service),
      scheme(service->GetScheme()),
      chordObject(this),
      chordForEffectObject(this),
      newChordObject(this),
      deleteObject(this),
      editObject(this),
      chordWithTransferObject(this),
      backButton(QRect(BACK_BUTTON_LEFT, HISTORY_BUTTON_TOP, HISTORY_BUTTON_WIDTH, HISTORY_BUTTON_HEIGHT),
                 GLYPH_HISTORY[0], GLYPH_HISTORY[2], HISTORY_BUTTON_LIGHT),
      forwardButton(QRect(FORWARD_BUTTON_LEFT, HISTORY_BUTTON_TOP, HISTORY_BUTTON_WIDTH, HISTORY_BUTTON_HEIGHT),
                    GLYPH_HISTORY[1], GLYPH_HISTORY[3], HISTORY_BUTTON_LIGHT)
{
    // Without tracking, Qt sends moves only while a button is down, and the cursor would not
    // follow the zones under a hovering pointer.
    setMouseTracking(true);
    unsetCursor();
    motive->id = snapshotCounter;
    ApplyNoteMode(3);
    ApplyChordMode(0);
    rhythmMode = 0;
    UpdateHistoryButtons();
}

TUMotiveCanvas::~TUMotiveCanvas() = default;

void TUMotiveCanvas::ShowMotive(TMotive* shown)
{
    motive = shown;
    motive->listener = this;
    history.clear();
    browseIndex = -1;
    snapshotCounter = 0;
    motive->id = snapshotCounter;
    insertPosition = -1;
    // A press begun on the previous motive is dropped here, so its release does nothing.
    pressActive = false;
    historyButtonHeld = false;
    activeObject = nullptr;
    backButton.SetDown(false);
    forwardButton.SetDown(false);
    UpdateHistoryButtons();
    ApplyNoteMode(3);
    ApplyChordMode(0);
    rhythmMode = 0;
    // The remembered id goes back together with the cursor; with a stale id UpdateCursor could
    // take the cursor for already set and skip it.
    cursorId = 0;
    unsetCursor();
    measureWidth = motive->measure.GetPixelWidth();
    BindPainter();
    // A new size repaints on its own.
    if (width() != GetCanvasWidth())
        resize(GetCanvasWidth(), height());
    else
        Paint();
}

void TUMotiveCanvas::ChooseChordsForNotes()
{
    if (scheme == nullptr)
        return;
    // No snapshot is pushed by this method, so a caller that wants the step to be undoable must
    // push one first.
    ChooseChordsForMotive(*motive, *scheme, service->GetMotiveContext(motive));
    Paint();
}

// Modes

void TUMotiveCanvas::SetNoteMode(std::uint8_t mode)
{
    if (noteMode == mode)
        return;
    ApplyNoteMode(mode);
    Paint();
}

void TUMotiveCanvas::ApplyNoteMode(std::uint8_t mode)
{
    // A mode above 5 is recorded but leaves the note zone's object as it was.
    if (mode <= 4)
        noteZoneObject = &editObject;
    else if (mode == 5)
        noteZoneObject = &deleteObject;
    noteMode = mode;
}

void TUMotiveCanvas::SetChordMode(std::uint8_t mode)
{
    if (chordMode == mode)
        return;
    ApplyChordMode(mode);
    Paint();
}

void TUMotiveCanvas::ApplyChordMode(std::uint8_t mode)
{
    switch (mode) {
    case 0:
        chordZoneObject = &chordWithTransferObject;
        break;
    case 1:
        chordZoneObject = &chordObject;
        break;
    // Modes 2 and 3 put one object in charge of both zones. It replaces the one ApplyNoteMode
    // chose, so when both methods are called the later call decides the note zone.
    case 2:
        chordZoneObject = &newChordObject;
        noteZoneObject = &newChordObject;
        break;
    case 3:
        chordZoneObject = &chordForEffectObject;
        noteZoneObject = &chordForEffectObject;
        break;
    default:
        break;
    }
    chordMode = mode;
}

TUMotiveInterface* TUMotiveCanvas::GetZoneObject(int y)
{
    // The row at y 131 still belongs to the note zone; 132 is the first one of the chord zone.
    return y > CHORD_ZONE_TOP ? chordZoneObject : noteZoneObject;
}

std::unique_ptr<TVariantModel> TUMotiveCanvas::CreateNoteVariantModel()
{
    return noteZoneObject->CreateVariantModel();
}

std::unique_ptr<TVariantModel> TUMotiveCanvas::CreateChordVariantModel()
{
    return chordZoneObject->CreateVariantModel();
}

// Insert position

void TUMotiveCanvas::SetInsertPosition(int ticks)
{
    insertPosition = ticks;
    Paint();
}

void TUMotiveCanvas::ClearInsertPosition()
{
    if (insertPosition == -1)
        return;
    insertPosition = -1;
    Paint();
}

void TUMotiveCanvas::TakeInsertPosition(int ticks)
{
    // The end is exclusive: with an end time of 96, tick 95 goes to the service and 96 is dropped.
    // This method does not set insertPosition itself.
    if (ticks >= 0 && ticks < motive->GetEndTime())
        service->SetInsertPosition(motive, ticks);
}

void TUMotiveCanvas::PrepareForChange()
{
    PushSnapshot();
    // PushSnapshot may enable or disable the history buttons but does not paint, so the repaint
    // shows their new state.
    Paint();
}

// Listeners

void TUMotiveCanvas::NotifyChordsChanged()
{
    for (TUMotiveCanvasListener* listener : listeners)
        listener->HandleChordsChanged(this);
}

void TUMotiveCanvas::NotifyEditStarting()
{
    for (TUMotiveCanvasListener* listener : listeners)
        listener->HandleEditStarting(this);
}

void TUMotiveCanvas::NotifyInsertPositionMoved()
{
    for (TUMotiveCanvasListener* listener : listeners)
        listener->HandleInsertPositionMoved(this);
}

void TUMotiveCanvas::MotiveChanged()
{
    // The base class goes first, so that the listeners are told after the canvas has dealt with
    // the change.
    TMotiveCanvas::MotiveChanged();
    for (TUMotiveCanvasListener* listener : listeners)
        listener->HandleMotiveChanged(this);
}

// Mouse

void TUMotiveCanvas::HandleMouseDown(Qt::MouseButton, TShiftState shift, int x, int y)
{
    if ((shift & (ssRight | ssMiddle)) != 0 || pressActive || historyButtonHeld)
        return;
    if (showHistoryButtons) {
        if (TDrawnButton* button = HistoryButtonAt(x, y)) {
            PressHistoryButton(*button);
            // This is set for a disabled button too, which keeps the moves and the release of such
            // a press away from the zone objects.
            historyButtonHeld = true;
            return;
        }
    }
    pressActive = true;
    ClearNoteHighlights(motive->notes);
    motive->NotifyChanged();
    // The object is fixed for the whole press: a drag that starts on the staff and crosses into
    // the chord strip still goes to the note zone's object.
    activeObject = GetZoneObject(y);
    activeObject->HandleMouseDown(shift, x, y);
}

void TUMotiveCanvas::HandleMouseMove(TShiftState shift, int x, int y)
{
    if (historyButtonHeld)
        return;
    if (pressActive) {
        if (activeObject != nullptr)
            activeObject->HandleMouseMove(shift, x, y);
        return;
    }
    UpdateCursor(y);
    GetZoneObject(y)->HandleMouseMove(shift, x, y);
}

void TUMotiveCanvas::HandleMouseUp()
{
    if (historyButtonHeld) {
        backButton.SetDown(false);
        forwardButton.SetDown(false);
        Paint();
        historyButtonHeld = false;
        return;
    }
    if (!pressActive)
        return;
    // The press is ended before the object hears of the release, so a call from there back into
    // the canvas finds no press active.
    pressActive = false;
    TUMotiveInterface* object = activeObject;
    activeObject = nullptr;
    if (object != nullptr)
        object->HandleMouseUp();
}

void TUMotiveCanvas::UpdateCursor(int y)
{
    const std::int16_t id = GetZoneObject(y)->GetCursorId();
    if (id == cursorId)
        return;
    cursorId = id;
    setCursor(GetProgramCursor(id));
}

void TUMotiveCanvas::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    HandleMouseDown(event->button(), ShiftStateOf(*event), point.x(), point.y());
}

void TUMotiveCanvas::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    HandleMouseMove(ShiftStateOf(*event), point.x(), point.y());
}

void TUMotiveCanvas::mouseReleaseEvent(QMouseEvent*)
{
    HandleMouseUp();
}

// Drag and drop

// A motive whose notes or chords this one may not hold (see FindMotiveFault)
// is not taken: a document holding it would not open again.
bool TUMotiveCanvas::DragOver(QWidget* source, QPoint)
{
    // The cast gives null for a null source and for any other kind of widget. DragDrop relies on
    // this test for its static_cast.
    const auto* handle = dynamic_cast<TDragged*>(source);
    return dropEnabled && handle != nullptr && handle->canvas != nullptr
           && MayHoldContent(*motive, *handle->canvas->motive);
}

void TUMotiveCanvas::DragDrop(QWidget* source, QPoint point)
{
    if (!DragOver(source, point))
        return;
    const TMotive* dropped = static_cast<TDragged*>(source)->canvas->motive;
    // Stored before the copy, so that the back button can return to the old content. A motive
    // dropped on itself skips the copy but is still announced.
    PushSnapshot();
    if (dropped != motive)
        motive->CopyContent(*dropped);
    motive->NotifyChanged();
    NotifyEditStarting();
}

// Painting

void TUMotiveCanvas::DrawPicture()
{
    noteZoneObject->Paint();
}

void TUMotiveCanvas::PaintAll()
{
    // The mark and the buttons are drawn over the motive in the shared scratch buffer, so they
    // follow it and the flush comes last.
    PaintMotive(*motive);
    DrawDropMark();
    DrawHistoryButtons();
    FlushBuffer();
}

void TUMotiveCanvas::DrawDropMark()
{
    if (!dropEnabled)
        return;
    const TGlyphRect& mark = GLYPH_PANEL_MARK;
    // Leaves 3 pixels free to the right of the mark and 3 below it, the latter counted from
    // CANVAS_HEIGHT - 27.
    DrawGlyph(width() - 1 - mark.Width() - 2, CANVAS_HEIGHT - 27 - 1 - mark.Height() - 2, mark);
}

void TUMotiveCanvas::DrawHistoryButtons()
{
    if (!showHistoryButtons)
        return;
    backButton.DrawTo(SharedScratch());
    forwardButton.DrawTo(SharedScratch());
}

// History

TDrawnButton* TUMotiveCanvas::HistoryButtonAt(int x, int y)
{
    for (TDrawnButton* button : {&backButton, &forwardButton})
        if (button->Contains(x, y))
            return button;
    return nullptr;
}

void TUMotiveCanvas::PressHistoryButton(TDrawnButton& button)
{
    if (!button.IsEnabled())
        return;
    button.SetDown(true);
    Paint();
    int target = 0;
    if (&button == &backButton) {
        // The first step back saves the live state so that the forward button can return to it.
        // With A stored and B live, the push gives B, A and position 1 shows A. If the live state
        // equals the only snapshot, nothing is added and position 0 is shown.
        if (browseIndex == -1) {
            PushSnapshot();
            target = history.size() >= 2 ? 1 : 0;
        } else {
            target = browseIndex + 1;
        }
    } else {
        target = browseIndex - 1;
    }
    if (target >= 0 && target < static_cast<int>(history.size())) {
        // Playback stops before the content of the motive is replaced.
        if (TMotivePlayer* player = service->GetMotivePlayer())
            player->Stop();
        ShowSnapshot(target);
        // An edit like any other for whoever hears of the motive's changes;
        // the canvas repaints through it.
        motive->NotifyChanged();
        return;
    }
    Paint();
}

void TUMotiveCanvas::UpdateHistoryButtons()
{
    const int size = static_cast<int>(history.size());
    // With three snapshots, the live state (-1) and position 0 allow only back, position 1 allows
    // both, and position 2, the oldest, only forward.
    backButton.SetEnabled(size > 0 && browseIndex < size - 1);
    forwardButton.SetEnabled(size > 0 && browseIndex > 0);
}

bool TUMotiveCanvas::PushSnapshot()
{
    // The state on show is already in the history, so it is not stored again. The motive gets the
    // current counter as its id, which sets the coming edit apart from the snapshot it started
    // from.
    if (browseIndex != -1) {
        browseIndex = -1;
        motive->id = snapshotCounter;
        UpdateHistoryButtons();
        return false;
    }
    // Repeated pushes with no edit between them add nothing and use up no id.
    if (!history.empty() && history.front() == *motive)
        return true;
    history.push_front(*motive);
    history.front().listener = nullptr;
    // The snapshot keeps the number and the motive moves on to the next: on a new canvas the first
    // push stores id 0 and leaves the motive with id 1.
    history.front().id = snapshotCounter;
    ++snapshotCounter;
    motive->id = snapshotCounter;
    if (history.size() > HISTORY_LIMIT)
        history.pop_back();
    browseIndex = -1;
    UpdateHistoryButtons();
    return true;
}

void TUMotiveCanvas::ShowSnapshot(int index)
{
    const TMotive& snapshot = *std::next(history.begin(), index);
    motive->CopyContent(snapshot);
    // With the snapshot's id, the motive matches note messages sent for that version.
    motive->id = snapshot.id;
    browseIndex = index;
    UpdateHistoryButtons();
}

TCanvasHistory TUMotiveCanvas::CopyHistory() const
{
    TCanvasHistory copy{*motive, history, browseIndex, snapshotCounter};
    // RestoreHistory gives this id back to the motive, so it must be the one in use now.
    copy.motive.id = motive->id;
    return copy;
}

void TUMotiveCanvas::RestoreHistory(const TCanvasHistory& copied)
{
    const TMotive& shown = copied.motive;
    if (*motive != shown || motive->key != shown.key || motive->measure != shown.measure
        || motive->upbeat != shown.upbeat)
        return;
    history = copied.snapshots;
    browseIndex = copied.browseIndex;
    snapshotCounter = copied.snapshotCounter;
    motive->id = shown.id;
    UpdateHistoryButtons();
    Paint();
}

// Clears the motive as well as its history, so there is no step back from this call. The modes and
// the insert position stay.
void TUMotiveCanvas::ClearHistory()
{
    history.clear();
    motive->Clear();
    browseIndex = -1;
    snapshotCounter = 0;
    motive->id = 0;
    UpdateHistoryButtons();
    Paint();
}

bool TUMotiveCanvas::RestoreSnapshotById(int id)
{
    if (SameId(motive->id, id))
        return true;
    bool pushed = false;
    // The live state is saved before an older version takes its place. Say id 3 is playing and the
    // edited motive has id 4: the push stores 4 at position 0, 3 is found at position 1, and the
    // forward button leads back to 4.
    if (browseIndex == -1 && !motive->IsEmpty()) {
        PushSnapshot();
        pushed = true;
    }
    int index = 0;
    for (const TMotive& snapshot : history) {
        if (SameId(snapshot.id, id)) {
            ShowSnapshot(index);
            return true;
        }
        ++index;
    }
    if (pushed) {
        // No version matched, so the motive still shows what was just pushed. Position 0 records
        // that, and the next PushSnapshot only ends browsing.
        browseIndex = 0;
        UpdateHistoryButtons();
    }
    return false;
}

// Playback highlight

void TUMotiveCanvas::ShowNoteStarted(int motiveId, int noteIndex)
{
    PostNoteMessage(motiveId, noteIndex, true);
}

void TUMotiveCanvas::ShowNoteStopped(int motiveId, int noteIndex)
{
    PostNoteMessage(motiveId, noteIndex, false);
}

void TUMotiveCanvas::PostNoteMessage(int motiveId, int noteIndex, bool started)
{
    // Nothing is marked or painted here. The message carries the note, the canvas number and the
    // motive id; the marking is left to ProcessNoteStarted and ProcessNoteStopped.
    PostPanelMessage(service->GetPostMessagePanel(), PANEL_MESSAGE_NOTE, started ? PANEL_STARTED : PANEL_STOPPED,
                     PackNoteMessage(noteIndex, canvasNumber, motiveId));
}

void TUMotiveCanvas::ProcessNoteStarted(int motiveId, int noteIndex)
{
    if (!RestoreSnapshotById(motiveId))
        return;
    MarkNoteSounding(true, noteIndex);
    Paint();
}

void TUMotiveCanvas::ProcessNoteStopped(int motiveId, int noteIndex)
{
    // Unlike a start, a stop does not bring back another version: its note index means nothing for
    // the motive on show.
    if (!SameId(motive->id, motiveId))
        return;
    MarkNoteSounding(false, noteIndex);
    Paint();
}
