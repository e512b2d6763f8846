#pragma once
// What morvane-layout may hold while it reads layout files: a small multiple
// of their size, as Load's check of a file is bounded. A hostile file of tiny
// parts (millions of one-byte values) takes a couple of hundred bytes a part
// once decoded; past the bound its reading stops with EMemoryBound, which the
// command tells as a clear message and status 2, where the system would
// otherwise hand out gigabytes or wake its out-of-memory killer.
//
// The bytes held are counted by the tool's own operator new and delete
// (main.cpp); a program that does not count them has no bound.

#include <cstddef>
#include <new>
#include <string>

class EMemoryBound : public std::bad_alloc {
public:
    const char* what() const noexcept override { return "memory bound of the layout tool reached"; }
};

// The most held while files of that many bytes in all are read: eight times
// them, and 64 MiB for the tool itself.
size_t MemoryBoundFor(size_t fileBytes);

// While it lives, allocations that would hold more than the bound in all
// throw EMemoryBound.
class TMemoryBound {
public:
    explicit TMemoryBound(size_t fileBytes);
    ~TMemoryBound();
    TMemoryBound(const TMemoryBound&) = delete;
    TMemoryBound& operator=(const TMemoryBound&) = delete;

    // What a command says of files past the bound.
    static std::string Message(const std::string& files, size_t fileBytes);

private:
    size_t previous_;
};

// The tool's operator new and delete: memory from malloc, counted.
void* BoundedAllocate(size_t bytes, size_t alignment = 0);
void* BoundedAllocateOrNull(size_t bytes, size_t alignment = 0) noexcept;
void BoundedFree(void* memory) noexcept;
