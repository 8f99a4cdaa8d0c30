/*
 * Builds the main screen, keeps it in step with the period and answers what the chooser, the
 * demonstrations and the manual ask of the window. Requests mostly go on to the canvas registry,
 * the period panel, the effect parts, the floating form or the help service, often after a test
 * that the part exists. Changes to the period come back through the listener methods, which
 * refresh the panels, the tempo or the caption. Construction and destruction follow a strict
 * order: controls are made before they are connected, and threads and playback end before controls
 * go.
 */
#include "shell/mainwindow.h"

#include <QSlider>
#include <exception>

#include "model/commonconsts.h"
#include "model/utilities.h"
#include "platform/gui/application.h"
#include "platform/gui/paintbox.h"
#include "platform/gui/uithread.h"
#include "platform/gui/windows.h"
#include "variantmodels/variantmodel.h"
#include "views/bufferedpanel.h"
#include "views/resources.h"

// Members given this window in the initializer list get it before its construction is finished, so
// their constructors may only store the pointer, as THelpService and TConfig do.
TMainWindow::TMainWindow(TMainWindowParts& parts, TDeviceOpening* soundOpening, QWidget* owner)
    : QMainWindow(owner),
      motivePlayer(&player, &instrumentConf),
      canvases(parts),
      help(this, this, this, &canvases, parts),
      config(static_cast<TBaseService*>(this)),
      parts(parts)
{
    midiSetup.SetCommandDialogs(dialogs);
    // The form and its placed components.
    BuildForm();
    playEnabled = true;
    // Made before the panels that paint into them; the destructor frees them after those panels
    // for the same reason.
    parts.CreateSharedBuffers(TMeasure(3, 120));
    motivePlayer.SetPlayEnabler(this);
    // Comes before Load so that a first run finds a file with the family's cursor delay. If the
    // file cannot be written, Load falls back to the plain defaults.
    if (!config.CreateIfMissing())
        ShowSettingsSaveError(&messageBundle);
    config.Load(&XMLDocument1);
    // Needs the device number that Load has just read.
    midiSetup.OpenConfiguredDevice(soundOpening);
    RefreshInstrumentSets();
    ShowCursorDelay();
    floatingForm = parts.CreateFloatingForm(this, this, this);
    periodData.listener = this;
    CreatePostMessagePanel();
    CreateEffectPanels();
    CreateToolButtons();
    CreateInstrumentSetButtons();
    CreateTempoPanel();
    BuildBottomToolPanel();
    CreateNavigationTree();
    ApplyInstruments();
    SelectEffectTab(1);
    // Must follow CreateTempoPanel, because it dereferences the tempo panel.
    ConnectListeners();
    ApplyFormLook();
    ChooseChordsForFirstMotive();
    // Comes last so that nothing done while building the screen counts as an unsaved change; it
    // also sets the first caption.
    MarkDocumentUnmodified();
}

TMainWindow::~TMainWindow()
{
    // The self-tests' threads work on the controls: they end first.
    help.EndSelfTests();
    // Waits for the device opening to end before the player is used below.
    midiSetup.JoinDeviceOpening();
    // A running demonstration is stopped and joined while every control it
    // operates still stands.
    help.EndDemonstration();
    // Nothing plays and nothing posts any more before a control goes.
    motivePlayer.DetachListenersAndStop();
    // Sent once playback has stopped: the General MIDI message that puts a device back to its
    // default state.
    player.SendGMSystemOn();
    // The chooser's model may work on one of this window's canvases, so it is released before the
    // canvases are cleared.
    if (floatingForm) {
        floatingForm->StopTimer();
        floatingForm->ReleaseModel();
        floatingForm.reset();
    }
    parts.RemoveEffectPanels();
    canvases.Clear();
    RemovePeriodPanel();
    // Messages still queued for the panel go with it.
    messagePanel.reset();
    help.FreeManual();
    // The shared drawing buffers go only after every control that paints
    // into them. The client area holds the screen's controls; its parent,
    // the window, would delete it only after this destructor: it is deleted
    // here.
    delete screen.client;
    screen.client = nullptr;
    TResourceFactory::ClearCache();
    TCommonBufferedPanel::FreeSharedBuffer();
    parts.FreeSharedBuffers();
    // The period data outlives this body and must not keep a pointer to a window that is going.
    periodData.listener = nullptr;
}

void TMainWindow::SetCommandDialogs(TCommandDialogs* runner)
{
    // Null brings back the window's own dialogs. The MIDI setup keeps a pointer of its own, so it
    // has to be told as well.
    dialogs = runner != nullptr ? runner : &ownDialogs;
    midiSetup.SetCommandDialogs(dialogs);
}

