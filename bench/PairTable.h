#pragma once
// The one table of scripts/bench.sh. Each row sets a Morvane measure against
// its anchor; every ratio is taken pair by pair, the two sides of a pair
// measured in the same run and interleaved, since absolute times move from
// run to run on a shared machine.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// Seconds per operation of each repetition of each benchmark, by name.
class RunCollector : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override;
    const std::vector<double>& Times(const std::string& name) const;

private:
    std::map<std::string, std::vector<double>> times_;
};

struct PairRow {
    std::string Measure;
    std::string Unit;        // how the two sides are shown: "µs", "ms", "MB", "x"
    std::vector<double> Morvane;  // one figure per repetition, in that unit
    std::vector<double> Anchor;   // the same repetitions of the anchor
};

void PrintTable(const std::vector<PairRow>& rows);
