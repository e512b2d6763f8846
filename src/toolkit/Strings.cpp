/*
 * Implements string lists in two layers. TStrings builds adding, searching, copying and streaming
 * on a few virtual methods, and TStringList supplies those over a deque of text and object pairs.
 * Changes to the list end in Changed, which calls OnChange at once or, between BeginUpdate and
 * EndUpdate, only remembers that something happened. The outermost EndUpdate then sends one Reset
 * in place of the single notices.
 */
#include "toolkit/Strings.h"

#include "toolkit/SysUtils.h"
#include "toolkit/TypInfo.h"

namespace {

// A list's own entry in a stream: its texts, without the objects beside them.
std::vector<TPropInfo> StringsEntry() {
    TPropInfo p;
    p.Name = "Strings";
    p.ValueKind = TValueKind::List;
    p.WriteValue = [](const TPersistent& o) -> std::optional<TValue> {
        // The casts in this entry rely on the object being a TStrings, the class that the entry is
        // registered with below.
        const auto& list = static_cast<const TStrings&>(o);
        // An empty list yields no value at all, not a list value without items.
        if (list.Count() == 0) return std::nullopt;
        TValue v = TValue::Of(TValueKind::List);
        for (const auto& text : list.Texts()) v.MutableTextItems().Add(text);
        return v;
    };
    // A list's texts stand in TextItems; a list with anything in Items holds
    // some other kind of item.
    p.CheckValue = [](const TValue& v) {
        if (v.Kind != TValueKind::List || !v.Items().empty()) throw EReadError(msg::InvalidPropertyValue);
    };
    p.ReadValue = [](TPersistent& o, const TValue& v) {
        std::vector<std::string> texts;
        texts.reserve(v.TextItems().Count());
        for (size_t i = 0; i < v.TextItems().Count(); ++i) texts.emplace_back(v.TextItems()[i]);
        static_cast<TStrings&>(o).SetTexts(texts);
    };
    p.Clear = [](TPersistent& o) { static_cast<TStrings&>(o).SetTexts({}); };
    return {p};
}

}  // namespace

TOOLKIT_CLASS_INFO(TStrings, TPersistent, nullptr, StringsEntry)

TOOLKIT_CLASS_INFO(TStringList, TStrings)

void TStrings::Put(int index, const std::string& text) {
    // Fetched before Delete drops the item, so that the object stays beside the new text.
    TObject* object = GetObject(index);
    // Without the update bracket a view would hear a deletion and an insertion; with it, one
    // Reset.
    BeginUpdate();
    Delete(index);
    InsertObject(index, text, object);
    EndUpdate();
}

std::vector<std::string> TStrings::Texts() const {
    std::vector<std::string> out;
    out.reserve(static_cast<size_t>(Count()));
    for (int i = 0; i < Count(); ++i) out.push_back(Get(i));
    return out;
}

void TStrings::SetTexts(const std::vector<std::string>& texts) {
    BeginUpdate();
    Clear();
    for (const auto& text : texts) Add(text);
    EndUpdate();
}

std::string TStrings::Strings(int index) const {
    // Checked here as well, so that a derived list whose Get does not check its index still raises
    // the error.
    CheckIndex(index, Count());
    return Get(index);
}

TObject* TStrings::Objects(int index) const {
    CheckIndex(index, Count());
    return GetObject(index);
}

int TStrings::Add(const std::string& text) { return AddObject(text, nullptr); }

int TStrings::AddObject(const std::string& text, TObject* object) {
    // The count before the insertion is the new item's index: with three items, the fourth goes in
    // at 3 and 3 is returned.
    int at = Count();
    InsertObject(at, text, object);
    return at;
}

void TStrings::Insert(int index, const std::string& text) { InsertObject(index, text, nullptr); }

// Compares exactly, case included, and gives the first of several equal texts.
int TStrings::IndexOf(const std::string& text) const {
    for (int i = 0; i < Count(); ++i)
        if (Get(i) == text) return i;
    return -1;
}

void TStrings::Assign(const TStrings& source) {
    // Clearing the list would empty the source too if both were the same.
    if (&source == this) return;
    BeginUpdate();
    Clear();
    for (int i = 0; i < source.Count(); ++i) AddObject(source.Get(i), source.GetObject(i));
    EndUpdate();
}

void TStrings::BeginUpdate() { ++update_count_; }

void TStrings::EndUpdate() {
    // Updates nest. When Assign runs inside a caller's own BeginUpdate, its EndUpdate brings the
    // count from 2 to 1 and says nothing; the caller's brings it to 0 and sends the Reset.
    if (--update_count_ == 0 && changed_while_updating_) {
        // Cleared before the call, so that a handler which opens and closes an update without
        // changing the list does not set off another Reset.
        changed_while_updating_ = false;
        if (OnChange) OnChange({TStringsChange::Reset});
    }
}

void TStrings::Changed(TStringsChange change) {
    if (update_count_ > 0) changed_while_updating_ = true;
    else if (OnChange) OnChange(change);
}

void TStrings::CheckIndex(int index, int limit) const {
    if (index < 0 || index >= limit) throw EStringListError(Format(msg::ListIndexError, {IntToStr(index)}));
}

std::string TStringList::Get(int index) const {
    CheckIndex(index, Count());
    return items_[static_cast<size_t>(index)].first;
}

TObject* TStringList::GetObject(int index) const {
    CheckIndex(index, Count());
    return items_[static_cast<size_t>(index)].second;
}

void TStringList::InsertObject(int index, const std::string& text, TObject* object) {
    // One more than the count is allowed, so that an index equal to the count appends: with three
    // items 0 to 3 are good and 4 raises the error.
    CheckIndex(index, Count() + 1);
    items_.insert(items_.begin() + index, {text, object});
    Changed({TStringsChange::Inserted, index});
}

void TStringList::Delete(int index) {
    CheckIndex(index, Count());
    items_.erase(items_.begin() + index);
    Changed({TStringsChange::Deleted, index});
}

void TStringList::Clear() {
    // Clearing an empty list changes nothing, so no view is told.
    if (items_.empty()) return;
    items_.clear();
    Changed({TStringsChange::Reset});
}

void TStringList::Put(int index, const std::string& text) {
    CheckIndex(index, Count());
    items_[static_cast<size_t>(index)].first = text;
    Changed({TStringsChange::Replaced, index});
}

void TStringList::SetTexts(const std::vector<std::string>& texts) {
    bool same = texts.size() == items_.size();
    for (size_t i = 0; same && i < texts.size(); ++i) same = items_[i].first == texts[i];
    if (same) {
        // Nothing that a view shows changes; the objects beside the texts still go.
        for (auto& item : items_) item.second = nullptr;
        return;
    }
    // The new list is built aside and swapped in, so that running out of memory while copying
    // leaves the old items as they were.
    std::deque<std::pair<std::string, TObject*>> items;
    for (const auto& text : texts) items.emplace_back(text, nullptr);
    items_.swap(items);
    Changed({TStringsChange::Reset});
}
