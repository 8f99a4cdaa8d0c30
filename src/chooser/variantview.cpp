/*
 * Runs the chooser panel, which works either with two column strategies or with a piano roll over
 * one variant model. Opening installs the model, creates the columns and, in column mode, starts
 * the timer and confines the pointer; mouse moves and timer ticks then go to the active column.
 * Crossing the centre line lets one column commit and the other take over. Both columns draw at
 * the origin of the same back buffer, so one must be copied to the front picture before the other
 * is drawn. Strategies are deleted before the model, and the timer is started before the pointer
 * is confined.
 */
#include "chooser/variantview.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

#include "chooser/audition.h"
#include "chooser/floatingform.h"
#include "chooser/idleticks.h"
#include "chooser/variantstrategy.h"
#include "midiport/player.h"
#include "model/commonconsts.h"
#include "model/messagebundle.h"
#include "model/notelist.h"
#include "platform/gui/pointer.h"
#include "platform/gui/uithread.h"
#include "platform/gui/windows.h"
#include "platform/systeminfo.h"
#include "playback/instruments.h"
#include "playback/motiveplayer.h"
#include "playback/timer.h"
#include "services/panelmessages.h"
#include "variantmodels/variantmodel.h"

TVariantView::TVariantView(TWMorvane* form, TBaseService* service, TBaseActionInterface* actions,
                           TVariantViewParts* parts)
    : TDblBufferedPanel(form),
      service(service),
      actions(actions),
      parts(parts),
      form(form),
      timer(std::make_unique<TRealTimer>())
{
    // Without parts there is no piano roll, and CreateStrategies makes no columns either.
    if (parts != nullptr)
        pianoRoll = parts->CreatePianoRoll(this);
    ResizeBackBuffer(BACK_WIDTH, VIEW_HEIGHT, "TVariantView");
    // The canvas is handed over after ResizeBackBuffer has set up the back buffer, so the piano
    // roll starts with the canvas of the final size.
    if (pianoRoll)
        pianoRoll->SetCanvas(backCanvas);
    // The callback does no work on the timer's thread beyond posting a message; the step itself
    // runs in HandleTick on the user-interface thread.
    timer->onTimer = [this](TRealTimer* sender) { PostTick(sender); };
    // As at the start: a timer that cannot run leaves the pointer free.
    idleTicks = std::make_unique<TIdleTicks>(*timer, [this] { ReleasePointer(); });
    pianoStripBitmap = std::make_unique<TCustomBitmap>(STRIP_WIDTH, GetColumnBitmapHeight(), "pianoOffScreen");
    firstLineBitmap = std::make_unique<TCustomBitmap>(STRIP_WIDTH, GetColumnBitmapHeight(), "firstLineOffscreen");
    // Moves without the button reach the menus.
    setMouseTracking(true);
    // This is the starting point for eventFilter, which measures later moves of the form against
    // it.
    knownOrigin = GetScreenOrigin();
    if (form != nullptr)
        form->installEventFilter(this);
}

// The clip lies in screen coordinates, so it has to travel with the form: if the origin goes from
// (100, 50) to (130, 50), the clip shifts by (30, 0). The event is passed on to the base class in
// either case.
bool TVariantView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Move && watched == static_cast<QObject*>(form)) {
        const TPoint origin = GetScreenOrigin();
        clipMaker.Shift(origin.x - knownOrigin.x, origin.y - knownOrigin.y);
        knownOrigin = origin;
    }
    return TDblBufferedPanel::eventFilter(watched, event);
}

TVariantView::~TVariantView()
{
    // No tick is posted once the timer has gone; then the pointer goes free.
    idleTicks.reset();
    // The idle ticks hold a reference to the timer and therefore went first. The strategies follow
    // last, while the clip maker they are registered with still exists.
    timer.reset();
    ReleasePointer();
    DeleteStrategies();
}

// Opening and closing

