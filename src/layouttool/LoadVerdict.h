#pragma once
// What the tool window's Load would make of a layout file: read as Load reads
// it and checked as Load checks it, against the program's own windows.

#include "layouttool/ProgramWindows.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct TLoadVerdict {
    bool Applies = false;
    // When Load would refuse the file: the record (from 1) and the offset of
    // its first byte, 0 for a file refused before any record is read, and
    // the message Load would show.
    int Record = 0;
    size_t Offset = 0;
    std::string Message;  // UTF-8
    // When it would apply it: one record per control, and where the last ends.
    int Records = 0;
    size_t End = 0;
    std::vector<uint8_t> Bytes;  // the file as Load read it
};

// The file must exist; EToolError when it cannot be opened, as Load's
// "Cannot open file" would tell.
TLoadVerdict LoadVerdictOf(const std::string& file, TProgramWindows& windows);
// The same of bytes in memory, as if a file held them.
TLoadVerdict LoadVerdictOf(const std::vector<uint8_t>& bytes, TProgramWindows& windows);
// "FILE: Load would refuse it: record 10 at offset 1200: message."
std::string RefusalText(const std::string& file, const TLoadVerdict& verdict);
