/*
 * Finds a type's named values by name or by number, and judges by a property's kind which accessor
 * makes it writable.
 */
#include "toolkit/TypInfo.h"

#include "toolkit/SysUtils.h"

const TTypeInfo BooleanType{"Boolean", {{"False", 0}, {"True", 1}}, 0, 1};

const TTypeInfo::NamedValue* TTypeInfo::FindName(std::string_view name) const {
    for (const auto& v : Values)
        if (SameText(v.Name, name)) return &v;
    return nullptr;
}

// Where two names share one value, the first listed wins; the pointer returned is into Values.
const TTypeInfo::NamedValue* TTypeInfo::FindValue(int64_t value) const {
    for (const auto& v : Values)
        if (v.Value == value) return &v;
    return nullptr;
}

bool TPropInfo::Writable() const {
    switch (Kind) {
    case TPropKind::String: return static_cast<bool>(SetStr);
    // These have no setter: GetObj hands out the object itself, to be changed in place.
    case TPropKind::Object:
    case TPropKind::Collection: return static_cast<bool>(GetObj);
    case TPropKind::Method: return static_cast<bool>(SetMethod);
    case TPropKind::Defined: return static_cast<bool>(ReadValue);
    case TPropKind::Integer:
    case TPropKind::Char:
    case TPropKind::Enumeration:
    case TPropKind::Boolean:
    case TPropKind::Set: return static_cast<bool>(SetOrd);
    }
    return false;
}
