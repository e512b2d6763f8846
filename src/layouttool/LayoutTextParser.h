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

// The same for a text from outside that must not take more memory than it
// is given: the records made may hold at most budget bytes, else
// ELayoutTextError with the message that memory would be, where the text
// passed it. starts: the offset in the text where each record begins.
inline constexpr const char* kTextPastBudget = "Out of memory while expanding memory stream";
std::vector<TComponentRecord> ParseLayoutText(std::string_view text, size_t budget, std::vector<size_t>& starts);

// The line and column (from 1, the column in characters) of an offset in a text.
void LineAndColumnOf(std::string_view text, size_t offset, int& line, int& column);
