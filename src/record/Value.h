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

// The value of an entry. Its bytes are a view into the record while the
// value is checked, and its own once it is kept (Keep); the parts that only
// lists, collections and sets have are kept apart.
class TValue {
public:
    TValueKind Kind = TValueKind::Null;
    // The value code that a record gave the value, so that a value read from a
    // file is written back in the very same form; -1: the writer chooses.
    int Code = -1;
    int64_t Integer = 0;  // Integer, Int64, Currency (times 10000)

    // Float, Date.
    double Float() const { return float_; }
    void SetFloat(double number) { float_ = number; }

    // String, Ident, Binary bytes, WideString as UTF-16LE bytes; Float and Date
    // read from a record: their bytes there, which a double cannot always hold.
    std::string_view Bytes() const { return text_; }
    void SetBytes(std::string_view bytes) { text_.assign(bytes.data(), bytes.size()); }
    // Bytes that outlive the value until it is kept.
    void ViewBytes(std::string_view bytes) { SetBytes(bytes); }
    // Room for size bytes of its own, for the caller to fill.
    char* MakeBytes(size_t size) {
        text_.assign(size, '\0');
        return text_.data();
    }
    // Makes the value hold its own bytes, also in its items, so that it outlives the record it was read from.
    void Keep() {}

    // List: while every item is a text, the items stand in TextItems; a list
    // that holds anything else has all its items, texts too, in Items.
    // AddListItem keeps to that.
    const TTextList& TextItems() const { return textItems_; }
    TTextList& MutableTextItems() { return textItems_; }
    const std::vector<TValue>& Items() const { return items_; }
    std::vector<TValue>& MutableItems() { return items_; }
    const std::vector<TCollectionItem>& CollectionItems() const { return collectionItems_; }
    std::vector<TCollectionItem>& MutableCollectionItems() { return collectionItems_; }
    // Set: the names of its members.
    const std::vector<std::string>& Members() const { return members_; }
    std::vector<std::string>& MutableMembers() { return members_; }

    // The memory the value holds beside itself.
    size_t HeldBytes() const;

    static TValue Int(int64_t v);
    static TValue Str(std::string s);
    static TValue Ident(std::string s);
    static TValue Bool(bool b);
    static TValue Of(TValueKind k);

private:
    double float_ = 0;
    std::string text_;
    std::vector<std::string> members_;
    TTextList textItems_;
    std::vector<TValue> items_;
    std::vector<TCollectionItem> collectionItems_;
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
inline TValue TValue::Str(std::string s) { TValue x; x.Kind = TValueKind::String; x.text_ = std::move(s); return x; }
inline TValue TValue::Ident(std::string s) { TValue x; x.Kind = TValueKind::Ident; x.text_ = std::move(s); return x; }
inline TValue TValue::Bool(bool b) { TValue x; x.Kind = b ? TValueKind::True : TValueKind::False; return x; }
inline TValue TValue::Of(TValueKind k) { TValue x; x.Kind = k; return x; }
inline size_t TValue::HeldBytes() const {
    return text_.capacity() + textItems_.HeldBytes() + members_.capacity() * sizeof(std::string) +
           items_.capacity() * sizeof(TValue) + collectionItems_.capacity() * sizeof(TCollectionItem);
}

// A list's items, in order: how many, each one, and one more at the end.
inline size_t ListCount(const TValue& list) { return list.TextItems().Count() + list.Items().size(); }
// A text item is given as a value that views its bytes in the list.
template <class F>
void ForEachListItem(const TValue& list, F&& f) {
    const TTextList& texts = list.TextItems();
    for (size_t i = 0; i < texts.Count(); ++i) {
        TValue item;
        item.Kind = TValueKind::String;
        item.Code = texts.Code(i);
        item.ViewBytes(texts[i]);
        f(static_cast<const TValue&>(item));
    }
    for (const auto& item : list.Items()) f(item);
}
inline void AddListItem(TValue& list, TValue item) {
    if (item.Kind == TValueKind::String && list.Items().empty()) {
        list.MutableTextItems().Add(item.Bytes(), item.Code);
        return;
    }
    std::vector<TValue>& items = list.MutableItems();
    if (!list.TextItems().Empty()) {
        const TTextList& texts = list.TextItems();
        items.reserve(texts.Count() + 1);
        for (size_t i = 0; i < texts.Count(); ++i) {
            TValue text = TValue::Str(std::string(texts[i]));
            text.Code = texts.Code(i);
            items.push_back(std::move(text));
        }
        list.MutableTextItems() = TTextList();
    }
    items.push_back(std::move(item));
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