void TMainWindow::RefreshInstrumentSets()
{
    midiSetup.RefreshInstrumentSets();
}

void TMainWindow::ApplyInstruments()
{
    midiSetup.ApplyInstruments();
}

void TMainWindow::ShowCursorDelay()
{
    // The value is set before the signal is connected, so showing the loaded level does not run
    // the command for a user's change. A second call would connect a second time.
    screen.cursorDelayTrackBar->setValue(config.cursorDelay);
    connect(screen.cursorDelayTrackBar, &QSlider::valueChanged, this,
            [this] { RunCommand([this] { cursorDelayTrackBarChange(); }); });
}

void TMainWindow::SetPlayEnabled(bool enabled)
{
    // The flag goes along with the note highlights and play states dispatched to the canvases.
    playEnabled = enabled;
    // A motive was enqueued: the setup says once when nothing will sound.
    if (enabled)
        midiSetup.PlaybackStarting();
}

void TMainWindow::ConnectListeners()
{
    screen.tempoPanel->listener = this;
    motivePlayer.stopListener = this;
}

void TMainWindow::ChooseChordsForFirstMotive()
{
    if (periodPanel)
        periodPanel->ChooseChordsForFirstMotive();
}

void TMainWindow::ShowCaption()
{
    // Unsaved changes put an asterisk before the document's name.
    const std::string mark = periodData.IsModified() ? "*" : "";
    // A modified document titled "Tune" shows as the program name's text followed directly by
    // "*Tune"; a space between them has to be part of the bundle text.
    setWindowTitle(QString::fromStdString(messageBundle.GetText("program name") + mark + periodData.title));
}

void TMainWindow::MarkDocumentUnmodified()
{
    periodData.MarkUnmodified();
    ShowCaption();
}

// TPeriodDataListener

void TMainWindow::PeriodChanged()
{
    // Every control the new period touches draws once, in the paint pass
    // after it.
    const TPaintBox::TDeferredPaints deferred;
    RebuildPeriodPanel();
    parts.UpdateEffectPanels(periodData.measure, periodData.key, periodData.upbeat);
    scheme.upbeat = periodData.upbeat;
    scheme.ResetSchemes();
    // The panel keeps the tempo within its range; the period follows what it
    // shows.
    screen.tempoPanel->SetTempo(periodData.GetTempo());
    // If the panel's range ended at 300 and the period asked for 400, the panel would show 300,
    // and this call would stop the player and write 300 into the period.
    if (screen.tempoPanel->GetTempo() != periodData.GetTempo())
        TempoSelected(screen.tempoPanel->GetTempo());
    ShowCaption();
}

void TMainWindow::TempoChanged(int tempo)
{
    motivePlayer.SetTempo(tempo);
    ShowCaption();
}

void TMainWindow::TitleChanged(std::string)
{
    // The title is read from the period data, so the argument is not needed.
    ShowCaption();
}

void TMainWindow::ContentChanged()
{
    ShowCaption();
}

void TMainWindow::TempoSelected(int tempo)
{
    // Playback stops before the tempo changes. Only the period is written here; the player gets
    // its tempo in TempoChanged.
    motivePlayer.Stop();
    periodData.SetTempo(tempo);
}

// The message panel's handlers

void TMainWindow::DispatchNoteHighlight(int x, int y, int shift)
{
    // The handlers work on controls, which Qt allows only on the UI thread; other threads have to
    // go through the message panel.
    REQUIRE_UI_THREAD();
    canvases.DispatchNoteHighlight(x, y, shift, playEnabled);
}

void TMainWindow::DispatchPlayState(int x, int shift)
{
    REQUIRE_UI_THREAD();
    canvases.DispatchPlayState(x, shift, playEnabled);
}

void TMainWindow::DispatchVariantViewTick()
{
    REQUIRE_UI_THREAD();
    if (floatingForm)
        floatingForm->HandleTick();
}

// TBaseService

TMotiveAndListenerPair TMainWindow::GetMotiveContext(TMotive* motive)
{
    return canvases.GetMotiveContext(motive);
}

TColorPanelListener* TMainWindow::GetVariantPopup()
{
    return floatingForm ? floatingForm->GetVariantPopup() : nullptr;
}

