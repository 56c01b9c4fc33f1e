/*
 * Turns each comparison into two benchmarks that differ by a suffix, runs them all in the
 * constructor, and joins their times again by name. Google Benchmark hands the runs to ReportRuns,
 * which fills the map that Find reads, so two comparisons must not share a name.
 */
#include "Timing.h"

#include <algorithm>
#include <iostream>

namespace {

constexpr const char* MeasuredSuffix = "/measured";
constexpr const char* ReferenceSuffix = "/reference";

void Register(const std::string& name, const std::function<void()>& work)
{
    // Holds the work by reference, so the comparisons must live until the benchmarks have run.
    const auto repeat = [&work](benchmark::State& state) {
        while (state.KeepRunning())
            work();
    };
    benchmark::RegisterBenchmark(name.c_str(), repeat)->Unit(benchmark::kMillisecond);
}

} // namespace

CTiming::CTiming(const CComparisons& comparisons)
    : ConsoleReporter(OO_None)
{
    SetOutputStream(&std::cerr);
    for (const CComparison& comparison : comparisons) {
        Register(comparison.Name + MeasuredSuffix, comparison.RunMeasured);
        Register(comparison.Name + ReferenceSuffix, comparison.RunReference);
    }
    benchmark::RunSpecifiedBenchmarks(this);
    // Otherwise the next CTiming would run these benchmarks again.
    benchmark::ClearRegisteredBenchmarks();
}

std::optional<CTiming::CMilliseconds> CTiming::Find(const std::string& comparisonName) const
{
    const auto measured = m_milliseconds.find(comparisonName + MeasuredSuffix);
    const auto reference = m_milliseconds.find(comparisonName + ReferenceSuffix);
    if (measured == m_milliseconds.end() || reference == m_milliseconds.end())
        return std::nullopt;
    return CMilliseconds{measured->second, reference->second};
}

void CTiming::ReportRuns(const std::vector<Run>& runs)
{
    // Aggregates such as the mean arrive in a call of their own, and would replace the least time.
    if (runs.empty() || runs.front().run_type == Run::RT_Aggregate)
        return;
    const Run& best = *std::ranges::min_element(runs, {}, &Run::GetAdjustedCPUTime);
    // The time is in milliseconds because Register sets that unit.
    m_milliseconds[best.run_name.function_name] = best.GetAdjustedCPUTime();
    ConsoleReporter::ReportRuns({best});
}
