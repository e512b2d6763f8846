#pragma once
// A component's state as a tree of property entries: what a window layout
// or a control record says, before it is checked against a real component.

#include <cstdint>
#include <string>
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
    std::vector<TValue> Items;               // List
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

struct TComponentRecord {
    std::string ClassName;
    std::string Name;
    bool HasFlags = false;   // a flags byte stands before the class name
    uint8_t Flags = 0;       // its low four bits
    TValue ChildPosition;    // the integer that flag 2 announces; Null when there is none
    std::vector<TPropertyEntry> Entries;
    std::vector<TComponentRecord> Children;
};
