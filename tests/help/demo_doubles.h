/*
 * Stands in for the program's windows, pointer and open document, so that a test can run a
 * demonstration without them and then see what it did. Mouse events sent to the controls are kept
 * in the order they come, and the fake service logs saves, opens and chooser calls in its public
 * fields. A release on a canvas also starts a timer; its timeout clears the flag that
 * StartPlaybackWait sets and IsPlaybackFinished reads. The wait must therefore begin before the
 * timer fires, or it lasts until a later release.
 */
#pragma once

#include <QTimer>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QMouseEvent>

#include "help/democontrols.h"
#include "model/composition.h"
#include "model/documentsize.h"
#include "platform/gui/drag.h"
#include "platform/gui/uithread.h"
#include "platform/xmldocument.h"
#include "services/services.h"
#include "support/fakepointer.h"

// A control that records the mouse input its handlers get.
class TRecordingControl : public QWidget
{
public:
    struct TInput
    {
        // A double click arrives as MouseButtonDblClick, since QWidget passes it on to the press
        // handler.
        QEvent::Type type;
        // In the control's own coordinates, rounded to whole pixels.
        QPoint position;
        Qt::KeyboardModifiers modifiers;
    };

    explicit TRecordingControl(QWidget* parent) : QWidget(parent) {}

    // onInput gets a reference to the last element here, which the next input may invalidate; an
    // observer that keeps an input must copy it.
    std::vector<TInput> inputs;
    // Told on every release, as a canvas starts playback on one.
    std::function<void()> onRelease;
    // Told of every input as it comes.
    std::function<void(const TInput&)> onInput;

protected:
    // The handlers do not call QWidget's, which would ignore the event and so pass it on to the
    // parent form.
    void mousePressEvent(QMouseEvent* event) override { Record(event); }
    void mouseMoveEvent(QMouseEvent* event) override { Record(event); }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Recorded first, so onInput has seen the release before onRelease acts on it.
        Record(event);
        if (onRelease)
            onRelease();
    }

private:
    void Record(QMouseEvent* event)
    {
        inputs.push_back({event->type(), event->position().toPoint(), event->modifiers()});
        if (onInput)
            onInput(inputs.back());
    }
};

// A control that takes drops, as the development tabs and the canvases do.
class TDropControl : public TRecordingControl, public TDropTarget
{
public:
    explicit TDropControl(QWidget* parent) : TRecordingControl(parent) {}

    bool DragOver(QWidget*, QPoint) override { return true; }
    void DragDrop(QWidget* source, QPoint point) override
    {
        // Stored before the callback, so onDrop already finds its own drop here. The source stays
        // owned by its parent.
        drops.push_back({source, point});
        if (onDrop)
            onDrop(source, point);
    }

    std::vector<std::pair<QWidget*, QPoint>> drops;
    std::function<void(QWidget*, QPoint)> onDrop;
};

// A pointer that also notes when each move was made, and counts the reads
// and moves that came from another thread than the user interface's.
class TTimedPointer : public TFakePointerService
{
public:
    std::vector<std::chrono::steady_clock::time_point> times;
    // Atomic because it is raised just when the caller runs on some other thread; it stays 0 if
    // the pointer is used from the user interface's thread alone.
    std::atomic<int> callsOffUiThread{0};

protected:
    TPoint ReadPosition() override
    {
        NoteThread();
        return TFakePointerService::ReadPosition();
    }
    void WritePosition(TPoint where) override
    {
        NoteThread();
        // Taken before the base class moves the pointer, one entry for each write.
        times.push_back(std::chrono::steady_clock::now());
        TFakePointerService::WritePosition(where);
    }

private:
    void NoteThread()
    {
        if (!IsUiThread())
            ++callsOffUiThread;
    }
};

