#include "record/Difference.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace {

bool SameEntries(const std::vector<TPropertyEntry>& a, const std::vector<TPropertyEntry>& b);

// The same meaning; the value code that carried it is no part of the state.
bool SameValue(const TValue& a, const TValue& b) {
    if (a.Kind != b.Kind || a.Integer != b.Integer || a.Bytes() != b.Bytes() || a.Members() != b.Members() ||
        a.Items().size() != b.Items().size() || !a.TextItems().SameTexts(b.TextItems()) || a.CollectionItems().size() != b.CollectionItems().size())
        return false;
    // Compared bit for bit: a value read back is the value written.
    if (std::bit_cast<uint64_t>(a.Float()) != std::bit_cast<uint64_t>(b.Float())) return false;
    for (size_t i = 0; i < a.Items().size(); ++i)
        if (!SameValue(a.Items()[i], b.Items()[i])) return false;
    for (size_t i = 0; i < a.CollectionItems().size(); ++i)
        if (!SameValue(a.CollectionItems()[i].Order, b.CollectionItems()[i].Order) ||
            !SameEntries(a.CollectionItems()[i].Entries, b.CollectionItems()[i].Entries))
            return false;
    return true;
}

bool SameEntries(const std::vector<TPropertyEntry>& a, const std::vector<TPropertyEntry>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].Path != b[i].Path || !SameValue(a[i].Value, b[i].Value)) return false;
    return true;
}

// Whether an entry of from and one of to, of the same property, hold the
// same value; a record of properties alone holds no values, which differ
// from every value.
class TSameValues {
public:
    TSameValues(const TResolvedRecord& from, const TResolvedRecord& to) : from_(from.Bytes), to_(to.Bytes) {}
    bool operator()(const TResolvedEntry& inFrom, const TResolvedEntry& inTo) {
        if (from_.empty() || to_.empty()) return false;
        int64_t a = 0, b = 0;
        DecodeEntryValue(from_, inFrom, a_, a);
        DecodeEntryValue(to_, inTo, b_, b);
        return IsOrdinal(inTo.Prop()) ? a == b : SameValue(a_, b_);
    }

private:
    std::span<const uint8_t> from_, to_;
    TValue a_, b_;  // decoded again for each pair
};

const TResolvedEntry* Find(const std::vector<TResolvedEntry>& entries, const TResolvedEntry& like) {
    auto it = std::find_if(entries.begin(), entries.end(), [&](const TResolvedEntry& e) { return e.SameProperty(like); });
    return it == entries.end() ? nullptr : &*it;
}

// Whether the writer leaves a property out in some state that the property alone decides.
bool HasAbsentState(const TPropInfo& p) {
    switch (p.Kind) {
    case TPropKind::Integer:
    case TPropKind::Char:
    case TPropKind::Enumeration:
    case TPropKind::Boolean:
    case TPropKind::Set: return p.Default.has_value();
    case TPropKind::String: return true;
    case TPropKind::Defined: return static_cast<bool>(p.Clear);
    case TPropKind::Object:
    case TPropKind::Collection:
    case TPropKind::Method: return false;
    }
    return false;
}

void Clear(const TResolvedEntry& e) {
    const TPropInfo& prop = e.Prop();
    switch (prop.Kind) {
    case TPropKind::String: prop.SetStr(*e.Object, ""); break;
    case TPropKind::Defined: prop.Clear(*e.Object); break;
    case TPropKind::Integer:
    case TPropKind::Char:
    case TPropKind::Enumeration:
    case TPropKind::Boolean:
    case TPropKind::Set: prop.SetOrd(*e.Object, *prop.Default); break;
    case TPropKind::Object:
    case TPropKind::Collection:
    case TPropKind::Method: break;  // never absent (HasAbsentState)
    }
}

}  // namespace

TRecordDifference DifferenceOf(const TResolvedRecord& from, const TResolvedRecord& to,
                               const std::vector<std::string>& kept) {
    TRecordDifference d;
    d.Target = to.Target;
    d.Name = to.Name;
    d.Renames = from.Name != to.Name;
    d.Bytes = to.Bytes;

    std::vector<TResolvedEntry> left_out;
    for (const auto& path : kept) {
        try {
            auto [object, prop] = ResolvePath(*to.Target, path);
            left_out.push_back({object, prop->Place});
        } catch (const EReadError&) {
            // A class without that property keeps nothing of it.
        }
    }
    auto is_kept = [&](const TResolvedEntry& e) { return Find(left_out, e) != nullptr; };

    TSameValues same(from, to);
    for (const auto& e : to.Entries) {
        if (is_kept(e)) continue;
        const TResolvedEntry* before = Find(from.Entries, e);
        if (!before || !same(*before, e)) d.Entries.push_back(e);
    }
    // A part written only under a condition (the font, while ParentFont is
    // false) that `to` does not hold at all follows from another entry; its
    // attributes are not each put back to their defaults.
    std::vector<const TPersistent*> unheld_parts;
    for (const TPropInfo* p : to.Target->ClassType()->Properties()) {
        if (p->Kind != TPropKind::Object || !p->Stored || !p->GetObj) continue;
        const TPersistent* part = p->GetObj(*to.Target);
        bool held = std::any_of(to.Entries.begin(), to.Entries.end(), [&](const TResolvedEntry& e) { return e.Object == part; });
        if (part && !held) unheld_parts.push_back(part);
    }
    auto follows = [&](const TResolvedEntry& e) {
        return std::find(unheld_parts.begin(), unheld_parts.end(), e.Object) != unheld_parts.end();
    };

    for (const auto& e : from.Entries)
        if (!is_kept(e) && !Find(to.Entries, e) && !follows(e) && HasAbsentState(e.Prop())) d.Cleared.push_back(e);
    return d;
}

void ApplyDifference(const TRecordDifference& d) {
    TComponent& target = *d.Target;
    if (d.Renames) target.SetName(d.Name);
    target.SetLoading(true);
    TValue value;
    try {
        for (const auto& e : d.Cleared) Clear(e);
        for (const auto& e : d.Entries) ApplyEntry(e, d.Bytes, value);
    } catch (...) {
        target.SetLoading(false);
        throw;
    }
    // Not the end of a load: a label that sizes itself keeps the size the
    // record gives it, the one it had, as a font that follows the parent's
    // was taken again when ParentFont went back.
    target.SetLoading(false);
}
