/*
 * Reduces records to texts that can be compared with ==. PlainValue strips what only says how a
 * value was written, ValueText then gives it one spelling, and FlagsText and PlaceLabel do the
 * like for a record's flags and its name.
 */
#include "layouttool/EntryStates.h"

#include "layouttool/LayoutTextWriter.h"
#include "toolkit/TextCodec.h"

#include <unordered_map>
#include <utility>

TValue PlainValue(TValue v) {
    // i8:5 and i64:5 both become an Integer with code -1, and both print as 5.
    v.Code = -1;
    if (v.Kind == TValueKind::Int64) v.Kind = TValueKind::Integer;
    if (v.Kind == TValueKind::List) {
        v.MutableTextItems().ForgetCodes();
        for (auto& item : v.MutableItems()) item = PlainValue(std::move(item));
    }
    if (v.Kind == TValueKind::Collection) {
        for (auto& item : v.MutableCollectionItems()) {
            item.Order = PlainValue(std::move(item.Order));
            for (auto& e : item.Entries) e.Value = PlainValue(std::move(e.Value));
        }
    }
    return v;
}

std::vector<TEntryState> EntryStates(const TComponentRecord& record) {
    std::vector<TEntryState> out;
    out.reserve(record.Entries.size());
    std::unordered_map<std::string, int> seen;
    for (const auto& e : record.Entries) {
        int n = ++seen[e.Path];
        // Left given twice yields "Left" and "Left#2". Entry points into the record, which has to
        // outlive the states and keep its entries in place.
        out.push_back({FromBig5(e.Path).toStdString() + (n > 1 ? "#" + std::to_string(n) : ""),
                       ValueText(PlainValue(e.Value)), &e});
    }
    return out;
}

std::string FlagsText(const TComponentRecord& r) {
    // "none" stays apart from flags of 0, which give "0".
    if (!r.HasFlags) return "none";
    return std::to_string(r.Flags) +
           (r.ChildPosition.Kind == TValueKind::Null ? "" : " position " + ValueText(PlainValue(r.ChildPosition)));
}

std::string PlaceLabel(const std::string& window, int number, const TComponentRecord& record) {
    std::string name = record.Name.empty()
                           ? "(record " + std::to_string(number) + ", " + NameText(record.ClassName) + ")"
                           : FromBig5(record.Name).toStdString();
    return window.empty() ? name : window + "." + name;
}
