// Each demonstration step by step on stand-in controls: every pointer
// position, fake input, page, drop and window change in the order the step
// tables give, and for every step the point where a key pressed right after
// it ends the demonstration.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QUrl>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <sys/prctl.h>

#include "demo_doubles.h"
#include "headless/eventwait.h"
#include "help/demonstrations.h"
#include "help/dynamichelp.h"
#include "help/helpform.h"
#include "help/webbrowser.h"
#include "model/documentsize.h"
#include "model/messagebundle.h"
#include "platform/gui/uithread.h"
#include "platform/messagebox.h"
#include "platform/programdir.h"
#include "support/service_doubles.h"

namespace {
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// An index no entry can reach, so a trace built with it presses no key and the demonstration runs
// to its own end.
constexpr std::size_t NO_KEY = std::numeric_limits<std::size_t>::max();

// Both the recorded and the expected entries get their coordinates through this, so the two sides
// agree on the format: QPoint(12, 40) gives "12,40".
std::string Text(QPoint point)
{
    return std::to_string(point.x()) + "," + std::to_string(point.y());
}

// A null control becomes "none", so a drop without a source still leaves a readable entry instead
// of crashing the recorder.
std::string NameOf(const QWidget* control)
{
    return control == nullptr ? "none" : control->objectName().toStdString();
}

// What a run did, in order. The demonstration operates the controls, the
// services and the pointer on the user-interface thread while its own
// thread waits, and arms the wait for a playback from its own thread
// between two such steps. A key is pressed right after an entry of the
// user-interface thread, before the demonstration goes on.
class TTrace
{
public:
    // keyAfter is a zero-based index into the entries; NO_KEY switches the key off. The key target
    // is not owned and has to outlive the trace.
    explicit TTrace(QWidget* keyTarget, std::size_t keyAfter) : keyTarget(keyTarget), keyAfter(keyAfter) {}

    // Appends the entry, then presses the key if this was the chosen one. The key is delivered
    // synchronously, so whatever it triggers has happened before Add returns to the step that made
    // the entry.
    void Add(std::string entry)
    {
        std::size_t index = 0;
        {
            // The lock ends with this inner block, before the key press. The mutex is not
            // recursive, so a key handler that led to another entry would deadlock if the lock
            // were still held.
            std::lock_guard lock(mutex);
            entries.push_back(std::move(entry));
            index = entries.size() - 1;
        }
        // Indexes only grow, so equality holds at most once and a run gets at most one key.
        if (index != keyAfter)
            return;
        // Widgets may be sent events on the user-interface thread alone. "armed" is added from the
        // demonstration's thread, so keyAfter must not point at such an entry; the step ends used
        // by the test fall on "waited" or other later entries instead.
        EXPECT_TRUE(IsUiThread());
        QTest::keyClick(keyTarget, Qt::Key_Space);
    }
    // Returns a copy made under the lock, which stays valid after the trace is gone.
    std::vector<std::string> Entries()
    {
        std::lock_guard lock(mutex);
        return entries;
    }

private:
    QWidget* keyTarget;
    std::size_t keyAfter;
    // Guards entries, which two threads append to. The key target and index are not changed after
    // construction and are read without it.
    std::mutex mutex;
    std::vector<std::string> entries;
};

// A pointer that notes every position it is set to.
class TTracingPointer : public TFakePointerService
{
public:
    explicit TTracingPointer(TTrace& trace) : trace(trace) {}

protected:
    void WritePosition(TPoint where) override
    {
        // The fake takes the position first, so a key pressed by the entry finds the pointer
        // already there.
        TFakePointerService::WritePosition(where);
        trace.Add("pointer " + Text(QPoint(where.x, where.y)));
    }

private:
    TTrace& trace;
};

// The main window as the demonstrations see it, with named controls, every
// one of them noting what reaches it. A playback is over as soon as it is
// asked about.
class TTracingHelpService : public TFakeHelpService
{
public:
    // Gives each control the name its entries will carry. trace is still null here, so nothing
    // that happens during construction is recorded.
    TTracingHelpService(TPeriodData* period) : TFakeHelpService(period, 2)
    {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const std::string n = std::to_string(i);
            Name(cells[i].canvas, "canvas" + n);
            Name(cells[i].dragHandle, "handle" + n);
            Name(cells[i].playPanel, "play" + n);
            Name(cells[i].selectionPanel, "select" + n);
        }
        for (std::size_t i = 0; i < tabs.size(); ++i)
            Name(tabs[i], "tab" + std::to_string(i));
        phrasePanel = Add<TRecordingControl>("phrase0", QRect(9, 150, 391, 14));
        // Handle, canvas and play button of this row touch but do not overlap: 9 + 11 = 20 and 20
        // + 180 = 200. Their centres differ, so aiming at the wrong one shows up in the pointer
        // entries.
        upCanvas = Add<TDropControl>("upCanvas", QRect(20, 450, 180, 120));
        upHandle = Add<TRecordingControl>("upHandle", QRect(9, 450, 11, 120));
        upPlay = Add<TRecordingControl>("upPlay", QRect(200, 450, 28, 28));
        relCanvas = Add<TDropControl>("relCanvas", QRect(420, 450, 180, 120));
        relHandle = Add<TRecordingControl>("relHandle", QRect(409, 450, 11, 120));
        // The inherited playButton is the same control as upPlay, which the expected run aims at
        // and presses.
        playButton = upPlay;
    }

