#pragma once
// Published properties: what the layout reader sets, what the record writer
// writes and what the record reader resolves. Each class declares its list
// once, in record order.

#include "toolkit/Events.h"
#include "record/Value.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TPersistent;

enum class TPropKind { Integer, Char, Enumeration, Boolean, Set, String, Object, Collection, Method, Defined };

// Names that an integer, enumeration or set type gives its values.
struct TTypeInfo {
    struct NamedValue {
        std::string_view Name;
        int64_t Value;
    };
    std::string_view Name;
    std::vector<NamedValue> Values;  // an enumeration's or a set's members, in order
    int64_t Min = INT32_MIN;
    int64_t Max = INT32_MAX;

    const NamedValue* FindName(std::string_view name) const;  // ignoring case
    const NamedValue* FindValue(int64_t value) const;
};

extern const TTypeInfo BooleanType;

struct TPropInfo {
    std::string Name;
    TPropKind Kind = TPropKind::Integer;
    const TTypeInfo* Type = nullptr;
    std::optional<int64_t> Default;                       // ordinals and sets only
    std::function<bool(const TPersistent&)> Stored;       // empty: always stored

    std::function<int64_t(const TPersistent&)> GetOrd;    // Integer .. Set
    std::function<void(TPersistent&, int64_t)> SetOrd;
    std::function<std::string(const TPersistent&)> GetStr;
    std::function<void(TPersistent&, const std::string&)> SetStr;
    std::function<TPersistent*(const TPersistent&)> GetObj;  // Object, Collection
    TMethodType MethodType = TMethodType::Notify;
    std::function<void(TPersistent&, const THandler&)> SetMethod;

    // Defined entries (a string list's Strings, a bitmap's Data).
    TValueKind ValueKind = TValueKind::Null;                              // the kind of value its reader takes
    std::function<std::optional<TValue>(const TPersistent&)> WriteValue;  // nullopt: nothing to write
    // In place of WriteValue, a binary entry whose bytes are a 4-byte length
    // and then bytes the object holds (a bitmap's BMP file), which the record
    // writer then copies once, from there. Null: nothing to write.
    std::function<const std::string*(const TPersistent&)> SizedBytes;
    std::function<void(const TValue&)> CheckValue;                        // throws when unfit
    std::function<void(TPersistent&, const TValue&)> ReadValue;
    std::function<void(TPersistent&)> Clear;                              // the state that writes nothing

    bool Writable() const;

    // Its place among its class's properties, given when the class is built:
    // the same in every class derived from it (TMetaClass::PropertyAt).
    uint16_t Place = 0;
};

// Builders that keep each class's list one readable line per property.
namespace props {

template <class C, class V>
TPropInfo Ord(std::string name, TPropKind kind, V (C::*get)() const, void (C::*set)(V),
              std::optional<int64_t> def = std::nullopt, const TTypeInfo* type = nullptr) {
    TPropInfo p;
    p.Name = std::move(name);
    p.Kind = kind;
    p.Type = type;
    p.Default = def;
    p.GetOrd = [get](const TPersistent& o) { return static_cast<int64_t>((static_cast<const C&>(o).*get)()); };
    if (set) p.SetOrd = [set](TPersistent& o, int64_t v) { (static_cast<C&>(o).*set)(static_cast<V>(v)); };
    return p;
}

template <class C>
TPropInfo Int(std::string name, int (C::*get)() const, void (C::*set)(int),
              std::optional<int64_t> def = std::nullopt, const TTypeInfo* type = nullptr) {
    return Ord<C, int>(std::move(name), TPropKind::Integer, get, set, def, type);
}

template <class C>
TPropInfo Bool(std::string name, bool (C::*get)() const, void (C::*set)(bool), std::optional<bool> def) {
    std::optional<int64_t> d;
    if (def) d = *def ? 1 : 0;
    return Ord<C, bool>(std::move(name), TPropKind::Boolean, get, set, d, &BooleanType);
}

template <class C, class E>
TPropInfo Enum(std::string name, E (C::*get)() const, void (C::*set)(E), const TTypeInfo& type,
               std::optional<E> def) {
    std::optional<int64_t> d;
    if (def) d = static_cast<int64_t>(*def);
    return Ord<C, E>(std::move(name), TPropKind::Enumeration, get, set, d, &type);
}

template <class C>
TPropInfo Str(std::string name, std::string (C::*get)() const, void (C::*set)(const std::string&)) {
    TPropInfo p;
    p.Name = std::move(name);
    p.Kind = TPropKind::String;
    p.GetStr = [get](const TPersistent& o) { return (static_cast<const C&>(o).*get)(); };
    if (set) p.SetStr = [set](TPersistent& o, const std::string& v) { (static_cast<C&>(o).*set)(v); };
    return p;
}

template <class C, class O>
TPropInfo Obj(std::string name, O* (C::*get)() const, TPropKind kind = TPropKind::Object) {
    TPropInfo p;
    p.Name = std::move(name);
    p.Kind = kind;
    p.GetObj = [get](const TPersistent& o) -> TPersistent* { return (static_cast<const C&>(o).*get)(); };
    return p;
}

template <class C, class H>
TPropInfo Event(std::string name, void (C::*set)(H)) {
    TPropInfo p;
    p.Name = std::move(name);
    p.Kind = TPropKind::Method;
    p.MethodType = MethodTypeOf<H>();
    p.SetMethod = [set](TPersistent& o, const THandler& h) { (static_cast<C&>(o).*set)(std::get<H>(h)); };
    return p;
}

// Attaches a stored condition to a property built above.
template <class C>
TPropInfo StoredIf(TPropInfo p, bool (C::*cond)() const) {
    p.Stored = [cond](const TPersistent& o) { return (static_cast<const C&>(o).*cond)(); };
    return p;
}

inline TPropInfo NeverStored(TPropInfo p) {
    p.Stored = [](const TPersistent&) { return false; };
    return p;
}

}  // namespace props
