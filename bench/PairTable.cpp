/*
 * Collects the time per operation of each benchmark repetition and prints pairs of such series as
 * one table. RunCollector stores seconds under the benchmark's name, and a caller fetches them
 * with Times. PrintTable converts nothing: its rows must already be in the unit they name.
 */
#include "PairTable.h"

#include <algorithm>
#include <cstdio>

void RunCollector::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) continue;
        // 0.05 s over 1000 iterations is 50 µs; with a "per" of 4 the figure kept is 12.5 µs.
        double per = run.real_accumulated_time / static_cast<double>(run.iterations);
        auto count = run.counters.find("per");
        if (count != run.counters.end() && count->second.value > 0) per /= count->second.value;
        times_[run.run_name.function_name].push_back(per);
    }
}

const std::vector<double>& RunCollector::Times(const std::string& name) const {
    // Static, so the reference returned for an unknown name stays valid.
    static const std::vector<double> none;
    auto it = times_.find(name);
    return it == times_.end() ? none : it->second;
}

namespace {

double Quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    // Interpolates between neighbours: for 1, 2, 3, 4 and q 0.25 the position is 0.75, giving
    // 1.75.
    double at = q * static_cast<double>(v.size() - 1);
    auto lo = static_cast<size_t>(at);
    size_t hi = std::min(lo + 1, v.size() - 1);
    return v[lo] + (v[hi] - v[lo]) * (at - static_cast<double>(lo));
}

std::string Figure(double v, const std::string& unit) {
    char buffer[64];
    if (unit == "x") std::snprintf(buffer, sizeof buffer, "%.3f", v);
    else if (v >= 100) std::snprintf(buffer, sizeof buffer, "%.0f %s", v, unit.c_str());
    else if (v >= 10) std::snprintf(buffer, sizeof buffer, "%.1f %s", v, unit.c_str());
    else std::snprintf(buffer, sizeof buffer, "%.3f %s", v, unit.c_str());
    return buffer;
}

}  // namespace

void PrintTable(const std::vector<PairRow>& rows) {
    std::printf("| measure | Morvane | anchor | ratio | spread | repetitions |\n");
    std::printf("|---|---|---|---|---|---|\n");
    for (const PairRow& row : rows) {
        // A longer side is cut to the shorter, so each repetition has its partner.
        size_t n = std::min(row.Morvane.size(), row.Anchor.size());
        if (n == 0) {
            std::printf("| %s | not run | | | | 0 |\n", row.Measure.c_str());
            continue;
        }
        std::vector<double> ratios;
        // Repetition i is set against repetition i, and the median is taken of these ratios, not
        // of the two medians shown. An anchor of 0 gives no ratio.
        for (size_t i = 0; i < n; ++i)
            if (row.Anchor[i] > 0) ratios.push_back(row.Morvane[i] / row.Anchor[i]);
        std::vector<double> a(row.Morvane.begin(), row.Morvane.begin() + static_cast<std::ptrdiff_t>(n));
        std::vector<double> b(row.Anchor.begin(), row.Anchor.begin() + static_cast<std::ptrdiff_t>(n));
        std::printf("| %s | %s | %s | %.2fx | %.2f–%.2f | %zu |\n", row.Measure.c_str(),
                    Figure(Quantile(a, 0.5), row.Unit).c_str(), Figure(Quantile(b, 0.5), row.Unit).c_str(),
                    Quantile(ratios, 0.5), Quantile(ratios, 0.25), Quantile(ratios, 0.75), n);
    }
}
