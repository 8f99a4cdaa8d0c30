/*
 * Turns mouse events on a motive canvas into edits, with one object per zone and mode. For the
 * chord and note-writing objects, a press runs OpenChooser, which shows the model from the
 * subclass's CreateVariantModel in the canvas's popup; moves go to the popup while pressed is set,
 * and the release closes it and plays the motive if HideVariants returns true. The note-writing
 * object also tracks an insert position while the mouse hovers. The deleting object uses no popup
 * and erases notes directly from the motive.
 */
#include "views/umotiveinterface.h"

#include <algorithm>

#include "engine/scheme.h"
#include "model/notelist.h"
#include "platform/gui/pointer.h"
#include "playback/motiveplayer.h"
#include "variantmodels/editmotivemodel.h"
#include "views/cursors.h"
#include "views/glyphdrawing.h"
#include "views/umotivecanvas.h"

namespace {

constexpr int CELL_TICKS = 30;
constexpr int CELL_PIXELS = 23;
constexpr int LEFT_MARGIN = 8;
// Rows of the staff area are counted up from its lower edge.
constexpr int STAFF_BOTTOM = TMotiveCanvas::CANVAS_HEIGHT - 27;
constexpr int LOWEST_STEP = 13;
constexpr int HIGHEST_STEP = 34;
constexpr TColor INSERT_LINE_COLOUR = 0x808080;

} // namespace

// TUMotiveInterface

int TUMotiveInterface::GetTickForPixel(int x)
{
    // Integer division before the multiplication rounds down to the start of the cell: x = 60
    // gives 52 / 23 = 2, so tick 60. Pixels in or left of the margin are raised to 0 first and
    // fall in cell 0.
    return std::max(x - LEFT_MARGIN, 0) / CELL_PIXELS * CELL_TICKS;
}

void TUMotiveInterface::GetNotePosition(int x, int y, int& tick, int& pitch) const
{
    const TMotive& motive = *canvas->motive;
    const int length = motive.measure.GetLength();
    const int start = motive.GetStartTime();
    const int end = motive.GetEndTime();
    if (motive.GetMeasureCount() == 1) {
        tick = GetTickForPixel(x);
        if (tick >= end)
            tick = end - CELL_TICKS;
    } else {
        // A motive across a measure bar has two pieces. Left of widthAfter, x is shifted by splitX
        // and the tick stays in the first measure; from widthAfter on, cells count from the bar.
        // With length 240, a point 50 pixels past widthAfter gives (50 - 8) / 23 = 1, so tick 30 +
        // 240 = 270.
        int splitX = 0;
        int widthAfter = 0;
        canvas->GetMeasureSplit(splitX, widthAfter);
        if (x < widthAfter) {
            tick = GetTickForPixel(x + splitX);
            if (tick >= length)
                tick = length - CELL_TICKS;
            if (tick < start)
                tick = start;
        } else {
            tick = GetTickForPixel(x - widthAfter) + length;
            if (tick >= end)
                tick = end - CELL_TICKS;
        }
    }
    const int row = STAFF_BOTTOM - y;
    // Tested before the division, because a row of -3 divided by 5 would truncate to 0 and pass
    // for the lowest step.
    if (row < 0) {
        pitch = -1;
        return;
    }
    // Five pixels make one step: row 47 gives 9 + 6 = 15. Rows 0 to 39 all end at 13, and rows
    // from 140 up at 34.
    pitch = std::clamp(row / 5 + 6, LOWEST_STEP, HIGHEST_STEP);
}

void TUMotiveInterface::GetPopupPosition(int& x, int& y) const
{
    const QPoint origin = canvas->mapToGlobal(QPoint(0, 0));
    const int formWidth = canvas->GetService()->GetFloatingFormWidth();
    const int screenWidth = GetPointerService().GetScreenSize().x;
    const int right = origin.x() + canvas->width();
    y = origin.y() + canvas->height() - 27;
    if (right + formWidth <= screenWidth) {
        x = right;
        return;
    }
    // The form fits on neither side without covering something unless left is at least 0: overflow
    // is what it covers at the right screen edge, cut what it covers at the left. The smaller wins
    // and a tie goes right. With a 1000-pixel screen, a 300-pixel form and a canvas from 100 to
    // 850, overflow is 150 and cut 200, so x = 700.
    const int overflow = right + formWidth - screenWidth;
    int left = origin.x() - formWidth;
    int cut = 0;
    if (left < 0) {
        cut = formWidth - origin.x();
        left = 0;
    }
    x = cut < overflow ? left : screenWidth - formWidth;
}

