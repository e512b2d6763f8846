/*
 * Counts the bytes held by the tool's allocations and refuses one that would pass the current
 * bound. TMemoryBound swaps in a bound and puts the previous one back, so nested bounds must end
 * in reverse order. Both counters are atomic and shared by the whole process.
 */
#include "layouttool/MemoryBound.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <limits>

namespace {

std::atomic<size_t> held{0};
// No bound: the largest size.
std::atomic<size_t> bound{std::numeric_limits<size_t>::max()};

constexpr size_t kOwnBytes = size_t{64} << 20;
constexpr size_t kTimesTheFiles = 8;

void* Allocate(size_t bytes, size_t alignment) noexcept {
    // malloc(0) may return null, which would look like a failure here.
    if (bytes == 0) bytes = 1;
    void* memory = nullptr;
    if (alignment > alignof(std::max_align_t)) {
        if (::posix_memalign(&memory, alignment, bytes) != 0) return nullptr;
    } else {
        memory = std::malloc(bytes);
    }
    if (!memory) return nullptr;
    // The block's real size is counted, not the size asked for; BoundedFree reads the same figure,
    // so the count balances.
    size_t size = ::malloc_usable_size(memory);
    // Added first and taken back on refusal, so concurrent allocations see each other.
    if (held.fetch_add(size) + size > bound.load()) {
        held.fetch_sub(size);
        std::free(memory);
        return nullptr;
    }
    return memory;
}

}  // namespace

size_t MemoryBoundFor(size_t fileBytes) {
    // Guards the sum below against overflow. For 1 MiB of files it gives 72 MiB.
    if (fileBytes > (std::numeric_limits<size_t>::max() - kOwnBytes) / kTimesTheFiles)
        return std::numeric_limits<size_t>::max();
    return kTimesTheFiles * fileBytes + kOwnBytes;
}

TMemoryBound::TMemoryBound(size_t fileBytes) : previous_(bound.exchange(MemoryBoundFor(fileBytes))) {}

TMemoryBound::~TMemoryBound() { bound.store(previous_); }

std::string TMemoryBound::Message(const std::string& files, size_t fileBytes) {
    return files + ": reading takes more than " + std::to_string(MemoryBoundFor(fileBytes) >> 20) + " MiB (" +
           std::to_string(kTimesTheFiles) + " times the bytes read, and " + std::to_string(kOwnBytes >> 20) +
           " MiB), more than this tool takes: a damaged or hostile file of tiny parts";
}

void* BoundedAllocate(size_t bytes, size_t alignment) {
    if (void* memory = Allocate(bytes, alignment)) return memory;
    // Past the bound, or the system has no more to give.
    if (bound.load() != std::numeric_limits<size_t>::max()) throw EMemoryBound();
    throw std::bad_alloc();
}

void* BoundedAllocateOrNull(size_t bytes, size_t alignment) noexcept { return Allocate(bytes, alignment); }

void BoundedFree(void* memory) noexcept {
    if (!memory) return;
    held.fetch_sub(::malloc_usable_size(memory));
    std::free(memory);
}
