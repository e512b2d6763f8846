#pragma once
// A record's entries as the state they give, for comparing records: each
// entry under its path, a path that stands twice told apart by "#2", and its
// value as text in the form the writer would choose, so that 5 written in 16
// bits equals 5 written in 8.

#include "record/Value.h"

#include <string>
#include <vector>

struct TEntryState {
    std::string Key;    // the path as UTF-8, with "#2" on a second entry of the same path
    std::string State;  // the value as text, whatever form the record gave it
    const TPropertyEntry* Entry = nullptr;
};

std::vector<TEntryState> EntryStates(const TComponentRecord& record);
// The value in the form the writer chooses.
TValue PlainValue(TValue value);
// "none", or the flags with the position flag 2 announces.
std::string FlagsText(const TComponentRecord& record);
// How a record is named in the tool's lines: "Form3.Button1", or for a control
// without a name "ComponentChangeForm.(record 30, TListBox)".
std::string PlaceLabel(const std::string& window, int number, const TComponentRecord& record);