    void EnableWindows(bool enabled) override
    {
        // Here and in the overrides below, the entry comes before the fake acts. A key pressed at
        // "windows off" therefore arrives before the fake has handled the change.
        Note(enabled ? "windows on" : "windows off");
        TFakeHelpService::EnableWindows(enabled);
    }
    void EnableMainWindow(bool enabled) override
    {
        Note(enabled ? "main on" : "main off");
        TFakeHelpService::EnableMainWindow(enabled);
    }
    bool SaveDocumentTo(std::string path) override
    {
        Note("save " + path);
        return TFakeHelpService::SaveDocumentTo(path);
    }
    bool OpenDocumentFrom(std::string path) override
    {
        Note("open " + path);
        return TFakeHelpService::OpenDocumentFrom(path);
    }
    void SetVariantViewDemoFlag(bool demo) override
    {
        Note(demo ? "view marked" : "view unmarked");
        TFakeHelpService::SetVariantViewDemoFlag(demo);
    }
    void ResetVariantView() override { Note("view reset"); }
    void PlaceAtMainWindowTopLeft(QWidget* control) override
    {
        Note("overlay left");
        // The pages the overlay shows from now on.
        if (auto* overlay = dynamic_cast<THelpForm*>(control))
            QObject::connect(overlay->browser, &QTextBrowser::sourceChanged, overlay,
                             [this](const QUrl& url) { Note("page " + url.fileName().toStdString()); });
        TFakeHelpService::PlaceAtMainWindowTopLeft(control);
    }
    void PlaceAtMainWindowTopRight(QWidget* control) override
    {
        Note("overlay right");
        TFakeHelpService::PlaceAtMainWindowTopRight(control);
    }
    void StartPlaybackWait() override { Note("armed"); }
    // Answering true at the first question gives a single "waited" for a playback. A false answer
    // would make the number of entries depend on how often the demonstration asks.
    bool IsPlaybackFinished() override
    {
        Note("waited");
        return true;
    }
    // Index 0 alone has a panel; other indexes give null, so a table may not aim at them.
    QWidget* GetPhrasePlayPanel(int index) override { return index == 0 ? phrasePanel : nullptr; }
    void SetInsertPosition(QWidget* canvas, int ticks) override
    {
        Note("insert " + NameOf(canvas) + " " + std::to_string(ticks));
    }
    void CloseChooser() override { Note("chooser closed"); }
    QWidget* GetSequenceUpCanvas() override { return upCanvas; }
    QWidget* GetSequenceUpHandle() override { return upHandle; }
    QWidget* GetRelSequenceUpCanvas() override { return relCanvas; }
    QWidget* GetRelSequenceUpHandle() override { return relHandle; }

    // Not owned. Run sets it for the length of one demonstration and clears it before the trace
    // goes out of scope; while it is null, entries are dropped.
    TTrace* trace = nullptr;
    QWidget* phrasePanel;
    QWidget* upCanvas;
    QWidget* upHandle;
    QWidget* upPlay;
    QWidget* relCanvas;
    QWidget* relHandle;

private:
    void Note(const std::string& entry)
    {
        if (trace != nullptr)
            trace->Add(entry);
    }
    void Name(QWidget* control, const std::string& name)
    {
        control->setObjectName(QString::fromStdString(name));
        // The cast is unchecked, so whatever is passed to Name has to be a TRecordingControl or
        // derive from it, including the controls taken from cells and tabs.
        auto* recording = static_cast<TRecordingControl*>(control);
        // Builds entries such as "move canvas0 12,40 ctrl". The suffix appears when the Control
        // modifier is set on the input; an event that is neither press nor move is written as a
        // release.
        recording->onInput = [this, name](const TRecordingControl::TInput& input) {
            const char* type = input.type == QEvent::MouseButtonPress ? "press "
                               : input.type == QEvent::MouseMove      ? "move "
                                                                      : "release ";
            Note(type + name + " " + Text(input.position) + (input.modifiers & Qt::ControlModifier ? " ctrl" : ""));
        };
        // Controls that accept no drops fail this cast and keep just the input handler.
        if (auto* target = dynamic_cast<TDropControl*>(control))
            target->onDrop = [this, name](QWidget* source, QPoint at) {
                Note("drop " + name + " <- " + NameOf(source) + " " + Text(at));
            };
    }
    template <class TControl>
    QWidget* Add(const std::string& name, QRect geometry)
    {
        // The main form is the parent, so Qt deletes the control with it and the geometry counts
        // from the form's corner.
        auto* control = new TControl(&mainForm);
        control->setGeometry(geometry);
        Name(control, name);
        return control;
    }
};

