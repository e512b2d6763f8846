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

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct TResolvedEntry {
    TPersistent* Object = nullptr;  // the object that owns the property: the component, its font, its items
    const TPropInfo* Prop = nullptr;
    TValue Value;                   // ordinals as Integer, texts as String, others as read
};

struct TResolvedRecord {
    TComponent* Target = nullptr;
    std::string Name;  // the name the component will bear
    std::vector<TResolvedEntry> Entries;
};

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
// Checks one entry against an object; EReadError with the bare message when unfit.
// Nothing changes: the object is only looked at.
TResolvedEntry ResolveEntry(const TPersistent& root, const TPropertyEntry& entry);
// The entry for a value given to a property already found on object.
TResolvedEntry ResolveFound(TPersistent* object, const TPropInfo& prop, TValue&& value);
// The same check, keeping nothing.
void CheckFound(const TPropInfo& prop, const TValue& value);
void ApplyEntry(const TResolvedEntry& entry);

// Renames, sets every entry and completes the loading of the component.
void ApplyRecord(const TResolvedRecord& record);

// Wraps a failure inside a property entry in the reader's format.
EReadError EntryError(const std::string& componentName, const std::string& path, const std::string& message);