// The main window as a demonstration sees it: a window with period cells and
// development tabs, a floating window with the variant view, and the open
// document read and written through the model. A release on a canvas
// starts a playback that ends after a while, unless the test keeps it going.
class TFakeHelpService : public TForHelpService, public TDemoControls
{
public:
    // Builds the controls before the forms are shown, since Qt does not show a child added to a
    // visible parent by itself. The forms own them; cells and tabs hold plain pointers.
    TFakeHelpService(TPeriodData* period, int cellCount) : period(period)
    {
        mainForm.setGeometry(100, 80, 900, 600);
        for (int i = 0; i < cellCount; ++i) {
            TDemoCell cell;
            auto* canvas = new TDropControl(&mainForm);
            // Cells stand 200 pixels apart. Cell 1 has its canvas at x 220 to 400, its handle at
            // 209 to 220 and its two strips above both, 191 = 11 + 180 wide. Four cells fit the
            // 900 pixels of the form; a fifth would end at 1000.
            canvas->setGeometry(20 + 200 * i, 200, 180, 180);
            canvas->onRelease = [this] { StartPlayback(); };
            cell.canvas = canvas;
            cell.dragHandle = new TRecordingControl(&mainForm);
            cell.dragHandle->setGeometry(9 + 200 * i, 200, 11, 180);
            cell.playPanel = new TRecordingControl(&mainForm);
            cell.playPanel->setGeometry(9 + 200 * i, 170, 191, 14);
            cell.selectionPanel = new TRecordingControl(&mainForm);
            cell.selectionPanel->setGeometry(9 + 200 * i, 186, 191, 14);
            cells.push_back(cell);
        }
        for (int i = 0; i < 13; ++i) {
            auto* tab = new TDropControl(&mainForm);
            tab->setGeometry(20 + 60 * i, 420, 58, 20);
            tabs.push_back(tab);
        }
        // Overlaps the main form: screen x 500 is x 400 there, so the third cell's canvas, at 420
        // to 600, lies partly beneath it.
        floatingForm.setGeometry(500, 300, 400, 460);
        variantView = new TRecordingControl(&floatingForm);
        variantView->setGeometry(10, 20, 380, 430);
        mainForm.show();
        floatingForm.show();
        // A second release during a playback restarts the countdown, so the end counts from the
        // last release.
        playback.setSingleShot(true);
        QObject::connect(&playback, &QTimer::timeout, [this] { waitingForPlaybackEnd = false; });
    }

