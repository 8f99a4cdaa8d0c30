// Time of one ".ptt" round trip: a period of 4 sentences of 4 phrases of 4
// motives, each motive with 8 notes and 2 chords, written as text and read
// back through the XML document component; and the same through a file.
// Beside them, the unsaved-changes check as an edit of a note in a document
// of 200 full motives meets it (goal: 1 ms per edit); median and spread of
// five runs.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <unistd.h>

#include "benchperiod.h"
#include "model/composition.h"
#include "model/documentsize.h"
#include "platform/xmldocument.h"

namespace {

TPeriodData BenchPeriod()
{
    TPeriodData period;
    period.key = TKey(-2, true);
    period.upbeat = 60; // 2/4 with an upbeat: every motive touches two measures
    for (int s = 0; s < 4; ++s) {
        TSentenceData sentence;
        for (int p = 0; p < 4; ++p) {
            TPhraseData phrase(4, static_cast<std::int8_t>(5 + p), period.key, period.measure, period.upbeat);
            for (TMotive& motive : phrase.motives) {
                for (int n = 0; n < 8; ++n)
                    motive.notes.emplace_back(180 + 30 * n, 17 + (n * 3) % 8, 30);
                TChord dominant = MakeDominantThreeChord();
                dominant.SetVoices({20, 18, 15, 11});
                TChord tonic = MakeTonicThreeChord();
                tonic.time = 240;
                tonic.SetVoices({24, 19, 14, 10});
                motive.chords = {dominant, tonic};
            }
            sentence.phrases.push_back(phrase);
        }
        period.sentences.push_back(sentence);
    }
    return period;
}

void TextRoundTrip(benchmark::State& state)
{
    const TPeriodData period = BenchPeriod();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::ostringstream out;
        period.WriteXml(out, 0);
        TXmlDocument document;
        document.LoadFromText(out.str());
        TPeriodData back;
        back.ReadXml(document.DocumentElement());
        bytes = out.str().size();
        benchmark::DoNotOptimize(back);
    }
    state.counters["document_bytes"] = static_cast<double>(bytes);
}

void FileRoundTrip(benchmark::State& state)
{
    TPeriodData period = BenchPeriod();
    const std::string path =
        (std::filesystem::temp_directory_path() / ("morvane_bench_" + std::to_string(getpid()) + ".ptt")).string();
    for (auto _ : state) {
        if (!period.SaveToFile(path).written) {
            state.SkipWithError("cannot write the document");
            break;
        }
        TXmlDocument document;
        document.LoadFromFile(path, MAX_DOCUMENT_BYTES);
        TPeriodData back;
        back.ReadXml(document.DocumentElement());
        benchmark::DoNotOptimize(back);
    }
    std::filesystem::remove(path);
}

// One edit as the caption sees it: a note of the middle motive moves one
// step, and the document is asked whether it differs from the saved one.
void UnsavedCheckPerEdit(benchmark::State& state)
{
    TPeriodData period = ::BenchPeriod(4, 5, 10);
    period.MarkUnmodified();
    TMotive& edited = period.sentences[2].phrases[2].motives[5];
    bool modified = false;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        edited.notes.front().pitch ^= 1;
        modified = period.IsModified();
        benchmark::DoNotOptimize(modified);
    }
    const double perEdit = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count()
                           / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["goal_us"] = 1000;
    state.counters["goal_met"] = perEdit <= 1000 ? 1 : 0;
}

double Lowest(const std::vector<double>& values)
{
    return *std::min_element(values.begin(), values.end());
}

double Highest(const std::vector<double>& values)
{
    return *std::max_element(values.begin(), values.end());
}

} // namespace

BENCHMARK(UnsavedCheckPerEdit)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ComputeStatistics("lowest", Lowest)
    ->ComputeStatistics("highest", Highest)
    ->ReportAggregatesOnly(true);
BENCHMARK(TextRoundTrip)->Unit(benchmark::kMicrosecond);
BENCHMARK(FileRoundTrip)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
