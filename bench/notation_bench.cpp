// Time of one motive canvas paint: a 3/4 motive with a quarter upbeat, so
// both measures are laid out and drawn, with sixteenths, beams, a tie, a
// raised seventh and two chord boxes, painted into the canvas's picture.
// The strip of 64 cells repaints within one display frame (16.7 ms) when one
// paint takes at most 0.25 ms; the goal is 0.5 ms.

#include <benchmark/benchmark.h>

#include "views/motivecanvas.h"

namespace {

TMotive BenchMotive()
{
    // A minor, 3/4, upbeat of a quarter: the motive spans ticks 240 to 600,
    // the bar line at 360.
    TMotive motive(TKey(0, true), TMeasure(3, 120), 120);
    const struct
    {
        int time, pitch;
        short duration;
        bool sharp;
    } notes[] = {
        {240, 24, 60, true}, {300, 25, 60, false}, {360, 27, 150, false}, {510, 26, 30, false}, {540, 25, 60, false},
    };
    for (const auto& n : notes) {
        TNote note(n.time, n.pitch, n.duration);
        note.isSharp = n.sharp;
        motive.notes.push_back(note);
    }
    TChord dominant = MakeDominantThreeChord();
    TChord tonic = MakeTonicThreeChord();
    tonic.time = 360;
    motive.chords = {dominant, tonic};
    return motive;
}

void BM_PaintMotiveCanvas(benchmark::State& state)
{
    TMotiveCanvas::CreateSharedBuffer(TMeasure(3, 120));
    TMotive motive = BenchMotive();
    TMotiveCanvas canvas(nullptr, nullptr, &motive);
    canvas.show();
    for (auto _ : state)
        canvas.Paint();
    state.counters["paints/frame(16.7ms)"] =
        benchmark::Counter(16.7e-3 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PaintMotiveCanvas)->Unit(benchmark::kMicrosecond);

// The notation painter alone: one measure laid out and drawn into the shared
// notation bitmap.
void BM_DrawOneMeasure(benchmark::State& state)
{
    TMotiveCanvas::CreateSharedBuffer(TMeasure(3, 120));
    TMotive motive = BenchMotive();
    TNotePainter painter(&TMotiveCanvas::SharedNotation()->Canvas(), motive.measure.GetPixelWidth(), 151);
    for (auto _ : state)
        painter.DrawMotive(motive.notes.begin(), motive.notes.end(), motive.measure, 360, 0, 720, motive);
}
BENCHMARK(BM_DrawOneMeasure)->Unit(benchmark::kMicrosecond);

} // namespace
