#pragma once
// Two states of one component, each as its record resolved against it: the
// entries by which they differ, and the way from the one to the other. A
// record leaves out what stands at its default, so an entry that only the
// state left behind holds goes back to what its absence stands for: the
// default, an empty text or list, the parent's font.

#include "record/Resolver.h"

#include <span>
#include <string>
#include <vector>

struct TRecordDifference {
    TComponent* Target = nullptr;
    bool Renames = false;
    std::string Name;                     // the name the component will bear
    std::vector<TResolvedEntry> Entries;  // given their values, from the bytes of `to`
    std::span<const uint8_t> Bytes;       // those of `to`, which stay where they are while this is kept
    std::vector<TResolvedEntry> Cleared;  // given what their absence stands for; the values are unused

    bool Empty() const { return !Renames && Entries.empty() && Cleared.empty(); }
};

// What turns the state of `from` into that of `to`, both records of one
// component. The properties named in kept (paths, as a record names them)
// are left out; so is an entry whose absence stands for nothing of its own,
// such as a font attribute, which follows from another entry (ParentFont).
// The difference views the bytes of `to`.
TRecordDifference DifferenceOf(const TResolvedRecord& from, const TResolvedRecord& to,
                               const std::vector<std::string>& kept = {});
// Sets what differs through the setters, as reading a record does; the
// entries that both states share stay as the component has them now, and
// the component is not refitted afterwards: the sizes are the record's.
void ApplyDifference(const TRecordDifference& difference);