// The drag scripts of the help folder: two points each, in client
// coordinates of the variant view.
const std::map<std::string, std::vector<QPoint>> scripts = {
    {"helpSelectNotes", {{12, 40}, {30, 61}}},     {"helpSelectNotes1", {{14, 42}, {33, 64}}},
    {"helpSelectNotes2", {{16, 44}, {36, 67}}},    {"helpSelectNotes3", {{18, 46}, {39, 70}}},
    {"helpSelectChord", {{200, 300}, {210, 320}}}, {"helpSelectChord1", {{202, 302}, {214, 324}}},
    {"helpSimpleEffect", {{50, 100}, {60, 120}}},  {"helpRelEffect", {{70, 140}, {80, 160}}},
    {"helpRelEffect1", {{72, 142}, {84, 164}}},
};

// The entries a run of a step table must leave, written from the table with
// the engine's steps; and, after the last entry of each step, where a key
// pressed then must end the run. A check reads the key; it adds no entry.
class TExpectedRun
{
public:
    TExpectedRun(TTracingHelpService& service, std::string folder) : service(service), folder(std::move(folder)) {}

    // ---- The table's words ----
    void Start()
    {
        // These three entries are added without closing a step: stepEnd moves past them but no
        // index is stored, so the test makes no key run for them.
        Add("windows off");
        Add("overlay left");
        Add("view marked");
        stepEnd = events.size();
    }
    void PlaceRight() { Step({"overlay right"}); }
    void Scene(const std::string& document)
    {
        // The user's document is saved to temp.ptt before the example replaces it. The finishing
        // entries open that same file again, so the path has to match the one in finish.
        Step({"save " + folder + "temp.ptt", "open " + folder + document + ".ptt", "view reset"});
    }
    void Page(const std::string& page) { Step({"page " + page}); }
    // A pause is seen as n pointer writes to the unchanged position. Hold(0) adds nothing and so
    // creates no step.
    void Hold(int n)
    {
        for (int i = 0; i < n; ++i)
            Add("pointer " + Text(cursor));
        EndStep();
    }
    // Stores the number of entries so far, which is also the index of the entry that follows the
    // check. Checks in a row with nothing between them store equal numbers, which does no harm to
    // the search in KeyAfter.
    void Check() { checks.push_back(events.size()); }
    // Remembers the index as well as the canvas, because Insert builds its entry from the index.
    // The sequence canvases below leave the index alone, so Insert belongs after a CellCanvas.
    void CellCanvas(int i)
    {
        cell = i;
        canvas = service.cells[i].canvas;
    }
    void CellHandle(int i) { source = service.cells[i].dragHandle; }
    void CellPlayPanel(int i) { panel = service.cells[i].playPanel; }
    void CellSelectionPanel(int i) { selection = service.cells[i].selectionPanel; }
    void PhrasePlayPanel(int i) { panel = service.GetPhrasePlayPanel(i); }
    void Tab(int i) { tab = service.tabs[i]; }
    void SequenceUpPlayButton() { button = service.upPlay; }
    void SequenceUpResultCanvas() { canvas = service.upCanvas; }
    void SequenceUpResultHandle() { source = service.upHandle; }
    void RelSequenceUpResultCanvas() { canvas = service.relCanvas; }
    void RelSequenceUpResultHandle() { source = service.relHandle; }
    // The controls fetched last.
    QWidget* Canvas() const { return canvas; }
    QWidget* Source() const { return source; }
    QWidget* Panel() const { return panel; }
    QWidget* Selection() const { return selection; }
    QWidget* TabControl() const { return tab; }
    QWidget* Button() const { return button; }
    // Aims dx pixels right of the canvas's left edge at half its height. Screen coordinates are
    // used because the pointer entries are in them.
    void AimLeft(int dx)
    {
        const QPoint left = canvas->mapToGlobal(QPoint(0, 0));
        const QPoint centre = canvas->mapToGlobal(QPoint(canvas->width() / 2, canvas->height() / 2));
        MoveTo(QPoint(left.x() + dx, centre.y()));
    }
    void AimOrigin(int dx, int dy) { MoveTo(canvas->mapToGlobal(QPoint(0, 0)) + QPoint(dx, dy)); }
    void AimCentre(QWidget* control)
    {
        // Halves are integer divisions: the 11 by 120 handle is aimed at (5, 60) in its own
        // coordinates, the 28 by 28 button at (14, 14).
        MoveTo(control->mapToGlobal(QPoint(control->width() / 2, control->height() / 2)));
    }
    void Insert(int ticks) { Step({"insert canvas" + std::to_string(cell) + " " + std::to_string(ticks)}); }
    // The press at the given client point, the script's points with the
    // pointer over the variant view and the canvas told in its own
    // coordinates, the release at (0, 0) with the wait armed just before it,
    // and the wait. The pointer stays where the script left it.
    void Script(const std::string& script, int x, int y, bool withCtrl = false)
    {
        const std::string target = NameOf(canvas);
        Add("press " + target + " " + Text(QPoint(x, y)));
        for (const QPoint& point : scripts.at(script)) {
            // A script point counts from the variant view, the move entry from the canvas. If the
            // view were at (100, 50) on screen and the canvas at (130, 80), the point (12, 40)
            // would give "pointer 112,90" and a move to -18,10.
            const QPoint screen = service.variantView->mapToGlobal(point);
            Add("pointer " + Text(screen));
            // Control is expected on the moves alone; press and release carry no suffix even when
            // withCtrl is true.
            Add("move " + target + " " + Text(screen - canvas->mapToGlobal(QPoint(0, 0))) + (withCtrl ? " ctrl" : ""));
            // The next path starts from the script's last point, so both positions follow it.
            pointer = cursor = screen;
        }
        Add("armed");
        Add("release " + target + " 0,0");
        Add("waited");
        EndStep();
    }
    // The wait is armed before the press, so a playback shorter than the
    // hold is not missed.
    void PressPlayPanel(int n) { Press(panel, n); }
    void PressPlayButton(int n) { Press(button, n); }
    // The selection panel gets a press without a release and without a playback wait.
    void PressSelectionPanel() { Step({"press " + NameOf(selection) + " 0,0"}); }
    // The main window is enabled for the length of the drag; Drop expects it disabled again just
    // before the drop arrives.
    void DragBegins() { Step({"main on"}); }
    void DropOnTab() { Drop(tab); }
    void DropOnCanvas() { Drop(canvas); }
    // No step is closed here, so the test presses no key during the finishing entries.
    void Finish()
    {
        for (const std::string& entry : finish)
            Add(entry);
    }

