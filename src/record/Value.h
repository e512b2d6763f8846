#pragma once
// A component's state as a tree of property entries: what a window layout
// or a control record says, before it is checked against a real component.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

enum class TValueKind : uint8_t {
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

// The value of an entry, small enough to be made and dropped by the million:
// its kind, its code, a number, and one run of bytes, which is a view into
// the record while the value is checked and its own once it is kept (Keep).
// The parts that only lists, collections and sets have stand apart, behind
// one pointer, made when one of them is first changed.
class TValue {
public:
    TValueKind Kind = TValueKind::Null;
    // The value code that a record gave the value, so that a value read from a
    // file is written back in the very same form; -1: the writer chooses.
    int16_t Code = -1;

private:
    // Where the bytes stand: viewed where they are, or the value's own, in
    // the value itself when they fit there (most names and captions do), or
    // else on the heap. Here, to pack beside the two fields above.
    enum class TBytesAt : uint8_t { Viewed, Inside, Heap };
    TBytesAt bytesAt_ = TBytesAt::Viewed;
    uint8_t insideSize_ = 0;

public:
    // Integer, Int64, Currency (times 10000); Float and Date: the bits of the number.
    int64_t Integer = 0;

    TValue() = default;
    // A copy holds its own bytes; a value moved views what it viewed.
    TValue(const TValue& other);
    TValue(TValue&& other) noexcept;
    TValue& operator=(const TValue& other);
    TValue& operator=(TValue&& other) noexcept;
    ~TValue();

    // Float, Date.
    double Float() const { return std::bit_cast<double>(Integer); }
    void SetFloat(double number) { Integer = std::bit_cast<int64_t>(number); }

    // String, Ident, Binary bytes, WideString as UTF-16LE bytes; Float and Date
    // read from a record: their bytes there, which a double cannot always hold.
    std::string_view Bytes() const {
        if (bytesAt_ == TBytesAt::Inside) return std::string_view(inside_, insideSize_);
        return std::string_view(far_.Data, far_.Size);
    }
    // A copy of the bytes, the value's own.
    void SetBytes(std::string_view bytes);
    // The bytes themselves, which must outlive the value until it is kept.
    void ViewBytes(std::string_view bytes) {
        DropBytes();
        far_ = {bytes.data(), bytes.size()};
    }
    // Room for size bytes of its own, for the caller to fill.
    char* MakeBytes(size_t size);
    // Makes the value hold its own bytes, also in its items, so that it outlives the record it was read from.
    void Keep();

    // List: while every item is a text, the items stand in TextItems; a list
    // that holds anything else has all its items, texts too, in Items.
    // AddListItem keeps to that.
    const TTextList& TextItems() const;
    TTextList& MutableTextItems();
    const std::vector<TValue>& Items() const;
    std::vector<TValue>& MutableItems();
    const std::vector<TCollectionItem>& CollectionItems() const;
    std::vector<TCollectionItem>& MutableCollectionItems();
    // Set: the names of its members.
    const std::vector<std::string>& Members() const;
    std::vector<std::string>& MutableMembers();

    // The memory the value holds beside itself.
    size_t HeldBytes() const;

    static TValue Int(int64_t v);
    static TValue Str(std::string_view s);
    static TValue Ident(std::string_view s);
    static TValue Bool(bool b);
    static TValue Of(TValueKind k);

private:
    struct TParts;
    static constexpr size_t kInside = 16;
    void DropBytes() {
        if (bytesAt_ == TBytesAt::Heap) delete[] far_.Data;
        bytesAt_ = TBytesAt::Viewed;
        far_ = {};
    }
    void TakeFrom(TValue& other) noexcept;
    TParts& Parts();
    static const TParts& NoParts();

