#pragma once
// Putting a component's state, as property entries, into a real component:
// first every entry is resolved (its path and value checked against the
// published properties), then the resolved entries are applied through the
// setters. Resolving changes nothing, so a caller can check a whole file first.

#include "record/Decoder.h"
#include "record/Value.h"
#include "toolkit/Component.h"
#include "toolkit/Exceptions.h"
#include "toolkit/TypInfo.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A property entry of a record, found on its component and checked: the
// object it sets, the place of the property among those of the object's
// class, and where its value stands in the record's bytes, decoded again
// when it is applied or compared. An entry takes 16 bytes where its bytes
// take some 8; a whole value for each took more than ten times that.
struct TResolvedEntry {
    TPersistent* Object = nullptr;  // the object that owns the property: the component, its font, its items
    uint64_t Place : 16 = 0;        // TPropInfo::Place
    uint64_t ValueAt : 48 = 0;      // where the value's code stands in the record's bytes, all in memory

    const TPropInfo& Prop() const { return Object->ClassType()->PropertyAt(static_cast<uint16_t>(Place)); }
    bool SameProperty(const TResolvedEntry& other) const { return Object == other.Object && Place == other.Place; }
};

// Whether a property's value stands for an integer that its setter takes:
// integers, characters, enumerations, booleans and sets.
bool IsOrdinal(const TPropInfo& prop);

struct TResolvedRecord {
    TComponent* Target = nullptr;
    std::string Name;  // the name the component will bear
    // The record's bytes, which its entries' values are decoded from. They
    // stay where they are while the record is kept: Load's stream, an undo
    // step's records, a bus argument. A record of properties alone, without
    // their values, has none.
    std::span<const uint8_t> Bytes;
    std::vector<TResolvedEntry> Entries;
};

// The value of an entry, decoded again from its record's bytes into value,
// whose memory is used again from entry to entry; for an ordinal property,
// the integer it stands for is given too.
void DecodeEntryValue(std::span<const uint8_t> bytes, const TResolvedEntry& entry, TValue& value, int64_t& ordinal);

// Whether a name is taken where a read component would bear it; the
// program's answer is whether one of its windows bears it.
using TNameTaken = std::function<bool(const std::string& name)>;
// The name a read component takes: the record's, with "_1", "_2" ... added
// while the name is taken.
std::string ReadComponentName(const std::string& recordName, const TNameTaken& taken);
// How messages name a component: its name, or its class name when it has none.
std::string MessageName(const TComponent& target, const std::string& name);

// The object and the property that a path names from an object; EReadError
// with the bare message when the path names none, or a read-only property.
std::pair<TPersistent*, const TPropInfo*> ResolvePath(const TPersistent& root, std::string_view path);
// Whether a property ever takes a value of that kind; its payload may still be unfit.
bool TakesValueKind(const TPropInfo& prop, TValueKind kind);
// What a property takes inside a value of a kind it takes, for a reader that
// refuses a value at its first part that cannot fit, rather than after
// holding all of it: a list property takes texts only; the toolkit's
// collections are filled by the program, never by a stream; a set takes the
// names of its members.
class TPartsOf final : public TValueParts {
public:
    explicit TPartsOf(const TPropInfo& prop) : prop_(prop) {}
    bool TakesListItem(TValueKind kind) const override;
    bool TakesSetMember(std::string_view name) const override;
    bool TakesCollectionItems() const override;

private:
    const TPropInfo& prop_;
};
// Checks one entry against an object and sets it through its setter;
// EReadError with the bare message when unfit, and then nothing changes.
void ApplyPropertyEntry(TPersistent& root, const TPropertyEntry& entry);
// Checks a value read for a property already found on object; EReadError
// with the bare message when unfit. Nothing changes.
void CheckFound(const TPropInfo& prop, const TValue& value);
// Sets an entry of a record whose bytes are given; value is room for a
// value decoded from them.
void ApplyEntry(const TResolvedEntry& entry, std::span<const uint8_t> bytes, TValue& value);

// Renames, sets every entry and completes the loading of the component.
void ApplyRecord(const TResolvedRecord& record);

// Wraps a failure inside a property entry in the reader's format.
EReadError EntryError(const std::string& componentName, const std::string& path, const std::string& message);