void TUMotiveInterface::StopPlayer()
{
    if (TMotivePlayer* player = canvas->GetService()->GetMotivePlayer())
        player->Stop();
}

void TUMotiveInterface::OpenChooser()
{
    StopPlayer();
    // Has to precede CreateVariantModel, which in TNewChordUMInterface already empties the motive;
    // a snapshot taken later would hold the emptied state.
    canvas->PushSnapshot();
    pressed = true;
    canvas->NotifyEditStarting();
    std::unique_ptr<TVariantModel> model = CreateVariantModel();
    TColorPanelListener* popup = canvas->GetPopup();
    if (popup == nullptr)
        return;
    int x = 0;
    int y = 0;
    GetPopupPosition(x, y);
    popup->ShowVariants(canvas->GetScheme(), std::move(model), x, y);
}

void TUMotiveInterface::ForwardMove(TShiftState shift, int x, int y)
{
    if (TColorPanelListener* popup = canvas->GetPopup()) {
        const QPoint global = canvas->mapToGlobal(QPoint(x, y));
        popup->ForwardMouseMove(shift, global.x(), global.y());
    }
}

// The chord objects

void TSGIBaseUMInterface::HandleMouseDown(TShiftState shift, int, int)
{
    if ((shift & ssRight) != 0)
        return;
    OpenChooser();
}

void TSGIBaseUMInterface::HandleMouseMove(TShiftState shift, int x, int y)
{
    if (pressed)
        ForwardMove(shift, x, y);
}

void TSGIBaseUMInterface::HandleMouseUp()
{
    if (!pressed)
        return;
    // Cleared before the popup is looked up, so that later moves are not taken for a drag even
    // when there is no popup.
    pressed = false;
    TColorPanelListener* popup = canvas->GetPopup();
    if (popup != nullptr && popup->HideVariants())
        canvas->GetService()->PlayMotiveInContext(canvas->motive, canvas);
}

void TSGIBaseUMInterface::Paint()
{
    canvas->PaintAll();
}

// The arguments in first are expanded ahead of the common ones, so TNewChordUMInterface can put
// its listener in front while the other subclasses pass nothing extra.
template <typename TModel, typename... TFirst>
std::unique_ptr<TChordMotiveVariantModel> TSGIBaseUMInterface::MakeModelOf(const TMotiveAndListenerPair& context,
                                                                           TFirst... first)
{
    TMotive* motive = canvas->motive;
    return std::make_unique<TModel>(first..., canvas->GetService()->GetVariantModelAsistent(), motive, context.motive,
                                    motive->GetStartTime(), context.kind);
}

std::unique_ptr<TVariantModel> TSGIBaseUMInterface::CreateVariantModel()
{
    const TMotiveAndListenerPair context = canvas->GetService()->GetMotiveContext(canvas->motive);
    std::unique_ptr<TChordMotiveVariantModel> model = MakeModel(context);
    model->TakeUpbeatChord();
    return model;
}

std::int16_t TChordWithTransferUMInterface::GetCursorId()
{
    return CURSOR_ICHORD;
}

std::unique_ptr<TChordMotiveVariantModel> TChordWithTransferUMInterface::MakeModel(
    const TMotiveAndListenerPair& context)
{
    return MakeModelOf<TWithTransparentVariantModel>(context);
}

std::int16_t TChordUMInterface::GetCursorId()
{
    return CURSOR_ICHFNOTE;
}

std::unique_ptr<TChordMotiveVariantModel> TChordUMInterface::MakeModel(const TMotiveAndListenerPair& context)
{
    return MakeModelOf<TRawVariantModel>(context);
}

std::int16_t TChordForEffectUMInterface::GetCursorId()
{
    return CURSOR_ICHFNOTE;
}

std::unique_ptr<TChordMotiveVariantModel> TChordForEffectUMInterface::MakeModel(const TMotiveAndListenerPair& context)
{
    return MakeModelOf<TRawVariantModelForEffect>(context);
}

std::int16_t TNewChordUMInterface::GetCursorId()
{
    return CURSOR_ICHORD;
}

void TNewChordUMInterface::HandleChordChosen()
{
    canvas->NotifyChordsChanged();
}