    // ---- What the runs must show ----
    const std::vector<std::string>& Events() const { return events; }
    // The ends of the steps: indexes of their last entries.
    const std::vector<std::size_t>& StepEnds() const { return stepEnds; }
    // A key pressed right after the entry: the entries up to the next check,
    // then the finish.
    std::vector<std::string> KeyAfter(std::size_t entry) const
    {
        // A check directly after entry i has the value i + 1, hence the search for the first check
        // not below that. In the SelectNotes table the first check is 307: a key after entry 5,
        // the end of the scene, or after entry 306, the end of the hold, gives the same 307
        // entries and then the finish.
        const auto check = std::lower_bound(checks.begin(), checks.end(), entry + 1);
        // With no check left, the key comes too late to cut anything and the whole run is
        // expected, finish included.
        if (check == checks.end())
            return events;
        std::vector<std::string> until(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(*check));
        until.insert(until.end(), finish.begin(), finish.end());
        return until;
    }

private:
    void Add(const std::string& entry) { events.push_back(entry); }
    void Step(std::initializer_list<std::string> entries)
    {
        for (const std::string& entry : entries)
            Add(entry);
        EndStep();
    }
    void EndStep()
    {
        // Closes a step only if it added entries. Otherwise the same index would be stored twice,
        // or an index with no step behind it.
        if (events.size() > stepEnd)
            stepEnds.push_back(events.size() - 1);
        stepEnd = events.size();
    }
    // The pointer's path to the point: at most 30 steps per axis, positions
    // truncated towards zero, then the point itself.
    void MoveTo(QPoint to)
    {
        // For a path from (0, 0) to (45, 3), nx is 30 with sx 1.5 and ny is 3 with sy 1. The
        // entries begin 1,1 then 3,2 then 4,3; y then stays at 3 while x goes on, giving 30
        // entries and the closing one.
        const int dx = to.x() - pointer.x();
        const int dy = to.y() - pointer.y();
        int nx = std::min(std::abs(dx), HELP_MAX_STEPS);
        int ny = std::min(std::abs(dy), HELP_MAX_STEPS);
        // An axis without distance would otherwise divide by zero.
        const double sx = nx > 0 ? static_cast<double>(dx) / nx : 0.0;
        const double sy = ny > 0 ? static_cast<double>(dy) / ny : 0.0;
        // The fractions are summed in doubles and truncated just for the entry. Summing truncated
        // values would lose half a pixel at each step of 1.5 and stop well short of the target.
        double fx = pointer.x();
        double fy = pointer.y();
        // Starting from the old position keeps the coordinate of an axis that has no steps.
        QPoint at = pointer;
        // The axes run side by side, so the longer count decides the number of entries. The
        // shorter counter may drop below zero, which the tests against zero allow.
        while (nx > 0 || ny > 0) {
            if (nx-- > 0) {
                fx += sx;
                at.setX(static_cast<int>(fx));
            }
            if (ny-- > 0) {
                fy += sy;
                at.setY(static_cast<int>(fy));
            }
            Add("pointer " + Text(at));
        }
        // Rounding in the sums may leave the last loop position a pixel short, so the target is
        // written explicitly. This also means that a move to the current position still leaves one
        // entry.
        Add("pointer " + Text(to));
        pointer = cursor = to;
        EndStep();
    }
    // The n pointer writes stand between press and release, so the button stays down for the hold.
    // The step ends on "waited", an entry at which the key can be pressed.
    void Press(QWidget* control, int n)
    {
        Add("armed");
        Add("press " + NameOf(control) + " 0,0");
        for (int i = 0; i < n; ++i)
            Add("pointer " + Text(cursor));
        Add("release " + NameOf(control) + " 0,0");
        Add("waited");
        EndStep();
    }
    // The source is the handle fetched last, so a handle must have been fetched before any drop.
    void Drop(QWidget* target) { Step({"main off", "drop " + NameOf(target) + " <- " + NameOf(source) + " 1,1"}); }

