// The main of the benchmarks that paint and run under the benchmark library.

#include <benchmark/benchmark.h>

#include "painting_bench.h"

int main(int argc, char** argv)
{
    const auto application = StartPaintingBench(argc, argv);
    if (!application)
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