    // TForHelpService
    std::vector<TUMotiveSet*> GetPeriodCells() override { return {}; }
    bool SaveDocumentTo(std::string path) override
    {
        saved.push_back(path);
        documentSteps.push_back("save " + path);
        // With failSave set nothing is written, yet the attempt is already logged.
        return !failSave && period->SaveToFile(path).written;
    }
    bool OpenDocumentFrom(std::string path) override
    {
        opened.push_back(path);
        documentSteps.push_back("open " + path);
        // Read into a separate period, so that a document that fails halfway leaves none of its
        // parts in the open one.
        TPeriodData read;
        try {
            TXmlDocument document;
            document.LoadFromFile(path, MAX_DOCUMENT_BYTES);
            read.ReadXml(document.DocumentElement());
        } catch (...) {
            // As the main window does: the failure leaves the default period.
            *period = TPeriodData();
            period->SetTitle("Untitled");
            return false;
        }
        *period = read;
        // Set after the assignment, which could otherwise replace it.
        period->SetTitle(path);
        return true;
    }
    QWidget* GetMainForm() override { return &mainForm; }
    TXmlDocument* GetXmlDocument() override { return &xmlDocument; }
    TVariantView* GetVariantView() override { return nullptr; }
    void EnableWindows(bool enabled) override
    {
        mainForm.setEnabled(enabled);
        floatingForm.setEnabled(enabled);
    }
    void EnableMainWindow(bool enabled) override { mainForm.setEnabled(enabled); }
    void StartPlaybackWait() override { waitingForPlaybackEnd = true; }
    bool IsPlaybackFinished() override { return !waitingForPlaybackEnd; }
    void SetVariantViewDemoFlag(bool demo) override { variantViewDemo = demo; }
    QWidget* GetEffectTab(int index) override
    {
        // Null outside the tabs, as for -1 or 13.
        return index >= 0 && index < static_cast<int>(tabs.size()) ? tabs[index] : nullptr;
    }
    QWidget* GetSequenceUpPlayButton() override { return playButton; }
    TUMotiveCanvas* GetSequenceUpResultCanvas() override { return nullptr; }
    TUMotiveCanvas* GetRelSequenceUpResultCanvas() override { return nullptr; }
    TDragged* GetSequenceUpResultHandle() override { return nullptr; }
    TDragged* GetRelSequenceUpResultHandle() override { return nullptr; }
    QWidget* GetPhrasePlayPanel(int) override { return nullptr; }
    void PlaceAtMainWindowTopLeft(QWidget* control) override { control->move(mainForm.pos()); }
    void PlaceAtMainWindowTopRight(QWidget* control) override
    {
        // Screen coordinates, so the control should be a top-level window that already has its
        // size: one 300 wide beside a form at x 100 goes to 700, and both end at 1000.
        control->move(mainForm.x() + mainForm.width() - control->width(), mainForm.y());
    }
    void ScrollToMotive(int) override {}
    void SelectEffectTabWithMotive(int, TMotive*) override {}
    void PlayPeriod() override {}
    void PlayCell(int) override {}
    void PlaySentence(int) override {}
    void PlayPhrase(int) override {}
    void ResetVariantView() override {}

    // TDemoControls
    std::vector<TDemoCell> GetCellControls() override { return cells; }
    QWidget* GetVariantViewControl() override { return variantView; }
    QWidget* GetSequenceUpCanvas() override { return nullptr; }
    QWidget* GetSequenceUpHandle() override { return nullptr; }
    QWidget* GetRelSequenceUpCanvas() override { return nullptr; }
    QWidget* GetRelSequenceUpHandle() override { return nullptr; }
    void SetInsertPosition(QWidget* canvas, int ticks) override { insertPositions.push_back({canvas, ticks}); }
    void CloseChooser() override { ++chooserClosings; }
    void ParkCellHistories() override { documentSteps.emplace_back("park histories"); }
    void RestoreCellHistories() override { documentSteps.emplace_back("restore histories"); }
    void KeepChooserClearOf(QWidget*) override {}

    // The cast holds because the constructor makes each canvas a TDropControl. The index is not
    // checked.
    TDropControl* Canvas(int i) { return static_cast<TDropControl*>(cells[i].canvas); }

    // Not owned: it must outlive the service, and opening a document overwrites it in place.
    TPeriodData* period;
    QWidget mainForm;
    QWidget floatingForm;
    TRecordingControl* variantView;
    std::vector<TDemoCell> cells;
    std::vector<TDropControl*> tabs;
    TXmlDocument xmlDocument;
    QWidget* playButton = nullptr;
    // How long a playback started by a release lasts; negative: forever.
    int playbackMs = 60;
    bool failSave = false;
    std::atomic<bool> waitingForPlaybackEnd{false};
    bool variantViewDemo = false;
    int chooserClosings = 0;
    std::vector<std::string> saved;
    std::vector<std::string> opened;
    // The saves, the opens and the cells' histories parked and restored, in
    // their order.
    std::vector<std::string> documentSteps;
    std::vector<std::pair<QWidget*, int>> insertPositions;

private:
    void StartPlayback()
    {
        // A negative length starts no timer, so a wait goes on until the test clears the flag.
        // Releases must come on the timer's own thread, as QTimer requires.
        if (playbackMs >= 0)
            playback.start(playbackMs);
    }

    // Declared last and so destroyed first: its timeout, which uses this object, cannot come once
    // other members are gone.
    QTimer playback;
};