std::unique_ptr<TChordMotiveVariantModel> TNewChordUMInterface::MakeModel(const TMotiveAndListenerPair& context)
{
    TMotive* motive = canvas->motive;
    // The emptied motive must be undoable also when the model is made
    // without a press; after a press this stores nothing more.
    motive->NotifyAboutToChange();
    motive->ClearNotes();
    motive->ClearChords();
    return MakeModelOf<TForHarmEffectVariantModel>(context, static_cast<TForHarmEffectVariantModelListener*>(this));
}

// The note-writing object

void TEditUMInterface::HandleMouseDown(TShiftState shift, int, int)
{
    if ((shift & ssRight) != 0)
        return;
    OpenChooser();
}

void TEditUMInterface::HandleMouseMove(TShiftState shift, int x, int y)
{
    if (pressed) {
        ForwardMove(shift, x, y);
        return;
    }
    int tick = 0;
    int pitch = 0;
    GetNotePosition(x, y, tick, pitch);
    tick = SnapToRhythm(tick);
    if (tick != canvas->GetInsertPosition())
        canvas->SetInsertPosition(tick);
    canvas->NotifyInsertPositionMoved();
}

void TEditUMInterface::HandleMouseUp()
{
    if (!pressed)
        return;
    pressed = false;
    TColorPanelListener* popup = canvas->GetPopup();
    if (popup == nullptr)
        return;
    const TVariantModel* model = popup->GetVariantModel();
    // Copied out before HideVariants, since the model belongs to the popup and need not outlast
    // the closing. With -1, for no model or no position, the mouse and the insert position stay
    // where they are.
    const int position = model != nullptr ? model->GetPosition() : -1;
    if (!popup->HideVariants())
        return;
    if (position != -1) {
        TPointerService& pointer = GetPointerService();
        const TPoint current = pointer.GetCursorPos();
        // The mouse follows to the new insert position at its old height; left behind, its next
        // hover move would pull the insert position back to the cell under it.
        pointer.SetCursorPos(canvas->mapToGlobal(QPoint(0, 0)).x() + GetPixelForTick(position), current.y);
        canvas->SetInsertPosition(position);
    }
    canvas->GetService()->PlayMotiveInContext(canvas->motive, canvas);
}

void TEditUMInterface::Paint()
{
    canvas->PaintMotive(*canvas->motive);
    DrawInsertLine();
    canvas->DrawDropMark();
    canvas->DrawHistoryButtons();
    canvas->FlushBuffer();
}

std::int16_t TEditUMInterface::GetCursorId()
{
    return CURSOR_INOTE;
}

int TEditUMInterface::GetPixelForTick(int tick) const
{
    const TMotive& motive = *canvas->motive;
    if (motive.GetMeasureCount() == 1)
        return TicksToWidth(tick);
    const int length = motive.measure.GetLength();
    if (tick < 0 || length <= 0)
        return 0;
    int splitX = 0;
    int widthAfter = 0;
    canvas->GetMeasureSplit(splitX, widthAfter);
    // The quotient is the measure; the check above keeps a zero length from dividing. With length
    // 240, tick 300 gives 1 and lies 60 ticks past widthAfter. In the first measure the width
    // counts from the motive's start, so a start of 180 puts tick 210 at TicksToWidth(30).
    switch (tick / length) {
    case 0:
        return TicksToWidth(tick - motive.GetStartTime());
    case 1:
        return TicksToWidth(tick - length) + widthAfter;
    default:
        return 0;
    }
}

int TEditUMInterface::SnapToRhythm(int tick) const
{
    // Called for its effect on tick, which it moves to the start of the rhythm element; the
    // returned index matters only in PrepareRhythmScheme.
    if (canvas->GetRhythmMode() == 3)
        FindRhythmIndexAt(*canvas->motive, tick);
    return tick;
}

void TEditUMInterface::DrawInsertLine()
{
    const int position = canvas->GetInsertPosition();
    if (position == -1)
        return;
    TCanvas& scratch = TCommonBufferedPanel::SharedScratch().Canvas();
    const int x = GetPixelForTick(position);
    scratch.pen.color = INSERT_LINE_COLOUR;
    scratch.MoveTo(x, 3);
    scratch.LineTo(x, 128);
}