void TVariantView::ShowVariants(TScheme* newScheme, std::unique_ptr<TVariantModel> newModel, int x, int y)
{
    REQUIRE_UI_THREAD();
    // A null model is ignored before anything changes, so an open chooser stays as it is.
    if (newModel == nullptr)
        return;
    // A model still installed goes with its columns.
    DeleteStrategies();
    scheme = newScheme;
    model = std::move(newModel);
    // The flag depends on the mode of the model just installed, so it cannot be set earlier.
    UpdatePianoRollFlag();

    // The piano roll is opened without confining the pointer or starting the timer. The columns
    // are created here too, and the active one supplies the timer's period.
    if (pianoRollMode) {
        PlaceForm(x, y);
        activeColumn = 0;
        audition.ForgetNoteAndClick();
        noteFlags = 0;
        CreateStrategies();
        if (TVariantStrategy* strategy = ActiveStrategy())
            timer->period = strategy->GetTimerInterval();
        UpdateModeButton();
        pianoRoll->ClearHitAreas();
        pianoRoll->Reset();
        pianoRoll->Redraw();
        service->SetFloatingFormCaption("motive editor");
        model->NotifyMotiveChanged();
        return;
    }

    // Column mode opens with the mouse button counted as held. While noSwitchYet stays true,
    // HideVariants keeps the chooser open on release.
    pressed = true;
    noSwitchYet = true;
    // Saved before PlaceCursor moves the pointer, so that HideVariants can put it back where it
    // was.
    savedCursor = GetPointerService().GetCursorPos();
    // These three calls build on each other: the cursor is placed from the form's screen origin
    // and from the active column.
    PlaceForm(x, y);
    ChooseActiveColumn();
    PlaceCursor();
    audition.ForgetNoteAndClick();
    noteFlags = 0;
    audition.SoundChordBeforePosition();
    audition.SoundNoteBeforePosition();
    CreateStrategies();
    TVariantStrategy* active = ActiveStrategy();
    TVariantStrategy* inactive = strategies[GetInactiveColumn()].get();
    if (active == nullptr || inactive == nullptr)
        return;
    // The inactive column alone is filled, with candidates for the model's position. The active
    // one is left without a fill, and the pointer reaches the candidates by crossing the centre
    // line.
    inactive->FillForPosition(model->GetPosition());
    inactive->PrepareColumn(GetInactiveColumn());
    DrawColumns();
    // The timer runs before the pointer is confined, so a timer that cannot
    // start leaves the pointer free.
    try {
        timer->period = active->GetTimerInterval();
        if (!demoMode)
            timer->Start();
        active->ActivateCursorClip();
        clipMaker.AddListener(active);
    } catch (...) {
        // On failure the pointer is freed before the exception goes on to the caller. The model
        // and the columns stay installed.
        timer->Stop();
        ReleasePointer();
        throw;
    }
    active->ShowMenuTitle();
    UpdateModeButton();
    model->NotifyMotiveChanged();
    model->NotifyInsertPosition();
    TraceScriptLine("<DYNAMIC_HELP>\n");
}

// Returns true just when the chooser has really closed. With the piano roll, or before a column
// switch, it stays open and the owner window is disabled; with nothing open the pointer is merely
// released. Clips and timer are stopped first on each path.
bool TVariantView::HideVariants()
{
    REQUIRE_UI_THREAD();
    clipMaker.Reset();
    timer->Stop();
    if (!IsOpen()) {
        ReleasePointer();
        pressed = false;
        return false;
    }
    if (pianoRollMode) {
        ReleasePointer();
        EnableOwnerWindow(false);
        return false;
    }
    pressed = false;
    ReleasePointer();
    if (noSwitchYet) {
        // Released without crossing the centre line: the chooser stays open
        // for clicking.
        if (TVariantStrategy* active = ActiveStrategy())
            active->UpdateMenuPlace(activeColumn);
        if (TMotive* motive = model->GetMotive())
            service->ScrollMotiveBesideFloatingForm(motive, motive);
        EnableOwnerWindow(false);
        DrawColumns();
        return false;
    }
    if (form != nullptr)
        form->hide();
    SilenceChord();
    SilenceNote();
    SilenceClick();
    DeleteStrategies();
    // The pointer goes back to where the press began.
    GetPointerService().SetCursorPos(savedCursor.x, savedCursor.y);
    TraceScriptLine("</DYNAMIC_HELP>\n");
    DeleteModel();
    return true;
}

