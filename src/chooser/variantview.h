#pragma once

#include <QPointer>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "chooser/audition.h"
#include "chooser/buttonlisteners.h"
#include "chooser/clipmaker.h"
#include "chooser/variantviewinterface.h"
#include "chooser/variantviewparts.h"
#include "model/chords.h"
#include "model/key.h"
#include "model/notes.h"
#include "platform/gui/bitmap.h"
#include "views/bufferedpanel.h"

class TIdleTicks;
class TRealTimer;
class TWMorvane;

// The panel of the floating window on which chords, voicings and notes are
// chosen. It is split at x = 239 into two columns of 240 pixels (sharing that
// pixel column), each run by a strategy; the pointer works in the active
// column while the other one holds the candidates for the position the model
// moves to next. While the button is held the pointer is kept inside a clip
// rectangle, and a timer of its own (its ticks come back through the main
// window's message panel) drives the pushes against the clip's edges. The
// view's audition (TAudition) sounds what the pointer passes on the editing
// channels of the port.
//
// Ticks that change nothing slow the timer down until something may have
// changed (TIdleTicks). A move the column follows without leaving a push
// under way needs no tick after it and keeps the timer slow. Every tick that
// does something runs on time.
//
// Everything runs on the user-interface thread except PostTick, the timer's
// handler, which only posts the tick.
class TVariantView : public TDblBufferedPanel, public TVariantViewInterface
{
public:
    static constexpr int VIEW_WIDTH = 480;
    static constexpr int VIEW_HEIGHT = 450;
    // The back buffer ends on the right column's last pixel.
    static constexpr int BACK_WIDTH = 479;
    static constexpr int COLUMN_WIDTH = 240;
    // The pixel column both columns share; its x belongs to the active one.
    static constexpr int CENTRE_X = 239;
    static constexpr int STRIP_WIDTH = 30;

    // The strategies and the piano roll come from the parts (not owned; null
    // for a view without columns).
    TVariantView(TWMorvane* form, TBaseService* service, TBaseActionInterface* actions, TVariantViewParts* parts);
    ~TVariantView() override;

    // TColorPanelListener
    bool HideVariants() override;
    void ShowVariants(TScheme* scheme, std::unique_ptr<TVariantModel> model, int x, int y) override;
    void ForwardMouseMove(TShiftState shift, int x, int y) override;
    TVariantModel* GetVariantModel() override { return model.get(); }

    void DrawPicture() override;

    // TVariantViewInterface
    QWidget* GetPanel() override { return this; }
    void AttachButton(TBarButton which, TFlatButton* button) override;
    void Close() override;
    void SilenceChord() override;
    void SilenceNote() override;
    void SilenceClick() override;
    TBaseService* GetBaseService() override { return service; }
    TBaseActionInterface* GetActionInterface() override { return actions; }
    TScheme* GetScheme() override { return scheme; }
    bool IsPianoRollMode() override { return pianoRollMode; }
    void ClearPianoRollHitAreas() override;
    TClipMaker& GetClipMaker() override { return clipMaker; }
    void DeleteStrategies() override;
    void DeleteModel() override;
    void InstallModel(std::unique_ptr<TVariantModel> newModel) override;
    void UpdatePianoRollFlag() override;
    void UpdateModeButton() override;
    void CreateStrategies() override;
    int GetActiveColumn() override { return activeColumn; }
    TVariantStrategy* GetStrategy(int column) override;
    void SetTimerInterval(int milliseconds) override;
    void Refresh() override;

    // The main window's side: shutdown, the tick from the message panel, the
    // demonstrations.
    void ReleaseModel();
    void StopTimer();
    void HandleTick();
    // True while the timer runs slowly because ticks change nothing.
    bool IsTickingIdle() const;
    void ForgetLastPlace();
    void SetDemoMode(bool demo) { demoMode = demo; }
    // The chooser opens beside the window, not over it, while the window
    // shows (a demonstration's explanations, which it must leave readable);
    // null, or the window deleted, for none.
    void KeepChooserClearOf(QWidget* window) { clearOf = window; }
    // The client point in the view of a menu item of the active column, for
    // the chooser's self-test: the note item while notes are edited, the
    // chord item while chords are; (-1, -1) without a model, when the active
    // column is of the other kind or has no such item.
    TPoint GetItemScreenPoint(int noteItem, int chordItem);
    TFlatButton* GetPlayButton() const { return playButton; }
    TFlatButton* GetModeButton() const { return modeButton; }

    // The trace hook: while the chooser is shown by a press on a canvas,
    // every event reaches it as a line of a demonstration drag script (the
    // start tag on showing, one MOVE line per forwarded move in view client
    // coordinates, the end tag on closing). It keeps nothing; a recorder of
    // scripts installs a sink to receive the lines. None is installed by
    // default.
    using TTraceSink = std::function<void(const std::string& line)>;
    void SetTraceSink(TTraceSink sink) { traceSink = std::move(sink); }
    // The menus switch between the two note columns and the piano roll.
    void SetPianoRollMode(bool on) { pianoRollMode = on; }

    // The panel's mouse events, also replayed by the demonstrations; view
    // client coordinates.
    void HandleMouseDown(TShiftState shift, int x, int y);
    void HandleMouseMove(TShiftState shift, int x, int y);
    void HandleMouseUp(int x, int y);