std::unique_ptr<TVariantModel> TEditUMInterface::CreateVariantModel()
{
    TMotive* motive = canvas->motive;
    TScheme& scheme = *canvas->GetScheme();
    scheme.StoreEditedMotive(*motive);
    TBaseService* service = canvas->GetService();
    const TMotiveAndListenerPair context = service->GetMotiveContext(motive);
    const int insertPosition = canvas->GetInsertPosition();
    const int position = insertPosition != -1 ? insertPosition : motive->GetStartTime();
    auto model = std::make_unique<TEditMotiveVariantModel>(service->GetVariantModelAsistent(), motive, context.motive,
                                                           position, context.kind, context.previousMotive);
    // Resetting comes first so that the rhythmPosition chosen by PrepareRhythmScheme stands.
    scheme.ResetPositions();
    PrepareRhythmScheme(scheme);
    PrepareNoteScheme(scheme);
    return model;
}

void TEditUMInterface::PrepareRhythmScheme(TScheme& scheme)
{
    scheme.rhythmPosition = 0;
    switch (canvas->GetRhythmMode()) {
    case 0:
        scheme.SetDefaultRhythmScheme();
        break;
    case 1:
        scheme.SetRhythmScheme({EIGHTH, QUARTER, POINTED_QUARTER, HALF}, false, true);
        break;
    case 2:
        scheme.SetRhythmScheme({QUARTER, HALF}, false, true);
        break;
    case 3: {
        dur_vector rhythm;
        GetMotiveRhythm(*canvas->motive, rhythm);
        scheme.SetRhythmScheme(rhythm, true, true);
        // A local copy, because FindRhythmIndexAt can move the tick it is given and the canvas
        // must keep its own. With elements of 60, 60 and 120 ticks from 0, position 150 lies in
        // index 2; an index of -1 keeps the 0 set above.
        int position = canvas->GetInsertPosition();
        const int index = FindRhythmIndexAt(*canvas->motive, position);
        if (index != -1)
            scheme.rhythmPosition = index;
        break;
    }
    default:
        break;
    }
}

// Modes 0 to 2 set both the turn scheme and MODE_TURNS. Modes 3 and 4 change only scheme.mode and
// leave the earlier turn scheme in place; other values leave both as they were.
void TEditUMInterface::PrepareNoteScheme(TScheme& scheme)
{
    switch (canvas->GetNoteMode()) {
    case 0:
        scheme.SetTurnScheme({TURN_STEP_RUN}, false, true);
        scheme.mode = TScheme::MODE_TURNS;
        break;
    case 1:
        scheme.SetTurnScheme({TURN_CHORD_REPEAT, TURN_CHORD_LEAP_1, TURN_CHORD_LEAP_2, TURN_CHORD_LEAP_3}, false, true);
        scheme.mode = TScheme::MODE_TURNS;
        break;
    case 2:
        scheme.SetDefaultTurnScheme();
        scheme.mode = TScheme::MODE_TURNS;
        break;
    case 3:
        scheme.mode = TScheme::MODE_WINDOW;
        break;
    case 4:
        scheme.mode = TScheme::MODE_ALL;
        break;
    default:
        break;
    }
}

// The deleting object

void TDeleteUMInterface::HandleMouseDown(TShiftState shift, int x, int y)
{
    // Set first because HandleMouseMove returns at once while it is false. The one snapshot covers
    // the whole drag, including the note that the press itself may erase.
    pressed = true;
    StopPlayer();
    canvas->PushSnapshot();
    HandleMouseMove(shift, x, y);
}

void TDeleteUMInterface::HandleMouseMove(TShiftState, int x, int y)
{
    if (!pressed)
        return;
    int tick = 0;
    int pitch = 0;
    GetNotePosition(x, y, tick, pitch);
    auto& notes = canvas->motive->notes;
    // Only an exact start time matches: in a one-measure motive a note at tick 60 is hit for x
    // from 54 to 76, not in later cells it lasts through. At most one note goes per event.
    const auto found =
        std::find_if(notes.begin(), notes.end(), [tick](const TNote& note) { return note.time == tick; });
    if (found == notes.end())
        return;
    notes.erase(found);
    canvas->Paint();
}

void TDeleteUMInterface::HandleMouseUp()
{
    pressed = false;
}

void TDeleteUMInterface::Paint()
{
    canvas->PaintAll();
}

std::int16_t TDeleteUMInterface::GetCursorId()
{
    return CURSOR_DELETE;
}

std::unique_ptr<TVariantModel> TDeleteUMInterface::CreateVariantModel()
{
    return nullptr;
}
