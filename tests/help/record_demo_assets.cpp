// Writes the demonstrations' start documents and records their drag scripts
// from gestures made on the real main window: the pointer is moved as a
// user's hand would move it (the chooser's confinement holds it back), the
// canvas that holds the button gets each move, and what reaches the chooser
// is written down by the tracing popup in the drag-script form.
//
// Usage: record_demo_assets <help folder> [documents|notes|chords|all]
#include <QApplication>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "demo_window.h"
#include "platform/gui/application.h"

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
        TDemoWindowEnvironment::WaitForMidiDevice(window);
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
            window.periodPanel->ChooseChordsForFirstMotive();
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
        window.tracing->trace.str("");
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
                if (rowMiddle == -1 && candidate >= 13 && candidate <= 34 &&
                    view->GetOtherColumnItemAtY(RowMiddle(candidate)) != -1)
                    rowMiddle = RowMiddle(candidate);
        if (rowMiddle == -1)
            Fail("no row offered near step " + std::to_string(step));
        Glide(inside, ViewPoint().y());
        Glide(inside, rowMiddle);
        const int changes = view->columnChanges;
        if (!PushUntil(column == 0 ? TVariantView::CENTRE_X + 20 : TVariantView::CENTRE_X - 20,
                       [&] { return view->columnChanges != changes; }))
            Fail("no push through at step " + std::to_string(step));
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
        if (!PushUntil(column == 0 ? 0 : TVariantView::VIEW_WIDTH, [&] { return Notes(*motive) != before; }, 200))
            Fail("the note did not grow");
    }

    static std::string Notes(const TMotive& motive)
    {
        std::string text;
        for (const TNote& note : motive.notes)
            text += " " + std::to_string(note.time) + ":" + std::to_string(note.pitch) + "/" +
                    std::to_string(note.duration);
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
        const std::string trace = window.tracing->trace.str();
        if (trace.find("</DYNAMIC_HELP>") == std::string::npos)
            Fail(script + ": the chooser did not close");
        const std::string path = folder + "/" + script + ".xml";
        std::ofstream(path, std::ios::binary) << trace;
        std::cout << "wrote " << path << "\n";
        // The playback the release started.
        TDemoWindowEnvironment::RunUntil([&] { return window.IsPlaybackFinished(); }, 20s);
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
    TDemoWindowEnvironment environment;
    TViewParts parts;
    TTracedMainWindow window{&parts};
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
    recorder.WriteStartDocument("helpSelectChord", {Melody({{20, 60}, {22, 60}, {21, 60}, {23, 60}}),
                                                    Melody({{24, 60}, {23, 60}, {22, 120}})},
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
            if (getenv("RECORD_DEBUG"))
                recorder.PrintMotive(0);
        }
        recorder.Release(take.script);
        recorder.PrintMotive(0);
    }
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
    return 0;
}
