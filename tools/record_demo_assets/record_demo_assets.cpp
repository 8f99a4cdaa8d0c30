// Writes the demonstrations' start documents and records their drag scripts
// from gestures made on the real main window: the pointer is moved as a
// user's hand would move it (the chooser's confinement holds it back), the
// canvas that holds the button gets each move, and the chooser's view hands
// its trace hook every event in the drag-script form.
//
// Usage: record_demo_assets <help folder> [documents|notes|chords|all]
#include <QApplication>
#include <QMouseEvent>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "chooser/chordcolumn.h"
#include "chooser/variantview.h"
#include "headless/mainwindow.h"
#include "platform/gui/application.h"
#include "shell/viewparts.h"

namespace {

using namespace std::chrono_literals;

// Melody steps of the notes written into the start documents: an eighth
// upbeat and three eighths (the motives span ticks 180 to 420).
std::list<TNote> Melody(std::initializer_list<std::pair<int, int>> notes)
{
    std::list<TNote> melody;
    int time = 180;
    for (const auto& [step, length] : notes) {
        melody.emplace_back(time, step, static_cast<short>(length));
        time += length;
    }
    return melody;
}

class TRecorder
{
public:
    explicit TRecorder(std::string folder) : folder(std::move(folder))
    {
        window.show();
        THeadlessEnvironment::WaitForMidiDevice(window);
        window.GetVariantView()->SetTraceSink([this](const std::string& line) { trace << line; });
    }

    TMotive& Motive(int index) { return *window.GetPeriodCells()[index]->GetMotive(); }

    // The default period, its first motive with the chords the program
    // chose, and the given melodies.
    void WriteStartDocument(const std::string& name, const std::vector<std::list<TNote>>& melodies, bool chords)
    {
        window.BuildDefaultPeriod();
        for (std::size_t i = 0; i < melodies.size(); ++i)
            Motive(static_cast<int>(i)).SetNotes(melodies[i]);
        // A new period has no chords; the program chooses those of the first
        // motive.
        if (chords)
            window.GetPeriodStrip()->ChooseChordsForFirstMotive();
        const std::string path = folder + "/" + name + ".ptt";
        if (!window.SaveDocumentTo(path))
            Fail("cannot write " + path);
        std::cout << "wrote " << path << "\n";
    }

    void Open(const std::string& name)
    {
        if (!window.OpenDocumentFrom(folder + "/" + name + ".ptt"))
            Fail("cannot open " + name);
        window.ResetVariantView();
        window.SetVariantViewDemoFlag(true);
    }

    // Presses the canvas at (x, y) of its own with the pointer at the screen
    // point, as a demonstration does.
    void Press(QWidget* canvas, QPoint pointerAt, QPoint at)
    {
        target = canvas;
        pointer().SetCursorPos(pointerAt.x(), pointerAt.y());
        trace.str("");
        Send(QEvent::MouseButtonPress, at, Qt::NoModifier);
    }

    // Moves the hand toward the point of the view in steps of a few pixels;
    // the confinement may hold the pointer back. Each step reaches the
    // canvas that holds the button.
    void Glide(int viewX, int viewY, int stepSize = 4)
    {
        for (int i = 0; i < 400; ++i) {
            const TPoint at = pointer().GetCursorPos();
            const QPoint origin = View()->mapToGlobal(QPoint(0, 0));
            const int dx = origin.x() + viewX - at.x;
            const int dy = origin.y() + viewY - at.y;
            if (dx == 0 && dy == 0)
                return;
            const int sx = std::clamp(dx, -stepSize, stepSize);
            const int sy = std::clamp(dy, -stepSize, stepSize);
            pointer().SetCursorPos(at.x + sx, at.y + sy);
            const TPoint now = pointer().GetCursorPos();
            SendMove();
            if (now.x == at.x && now.y == at.y)
                return; // held at the confinement's edge
        }
    }

    // Pushes against the confinement one pixel at a time, toward the view
    // x, until the condition holds; false when it never does.
    bool PushUntil(int viewX, const std::function<bool()>& done, int most = 40)
    {
        for (int i = 0; i < most; ++i) {
            const TPoint at = pointer().GetCursorPos();
            const QPoint origin = View()->mapToGlobal(QPoint(0, 0));
            const int dx = origin.x() + viewX - at.x;
            pointer().SetCursorPos(at.x + (dx > 0 ? 1 : dx < 0 ? -1 : 0), at.y);
            SendMove();
            if (done())
                return true;
        }
        return false;
    }