    // Controls are read while the table is evaluated, so their geometry has to stay the same from
    // then until the runs are over.
    TTracingHelpService& service;
    std::string folder;
    // Built from folder, which therefore has to be declared above it: members are initialised in
    // declaration order.
    const std::vector<std::string> finish{"open " + folder + "temp.ptt", "windows on", "view unmarked"};
    std::vector<std::string> events;
    std::vector<std::size_t> checks;
    std::vector<std::size_t> stepEnds;
    std::size_t stepEnd = 0;
    // Both start at (0, 0), where Run's fresh pointer starts, and are changed together: paths
    // begin at pointer, holds repeat cursor.
    QPoint pointer{0, 0};
    QPoint cursor{0, 0};
    int cell = 0;
    QWidget* canvas = nullptr;
    QWidget* source = nullptr;
    QWidget* panel = nullptr;
    QWidget* selection = nullptr;
    QWidget* tab = nullptr;
    QWidget* button = nullptr;
};

// ---- The step tables, one for each demonstration ----

void SelectNotesTable(TExpectedRun& e)
{
    e.Start();
    e.Scene("helpSelectNotes");
    // The count at this first check is 3 for the start, 3 for the scene, 1 for the page and 300
    // for the hold: 307.
    e.Page("helpSelectNotes1.html"), e.Hold(300), e.Check();
    // There is no check between the aim and the insert, so a key pressed at the end of the aim
    // still lets the insert position be set.
    e.CellCanvas(0), e.AimLeft(19), e.Insert(180), e.Check(), e.Hold(100), e.Check();
    e.Script("helpSelectNotes", 0, 0), e.Check();
    e.Page("helpSelectNotes2.html"), e.Check(), e.Hold(400), e.Check();
    e.Page("helpSelectNotes3.html"), e.Check(), e.Hold(200), e.Check();
    e.CellCanvas(0), e.AimLeft(19), e.Insert(180), e.Check(), e.Hold(100), e.Check();
    e.Script("helpSelectNotes1", 0, 0), e.Check();
    // No check follows this page or its hold. A key here runs on through the aim at 131 and ends
    // after the insert at 300.
    e.Page("helpSelectNotes4.html"), e.Hold(200);
    e.CellCanvas(0), e.AimLeft(131), e.Insert(300), e.Check(), e.Hold(100), e.Check();
    e.Script("helpSelectNotes2", 0, 0);
    e.Page("helpSelectNotes5.html"), e.Check(), e.Hold(200), e.Check();
    e.CellCanvas(0), e.AimLeft(19), e.Insert(180), e.Check(), e.Hold(100), e.Check();
    e.Script("helpSelectNotes3", 0, 0, true), e.Check();
    e.Finish();
}