    // What the strategies use.
    int GetInactiveColumn() const { return 1 - activeColumn; }
    bool IsColumnEmpty(int column);
    int GetOtherColumnItemAtY(int y);
    // The column under a view x: 238 and less left, 240 and more right, the
    // shared x the active column.
    int ColumnAtX(int x) const;
    void DrawColumn(int column);
    void DrawColumns();
    // Shows the part of the view's picture that a column changed, at once.
    void ShowArea(const TRect& area) { ShowFront(area); }
    // Copies the block of the source into the view's picture at the
    // destination and shows at once the band from the first to the last row
    // that changed; nothing when the picture held the block already. The
    // picture must be current (Canvas) before the source is drawn, as a stale
    // one draws itself through the back buffer.
    void ShowChangedRows(const TRect& dest, const TCanvas& source, const TRect& sourceRect);
    TPoint GetScreenOrigin() const;
    // Clip 0: the whole view, without push directions.
    void ActivateViewClip();
    void RepeatCursorPosition();
    // The height of the column area above the note column's footer.
    static int GetColumnBitmapHeight();
    void SwitchColumn();

    // What the chooser sounds, for the columns and for tests.
    TAudition& GetAudition() { return audition; }
    void ClearMotiveHighlights();

    TCanvas* GetBackCanvas() { return backCanvas; }
    TBitmap* GetGlyphs() { return glyphs; }
    TCustomBitmap& GetPianoStripBitmap() { return *pianoStripBitmap; }
    TCustomBitmap& GetFirstLineBitmap() { return *firstLineBitmap; }
    TRealTimer& GetTimer() { return *timer; }
    bool IsDemoMode() const { return demoMode; }
    bool IsPressed() const { return pressed; }
    // The switches of the column by pushes since the chooser opened, raised
    // by the note columns; an opening after exactly one at the same place
    // starts in the right column again.
    void CountColumnChange() { ++columnChanges; }
    int GetColumnChanges() const { return columnChanges; }
    void SetColumnChanges(int count) { columnChanges = count; }
    // The note columns' scheme flags; the view only clears them.
    unsigned GetNoteFlags() const { return noteFlags; }
    void SetNoteFlags(unsigned flags) { noteFlags = flags; }

protected:
    // Moves of the chooser's window (the window manager places it only after
    // it is shown) carry the screen rectangles of the clips along.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The timer's handler: posts one tick to the message panel, the timer
    // thread's only work.
    void PostTick(TRealTimer* sender);
    // Hands a line to the trace sink, if one is installed.
    void TraceScriptLine(std::string line);
    // Opening: the window's frame goes above the pressed screen point, its
    // bottom-left corner there, kept on the available area of that point's
    // screen and, as far as the area has room, clear of the window it keeps
    // clear of, on the nearer side (TFramePlacement::MoveClearOf); the
    // pointer starts in the left column (reopened at the same place after a
    // single switch, in the column that switch led to) at the height of the
    // note before the position.
    void PlaceForm(int x, int y);
    void ChooseActiveColumn();
    void PlaceCursor();
    TVariantStrategy* ActiveStrategy() { return strategies[activeColumn].get(); }
    bool IsOpen() const { return model != nullptr; }
    bool IsNoteModel() const;
    // Frees the pointer and forgets the clip; every way out of holding the
    // button goes through it.
    void ReleasePointer();
    void EnableOwnerWindow(bool enabled);
    // Draws the column and copies it into the view's picture without showing
    // it; false without a strategy.
    bool CopyColumn(int column);
    // After a move the strategy followed: ticks slow down at once when it
    // left nothing for them.
    void SlowTicksAfterIdleMove(int column, TVariantStrategy* strategy);

    std::unique_ptr<TVariantModel> model;
    TBaseService* service;
    TBaseActionInterface* actions;
    TScheme* scheme = nullptr;
    TVariantViewParts* parts;
    std::array<std::unique_ptr<TVariantStrategy>, 2> strategies;
    std::unique_ptr<TCustomBitmap> pianoStripBitmap;
    std::unique_ptr<TCustomBitmap> firstLineBitmap;
    int activeColumn = 0;
    TPoint savedCursor;
    TWMorvane* form;
    // The view's screen origin when the clips were last measured or moved.
    TPoint knownOrigin;
    TAudition audition{service, model};
    TClipMaker clipMaker;
    std::unique_ptr<TRealTimer> timer;
    bool demoMode = false;
    QPointer<QWidget> clearOf;
    int lastPosition = 0;
    int lastActiveColumn = 1;
    const TMotive* lastMotive = nullptr;
    TFlatButton* playButton = nullptr;
    TFlatButton* modeButton = nullptr;
    TCloseButtonListener closeListener{this};
    TModeButtonListener modeListener{this};
    TSGIPlayButtonListener playListener{this};
    THelpButtonListener helpListener{this};
    bool pressed = false;
    bool noSwitchYet = false;
    std::unique_ptr<TPianoRollPart> pianoRoll;
    bool pianoRollMode = false;
    // A tick is on its way to the user-interface thread; the timer posts no
    // other until it has been handled.
    std::atomic<bool> tickPending{false};
    std::unique_ptr<TIdleTicks> idleTicks;
    TTraceSink traceSink;
    int columnChanges = 0;
    unsigned noteFlags = 0;
};