    // Writes the note at the melody step: a little away from the centre
    // line, up or down to its row, then through the centre line into the
    // other column, which writes it.
    void NoteAt(int step)
    {
        TVariantView* view = window.GetVariantView();
        const int column = view->GetActiveColumn();
        const int inside = column == 0 ? TVariantView::CENTRE_X - 5 : TVariantView::CENTRE_X + 5;
        // The nearest row the other column offers, as the eye finds it.
        int rowMiddle = -1;
        for (int distance = 0; distance < 22 && rowMiddle == -1; ++distance)
            for (int candidate : {step + distance, step - distance})
                if (rowMiddle == -1 && candidate >= 13 && candidate <= 34
                    && view->GetOtherColumnItemAtY(RowMiddle(candidate)) != -1)
                    rowMiddle = RowMiddle(candidate);
        if (rowMiddle == -1)
            Fail("no row offered near step " + std::to_string(step));
        Glide(inside, ViewPoint().y());
        Glide(inside, rowMiddle);
        const int changes = view->GetColumnChanges();
        if (!PushUntil(column == 0 ? TVariantView::CENTRE_X + 20 : TVariantView::CENTRE_X - 20,
                       [&] { return view->GetColumnChanges() != changes; }))
            Fail("no push through at step " + std::to_string(step));
    }

    TChordVariantStrategy* ChordColumn()
    {
        TVariantView* view = window.GetVariantView();
        return dynamic_cast<TChordVariantStrategy*>(view->GetStrategy(view->GetActiveColumn()));
    }
    static int ViewX(int c, int column) { return column == 1 ? c + TVariantView::CENTRE_X : c; }

    // Chooses a chord of the measure and one of its voicings, as the eye
    // finds them in the active chord column: up beside the centre line to
    // the grid, along to the chord's cell, down its panel to the voicing's
    // row, out past the voicing and back into its box, which writes the
    // chord; a push toward the centre line then commits it.
    void ChordAt(int candidate, int voicing)
    {
        const int column = window.GetVariantView()->GetActiveColumn();
        TChordVariantStrategy* strategy = ChordColumn();
        if (strategy == nullptr || strategy->GetCandidates().empty())
            Fail("no chords offered");
        candidate = std::min(candidate, static_cast<int>(strategy->GetCandidates().size()) - 1);
        const int inside = column == 0 ? TVariantView::CENTRE_X - 5 : TVariantView::CENTRE_X + 5;
        Glide(inside, ViewPoint().y(), 2);
        TRectWithCheck cell;
        for (const auto& [rect, index] : strategy->GetSelection().cellAreas)
            if (index == candidate)
                cell = rect;
        const int cellX = ViewX((cell.left + cell.right) / 2, column);
        const int cellY = (cell.top + cell.bottom) / 2;
        Glide(inside, cellY, 2);
        Glide(cellX, cellY, 2);
        if (strategy->GetSelection().hoveredIndex != candidate)
            Fail("chord " + std::to_string(candidate) + " not hovered");
        const auto& areas = strategy->GetSelection().voicingAreas;
        if (areas.empty())
            Fail("no voicings");
        const TRectWithCheck box = areas[std::min<std::size_t>(voicing, areas.size() - 1)].first;
        const int boxY = (box.top + box.bottom) / 2;
        Glide(cellX, boxY, 2);
        Glide(ViewX(column == 0 ? box.left - 4 : box.right + 3, column), boxY, 1);
        Glide(ViewX(column == 0 ? box.right - 2 : box.left + 1, column), boxY, 1);
        if (!strategy->GetSelection().voicingSelected)
            Fail("voicing not selected");
        if (!PushUntil(column == 0 ? TVariantView::VIEW_WIDTH : 0, [&] { return strategy->GetCandidates().empty(); }))
            Fail("chord not committed");
    }

    // Over the centre line into the other column.
    void CrossCentre()
    {
        TVariantView* view = window.GetVariantView();
        const int column = view->GetActiveColumn();
        Glide(column == 0 ? TVariantView::CENTRE_X + 6 : TVariantView::CENTRE_X - 6, ViewPoint().y(), 2);
        if (view->GetActiveColumn() == column)
            Fail("the centre line was not crossed");
    }

    // With Ctrl held: up or down to the row, which the note takes.
    void AuditionAt(int step)
    {
        const int column = window.GetVariantView()->GetActiveColumn();
        Glide(column == 0 ? TVariantView::CENTRE_X - 5 : TVariantView::CENTRE_X + 5, ViewPoint().y());
        Glide(ViewPoint().x(), RowMiddle(step), 3);
    }

    static int RowMiddle(int step) { return 430 - 19 * (step - 13) + 9; }

    // Pushes outward against the note's far edge until the note grows.
    void Lengthen()
    {
        TVariantView* view = window.GetVariantView();
        const int column = view->GetActiveColumn();
        TMotive* motive = view->GetVariantModel()->GetMotive();
        const std::string before = Notes(*motive);
        if (!PushUntil(
                column == 0 ? 0 : TVariantView::VIEW_WIDTH, [&] { return Notes(*motive) != before; }, 200))
            Fail("the note did not grow");
    }

