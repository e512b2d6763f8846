#pragma once
// A component's state as a tree of property entries: what a window layout
// or a control record says, before it is checked against a real component.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class TValueKind {
    Null,        // the identifier "Null"
    List,        // a list of values
    Integer,
    Float,
    String,
    Ident,       // an identifier: enumeration value, named integer, component reference
    False,
    True,
    Binary,
    Set,         // the names of a set's members
    Nil,         // no object
    Collection,  // items, each a list of property entries
    Currency,
    Date,
    WideString,
    Int64,
};

struct TPropertyEntry;
struct TCollectionItem;

// The texts of a list, one after another in one run of bytes. A file may
// bring millions of short texts in a list; a whole value for each would take
// over a hundred bytes where the file takes two.
class TTextList {
public:
    size_t Count() const { return items_.size(); }
    bool Empty() const { return items_.empty(); }
    std::string_view operator[](size_t i) const {
        size_t from = i ? End(i - 1) : 0;
        return std::string_view(bytes_).substr(from, End(i) - from);
    }
    // The value code that a record gave the text; -1: the writer chooses.
    int Code(size_t i) const { return static_cast<int>(items_[i] >> kCodeShift) - 1; }

    void Add(std::string_view text, int code = -1) {
        bytes_.append(text);
        items_.push_back(static_cast<uint64_t>(bytes_.size()) |
                         static_cast<uint64_t>(code + 1) << kCodeShift);
    }
    // Room for count more texts of bytes in all, known to be there.
    void Reserve(size_t count, size_t bytes) {
        items_.reserve(items_.size() + count);
        bytes_.reserve(bytes_.size() + bytes);
    }
    // Every text written in the form the writer chooses.
    void ForgetCodes() {
        for (auto& item : items_) item &= kEndMask;
    }
    bool SameTexts(const TTextList& other) const {
        if (bytes_ != other.bytes_ || items_.size() != other.items_.size()) return false;
        for (size_t i = 0; i < items_.size(); ++i)
            if (End(i) != other.End(i)) return false;
        return true;
    }
    // The memory the list holds beside itself.
    size_t HeldBytes() const { return bytes_.capacity() + items_.capacity() * sizeof(uint64_t); }

private:
    // Each item: where its text ends in bytes_, and above that its code plus one.
    static constexpr int kCodeShift = 56;
    static constexpr uint64_t kEndMask = (uint64_t{1} << kCodeShift) - 1;
    size_t End(size_t i) const { return static_cast<size_t>(items_[i] & kEndMask); }

    std::string bytes_;
    std::vector<uint64_t> items_;
};

struct TValue {
    TValueKind Kind = TValueKind::Null;
    // The value code that a record gave the value, so that a value read from a
    // file is written back in the very same form; -1: the writer chooses.
    int Code = -1;
    int64_t Integer = 0;                     // Integer, Int64, Currency (times 10000)
    double Float = 0;                        // Float, Date
    // String, Ident, Binary bytes, WideString as UTF-16LE bytes; Float and Date
    // read from a record: their bytes there, which a double cannot always hold.
    std::string Text;
    std::vector<std::string> Members;        // Set
    // List: while every item is a text, the items stand in TextItems; a list
    // that holds anything else has all its items, texts too, in Items.
    // AddListItem keeps to that.
    TTextList TextItems;
    std::vector<TValue> Items;
    std::vector<TCollectionItem> CollectionItems;

    static TValue Int(int64_t v);
    static TValue Str(std::string s);
    static TValue Ident(std::string s);
    static TValue Bool(bool b);
    static TValue Of(TValueKind k);
};

struct TPropertyEntry {
    std::string Path;
    TValue Value;
};

struct TCollectionItem {
    TValue Order;  // the integer an item may carry before its entries; Null when it has none
    std::vector<TPropertyEntry> Entries;
};

// Defined once TPropertyEntry is complete: making a TValue instantiates the
// destructor of its collection items.
inline TValue TValue::Int(int64_t v) { TValue x; x.Kind = TValueKind::Integer; x.Integer = v; return x; }
inline TValue TValue::Str(std::string s) { TValue x; x.Kind = TValueKind::String; x.Text = std::move(s); return x; }
inline TValue TValue::Ident(std::string s) { TValue x; x.Kind = TValueKind::Ident; x.Text = std::move(s); return x; }
inline TValue TValue::Bool(bool b) { TValue x; x.Kind = b ? TValueKind::True : TValueKind::False; return x; }
inline TValue TValue::Of(TValueKind k) { TValue x; x.Kind = k; return x; }

// A list's items, in order: how many, each one, and one more at the end.
inline size_t ListCount(const TValue& list) { return list.TextItems.Count() + list.Items.size(); }
template <class F>
void ForEachListItem(const TValue& list, F&& f) {
    for (size_t i = 0; i < list.TextItems.Count(); ++i) {
        TValue item = TValue::Str(std::string(list.TextItems[i]));
        item.Code = list.TextItems.Code(i);
        f(item);
    }
    for (const auto& item : list.Items) f(item);
}
inline void AddListItem(TValue& list, TValue item) {
    if (item.Kind == TValueKind::String && list.Items.empty()) {
        list.TextItems.Add(item.Text, item.Code);
        return;
    }
    if (!list.TextItems.Empty()) {
        std::vector<TValue> items;
        items.reserve(ListCount(list) + 1);
        ForEachListItem(list, [&](const TValue& text) { items.push_back(text); });
        list.TextItems = TTextList();
        list.Items.swap(items);
    }
    list.Items.push_back(std::move(item));
}

struct TComponentRecord {
    std::string ClassName;
    std::string Name;
    bool HasFlags = false;   // a flags byte stands before the class name
    uint8_t Flags = 0;       // its low four bits
    TValue ChildPosition;    // the integer that flag 2 announces; Null when there is none
    std::vector<TPropertyEntry> Entries;
    std::vector<TComponentRecord> Children;
};
