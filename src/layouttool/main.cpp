/*
 * Replaces the global allocation operators and hands control to LayoutToolMain. The forms of new
 * go to BoundedAllocate or BoundedAllocateOrNull and the forms of delete to BoundedFree, so the
 * set has to be changed as a whole.
 */
#include "layouttool/LayoutTool.h"
#include "layouttool/MemoryBound.h"

#include <cstddef>
#include <new>

// Every allocation of the tool is counted, so that reading a file is bounded (MemoryBound.h).
void* operator new(std::size_t n) { return BoundedAllocate(n); }
void* operator new[](std::size_t n) { return BoundedAllocate(n); }
// The language calls the align_val_t forms for types aligned more strictly than plain new
// provides.
void* operator new(std::size_t n, std::align_val_t a) { return BoundedAllocate(n, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t n, std::align_val_t a) { return BoundedAllocate(n, static_cast<std::size_t>(a)); }
// These are noexcept and must answer a failure with null; an exception leaving them would end the
// program.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return BoundedAllocateOrNull(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return BoundedAllocateOrNull(n); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return BoundedAllocateOrNull(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return BoundedAllocateOrNull(n, static_cast<std::size_t>(a));
}
void operator delete(void* p) noexcept { BoundedFree(p); }
void operator delete[](void* p) noexcept { BoundedFree(p); }
// The size and the alignment are dropped, as BoundedFree works from the pointer alone.
void operator delete(void* p, std::size_t) noexcept { BoundedFree(p); }
void operator delete[](void* p, std::size_t) noexcept { BoundedFree(p); }
void operator delete(void* p, std::align_val_t) noexcept { BoundedFree(p); }
void operator delete[](void* p, std::align_val_t) noexcept { BoundedFree(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { BoundedFree(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { BoundedFree(p); }
// Called when a constructor throws inside a nothrow new expression.
void operator delete(void* p, const std::nothrow_t&) noexcept { BoundedFree(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { BoundedFree(p); }

int main(int argc, char** argv) { return LayoutToolMain(argc, argv); }