    static std::string Notes(const TMotive& motive)
    {
        std::string text;
        for (const TNote& note : motive.notes)
            text += " " + std::to_string(note.time) + ":" + std::to_string(note.pitch) + "/"
                    + std::to_string(note.duration);
        return text;
    }

    QPoint ViewPoint()
    {
        const TPoint at = pointer().GetCursorPos();
        return View()->mapFromGlobal(QPoint(at.x, at.y));
    }

    void Release(const std::string& script)
    {
        Send(QEvent::MouseButtonRelease, QPoint(0, 0), Qt::NoModifier);
        const std::string lines = trace.str();
        if (lines.rfind("<DYNAMIC_HELP>\n", 0) != 0)
            Fail(script + ": the chooser did not open");
        if (lines.find("</DYNAMIC_HELP>\n") != lines.size() - std::string("</DYNAMIC_HELP>\n").size())
            Fail(script + ": the chooser did not close");
        const std::string path = folder + "/" + script + ".xml";
        std::ofstream(path, std::ios::binary) << lines;
        std::cout << "wrote " << path << "\n";
        // The playback the release started.
        THeadlessEnvironment::RunUntil([&] { return window.IsPlaybackFinished(); }, 20s);
    }

    void PrintMotive(int index) { std::cout << "  cell " << index << ":" << Notes(Motive(index)) << "\n"; }

    [[noreturn]] static void Fail(const std::string& what)
    {
        std::cerr << "record_demo_assets: " << what << "\n";
        std::exit(1);
    }

    TUMotiveCanvas* Canvas(int index) { return CellCanvas(window, index); }
    QPoint LeftMiddle(QWidget* control, int dx) { return control->mapToGlobal(QPoint(dx, control->height() / 2)); }

    std::string folder;
    // What the chooser's view traced since the last press.
    std::ostringstream trace;
    THeadlessEnvironment environment;
    TViewParts parts;
    TMainWindow window{parts};
    bool ctrl = false;

private:
    TPointerService& pointer() { return GetPointerService(); }
    QWidget* View() { return window.GetVariantView(); }

    void SendMove()
    {
        const TPoint at = pointer().GetCursorPos();
        const QPoint local = target->mapFromGlobal(QPoint(at.x, at.y));
        Send(QEvent::MouseMove, local, ctrl ? Qt::ControlModifier : Qt::NoModifier);
    }

    void Send(QEvent::Type type, QPoint local, Qt::KeyboardModifiers modifiers)
    {
        QMouseEvent event(type, QPointF(local), QPointF(local), target->mapToGlobal(QPointF(local)),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Qt::LeftButton, modifiers);
        QApplication::sendEvent(target, &event);
    }