    struct TFar {
        const char* Data = nullptr;
        size_t Size = 0;
    };
    union {
        TFar far_ = {};           // Viewed, Heap
        char inside_[kInside];    // Inside
    };
    TParts* parts_ = nullptr;  // owned; null while the value has none
};

struct TPropertyEntry {
    std::string Path;
    TValue Value;
};

struct TCollectionItem {
    TValue Order;  // the integer an item may carry before its entries; Null when it has none
    std::vector<TPropertyEntry> Entries;
};

struct TValue::TParts {
    TTextList TextItems;
    std::vector<TValue> Items;
    std::vector<TCollectionItem> CollectionItems;
    std::vector<std::string> Members;
};

// Defined once TCollectionItem is complete: the parts hold collection items.
inline TValue::TValue(const TValue& other)
    : Kind(other.Kind), Code(other.Code), Integer(other.Integer),
      parts_(other.parts_ ? new TParts(*other.parts_) : nullptr) {
    SetBytes(other.Bytes());
}
inline void TValue::TakeFrom(TValue& other) noexcept {
    Kind = other.Kind;
    Code = other.Code;
    Integer = other.Integer;
    bytesAt_ = other.bytesAt_;
    insideSize_ = other.insideSize_;
    if (bytesAt_ == TBytesAt::Inside) std::memcpy(inside_, other.inside_, kInside);
    else far_ = other.far_;
    parts_ = other.parts_;
    other.bytesAt_ = TBytesAt::Viewed;
    other.far_ = {};
    other.parts_ = nullptr;
}
inline TValue::TValue(TValue&& other) noexcept { TakeFrom(other); }
inline TValue& TValue::operator=(const TValue& other) {
    if (this != &other) *this = TValue(other);
    return *this;
}
inline TValue& TValue::operator=(TValue&& other) noexcept {
    if (this == &other) return *this;
    DropBytes();
    delete parts_;
    TakeFrom(other);
    return *this;
}
inline TValue::~TValue() {
    DropBytes();
    delete parts_;
}

inline void TValue::SetBytes(std::string_view bytes) {
    if (bytes.size() <= kInside) {
        char copy[kInside];
        if (!bytes.empty()) std::memcpy(copy, bytes.data(), bytes.size());  // the bytes may be the value's own
        DropBytes();
        if (bytes.empty()) return;
        bytesAt_ = TBytesAt::Inside;
        std::memcpy(inside_, copy, bytes.size());
        insideSize_ = static_cast<uint8_t>(bytes.size());
        return;
    }
    char* own = new char[bytes.size()];
    std::memcpy(own, bytes.data(), bytes.size());
    DropBytes();
    bytesAt_ = TBytesAt::Heap;
    far_ = {own, bytes.size()};
}
inline char* TValue::MakeBytes(size_t size) {
    DropBytes();
    if (size <= kInside) {
        bytesAt_ = TBytesAt::Inside;
        insideSize_ = static_cast<uint8_t>(size);
        return inside_;
    }
    char* own = new char[size];
    bytesAt_ = TBytesAt::Heap;
    far_ = {own, size};
    return own;
}
inline void TValue::Keep() {
    if (bytesAt_ == TBytesAt::Viewed) SetBytes(Bytes());
    if (!parts_) return;
    for (auto& item : parts_->Items) item.Keep();
    for (auto& item : parts_->CollectionItems) {
        item.Order.Keep();
        for (auto& entry : item.Entries) entry.Value.Keep();
    }
}

inline TValue::TParts& TValue::Parts() {
    if (!parts_) parts_ = new TParts;
    return *parts_;
}
inline const TValue::TParts& TValue::NoParts() {
    static const TParts none;
    return none;
}
inline const TTextList& TValue::TextItems() const { return (parts_ ? *parts_ : NoParts()).TextItems; }
inline TTextList& TValue::MutableTextItems() { return Parts().TextItems; }
inline const std::vector<TValue>& TValue::Items() const { return (parts_ ? *parts_ : NoParts()).Items; }
inline std::vector<TValue>& TValue::MutableItems() { return Parts().Items; }
inline const std::vector<TCollectionItem>& TValue::CollectionItems() const {
    return (parts_ ? *parts_ : NoParts()).CollectionItems;
}
inline std::vector<TCollectionItem>& TValue::MutableCollectionItems() { return Parts().CollectionItems; }
inline const std::vector<std::string>& TValue::Members() const { return (parts_ ? *parts_ : NoParts()).Members; }
inline std::vector<std::string>& TValue::MutableMembers() { return Parts().Members; }

inline size_t TValue::HeldBytes() const {
    size_t held = bytesAt_ == TBytesAt::Heap ? far_.Size : 0;
    if (!parts_) return held;
    return held + sizeof(TParts) + parts_->TextItems.HeldBytes() + parts_->Members.capacity() * sizeof(std::string) +
           parts_->Items.capacity() * sizeof(TValue) + parts_->CollectionItems.capacity() * sizeof(TCollectionItem);
}

inline TValue TValue::Int(int64_t v) { TValue x; x.Kind = TValueKind::Integer; x.Integer = v; return x; }
inline TValue TValue::Str(std::string_view s) { TValue x; x.Kind = TValueKind::String; x.SetBytes(s); return x; }
inline TValue TValue::Ident(std::string_view s) { TValue x; x.Kind = TValueKind::Ident; x.SetBytes(s); return x; }
inline TValue TValue::Bool(bool b) { TValue x; x.Kind = b ? TValueKind::True : TValueKind::False; return x; }
inline TValue TValue::Of(TValueKind k) { TValue x; x.Kind = k; return x; }

// A common value (an integer, a name, a text, a truth) is checked by the
// million: it stays within five words, and allocates nothing while it views its bytes.
static_assert(sizeof(TValue) <= 40);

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
