#pragma once
// Whole-file reads and writes.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Writes a file so that it is either the old one or the new one, whole: the
// bytes go to a temporary file beside it, are flushed, then renamed over it.
// EFCreateError "Cannot create file <name>" on any failure, with no temporary
// file left behind.
void WriteFileAtomically(const std::string& fileName, const std::vector<uint8_t>& bytes);

// The bytes of a file, opened for reading only; EFOpenError "Cannot open file
// <name>" when it cannot be read; std::bad_alloc when it does not fit in memory.
std::vector<uint8_t> ReadWholeFile(const std::string& fileName);

// Where a write can be made to fail, for tests of what a failing disk leaves.
enum class TWriteStep { Open, Write, Commit };
using TWriteFault = std::function<bool(TWriteStep)>;  // true: fail at this step
void SetWriteFault(TWriteFault fault);