void TMainWindow::PlayMotiveInContext(TMotive* motive, TMotivePlayerListener* listener)
{
    const TMotiveAndListenerPair pair = GetMotiveContext(motive);
    // When the context has a motive, two motives are given to the player, that one first and then
    // the requested one, each with its own listener.
    if (pair.motive != nullptr)
        motivePlayer.PlayMotive(pair.motive, pair.listener);
    motivePlayer.PlayMotive(motive, listener);
}

void TMainWindow::SelectEffectTab(int index)
{
    parts.SelectEffectTab(index);
}

bool TMainWindow::IsFloatingFormVisible()
{
    return floatingForm && floatingForm->GetControl() != nullptr && floatingForm->GetControl()->isVisible();
}

TUMotiveCanvas* TMainWindow::SetEditorCanvas(QWidget* control)
{
    return canvases.SetEditorCanvas(control);
}

int TMainWindow::GetPeriodMotiveCount()
{
    return static_cast<int>(canvases.CollectMotiveCells().size());
}

int TMainWindow::GetFloatingFormWidth()
{
    return floatingForm && floatingForm->GetControl() != nullptr ? floatingForm->GetControl()->width() : 0;
}

int TMainWindow::GetCursorDelay()
{
    // Read from the slider, not from the settings, so a moved slider counts at once, whether or
    // not the settings file could be written.
    return MapCursorDelay(screen.cursorDelayTrackBar->value());
}

void TMainWindow::SetFloatingFormCaption(std::string key)
{
    // The argument is a key of the message bundle, not the caption itself.
    if (floatingForm)
        floatingForm->SetCaption(messageBundle.GetText(key));
}

void TMainWindow::EnableMainWindow(bool enabled)
{
    setEnabled(enabled);
}

void TMainWindow::ScrollMotiveBesideFloatingForm(TMotive* motive, TMotive* other)
{
    if (!floatingForm || floatingForm->GetControl() == nullptr)
        return;
    // Both indices refer to this one list, so it is collected once and used for both searches.
    const auto cells = canvases.CollectMotiveCells();
    const int index = TCanvasRegistry::FindCell(cells, motive);
    const int otherIndex = TCanvasRegistry::FindCell(cells, other);
    if (index < 0 || otherIndex < 0 || cells[otherIndex].control == nullptr || cells[index].control == nullptr)
        return;
    const QWidget* window = floatingForm->GetControl();
    const int otherLeft = cells[otherIndex].control->mapToGlobal(QPoint(0, 0)).x();
    const int left = window->x();
    // Puts the motive on the side of the chooser away from the other motive. With the chooser at
    // 800, 300 wide, and the other cell at 500, a cell 120 wide goes to 800 - 120 = 680 and ends
    // where the chooser begins. With the chooser at 100 it goes to 100 + 300 = 400, just right of
    // it.
    const int x = left > otherLeft ? left - cells[index].control->width() : left + window->width();
    periodPanel->ScrollCellToScreenX(index, x);
}

TMotivePlayerListener* TMainWindow::FindMotivePlayerListener(TMotive* motive)
{
    return canvases.FindMotivePlayerListener(motive);
}

TMotive* TMainWindow::GetNextMotive(TMotive* motive)
{
    return canvases.GetNextMotive(motive);
}

TMotive* TMainWindow::GetPreviousMotive(TMotive* motive)
{
    return canvases.GetPreviousMotive(motive);
}

void TMainWindow::MoveInsertPositionToMotiveStart(TMotive* motive)
{
    if (motive != nullptr)
        SetInsertPosition(motive, motive->GetStartTime());
}

void TMainWindow::SetInsertPosition(TMotive* motive, int ticks)
{
    const int index = canvases.FindCell(motive);
    // A motive found in no cell has a negative index and leaves the insert position as it is.
    if (index >= 0)
        periodPanel->SetInsertPosition(index, ticks);
}

std::unique_ptr<TVariantModel> TMainWindow::CreateNoteVariantModel(TMotive* motive)
{
    const TCanvasSlot slot = canvases.FindEditedCanvas(motive);
    // Callers must be ready for null, which means that the motive has no canvas being edited.
    if (slot.canvas == nullptr)
        return nullptr;
    return parts.CreateNoteVariantModel(slot.canvas, motive->GetStartTime());
}

std::unique_ptr<TVariantModel> TMainWindow::CreateChordVariantModel(TMotive* motive)
{
    const TCanvasSlot slot = canvases.FindEditedCanvas(motive);
    if (slot.canvas == nullptr)
        return nullptr;
    return parts.CreateChordVariantModel(slot.canvas);
}

bool TMainWindow::EnableEditorForm(bool enabled)
{
    // The result tells the caller whether there was an editor to act on.
    if (editorForm == nullptr)
        return false;
    editorForm->setEnabled(enabled);
    return true;
}