void TVariantView::Close()
{
    if (TMotivePlayer* player = service->GetMotivePlayer())
        player->Stop();
    // Undoes the disabling that HideVariants does when it leaves the chooser open.
    EnableOwnerWindow(true);
    if (form != nullptr)
        form->hide();
    SilenceChord();
    SilenceNote();
    SilenceClick();
    DeleteStrategies();
    DeleteModel();
    pressed = false;
    ReleasePointer();
    ClearPianoRollHitAreas();
}

// Drops the columns and then the model, but unlike Close it neither hides the form nor silences
// the sound nor enables the owner window.
void TVariantView::ReleaseModel()
{
    ReleasePointer();
    DeleteStrategies();
    DeleteModel();
}

void TVariantView::StopTimer()
{
    timer->Stop();
}

void TVariantView::ForgetLastPlace()
{
    // A count of zero is enough to make the continuation test in ChooseActiveColumn fail, so the
    // next opening starts in the left column.
    columnChanges = 0;
    lastActiveColumn = 1;
    lastPosition = 0;
    lastMotive = nullptr;
}

void TVariantView::ReleasePointer()
{
    clipMaker.Reset();
    TClipMaker::ReleaseCursor();
}

void TVariantView::EnableOwnerWindow(bool enabled)
{
    // The main window is switched only if the service reports that the editor form was not.
    if (!service->EnableEditorForm(enabled))
        service->EnableMainWindow(enabled);
}

// Parts of an opening and of a mode switch

void TVariantView::UpdatePianoRollFlag()
{
    // The conditions must hold together, and the result is kept as a flag. It is not recomputed
    // when the model or its mode changes, so this method has to be called again then.
    pianoRollMode =
        pianoRoll != nullptr && !demoMode && !service->IsAdvancedMode() && model != nullptr && model->IsNoteMode();
}

void TVariantView::UpdateModeButton()
{
    if (model == nullptr || modeButton == nullptr)
        return;
    // The button shows the mode a click leads to, not the present one: in note mode its hint is
    // "edit chords".
    const bool noteMode = model->IsNoteMode();
    modeButton->SetGlyph(noteMode ? GLYPH_CHOOSER_BAR[4] : GLYPH_CHOOSER_BAR[1]);
    if (TMessageBundle* bundle = service->GetMessageBundle())
        modeButton->setToolTip(QString::fromStdString(bundle->GetText(noteMode ? "edit chords" : "edit notes")));
}

void TVariantView::CreateStrategies()
{
    if (parts == nullptr || model == nullptr)
        return;
    const bool chordMode = model->IsChordMode();
    // Assigning destroys a strategy still in the slot without taking it off the clip maker's
    // listeners. DeleteStrategies therefore has to run before this.
    for (const int column : {activeColumn, GetInactiveColumn()})
        strategies[column] = chordMode ? parts->CreateChordStrategy(this) : parts->CreateNoteStrategy(this);
}

void TVariantView::DeleteStrategies()
{
    for (auto& strategy : strategies) {
        // The listener is removed while the strategy still exists; the other order would leave the
        // clip maker with a dangling pointer.
        clipMaker.RemoveListener(strategy.get());
        strategy.reset();
    }
}

void TVariantView::DeleteModel()
{
    model.reset();
}

void TVariantView::InstallModel(std::unique_ptr<TVariantModel> newModel)
{
    // The previous model is destroyed here. The columns, the piano roll flag and the mode button
    // are not touched, whereas ShowVariants renews them along with the model.
    model = std::move(newModel);
}

