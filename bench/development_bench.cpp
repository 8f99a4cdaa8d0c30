// One round of the thirteen development tabs: 39 results from one source,
// whose chords are first chosen automatically. Measured twice: the
// computations alone, on plain motives (nothing to paint), and the drops on
// the thirteen tabs of the development area, whose result canvases repaint
// at every change. Prints the median and the slowest of the rounds.

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "engine/scheme.h"
#include "model/composition.h"
#include "model/messagebundle.h"
#include "model/notelist.h"
#include "painting_bench.h"
#include "platform/random.h"
#include "playback/motiveplayer.h"
#include "support/service_doubles.h"
#include "views/chordchoice.h"
#include "views/developmentarea.h"
#include "views/resources.h"

namespace {

constexpr int ROUNDS = 200;

// The default period: two flats in minor, 2/4, an upbeat of an eighth.
TMotive MakeSource()
{
    // A 2/4 measure is 2 * 120 = 240 long, so the upbeat of 60 starts at 240 - 60 = 180, the time
    // of the first note below.
    TMotive motive(TKey(-2, true), TMeasure(2, 120), 60);
    // Each row is time, pitch and length; every note starts where the one before it ends.
    const int notes[][3] = {{180, 21, 60}, {240, 24, 60}, {300, 22, 60}, {360, 23, 60}, {420, 21, 60}};
    for (const auto& note : notes)
        motive.notes.emplace_back(note[0], note[1], static_cast<short>(note[2]));
    return motive;
}

// Works on its own copy, so the caller's plain motive stays without chords and can start every
// round afresh. The flags are updated last because they follow from the chords just chosen.
TMotive ChooseChords(TMotive motive, TScheme& scheme)
{
    TMotiveAndListenerPair context;
    context.kind = CONTEXT_FIRST_WITH_UPBEAT;
    ChooseChordsForMotive(motive, scheme, context);
    UpdateChordingFlags(motive);
    return motive;
}

// Every method once, as the panels compute them, on plain motives.
void ComputeRound(TScheme& scheme, const TMotive& plainSource)
{
    const TMotive source = ChooseChords(plainSource, scheme);
    // The next three generators get the notes without chords, while the shifts and the other types
    // get the source with its chords.
    TMotive melody = source;
    melody.chords.clear();
    // Nine of the 39 results; they are computed for their time only and dropped.
    for (int shift : {1, 2, 3, -1, -2, -3, 0, -7, 7})
        ShiftMotive(source, shift);
    VaryResults(melody, scheme.vocabulary);
    PieceResults(melody);
    NewRhythmResults(melody);
    for (std::uint8_t type : OTHER_TYPES)
        OtherResult(source, type);
    // Analysed once per round and then shared by all six methods below.
    THarmSchemes schemes;
    schemes.Analyse(source, scheme.vocabulary);
    std::array<TMotive, RESULT_COUNT> results;
    // The pointers stay valid through the loop below, since assigning a motive to an array element
    // changes its content and not its address.
    const TResultMotives pointers{&results[0], &results[1], &results[2]};
    const std::vector<std::function<void()>> methods = {
        [&] { RegenerateSequence(schemes, pointers, true); }, [&] { RegenerateSequence(schemes, pointers, false); },
        [&] { RegenerateRepeat(schemes, pointers); },         [&] { RegeneratePiece(schemes, pointers, source); },
        [&] { RegenerateRhythm(schemes, pointers, source); }, [&] { RegenerateOther(schemes, pointers); },
    };
    for (const auto& method : methods) {
        // Each method starts from the source's chords and settings with no notes, so nothing the
        // method before it wrote carries over.
        for (TMotive& result : results) {
            result = source;
            result.notes.clear();
        }
        method();
    }
}

// Runs the round ROUNDS times and times each run separately, so a single slow round shows up in
// the slowest figure and hardly moves the median.
template <typename Round>
void Measure(const char* name, Round round)
{
    std::vector<double> times;
    for (int i = 0; i < ROUNDS; ++i) {
        const auto start = std::chrono::steady_clock::now();
        round();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    // With 200 sorted times, index 100 is the upper of the two middle values; they are not
    // averaged.
    std::printf("%-40s median %7.3f ms   slowest %7.3f ms   (%d rounds)\n", name, times[times.size() / 2], times.back(),
                ROUNDS);
}

} // namespace

int main(int argc, char** argv)
{
    const auto application = StartPaintingBench(argc, argv);
    if (!application)
        return 1;
    // A fixed seed, so the random draws repeat from one run of the benchmark to the next.
    SeedRandom(1);
    TScheme scheme;
    TEngMessageBundle bundle;
    TPeriodData period;
    period.key = TKey(-2, true);
    period.measure = TMeasure(2, 120);
    period.upbeat = 60;
    TMotivePlayer player;
    TFakeBaseService service;
    // The service is given addresses of locals declared before the area, so they are destroyed
    // after it.
    service.scheme = &scheme;
    service.bundle = &bundle;
    service.periodData = &period;
    service.motivePlayer = &player;
    const TMotive plainSource = MakeSource();

    Measure("computations, no painting", [&] { ComputeRound(scheme, plainSource); });

    TMotiveCanvas::CreateSharedBuffer(TMeasure(3, 120));
    QWidget window;
    window.resize(1020, 320);
    // Owned by the window as its child, hence no delete here.
    QWidget* tabBar = new QWidget(&window);
    tabBar->setGeometry(0, 220, 1020, 57);
    TDevelopmentArea area(&window, tabBar, &service, &scheme, QRect(3, 0, 1011, 215));
    area.NumberResultHolders();
    // The same measure, key and upbeat as MakeSource() uses, so the area and the dropped motive
    // agree.
    area.ApplyPeriodSettings(period.measure, period.key, period.upbeat);
    window.show();
    TMotive sourceMotive = plainSource;
    // Refers to sourceMotive by address: each round below assigns a new motive there, and the
    // canvas and the drag handle need not be made again.
    TUMotiveCanvas sourceCanvas(nullptr, &service, &sourceMotive);
    TDragged handle(nullptr, &sourceCanvas);
    Measure("drops on the 13 tabs, with painting", [&] {
        // The chord choice is timed here as it is in ComputeRound(), which keeps the two figures
        // comparable.
        sourceMotive = ChooseChords(plainSource, scheme);
        for (int tab = 0; tab < TDevelopmentArea::PANEL_COUNT; ++tab)
            area.GetGroup().HandleDragDrop(area.GetTab(tab), &handle, {});
        // Ends any playback before the next round begins; the stop itself counts in the round's
        // time.
        player.Stop();
    });
    TMotiveCanvas::FreeSharedBuffer();
    return 0;
}
