#pragma once
// The in-process measures: each registers a Morvane benchmark and its
// anchor, named "<measure>/morvane" and "<measure>/anchor".

#include <string>
#include <vector>

struct MeasurePair {
    std::string Label;  // as the table shows it
    std::string Name;   // the benchmarks are Name + "/morvane" and Name + "/anchor"
    std::string Unit;
};

// Sets up a run of the program in a temporary folder beside the anchor's
// windows, and registers the measures; extraCounts are the numbers of extra
// controls that Save, Load and the making of controls are measured with.
std::vector<MeasurePair> RegisterMeasures(const std::vector<int>& extraCounts);
void TearDownMeasures();

// What Load keeps of a layout file while it checks it, in the heap's own
// count (in use, arena and mapped), against the file's bytes: the file Save
// writes for the program's own controls and with that many extra controls
// more. The label says whether Load then reads the file once or twice.
struct KeptMeasure {
    std::string Label;
    double KeptKilobytes = 0;
    double FileKilobytes = 0;
};
std::vector<KeptMeasure> MeasureKeptRecords(const std::vector<int>& extraCounts);