TVariantStrategy* TVariantView::GetStrategy(int column)
{
    // A column number other than 0 or 1 gives null instead of reading outside the array.
    return column == 0 || column == 1 ? strategies[column].get() : nullptr;
}

void TVariantView::SetTimerInterval(int milliseconds)
{
    timer->period = milliseconds;
}

void TVariantView::ClearPianoRollHitAreas()
{
    if (pianoRoll)
        pianoRoll->ClearHitAreas();
}

void TVariantView::ChooseActiveColumn()
{
    // Compares with the values of the last opening and then overwrites them, so the test has to
    // come first. If the last opening began in column 0 and one change was counted, reopening at
    // the same position of the same motive in note mode begins in column 1. The motive pointer is
    // compared but not followed.
    const int position = model->GetPosition();
    const TMotive* motive = model->GetMotiveIdentity();
    // Reopening the note chooser where one switch led continues there.
    const bool continues =
        position == lastPosition && columnChanges == 1 && motive == lastMotive && model->IsNoteMode();
    activeColumn = continues ? 1 - lastActiveColumn : 0;
    lastPosition = position;
    lastActiveColumn = activeColumn;
    columnChanges = 0;
    lastMotive = motive;
}

void TVariantView::PlaceForm(int x, int y)
{
    if (form == nullptr)
        return;
    const TFramePlacement placement(form, AvailableArea(QGuiApplication::screenAt(QPoint(x, y))));
    // Subtracting the frame height puts the bottom of the frame at y: for y 600 and a frame 480
    // high, the wanted top is 120. The form is shown after it has been placed.
    placement.MoveClearOf({x, y - placement.FrameSize().height()}, clearOf);
    form->show();
}

void TVariantView::PlaceCursor()
{
    const TNote note = model != nullptr && model->IsNoteMode() ? audition.GetNoteBeforePosition() : TNote();
    const TPoint origin = GetScreenOrigin();
    const int x = origin.x + (activeColumn == 0 ? 190 : 290);
    // Rows are 19 pixels apart and rise with the pitch, starting from step 13. Pitch 13 gives 439
    // below the origin and pitch 20 gives 430 - 133 + 9 = 306. With no pitch to go by, the pointer
    // lands at half the height.
    const int y = note.pitch == NO_PITCH ? origin.y + VIEW_HEIGHT / 2 : origin.y + 430 - 19 * (note.pitch - 13) + 9;
    GetPointerService().SetCursorPos(x, y);
}

// The pointer

void TVariantView::ForwardMouseMove(TShiftState shift, int x, int y)
{
    // Takes screen coordinates, unlike HandleMouseMove, and turns them into view coordinates
    // below. It also switches columns in note mode, where HandleMouseMove does not.
    if (pianoRollMode || !IsOpen() || ActiveStrategy() == nullptr)
        return;
    const TPoint origin = GetScreenOrigin();
    const int viewX = x - origin.x;
    const int viewY = y - origin.y;
    if (ColumnAtX(viewX) != activeColumn)
        SwitchColumn();
    // The line is made only for a sink that takes it.
    if (traceSink)
        TraceScriptLine("    <MOVE X=\"" + std::to_string(viewX) + "\" Y=\"" + std::to_string(viewY) + "\"/>\n");
    // Read after a possible switch, so the move goes to the column that is active now. Both values
    // are kept to tell afterwards whether the move itself changed the column.
    const int column = activeColumn;
    TVariantStrategy* strategy = ActiveStrategy();
    strategy->HandleMouseMove(shift, viewX, viewY, column);
    SlowTicksAfterIdleMove(column, strategy);
}

void TVariantView::TraceScriptLine(std::string line)
{
    if (traceSink)
        traceSink(line);
}

