#pragma once
// What differs between two sets of layout records, matched by place as Load
// matches records to controls: the lines that 'morvane-layout diff' prints.

#include "record/RecordReader.h"

#include <string>
#include <vector>

// windows: the name of the window whose control stands at each place, to
// name the records by; nameA, nameB: what to call each side in a line about
// a record that only one side has; json: each difference as a JSON object on
// a line of its own. Empty when both hold the same state.
std::string LayoutDifference(const TDecodedFile& a, const TDecodedFile& b, const std::vector<std::string>& windows,
                             const std::string& nameA, const std::string& nameB, bool json = false);
