// The period strip for a period of 64 motives (four sentences of four
// phrases of four motives, 3/4 with a quarter upbeat, every motive with
// notes and chords): building the strip, and one full repaint, every owned
// control of the strip painting itself once. Goals: build at most 50 ms,
// repaint at most 16 ms.

#include <benchmark/benchmark.h>

#include "benchperiod.h"
#include "engine/scheme.h"
#include "model/composition.h"
#include "support/service_doubles.h"
#include "views/periodpanel.h"

namespace {

void BM_BuildStrip(benchmark::State& state)
{
    TMotiveCanvas::CreateSharedBuffer(TMeasure(3, 120));
    TScheme scheme;
    TFakeBaseService service;
    service.scheme = &scheme;
    TPeriodData period = BenchPeriod(4, 4, 4);
    for (auto _ : state) {
        TPeriodPanel strip(nullptr, 856, &service, &period);
        benchmark::DoNotOptimize(strip.GetContentWidth());
    }
}
BENCHMARK(BM_BuildStrip)->Unit(benchmark::kMillisecond);

void BM_RepaintStrip(benchmark::State& state)
{
    TMotiveCanvas::CreateSharedBuffer(TMeasure(3, 120));
    TScheme scheme;
    TFakeBaseService service;
    service.scheme = &scheme;
    TPeriodData period = BenchPeriod(4, 4, 4);
    TPeriodPanel strip(nullptr, 856, &service, &period);
    strip.resize(856, TPeriodPanel::GetPanelHeight());
    strip.show();
    std::vector<TPaintBox*> boxes;
    for (QWidget* child : strip.findChildren<QWidget*>())
        if (auto* box = dynamic_cast<TPaintBox*>(child))
            boxes.push_back(box);
    for (auto _ : state)
        for (TPaintBox* box : boxes)
            box->Paint();
    state.counters["controls"] = static_cast<double>(boxes.size());
}
BENCHMARK(BM_RepaintStrip)->Unit(benchmark::kMillisecond);

} // namespace