bool TMainWindow::IsManualVisible()
{
    return help.IsManualVisible();
}

void TMainWindow::CloseManual()
{
    help.CloseManual();
}

// TVariantModelAsistent

void TMainWindow::StoreEditedMotive(TMotive* motive)
{
    // The motive is passed on by reference, so it must not be null.
    scheme.StoreEditedMotive(*motive);
}

void TMainWindow::TakeRhythmSchemeFromMotive(TMotive* motive, int time, int start)
{
    scheme.TakeRhythmSchemeFromMotive(*motive, time, start);
}

void TMainWindow::SeekRhythmPosition(int time, int start)
{
    scheme.SeekRhythmPosition(time, start);
}

// TForHelpService

std::vector<TUMotiveSet*> TMainWindow::GetPeriodCells()
{
    // The demonstrations ask the window, and the help service answers from the window's own canvas
    // registry.
    return help.GetPeriodCells();
}

TVariantView* TMainWindow::GetVariantView()
{
    return floatingForm ? floatingForm->GetVariantView() : nullptr;
}

void TMainWindow::EnableWindows(bool enabled)
{
    setEnabled(enabled);
    // The chooser is no child of this window, so disabling the window does not reach it; it is
    // switched separately.
    if (floatingForm && floatingForm->GetControl() != nullptr)
        floatingForm->GetControl()->setEnabled(enabled);
    if (enabled)
        activateWindow();
}

void TMainWindow::SetVariantViewDemoFlag(bool demo)
{
    if (floatingForm)
        floatingForm->SetVariantViewDemoFlag(demo);
}

QWidget* TMainWindow::GetEffectTab(int index)
{
    return help.GetEffectTab(index);
}

QWidget* TMainWindow::GetSequenceUpPlayButton()
{
    return help.GetSequenceUpPlayButton();
}

TUMotiveCanvas* TMainWindow::GetSequenceUpResultCanvas()
{
    return help.GetSequenceUpResultCanvas();
}

TUMotiveCanvas* TMainWindow::GetRelSequenceUpResultCanvas()
{
    return help.GetRelSequenceUpResultCanvas();
}

TDragged* TMainWindow::GetSequenceUpResultHandle()
{
    return help.GetSequenceUpResultHandle();
}

TDragged* TMainWindow::GetRelSequenceUpResultHandle()
{
    return help.GetRelSequenceUpResultHandle();
}

QWidget* TMainWindow::GetPhrasePlayPanel(int index)
{
    return periodPanel ? periodPanel->GetPhrasePlayPanel(index) : nullptr;
}

void TMainWindow::PlaceAtMainWindowTopLeft(QWidget* control)
{
    // The left edge is taken from the window with its frame, the top from the area inside the
    // frame, so the control lines up with the window's edge but starts below its title bar.
    TFramePlacement(control, AvailableArea(QWidget::screen())).MoveTo({frameGeometry().left(), geometry().top()});
}

void TMainWindow::PlaceAtMainWindowTopRight(QWidget* control)
{
    const TFramePlacement placement(control, AvailableArea(QWidget::screen()));
    // In Qt right() is left + width - 1, hence the + 1. A frame from 100 that is 800 wide gives
    // 899 + 1 = 900, and a control 300 wide goes to 600 and ends flush with the window.
    placement.MoveTo({frameGeometry().right() + 1 - placement.FrameSize().width(), geometry().top()});
}

void TMainWindow::ScrollToMotive(int index)
{
    if (periodPanel)
        periodPanel->ScrollToMotive(index);
}

void TMainWindow::SelectEffectTabWithMotive(int index, TMotive* motive)
{
    parts.SelectEffectTabWithMotive(index, motive);
}

void TMainWindow::PlayPeriod()
{
    // Without a period panel there is nothing to play and the request is dropped, as in the play
    // methods below.
    if (periodPanel)
        periodPanel->PlayPeriod();
}

void TMainWindow::PlayCell(int index)
{
    if (periodPanel)
        periodPanel->PlayCell(index);
}

void TMainWindow::PlaySentence(int index)
{
    if (periodPanel)
        periodPanel->PlaySentence(index);
}

void TMainWindow::PlayPhrase(int index)
{
    if (periodPanel)
        periodPanel->PlayPhrase(index);
}

void TMainWindow::ResetVariantView()
{
    // Does not bring the chooser window into being: the part forgets the place only if its view
    // already exists.
    if (floatingForm)
        floatingForm->ForgetLastPlace();
}