TPoint TVariantView::GetItemScreenPoint(int noteItem, int chordItem)
{
    TVariantStrategy* active = ActiveStrategy();
    const std::optional<TRectWithCheck> area =
        model != nullptr && active != nullptr ? active->GetMenuItemArea(noteItem, chordItem) : std::nullopt;
    if (!area)
        return {-1, -1};
    // The area is in column coordinates, so the right column needs CENTRE_X added. Without a
    // model, an active column or a matching item the result is (-1, -1).
    return {area->left + 29 + (activeColumn == 1 ? CENTRE_X : 0), area->top + 19};
}

void TVariantView::SwitchColumn()
{
    const int old = activeColumn;
    TVariantStrategy* leaving = strategies[old].get();
    TVariantStrategy* entering = strategies[1 - old].get();
    if (leaving == nullptr || entering == nullptr)
        return;
    noSwitchYet = false;
    // The leaving column goes first because it commits its choice and moves the model on; the
    // entering one is then prepared for the new position. Both must exist, otherwise nothing is
    // changed.
    leaving->LeaveColumn(old);
    entering->EnterColumn(1 - old);
    activeColumn = 1 - old;
    clipMaker.RemoveListener(leaving);
    clipMaker.AddListener(entering);
    // The column just left is drawn here; the entered one is left to its own handling of the move.
    DrawColumn(old);
    if (model != nullptr && !model->IsChordMode())
        audition.SoundChordAtMeasureStart();
}

int TVariantView::ColumnAtX(int x) const
{
    if (x < CENTRE_X)
        return 0;
    if (x > CENTRE_X)
        return 1;
    // A pointer exactly on the centre line stays with the active column, so resting there causes
    // no switching back and forth.
    return activeColumn;
}

void TVariantView::HandleMouseDown(TShiftState shift, int x, int y)
{
    if (pianoRollMode) {
        pianoRoll->HandleMouseDown(shift, x, y);
        return;
    }
    if (!IsOpen() || strategies[0] == nullptr || strategies[1] == nullptr)
        return;
    if (TMotivePlayer* player = service->GetMotivePlayer())
        player->Stop();
    ClearMotiveHighlights();
    const int column = ColumnAtX(x);
    const int inactive = GetInactiveColumn();
    // With both columns empty there is nothing to choose. A note model then ignores the press
    // anywhere, a chord model just in the inactive column.
    const bool bothEmpty = strategies[0]->IsEmpty() && strategies[1]->IsEmpty();
    if (bothEmpty && (IsNoteModel() || column == inactive))
        return;
    // While the active column still has candidates, a press on an empty inactive column is
    // ignored, so it does not leave the active one.
    if (!ActiveStrategy()->IsEmpty() && strategies[inactive]->IsEmpty() && column == inactive)
        return;

    bool columnChanged = false;
    if (column != activeColumn) {
        const int old = activeColumn;
        activeColumn = column;
        // The old column commits here, but EnterColumn is not called for the new one. It learns of
        // the change through the columnChanged argument of its HandleMouseDown.
        strategies[old]->LeaveColumn(old);
        clipMaker.RemoveListener(strategies[old].get());
        clipMaker.AddListener(ActiveStrategy());
        if (IsNoteModel())
            audition.SoundChordAtMeasureStart();
        columnChanged = true;
    } else {
        clipMaker.AddListener(ActiveStrategy());
    }
    // The timer runs before the column may confine the pointer.
    try {
        if (!demoMode)
            timer->Start();
        if (!ActiveStrategy()->HandleMouseDown(x, y, activeColumn, columnChanged)) {
            // A menu item took the press.
            timer->Stop();
            // Returning here leaves pressed unset by this press, so later moves are not taken for
            // a drag because of it.
            return;
        }
    } catch (...) {
        timer->Stop();
        ReleasePointer();
        throw;
    }
    // From now until release, moves go to the column's HandleMouseMove instead of its menu.
    pressed = true;
    if (IsNoteModel())
        audition.SoundChordOfMeasure();
    DrawColumns();
    ActiveStrategy()->ShowMenuTitle();
}