void SelectChordTable(TExpectedRun& e)
{
    e.Start();
    e.Scene("helpSelectChord");
    e.Page("helpSelectChord1.html"), e.Hold(300), e.Check();
    e.CellCanvas(1), e.AimOrigin(111, 166), e.Check(), e.Hold(100), e.Check();
    e.Script("helpSelectChord", 0, 166), e.Check();
    e.CellCanvas(0), e.AimOrigin(111, 166), e.Check(), e.Hold(100), e.Check();
    // No check follows the last script, so a key at its end yields the complete run.
    e.Script("helpSelectChord1", 0, 166);
    e.Finish();
}

void SimpleEffectTable(TExpectedRun& e)
{
    // Overlay and first page come before the scene, and the first check stands after the hold, at
    // 3 + 1 + 1 + 3 + 200 = 208 entries.
    e.Start(), e.PlaceRight(), e.Page("helpSimpleEffect1.html");
    e.Scene("helpSimpleEffect"), e.Hold(200), e.Check();
    e.Page("helpSimpleEffect2.html"), e.Hold(200), e.Check();
    e.CellPlayPanel(0), e.AimCentre(e.Panel()), e.Check(), e.Hold(100), e.Check(), e.PressPlayPanel(50);
    e.Page("helpSimpleEffect3.html"), e.Check(), e.Hold(200), e.Check();
    // The hold after the drag begins has no check. A key during the drag carries on to the tab and
    // ends there, before the drop and its "main off".
    e.CellHandle(0), e.AimCentre(e.Source()), e.Check(), e.Hold(100), e.Check(), e.DragBegins(), e.Hold(100);
    e.Tab(0), e.AimCentre(e.TabControl()), e.Check(), e.Hold(50), e.Check(), e.DropOnTab();
    e.Page("helpSimpleEffect4.html"), e.Hold(200), e.Check();
    e.SequenceUpPlayButton(), e.AimCentre(e.Button()), e.Check(), e.Hold(100), e.Check(), e.PressPlayButton(20);
    // From the button press to the check after the next aim nothing ends the run, so a key after
    // that press still goes through both pages and their 600 pointer writes.
    e.Page("helpSimpleEffect5.html"), e.Hold(300), e.Page("helpSimpleEffect6.html"), e.Hold(300);
    e.CellSelectionPanel(0), e.AimCentre(e.Selection()), e.Check(), e.Hold(100), e.Check(), e.PressSelectionPanel();
    e.Page("helpSimpleEffect7.html"), e.Hold(200), e.Check();
    e.SequenceUpResultCanvas(), e.AimCentre(e.Canvas()), e.Check(), e.Hold(50), e.Check();
    e.Script("helpSimpleEffect", 0, 0);
    e.Page("helpSimpleEffect8.html"), e.Hold(200), e.Check();
    // Unlike the first drag, this one has a check after its hold, so a key ends it before the
    // pointer leaves for the canvas.
    e.SequenceUpResultHandle(), e.AimCentre(e.Source()), e.Check(), e.Hold(50), e.Check(), e.DragBegins(), e.Hold(100),
        e.Check();
    e.CellCanvas(1), e.AimCentre(e.Canvas()), e.Check(), e.Hold(50), e.Check(), e.DropOnCanvas();
    e.Page("helpSimpleEffect9.html"), e.Hold(200), e.Check();
    e.PhrasePlayPanel(0), e.AimCentre(e.Panel()), e.Check(), e.Hold(100), e.Check(), e.PressPlayPanel(20);
    e.Finish();
}

