/*
 * Puts the main window under load with two worker-thread tests, one making random edits, plays and
 * drops in the period strip, the other scrolling it during playback. Each Execute loops on the
 * worker thread, hands its work to the user-interface thread and sleeps there in between, so the
 * window can go on handling events. The strip and the development area are looked up again in each
 * round, and a round that lacks one it needs does nothing.
 */
#include "selftest/stresstests.h"

#include "engine/generator.h"
#include "platform/random.h"
#include "selftest/randomschemes.h"
#include "shell/mainwindow.h"
#include "shell/viewparts.h"
#include "views/developmentarea.h"
#include "views/periodcell.h"
#include "views/periodpanel.h"

namespace {

// The development panel that takes the cells' motives, and its tab.
constexpr int PANEL = TDevelopmentArea::REL_SEQUENCE_UP;
constexpr int TAB = 7;
// Where the drops land, in the target's coordinates.
const QPoint DROP_POINT(10, 10);

// A new random melody for the canvas's motive, which keeps its chords; an
// undo step first.
void WriteRandomMelody(TUMotiveCanvas* canvas)
{
    canvas->PushSnapshot();
    TMotive& motive = *canvas->motive;
    const int measures = motive.GetMeasureCount();
    // One to seven durations for the whole motive, while turns and lights are drawn once per
    // measure.
    const dur_vector rhythm = DrawRhythmScheme(Random() % 7 + 1, EDIT_RHYTHM_POOL);
    const std::vector<TTurnWithDirVector> turns = DrawTurnScheme(measures);
    const std::vector<TLight> lights = DrawLightScheme(measures);
    TMGenerator(motive.key, motive.measure).Generate(rhythm, turns, lights, motive);
    motive.NotifyChanged();
}

} // namespace

TPeriodPanel* FindPeriodStrip(TMainWindow* window)
{
    return window->GetPeriodStrip() ? dynamic_cast<TPeriodPanel*>(window->GetPeriodStrip()->GetControl()) : nullptr;
}

TDevelopmentArea* FindDevelopmentArea(TMainWindow* window)
{
    // A window whose parts are of another type gives null here, which callers treat like a missing
    // area.
    auto* parts = dynamic_cast<TViewParts*>(&window->GetParts());
    return parts != nullptr ? parts->GetDevelopmentArea() : nullptr;
}

TTestUniversal::TTestUniversal(TMainWindow* window, int rounds, int pause)
    : TSelfTestThread(window, "universal test"),
      rounds(rounds),
      pause(pause)
{}

TTestUniversal::~TTestUniversal()
{
    // Must happen in this destructor: Execute reads rounds and pause, which are gone by the time
    // the base class destructor runs.
    EndThread();
}

void TTestUniversal::Execute()
{
    RunGuarded([this] {
        for (int i = 0; i < rounds && !Terminated(); ++i) {
            RunStep([this] { DoRandomEdit(); });
            // A pause of 500 sleeps 0 to 499. The test for zero keeps the remainder from dividing
            // by zero.
            Sleep(pause > 0 ? Random() % pause : 0);
        }
    });
}

void TTestUniversal::DoRandomEdit()
{
    TPeriodPanel* strip = FindPeriodStrip(window);
    TDevelopmentArea* area = FindDevelopmentArea(window);
    if (strip == nullptr || area == nullptr)
        return;
    const std::vector<TUMotiveSet*> cells = strip->GetView().CollectMotiveCells();
    // The cell is drawn from places 0 and 1, so both must exist. A round that returns here still
    // counts as a step done.
    if (cells.size() < 2)
        return;
    // Draws 0, 1, 7 and 8 have their own action; 2 to 6 fall to the default, so about five rounds
    // in nine write a new melody.
    const int action = Random() % 9;
    TUMotiveSet* cell = cells[Random() % 2 == 0 ? 0 : 1];
    TUMotiveCanvas* canvas = cell->GetCanvas();
    switch (action) {
    case 0:
        cell->GetPlayPanel()->NotifyPressed();
        break;
    case 1:
        window->GetMotivePlayer()->Stop();
        break;
    case 7:
        area->GetGroup().HandleDragDrop(area->GetTab(TAB), cell->GetDragHandle(), DROP_POINT);
        break;
    case 8: {
        TRawPanel* result = area->GetPanels()[PANEL]->GetHolder(0);
        // The first result of the panel is dropped onto the cell only when it holds a motive.
        if (!result->motive.IsEmpty())
            canvas->DragDrop(result->handle, DROP_POINT);
        break;
    }
    default:
        WriteRandomMelody(canvas);
        break;
    }
}

TScrollChecker::TScrollChecker(TMainWindow* window, int rounds, int pause)
    : TSelfTestThread(window, "scroll test"),
      rounds(rounds),
      pause(pause)
{}

TScrollChecker::~TScrollChecker()
{
    // Ends the thread while rounds and pause, which Execute reads, still exist.
    EndThread();
}

void TScrollChecker::Execute()
{
    RunGuarded([this] {
        // The plays read the strip's cells, which only the user-interface
        // thread may do.
        for (int i = 0; i < PLAYS && !Terminated(); ++i)
            Synchronize([this] { PlayPeriod(); });
        // Only the scrolls go through RunStep, so GetStepsDone leaves out the plays above.
        for (int i = 0; i < rounds && !Terminated(); ++i) {
            RunStep([this] { ScrollRandomly(); });
            Sleep(pause);
        }
    });
}

void TScrollChecker::PlayPeriod()
{
    if (TPeriodPanel* strip = FindPeriodStrip(window))
        strip->PlayNode(strip->GetView().GetHeaderCell());
}

void TScrollChecker::ScrollRandomly()
{
    TPeriodPanel* strip = FindPeriodStrip(window);
    if (strip == nullptr)
        return;
    const int width = strip->GetInnerPanel()->width();
    // The width is the divisor below, so zero must not get there. A width of 800 gives positions 0
    // to 799.
    if (width <= 0)
        return;
    strip->SetScrollPosition(Random() % width);
}