void TVariantView::HandleMouseMove(TShiftState shift, int x, int y)
{
    if (pianoRollMode) {
        pianoRoll->HandleMouseMove(shift, x, y);
        return;
    }
    if (!IsOpen() || ActiveStrategy() == nullptr)
        return;
    if (!pressed) {
        // The menu works in column coordinates, so the right column's offset is taken off first.
        ActiveStrategy()->HoverMenu(activeColumn == 1 ? x - CENTRE_X : x, y);
        return;
    }
    // In chord mode the pointer's side of the centre line decides the column. In note mode a move
    // across the line does not switch here.
    if (model->IsChordMode() && ColumnAtX(x) != activeColumn)
        SwitchColumn();
    const int column = activeColumn;
    TVariantStrategy* strategy = ActiveStrategy();
    strategy->HandleMouseMove(shift, x, y, column);
    SlowTicksAfterIdleMove(column, strategy);
}

void TVariantView::HandleMouseUp(int x, int y)
{
    // Clips and timer are stopped before the mode is looked at, so a release ends them for the
    // piano roll as well.
    clipMaker.Reset();
    timer->Stop();
    if (pianoRollMode) {
        pianoRoll->HandleMouseUp(x, y);
        return;
    }
    pressed = false;
    TClipMaker::ReleaseCursor();
    if (!IsOpen() || ActiveStrategy() == nullptr)
        return;
    // The menu is placed for clicking before the columns are drawn, so the picture shows it where
    // clicks will find it.
    ActiveStrategy()->UpdateMenuPlace(activeColumn);
    DrawColumns();
}

void TVariantView::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    HandleMouseDown(ShiftStateOf(*event), at.x(), at.y());
}

void TVariantView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    HandleMouseMove(ShiftStateOf(*event), at.x(), at.y());
}

void TVariantView::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    HandleMouseUp(at.x(), at.y());
}

TPoint TVariantView::GetScreenOrigin() const
{
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    return {origin.x(), origin.y()};
}

void TVariantView::ActivateViewClip()
{
    const TPoint origin = GetScreenOrigin();
    // The clip is given in screen coordinates: with the origin at (100, 50) it begins there and
    // ends BACK_WIDTH further right and VIEW_HEIGHT further down.
    clipMaker.AddClip(0, origin.x, origin.y, origin.x + BACK_WIDTH, origin.y + VIEW_HEIGHT);
}

void TVariantView::RepeatCursorPosition()
{
    if (GetWindowsFamily() != 0)
        return;
    const TPoint at = GetPointerService().GetCursorPos();
    GetPointerService().SetCursorPos(at.x, at.y);
}

// The timer

void TVariantView::PostTick(TRealTimer* sender)
{
    // The sender, not the member: the member is cleared before the timer
    // has joined its thread.
    if (sender->IsStaleTick())
        return;
    QWidget* panel = service->GetPostMessagePanel();
    // The exchange lets one tick wait at a time; while it does, further ones are dropped, so a
    // busy user-interface thread gathers no backlog. The panel is tested first, otherwise a
    // missing panel would leave the flag set with no message to clear it.
    if (panel == nullptr || tickPending.exchange(true))
        return;
    PostPanelMessage(panel, PANEL_MESSAGE_TICK, PANEL_STARTED, 0);
}

void TVariantView::HandleTick()
{
    REQUIRE_UI_THREAD();
    // Cleared ahead of the early returns, since a flag left set would block later ticks in
    // PostTick.
    tickPending = false;
    // A tick that was on its way when the timer stopped is dropped.
    if (!timer->IsRunning())
        return;
    if (!isVisible()) {
        timer->Stop();
        return;
    }
    // With no active column there is nothing to do, so the tick counts as idle.
    bool idle = true;
    if (pianoRollMode) {
        pianoRoll->Tick();
        idle = pianoRoll->WasLastTickIdle();
    } else if (TVariantStrategy* active = ActiveStrategy()) {
        // Both values are noted before the tick, because it may replace the column. The comparison
        // afterwards comes before the call through the pointer, so a deleted strategy is not used.
        const int column = activeColumn;
        active->Tick();
        // A tick that switched the columns did something.
        idle = activeColumn == column && strategies[column].get() == active && active->WasLastTickIdle();
    }
    // The tick may have stopped or restarted the timer.
    if (!timer->IsRunning())
        return;
    if (idle)
        idleTicks->Slow();
    else if (idleTicks->RunsSlowly())
        idleTicks->Resume();
}