void RelEffectTable(TExpectedRun& e)
{
    e.Start(), e.PlaceRight(), e.Page("helpRelEffect1.html");
    e.Scene("helpRelEffect"), e.Hold(200), e.Check();
    e.Page("helpRelEffect2.html"), e.Hold(200), e.Check();
    e.CellPlayPanel(0), e.AimCentre(e.Panel()), e.Check(), e.Hold(100), e.Check(), e.PressPlayPanel(50);
    e.Page("helpRelEffect3.html"), e.Hold(200), e.Check();
    e.CellHandle(0), e.AimCentre(e.Source()), e.Check(), e.Hold(100), e.Check(), e.DragBegins(), e.Hold(100);
    // Neither the aim nor the hold over this tab has a check. A key during the drag therefore
    // completes the drop and ends after the hold of the next page. The index 7 needs at least
    // eight tabs in the service.
    e.Tab(7), e.AimCentre(e.TabControl()), e.Hold(50), e.DropOnTab();
    e.Page("helpRelEffect4.html"), e.Hold(300), e.Check(), e.Page("helpRelEffect5.html"), e.Hold(300), e.Check();
    e.CellSelectionPanel(0), e.AimCentre(e.Selection()), e.Check(), e.Hold(100), e.Check(), e.PressSelectionPanel();
    e.Page("helpRelEffect6.html"), e.Hold(200), e.Check(), e.Page("helpRelEffect7.html"), e.Hold(200), e.Check();
    e.RelSequenceUpResultCanvas(), e.AimCentre(e.Canvas()), e.Check(), e.Hold(50), e.Check();
    e.Script("helpRelEffect1", 0, 0);
    e.Page("helpRelEffect75.html"), e.Hold(200), e.Check();
    // The canvas is still the one fetched for the previous script. The path to its centre begins
    // where that script left the pointer.
    e.AimCentre(e.Canvas()), e.Check(), e.Hold(50), e.Check();
    e.Script("helpRelEffect", 0, 0);
    e.Page("helpRelEffect8.html"), e.Hold(200), e.Check();
    e.RelSequenceUpResultHandle(), e.AimCentre(e.Source()), e.Check(), e.Hold(50), e.Check(), e.DragBegins(),
        e.Hold(100), e.Check();
    e.CellCanvas(1), e.AimCentre(e.Canvas()), e.Check(), e.Hold(50), e.Check(), e.DropOnCanvas();
    e.Page("helpRelEffect9.html"), e.Hold(200), e.Check();
    e.PhrasePlayPanel(0), e.AimCentre(e.Panel()), e.Check(), e.Hold(100), e.Check(), e.PressPlayPanel(20);
    e.Finish();
}

std::string Sample(const std::string& file)
{
    return std::string(MORVANE_SOURCE_DIR) + "/tests/fuzz/corpus_document/" + file;
}

using TStart = std::function<std::unique_ptr<TDynamicHelpThread>(TBaseService*, TForHelpService*, TDemoControls*)>;

// Hides the concrete demonstration type behind one signature, so the cases can share a test body.
// A new object is made per call, since a run uses one up.
template <class TDemo>
TStart Starter()
{
    return [](TBaseService* base, TForHelpService* help, TDemoControls* controls) {
        return std::make_unique<TDemo>(base, help, controls);
    };
}

struct DemoCase
{
    // Becomes part of the test's name, so it must be unique among the cases and hold only
    // characters that GoogleTest accepts there.
    const char* name;
    TStart start;
    void (*table)(TExpectedRun&);
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the struct.
void PrintTo(const DemoCase& demo, std::ostream* out)
{
    *out << demo.name;
}

class DemonstrationSteps : public testing::TestWithParam<DemoCase>
{
protected:
    // period is declared before service, so its address may be handed over here. Run later assigns
    // into the same object, which keeps that pointer valid.
    DemonstrationSteps() : service(&period)
    {
        // Every pause is cut to nothing, and a pause of nothing costs no
        // timer slack in the threads started from here.
        SetHelpSpeedUpForTests(1000);
        previousSlack = prctl(PR_GET_TIMERSLACK);
        // Timer slack belongs to the calling thread and is inherited by threads it creates, so
        // this has to precede the demonstration's start. The value is 1 because 0 would restore
        // the default slack.
        prctl(PR_SET_TIMERSLACK, 1UL);
        // No dialog opens to block the run. The tables contain no "message" entry, so a message
        // shown during a run makes the comparison fail.
        previousHandler = SetMessageBoxHandler([this](const std::string& text, const std::string&) {
            if (service.trace != nullptr)
                service.trace->Add("message " + text);
        });
        base.bundle = &bundle;
        base.periodData = &period;
        folder = GetProgramDir() + HELP_FOLDER;
        // copy_file fails if its target exists, so leftovers of an earlier test have to go first,
        // temp.ptt among them.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // The four scenes share one sample document, because the entries compare file names and
        // positions and not the music.
        for (const char* document : {"helpSelectNotes", "helpSelectChord", "helpSimpleEffect", "helpRelEffect"})
            std::filesystem::copy_file(Sample("three_four.ptt"), folder + document + ".ptt");
        for (const auto& [script, points] : scripts) {
            // Binary mode keeps the written line ends exactly as they are given below.
            std::ofstream out(folder + script + HELP_SCRIPT_EXTENSION, std::ios::binary);
            out << "<DYNAMIC_HELP>\r\n";
            for (const QPoint& point : points)
                out << "    <MOVE X=\"" << point.x() << "\" Y=\"" << point.y() << "\"/>\r\n";
            out << "</DYNAMIC_HELP>\r\n";
        }
    }
    ~DemonstrationSteps() override
    {
        // Undoes the process-wide settings, which would otherwise leak into later tests. The
        // message handler captures this fixture and must not outlive it.
        SetPointerServiceForTests(nullptr);
        SetMessageBoxHandler(previousHandler);
        SetHelpSpeedUpForTests(1);
        prctl(PR_SET_TIMERSLACK, static_cast<unsigned long>(previousSlack));
    }

