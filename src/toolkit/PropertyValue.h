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

struct TValue {
    TValueKind Kind = TValueKind::Null;
    int64_t Integer = 0;                     // Integer, Int64, Currency (times 10000)
    double Float = 0;                        // Float, Date
    std::string Text;                        // String, Ident, Binary bytes, WideString as UTF-16LE bytes
    std::vector<std::string> Members;        // Set
    std::vector<TValue> Items;               // List
    std::vector<std::vector<TPropertyEntry>> CollectionItems;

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
    uint8_t Flags = 0;
    std::vector<TPropertyEntry> Entries;
    std::vector<TComponentRecord> Children;
};