bool TVariantView::IsTickingIdle() const
{
    return idleTicks->IsIdle();
}

// Checks the saved column and pointer against the present ones before following the pointer, which
// may no longer be valid after the move.
void TVariantView::SlowTicksAfterIdleMove(int column, TVariantStrategy* strategy)
{
    // The move may have switched the columns or closed the chooser.
    if (activeColumn == column && strategies[column].get() == strategy && strategy->WasLastMoveIdle())
        idleTicks->SlowAfterMove();
}

// Drawing

void TVariantView::DrawPicture()
{
    if (pianoRollMode)
        pianoRoll->Redraw();
    else
        DrawColumns();
}

bool TVariantView::IsColumnEmpty(int column)
{
    TVariantStrategy* strategy = GetStrategy(column);
    return strategy == nullptr || strategy->IsEmpty();
}

int TVariantView::GetOtherColumnItemAtY(int y)
{
    TVariantStrategy* other = strategies[GetInactiveColumn()].get();
    return other == nullptr ? -1 : other->GetItemAtY(y);
}

void TVariantView::DrawColumn(int column)
{
    TVariantStrategy* strategy = GetStrategy(column);
    if (strategy == nullptr || backCanvas == nullptr)
        return;
    // A stale picture draws itself through the back buffer: before the
    // column is drawn there.
    Canvas();
    strategy->DrawColumn(column);
    const int left = column == 0 ? 0 : CENTRE_X;
    // The column was drawn at the origin of the back buffer, so it is copied from there to its own
    // side before another column can overwrite it.
    ShowChangedRows({left, 0, left + COLUMN_WIDTH, VIEW_HEIGHT}, *backCanvas, {0, 0, COLUMN_WIDTH, VIEW_HEIGHT});
}

// Compares the block with what the front picture already holds and copies just the band from the
// first to the last differing row. If rows 10 and 40 differ, rows 10 to 40 are copied, including
// equal ones between them; if none differ, nothing is copied or shown.
void TVariantView::ShowChangedRows(const TRect& dest, const TCanvas& source, const TRect& sourceRect)
{
    TCanvas& picture = Canvas();
    const QImage& target = picture.Image();
    const QImage& from = source.Image();
    // The block as far as it lies inside both images.
    const int left = std::max({0, -dest.left, -sourceRect.left});
    // The limits are offsets within the block, not image coordinates. For a block 240 wide placed
    // at x 240 in a target 479 wide, right becomes 239; a dest.left of -5 makes left 5.
    const int right =
        std::min({dest.Width(), sourceRect.Width(), target.width() - dest.left, from.width() - sourceRect.left});
    const int top = std::max({0, -dest.top, -sourceRect.top});
    const int bottom =
        std::min({dest.Height(), sourceRect.Height(), target.height() - dest.top, from.height() - sourceRect.top});
    if (left >= right || top >= bottom)
        return;
    int first = -1;
    int last = -1;
    for (int dy = top; dy < bottom; ++dy) {
        // Reading rows as QRgb requires both images to use four bytes per pixel. The const access
        // keeps Qt from making a separate copy of shared image data.
        const auto* shown = reinterpret_cast<const QRgb*>(target.constScanLine(dest.top + dy)) + dest.left;
        const auto* drawn = reinterpret_cast<const QRgb*>(from.constScanLine(sourceRect.top + dy)) + sourceRect.left;
        if (std::memcmp(shown + left, drawn + left, sizeof(QRgb) * (right - left)) != 0) {
            if (first < 0)
                first = dy;
            last = dy;
        }
    }
    if (first < 0)
        return;
    const TRect band{dest.left + left, dest.top + first, dest.left + right, dest.top + last + 1};
    picture.copyMode = SRCCOPY;
    picture.CopyRect(
        band, source,
        {sourceRect.left + left, sourceRect.top + first, sourceRect.left + right, sourceRect.top + last + 1});
    ShowFront(band);
}

