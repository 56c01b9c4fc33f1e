#pragma once

#include "Comparisons.h"

#include <benchmark/benchmark.h>

#include <map>
#include <optional>

// Times comparisons with Google Benchmark. Of the repetitions of a benchmark it keeps the least processor time, which
// is the one that other programs have disturbed least, and shows that one on the standard error.
class CTiming final : private benchmark::ConsoleReporter {
public:
    struct CMilliseconds {
        double Measured = 0;
        double Reference = 0;

        double Ratio() const { return Measured / Reference; }
    };

    // Runs them.
    explicit CTiming(const CComparisons& comparisons);

    // Empty when the filter has left out either side.
    std::optional<CMilliseconds> Find(const std::string& comparisonName) const;

private:
    void ReportRuns(const std::vector<Run>& runs) override;

    std::map<std::string, double> m_milliseconds;
};
