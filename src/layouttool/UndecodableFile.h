#pragma once
// A layout file that the tool compares must decode whole: one that does not
// is told on standard error with status 1, as a file that would not load.

#include "record/RecordReader.h"

#include <cstdint>
#include <string>
#include <vector>

struct EUndecodable {
    std::string Message;  // names the file, the record and its offset, and the reader's message
};

// The file's records, or EUndecodable when they do not decode whole.
TDecodedFile DecodedWhole(const std::string& file, const std::vector<uint8_t>& bytes);

// Says the failure on standard error; the status to exit with.
int ToldUndecodable(const EUndecodable& e);
