#include "toolkit/NameIndex.h"

#include "toolkit/Component.h"
#include "toolkit/SysUtils.h"

#include <new>

static_assert(sizeof(TNameIndex::Slot) * TNameIndex::kSlotsPerLine == 64, "four slots fill a cache line");

namespace {

char Folded(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Trailing digits read as the number of a name: as many as 64 bits always hold.
constexpr size_t kNumberDigits = 18;
constexpr size_t kLineBytes = 64;

// At most three slots in four are taken: a name that is not there is then
// told after a few neighbouring slots, most often in the same cache line.
bool Crowded(uint32_t count, uint32_t capacity) {
    return (static_cast<uint64_t>(count) + 1) * 4 > static_cast<uint64_t>(capacity) * 3;
}

}  // namespace

TNameIndex::~TNameIndex() { Free(slots_); }

TNameIndex::Slot* TNameIndex::Allocate(uint32_t capacity) {
    size_t bytes = sizeof(Slot) * capacity;
    auto* slots = static_cast<Slot*>(::operator new(bytes, std::align_val_t{kLineBytes}));
    for (uint32_t i = 0; i < capacity; ++i) new (&slots[i]) Slot{nullptr, 0};
    return slots;
}

void TNameIndex::Free(Slot* slots) {
    if (slots) ::operator delete(slots, std::align_val_t{kLineBytes});
}

uint32_t TNameIndex::Hash(std::string_view name) {
    // A name is most often a stem and a number (Button1, Extra250), and names
    // are most often made in the order of their numbers: four names in a row
    // get neighbouring slots, in one cache line, and each four lie elsewhere.
    size_t digits = 0;
    while (digits < kNumberDigits && digits < name.size() && IsDigit(name[name.size() - 1 - digits])) ++digits;
    std::string_view stem = name.substr(0, name.size() - digits);
    uint64_t number = 0;
    for (char c : name.substr(stem.size())) number = number * 10 + static_cast<uint64_t>(c - '0');

    uint64_t h = 14695981039346656037ull;
    for (char c : stem) {
        h ^= static_cast<unsigned char>(Folded(c));
        h *= 1099511628211ull;
    }
    // The count of digits keeps Extra01 and Extra1 apart.
    h ^= digits;
    h *= 1099511628211ull;
    h += (number / kSlotsPerLine) * 0x9e3779b97f4a7c15ull;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return (static_cast<uint32_t>(h) & ~static_cast<uint32_t>(kSlotsPerLine - 1)) |
           static_cast<uint32_t>(number % kSlotsPerLine);
}

TComponent* TNameIndex::Find(std::string_view name, uint32_t hash) const {
    if (capacity_ == 0) return nullptr;
    for (size_t i = hash & Mask();; i = (i + 1) & Mask()) {
        const Slot& slot = slots_[i];
        if (!slot.Component) return nullptr;
        if (slot.Hash == hash && SameText(slot.Component->name_, name)) return slot.Component;
    }
}

TComponent* TNameIndex::FindOrAdd(std::string_view name, uint32_t hash, TComponent* component) {
    if (Crowded(count_, capacity_)) Grow();
    for (size_t i = hash & Mask();; i = (i + 1) & Mask()) {
        Slot& slot = slots_[i];
        if (!slot.Component) {
            slot = {component, hash};
            ++count_;
            return component;
        }
        if (slot.Hash == hash && SameText(slot.Component->name_, name)) return slot.Component;
    }
}

void TNameIndex::Remove(uint32_t hash, const TComponent* component) {
    if (capacity_ == 0) return;
    size_t gap = hash & Mask();
    for (;; gap = (gap + 1) & Mask()) {
        if (!slots_[gap].Component) return;
        if (slots_[gap].Component == component && slots_[gap].Hash == hash) break;
    }
    // The slots after the one emptied move back into it while their own home
    // is not between it and them, so that no later name is cut off from its home.
    for (size_t next = (gap + 1) & Mask(); slots_[next].Component; next = (next + 1) & Mask()) {
        size_t home = slots_[next].Hash & Mask();
        bool stays = gap < next ? (home > gap && home <= next) : (home > gap || home <= next);
        if (stays) continue;
        slots_[gap] = slots_[next];
        gap = next;
    }
    slots_[gap] = {nullptr, 0};
    --count_;
}

void TNameIndex::Grow() {
    if (capacity_ >= (1u << 31)) throw std::bad_alloc();
    uint32_t capacity = capacity_ ? capacity_ * 2 : 8;
    Slot* slots = Allocate(capacity);
    size_t mask = capacity - 1;
    for (uint32_t i = 0; i < capacity_; ++i) {
        const Slot& slot = slots_[i];
        if (!slot.Component) continue;
        size_t at = slot.Hash & mask;
        while (slots[at].Component) at = (at + 1) & mask;
        slots[at] = slot;
    }
    Free(slots_);
    slots_ = slots;
    capacity_ = capacity;
}