void TVariantView::DrawColumns()
{
    // One showing for both copies.
    const bool left = CopyColumn(0);
    // Both results are stored before they are tested; joining the calls with || would skip the
    // right column whenever the left was copied.
    const bool right = CopyColumn(1);
    if (left || right)
        ShowFront();
}

bool TVariantView::CopyColumn(int column)
{
    TVariantStrategy* strategy = GetStrategy(column);
    if (strategy == nullptr || backCanvas == nullptr)
        return false;
    // Drawing and copying stay together because the other column uses the same place in the back
    // buffer. Showing the result is left to the caller.
    strategy->DrawColumn(column);
    const TRect area{0, 0, COLUMN_WIDTH, VIEW_HEIGHT};
    const int left = column == 0 ? 0 : CENTRE_X;
    Canvas().copyMode = SRCCOPY;
    Canvas().CopyRect({left, 0, left + COLUMN_WIDTH, VIEW_HEIGHT}, *backCanvas, area);
    return true;
}

// The added one lets the strip overlap the footer by one row: a view 450 high with a footer of 30
// gives 421.
int TVariantView::GetColumnBitmapHeight()
{
    // The note column's left footer closes the column area.
    return VIEW_HEIGHT - GLYPH_CHOOSER_COLUMNS[4].Height() + 1;
}

// Brings an open chooser back to the state it has after opening: the active column is emptied, the
// inactive one refilled for the model's position and the preceding chord and note sounded again.
// The timer and the clip are left as they are.
void TVariantView::Refresh()
{
    if (!IsOpen())
        return;
    if (pianoRollMode) {
        SilenceNote();
        SilenceClick();
        SilenceChord();
        pianoRoll->Reset();
        pianoRoll->Redraw();
        return;
    }
    TVariantStrategy* inactive = strategies[GetInactiveColumn()].get();
    if (ActiveStrategy() == nullptr || inactive == nullptr)
        return;
    ActiveStrategy()->ClearItems();
    noteFlags = 0;
    SilenceNote();
    SilenceClick();
    audition.SoundChordBeforePosition();
    audition.SoundNoteBeforePosition();
    inactive->FillForPosition(model->GetPosition());
    inactive->PrepareColumn(GetInactiveColumn());
    DrawColumns();
}

// The model

bool TVariantView::IsNoteModel() const
{
    // False without a model too, so a false result does not prove that a chord model is installed.
    return model != nullptr && !model->IsChordMode();
}

void TVariantView::ClearMotiveHighlights()
{
    TMotive* motive = model != nullptr ? model->GetMotive() : nullptr;
    if (motive == nullptr)
        return;
    ClearNoteHighlights(motive->notes);
    motive->NotifyChanged();
}

// Sounding

void TVariantView::SilenceChord()
{
    audition.SilenceChord();
}

void TVariantView::SilenceNote()
{
    audition.SilenceNote();
}

void TVariantView::SilenceClick()
{
    audition.SilenceClick();
}

// The buttons of the form

void TVariantView::AttachButton(TBarButton which, TFlatButton* button)
{
    // In the order of TBarButton.
    TButtonListener* const listeners[] = {&closeListener, &modeListener, &playListener, &helpListener};
    // The enumerator's value is the index into the array, so a new kind of button needs its
    // listener at the matching place, or this reads the wrong entry or past the end.
    button->downListener = listeners[static_cast<int>(which)];
    // The view changes the mode button's glyph and the self-tests press the
    // play button.
    if (which == TBarButton::MODE)
        modeButton = button;
    if (which == TBarButton::PLAY)
        playButton = button;
}
