#pragma once
// The index of an owner's components by name, ignoring case: one flat table
// of slots, each a component and the hash of its name. A key is the name the
// component bears, so the index keeps no copy of any name, and adding a name
// allocates nothing but, now and then, a table twice as large.

#include <cstddef>
#include <cstdint>
#include <string_view>

class TComponent;

class TNameIndex {
public:
    TNameIndex() = default;
    ~TNameIndex();
    TNameIndex(const TNameIndex&) = delete;
    TNameIndex& operator=(const TNameIndex&) = delete;

    // The hash that a name and the same name in other case share.
    static uint32_t Hash(std::string_view name);

    // The component whose name is this one in any case, or null.
    TComponent* Find(std::string_view name) const { return Find(name, Hash(name)); }
    TComponent* Find(std::string_view name, uint32_t hash) const;

    // The component that already bears the name, if one does; otherwise the
    // component is entered under it and returned. The table is made larger
    // before anything changes, so that running out of memory leaves it as it was.
    TComponent* FindOrAdd(std::string_view name, uint32_t hash, TComponent* component);

    // Takes the component out from under a name it was entered with, if it is there.
    void Remove(uint32_t hash, const TComponent* component);

    struct Slot {
        TComponent* Component;  // null: empty
        uint32_t Hash;
    };
    static constexpr size_t kSlotsPerLine = 4;

private:
    static Slot* Allocate(uint32_t capacity);
    static void Free(Slot* slots);

    size_t Mask() const { return capacity_ - 1; }
    void Grow();

    Slot* slots_ = nullptr;
    uint32_t capacity_ = 0;  // a power of two, or none
    uint32_t count_ = 0;
};