    // Runs the demonstration on the user's document with a fresh pointer at
    // (0, 0), a key pressed right after the entry given; returns what it
    // did.
    std::vector<std::string> Run(const TStart& start, std::size_t keyAfter)
    {
        TXmlDocument document;
        document.LoadFromFile(Sample("example.ptt"), MAX_DOCUMENT_BYTES);
        // An earlier run may have changed the data, so it is reset in place and read again; the
        // test calls Run many times on one fixture.
        period = TPeriodData();
        period.ReadXml(document.DocumentElement());
        // The trace is declared before the pointer that refers to it, so it is destroyed after it.
        TTrace trace(&service.mainForm, keyAfter);
        TTracingPointer pointer(trace);
        SetPointerServiceForTests(&pointer);
        service.trace = &trace;
        {
            // The inner scope destroys the demonstration while trace and pointer are still
            // installed, so anything it does on the way out has valid targets. One service plays
            // both the help and the controls role.
            std::unique_ptr<TDynamicHelpThread> demo = start(&base, &service, &service);
            demo->Start();
            const Clock::time_point deadline = Clock::now() + 30s;
            // The demonstration's steps run on this thread, so it has to keep handling events;
            // simply joining the other thread would block both. The deadline turns a hang into a
            // failure.
            while (!demo->HasEnded() && Clock::now() < deadline)
                WaitForEvents(5);
            EXPECT_TRUE(demo->HasEnded()) << "the demonstration did not end";
        }
        service.trace = nullptr;
        SetPointerServiceForTests(nullptr);
        return trace.Entries();
    }

    TEngMessageBundle bundle;
    TPeriodData period;
    TFakeBaseService base;
    TTracingHelpService service;
    std::string folder;
    TMessageBoxHandler previousHandler;
    int previousSlack = 0;
};

// The first entry where two runs part, for a readable failure.
std::string FirstDifference(const std::vector<std::string>& actual, const std::vector<std::string>& expected)
{
    // The form with both ends stops at the shorter run. If one is a prefix of the other, its side
    // is shown as "(end)".
    const auto [a, e] = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    std::ostringstream text;
    text << "entry " << (a - actual.begin()) << ": ran \"" << (a == actual.end() ? "(end)" : *a) << "\", expected \""
         << (e == expected.end() ? "(end)" : *e) << "\"";
    return text.str();
}

TEST_P(DemonstrationSteps, RunsItsTableAndEndsAtTheNextCheckAfterAKey)
{
    // The expectation is built once and serves all the runs below, since each starts from the same
    // document and pointer position.
    TExpectedRun expected(service, folder);
    GetParam().table(expected);

    const std::vector<std::string> whole = Run(GetParam().start, NO_KEY);
    // Comparing to a bool keeps a failure to one line; comparing the vectors directly would print
    // their long contents.
    EXPECT_TRUE(whole == expected.Events()) << FirstDifference(whole, expected.Events());

    // A key right after each step: the run goes on to the next check and
    // finishes there.
    for (std::size_t end : expected.StepEnds()) {
        SCOPED_TRACE("key after \"" + expected.Events()[end] + "\", entry " + std::to_string(end));
        const std::vector<std::string> cut = Run(GetParam().start, end);
        const std::vector<std::string> want = expected.KeyAfter(end);
        // Stops at the first wrong cut, since later ones would probably repeat the same failure.
        ASSERT_TRUE(cut == want) << FirstDifference(cut, want);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryDemonstration, DemonstrationSteps,
                         testing::Values(DemoCase{"SelectNotes", Starter<TDHSelectNotes>(), SelectNotesTable},
                                         DemoCase{"SelectChord", Starter<TDHSelectChord>(), SelectChordTable},
                                         DemoCase{"SimpleEffect", Starter<TDHSimpleEffect>(), SimpleEffectTable},
                                         DemoCase{"RelEffect", Starter<TDHRelEffect>(), RelEffectTable}),
                         [](const testing::TestParamInfo<DemoCase>& info) { return std::string(info.param.name); });
} // namespace
