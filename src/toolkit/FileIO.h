#pragma once
// Whole-file reads and writes. File names are the system's own bytes, as they
// go to open(); only the messages show them as text.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

// Writes a file so that it is either the old one or the new one, whole: the
// bytes go to a temporary file beside it, are written to the disk, then
// renamed over it. Folders missing on the way are made first, open to this
// user only (a state folder's first save); a state folder that is not the
// user's own is not written in (FoldersAreUsersOwn). A link is followed to
// what it names, but in a sticky folder that every user may write only when
// it is this user's or the folder owner's, as the system's own guard for such
// folders has it; only a regular file, or nothing, may stand at the end. EFCreateError
// "Cannot create file <name>" on any failure of any step, with the old file as
// it was and no temporary file left behind.
void WriteFileAtomically(const std::string& fileName, const std::vector<uint8_t>& bytes);

// A file larger than the reader was allowed to take.
class EFileTooLarge : public std::length_error {
public:
    EFileTooLarge() : std::length_error("file too large") {}
};

// The bytes of a regular file, opened for reading only and without waiting
// for anything (a pipe swapped in after a check is refused, not waited on).
// Links and state folders are taken by the rules WriteFileAtomically keeps.
// EFOpenError "Cannot open file <name>" when it cannot be read, is not a
// regular file or may not be reached by those rules; EFileTooLarge when it holds more than maxSize bytes, whatever
// size it reports; std::bad_alloc when it does not fit in memory.
std::vector<uint8_t> ReadWholeFile(const std::string& fileName, size_t maxSize);

// Where a write can be made to fail, for tests of what a failing disk leaves.
// The hook runs just before the step's own system call; true makes the step
// fail as if the call had, false lets the call run (and the hook may have
// changed the file system under it).
enum class TWriteStep { Open, Write, Sync, Close, Rename };
using TWriteFault = std::function<bool(TWriteStep)>;
void SetWriteFault(TWriteFault fault);
