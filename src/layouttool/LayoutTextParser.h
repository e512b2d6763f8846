#pragma once
// Reads the layout text that LayoutTextWriter writes back into records.

#include "record/Value.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A fault in the text: where it is (line and column from 1, the column
// counted in characters) and what is wrong.
class ELayoutTextError : public std::runtime_error {
public:
    ELayoutTextError(int line, int column, const std::string& message);
    int Line;
    int Column;
    std::string Message;
};

// The records in the order of the text. The number and offset that the text
// gives each record are for its reader; a record's place is its place in the text.
std::vector<TComponentRecord> ParseLayoutText(std::string_view text);