    QWidget* target = nullptr;
};

// In a take: the note just written grows by a step; a step with Ctrl held
// (the note takes the row the pointer moves to).
constexpr int LONGER = 0;
constexpr int HEAR = 100;

void WriteStartDocuments(TRecorder& recorder)
{
    // Cell 0 empty, under the chords the program chose.
    recorder.WriteStartDocument("helpSelectNotes", {}, true);
    // Two motives with melodies and no chords yet.
    recorder.WriteStartDocument(
        "helpSelectChord", {Melody({{20, 60}, {22, 60}, {21, 60}, {23, 60}}), Melody({{24, 60}, {23, 60}, {22, 120}})},
        false);
    // A first motive with its chords; the second cell takes a result.
    recorder.WriteStartDocument("helpSimpleEffect", {Melody({{20, 60}, {22, 60}, {21, 60}, {23, 60}})}, true);
    recorder.WriteStartDocument("helpRelEffect", {Melody({{23, 60}, {24, 60}, {22, 60}, {20, 60}})}, true);
}

void RecordNoteScripts(TRecorder& recorder)
{
    recorder.Open("helpSelectNotes");

    struct TTake
    {
        const char* script;
        int insert;
        int aimDx;
        bool ctrl;
        std::vector<int> steps;
    };
    const TTake takes[] = {
        {"helpSelectNotes", 180, 19, false, {20, LONGER, 22, LONGER, 24, LONGER, 23, LONGER}},
        {"helpSelectNotes1", 180, 19, false, {24, LONGER, 22, LONGER, 20, LONGER, 21, LONGER}},
        {"helpSelectNotes2", 300, 131, false, {25, LONGER, 24, LONGER}},
        {"helpSelectNotes3", 180, 19, true, {20, HEAR + 22, HEAR + 24, HEAR + 21}},
    };
    for (const TTake& take : takes) {
        TUMotiveCanvas* canvas = recorder.Canvas(0);
        canvas->SetInsertPosition(take.insert);
        recorder.ctrl = take.ctrl;
        recorder.Press(canvas, recorder.LeftMiddle(canvas, take.aimDx), QPoint(0, 0));
        for (int step : take.steps) {
            if (step == LONGER)
                recorder.Lengthen();
            else if (step > HEAR)
                recorder.AuditionAt(step - HEAR);
            else
                recorder.NoteAt(step);
        }
        recorder.Release(take.script);
        recorder.PrintMotive(0);
    }
}

// The chord scripts: a chord and a voicing for each measure the model offers
// (two in a period cell, one in a result).
struct TChordTake
{
    int firstChord;
    int firstVoicing;
    int secondChord;
    int secondVoicing;
};

void PlayChordTake(TRecorder& recorder, QWidget* canvas, QPoint pointerAt, QPoint press, const TChordTake& take,
                   const std::string& script)
{
    recorder.Press(canvas, pointerAt, press);
    // The chooser opens with the chords of the first measure in the other
    // column.
    recorder.CrossCentre();
    recorder.ChordAt(take.firstChord, take.firstVoicing);
    // A second measure, where the model offers one.
    TVariantView* view = recorder.window.GetVariantView();
    if (!view->IsColumnEmpty(view->GetInactiveColumn())) {
        recorder.CrossCentre();
        recorder.ChordAt(take.secondChord, take.secondVoicing);
    }
    recorder.Release(script);
    std::cout << "  chords:";
    TMotive* motive = nullptr;
    if (auto* motiveCanvas = dynamic_cast<TUMotiveCanvas*>(canvas))
        motive = motiveCanvas->motive;
    for (const TChord& chord : motive->chords)
        std::cout << " " << chord.time << ":" << chord.typeName;
    std::cout << "\n";
}

// Drops the first cell's motive on the development tab and selects the
// first cell, as the demonstrations do before they choose chords.
void DropFirstMotiveOnTab(TRecorder& recorder, int tab)
{
    TUMotiveSet* cell = recorder.window.GetPeriodCells()[0];
    auto* target = dynamic_cast<TDropTarget*>(recorder.window.GetEffectTab(tab));
    if (target == nullptr)
        TRecorder::Fail("no tab " + std::to_string(tab));
    target->DragDrop(cell->GetDragHandle(), QPoint(1, 1));
    QWidget* selection = cell->GetSelectionPanel();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(0, 0), QPointF(0, 0), selection->mapToGlobal(QPointF(0, 0)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(selection, &press);
}

QPoint Centre(QWidget* control)
{
    return control->mapToGlobal(QPoint(control->width() / 2, control->height() / 2));
}

void RecordChordScripts(TRecorder& recorder)
{
    // Choosing chords: the second cell, then the first; the press lies in
    // the chord zone.
    recorder.Open("helpSelectChord");
    TUMotiveCanvas* second = recorder.Canvas(1);
    PlayChordTake(recorder, second, second->mapToGlobal(QPoint(111, 166)), QPoint(0, 166), {0, 1, 1, 2},
                  "helpSelectChord");
    TUMotiveCanvas* first = recorder.Canvas(0);
    PlayChordTake(recorder, first, first->mapToGlobal(QPoint(111, 166)), QPoint(0, 166), {0, 0, 1, 1},
                  "helpSelectChord1");

    // Chords for the first result of "sequence up".
    recorder.Open("helpSimpleEffect");
    DropFirstMotiveOnTab(recorder, 0);
    TUMotiveCanvas* result = recorder.window.GetSequenceUpResultCanvas();
    PlayChordTake(recorder, result, Centre(result), QPoint(0, 0), {0, 1, 0, 0}, "helpSimpleEffect");

    // Chords for the results of "rel. sequence up", twice.
    recorder.Open("helpRelEffect");
    DropFirstMotiveOnTab(recorder, 7);
    TUMotiveCanvas* relResult = recorder.window.GetRelSequenceUpResultCanvas();
    PlayChordTake(recorder, relResult, Centre(relResult), QPoint(0, 0), {0, 1, 0, 1}, "helpRelEffect1");
    PlayChordTake(recorder, relResult, Centre(relResult), QPoint(0, 0), {1, 0, 2, 2}, "helpRelEffect");
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (argc < 2) {
        std::cerr << "usage: record_demo_assets <help folder> [documents|notes|chords|all]\n";
        return 2;
    }
    TApplication application(argc, argv);
    const std::string what = argc > 2 ? argv[2] : "all";
    TRecorder recorder(argv[1]);
    if (what == "documents" || what == "all")
        WriteStartDocuments(recorder);
    if (what == "notes" || what == "all")
        RecordNoteScripts(recorder);
    if (what == "chords" || what == "all")
        RecordChordScripts(recorder);
    return 0;
}
