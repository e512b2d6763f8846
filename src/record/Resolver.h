#pragma once
// Putting a component's state, as property entries, into a real component:
// first every entry is resolved (its path and value checked against the
// published properties), then the resolved entries are applied through the
// setters. Resolving changes nothing, so a caller can check a whole file first.

#include "toolkit/Component.h"
#include "toolkit/Exceptions.h"
#include "record/Value.h"
#include "toolkit/TypInfo.h"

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

// The name a read component takes: the record's, with "_1", "_2" ... added
// while a form of that name exists.
std::string ReadComponentName(const TComponent& target, const std::string& recordName);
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
bool TakesListItemKind(const TPropInfo& prop, TValueKind kind);
bool TakesCollectionItems(const TPropInfo& prop);
bool TakesSetMember(const TPropInfo& prop, std::string_view name);
// Checks one entry against an object; EReadError with the bare message when unfit.
// Nothing changes: the object is only looked at.
TResolvedEntry ResolveEntry(const TPersistent& root, const TPropertyEntry& entry);
// The same check, keeping nothing.
void CheckEntry(const TPersistent& root, std::string_view path, const TValue& value);
// The entry for a value given to a property already found on object.
TResolvedEntry ResolveFound(TPersistent* object, const TPropInfo& prop, TValue&& value);
void ApplyEntry(const TResolvedEntry& entry);

// Checks a whole record against a component: its name, then each entry, the
// failures wrapped as "Error reading <name>.<path>: <message>".
TResolvedRecord ResolveRecord(TComponent& target, const TComponentRecord& record);
// The same, taking the record's values instead of copying them.
TResolvedRecord ResolveRecord(TComponent& target, TComponentRecord&& record);
// Renames, sets every entry and completes the loading of the component.
void ApplyRecord(const TResolvedRecord& record);

// Wraps a failure inside a property entry in the reader's format.
EReadError EntryError(const std::string& componentName, const std::string& path, const std::string& message);
