/*
 * Checks property values read from a record against the properties a component publishes, and sets
 * them. A dotted path is walked to its object and property, then the value's kind is checked, then
 * its content, and what is refused throws EReadError before that property's setter runs. A
 * resolved entry holds no value, only its object, its property and where its value begins in the
 * record's bytes. Applying it therefore decodes those bytes a second time, with the same TPartsOf
 * and the same checks, so the bytes must outlive the entries. ApplyPropertyEntry takes the shorter
 * way, for an entry that carries its value.
 */
#include "record/Resolver.h"

#include "toolkit/SysUtils.h"

namespace {

// Being noreturn, it can end a function that must give a value, and CheckInteger's n counts as set
// after it.
[[noreturn]] void Invalid() { throw EReadError(msg::InvalidPropertyValue); }

// A property without a type has no names to look in, so every name is refused there.
int64_t NamedOrdinal(const TPropInfo& prop, std::string_view name) {
    if (!prop.Type) Invalid();
    const auto* v = prop.Type->FindName(name);
    if (!v) Invalid();
    return v->Value;
}

// A name is turned into its ordinal first and then meets the same range as a number. Without a
// type the range is that of 32 bits: 2147483647 passes, 2147483648 is refused.
int64_t CheckInteger(const TPropInfo& prop, const TValue& value) {
    int64_t n;
    if (value.Kind == TValueKind::Integer) n = value.Integer;
    else if (value.Kind == TValueKind::Ident) n = NamedOrdinal(prop, value.Bytes());
    else Invalid();
    int64_t min = prop.Type ? prop.Type->Min : INT32_MIN;
    int64_t max = prop.Type ? prop.Type->Max : INT32_MAX;
    if (n < min || n > max) Invalid();
    return n;
}

// False, True, Null and nil arrive as value kinds of their own rather than as identifiers, so each
// is looked up by its spelling. A type without that name refuses the value.
int64_t CheckEnumeration(const TPropInfo& prop, const TValue& value) {
    switch (value.Kind) {
    case TValueKind::Ident: return NamedOrdinal(prop, value.Bytes());
    case TValueKind::False: return NamedOrdinal(prop, "False");
    case TValueKind::True: return NamedOrdinal(prop, "True");
    case TValueKind::Null: return NamedOrdinal(prop, "Null");
    case TValueKind::Nil: return NamedOrdinal(prop, "nil");
    case TValueKind::List:
    case TValueKind::Integer:
    case TValueKind::Float:
    case TValueKind::String:
    case TValueKind::Binary:
    case TValueKind::Set:
    case TValueKind::Collection:
    case TValueKind::Currency:
    case TValueKind::Date:
    case TValueKind::WideString:
    case TValueKind::Int64: break;
    }
    Invalid();
}

}  // namespace

// Only a defined property whose value is a list takes items, and those must be strings.
bool TPartsOf::TakesListItem(TValueKind kind) const {
    return prop_.Kind == TPropKind::Defined && prop_.ValueKind == TValueKind::List && kind == TValueKind::String;
}

// With no item taken, an empty collection is the only one that CheckValue lets through.
bool TPartsOf::TakesCollectionItems() const { return false; }

bool TPartsOf::TakesSetMember(std::string_view name) const {
    return prop_.Kind == TPropKind::Set && prop_.Type && prop_.Type->FindName(name);
}

namespace {

// Each member sets the bit of its ordinal: members with ordinals 0 and 2 give 1 + 4 = 5. An empty
// set gives 0, and a member named twice changes nothing. The shift needs ordinals from 0 to 63.
int64_t CheckSet(const TPropInfo& prop, const TValue& value) {
    if (value.Kind != TValueKind::Set || !prop.Type) Invalid();
    int64_t mask = 0;
    for (const auto& member : value.Members()) mask |= int64_t{1} << NamedOrdinal(prop, member);
    return mask;
}

// Whether an ordinal property's value stands for an ordinal, which is then
// given; texts, collections and defined values are kept as read.
bool CheckValue(const TPropInfo& prop, const TValue& value, int64_t& ordinal) {
    // The kind comes first, so that the cases below can read the value in the form their property
    // takes.
    if (!TakesValueKind(prop, value.Kind)) Invalid();
    switch (prop.Kind) {
    case TPropKind::Integer: ordinal = CheckInteger(prop, value); return true;
    case TPropKind::Char:
        if (value.Bytes().size() != 1) Invalid();
        // Through unsigned char, byte 0xE9 gives 233 and not -23 where char is signed.
        ordinal = static_cast<unsigned char>(value.Bytes()[0]);
        return true;
    case TPropKind::Enumeration:
    case TPropKind::Boolean: ordinal = CheckEnumeration(prop, value); return true;
    case TPropKind::Set: ordinal = CheckSet(prop, value); return true;
    case TPropKind::String: return false;
    case TPropKind::Collection:
        if (!value.CollectionItems().empty() && !TPartsOf(prop).TakesCollectionItems()) Invalid();
        return false;
    case TPropKind::Defined:
        // Nothing it returns is looked at, so a defined property can refuse a value only by
        // throwing.
        prop.CheckValue(value);
        return false;
    case TPropKind::Object:
    case TPropKind::Method: break;
    }
    Invalid();
}

}  // namespace

// The suffix is put on the record's own name each time, so suffixes do not pile up: with "Edit"
// and "Edit_1" taken, the result is "Edit_2". The loop ends only when taken says no.
std::string ReadComponentName(const std::string& recordName, const TNameTaken& taken) {
    std::string name = recordName;
    for (int i = 1; taken(name); ++i) name = Format("%s_%d", {recordName, IntToStr(i)});
    return name;
}

std::string MessageName(const TComponent& target, const std::string& name) {
    return name.empty() ? target.ClassName() : name;
}

// Returned rather than thrown, because the record reader also uses just its text for a fault of
// the bytes.
EReadError EntryError(const std::string& componentName, const std::string& path, const std::string& message) {
    return EReadError(Format(msg::ErrorReading, {Printable(componentName), ".", Printable(path), message}));
}

// Looks at the kind alone, so the reader can ask it from the value's code before reading the
// value. Whether a name exists or a number fits is left to CheckValue.
bool TakesValueKind(const TPropInfo& prop, TValueKind kind) {
    switch (prop.Kind) {
    case TPropKind::Integer: return kind == TValueKind::Integer || kind == TValueKind::Ident;
    case TPropKind::Char:
    case TPropKind::String: return kind == TValueKind::String;
    case TPropKind::Enumeration:
    case TPropKind::Boolean:
        return kind == TValueKind::Ident || kind == TValueKind::False || kind == TValueKind::True ||
               kind == TValueKind::Null || kind == TValueKind::Nil;
    case TPropKind::Set: return kind == TValueKind::Set;
    case TPropKind::Collection: return kind == TValueKind::Collection;
    case TPropKind::Defined: return kind == prop.ValueKind;
    case TPropKind::Object:  // owned parts (font, lists, pictures) are read through their own entries
    case TPropKind::Method:  // a record names no handlers: its component has no methods
        return false;
    }
    return false;
}

// For "Font.Size", Font is found on the root, GetObj gives its object, and Size is then looked up
// on that object's class. A path without a dot is looked up on the root itself. Only the last
// property must be writable; those before it are merely passed through.
std::pair<TPersistent*, const TPropInfo*> ResolvePath(const TPersistent& root, std::string_view path) {
    // Resolving only looks; the object is handed on for the setters of the apply step.
    TPersistent* object = const_cast<TPersistent*>(&root);
    size_t dot;
    while ((dot = path.find('.')) != std::string_view::npos) {
        const TPropInfo* part = object->ClassType()->FindProperty(path.substr(0, dot));
        if (!part || (part->Kind != TPropKind::Object && part->Kind != TPropKind::Collection) || !part->GetObj)
            throw EReadError(msg::InvalidPropertyPath);
        object = part->GetObj(*object);
        if (!object) throw EReadError(msg::InvalidPropertyPath);
        path.remove_prefix(dot + 1);
    }
    const TPropInfo* prop = object->ClassType()->FindProperty(path);
    if (!prop) throw EReadError(msg::UnknownProperty);
    if (!prop->Writable()) throw EReadError(msg::ReadOnlyProperty);
    return {object, prop};
}

// These must stay the kinds for which CheckValue gives an ordinal and SetChecked calls SetOrd.
bool IsOrdinal(const TPropInfo& prop) {
    switch (prop.Kind) {
    case TPropKind::Integer:
    case TPropKind::Char:
    case TPropKind::Enumeration:
    case TPropKind::Boolean:
    case TPropKind::Set: return true;
    case TPropKind::String:
    case TPropKind::Collection:
    case TPropKind::Defined:
    case TPropKind::Object:
    case TPropKind::Method: return false;
    }
    return false;
}

// The ordinal is dropped: only whether CheckValue throws matters here.
void CheckFound(const TPropInfo& prop, const TValue& value) {
    int64_t ordinal;
    CheckValue(prop, value, ordinal);
}

void DecodeEntryValue(std::span<const uint8_t> bytes, const TResolvedEntry& entry, TValue& value, int64_t& ordinal) {
    // The caller may hand in the same value for entry after entry, so what the last one left is
    // cleared first.
    value = TValue();
    // The bytes were read whole and checked when the entry was resolved; they
    // fail here only if they changed since, which their keepers never let happen.
    const size_t at = entry.ValueAt;
    if (at > bytes.size()) throw EReadError(msg::ReadError);
    const TPropInfo& prop = entry.Prop();
    // Read for the property as when it was checked, so that it is the value checked.
    TPartsOf parts(prop);
    TDecoder d(bytes.data() + at, bytes.size() - at);
    TValueRead read = d.Value(value, &parts);
    if (read == TValueRead::Faulted) throw EReadError(d.Fault()->Message);
    if (read == TValueRead::Refused) Invalid();
    // CheckValue leaves the ordinal alone for texts, collections and defined values, which then
    // give 0.
    ordinal = 0;
    CheckValue(prop, value, ordinal);
}

namespace {

// Sets a checked value through the property's setter: an ordinal as its
// integer, any other as the value itself.
void SetChecked(TPersistent& object, const TPropInfo& prop, int64_t ordinal, const TValue& value) {
    switch (prop.Kind) {
    case TPropKind::String: prop.SetStr(object, std::string(value.Bytes())); break;
    case TPropKind::Defined: prop.ReadValue(object, value); break;
    case TPropKind::Collection: break;  // always empty: nothing to take
    case TPropKind::Object:
    case TPropKind::Method: break;      // refused when resolved
    case TPropKind::Integer:
    case TPropKind::Char:
    case TPropKind::Enumeration:
    case TPropKind::Boolean:
    case TPropKind::Set: prop.SetOrd(object, ordinal); break;
    }
}

}  // namespace

// A failure is thrown bare, without the component and path that EntryError would add.
void ApplyPropertyEntry(TPersistent& root, const TPropertyEntry& entry) {
    auto [object, prop] = ResolvePath(root, entry.Path);
    int64_t ordinal = 0;
    CheckValue(*prop, entry.Value, ordinal);
    SetChecked(*object, *prop, ordinal, entry.Value);
}

// The bytes must be those the entry was resolved from, since ValueAt counts from their start. The
// value is only working room, overwritten by each entry decoded.
void ApplyEntry(const TResolvedEntry& e, std::span<const uint8_t> bytes, TValue& value) {
    const TPropInfo& prop = e.Prop();
    if (prop.Kind == TPropKind::Collection) return;  // always empty: nothing to take
    int64_t ordinal;
    DecodeEntryValue(bytes, e, value, ordinal);
    SetChecked(*e.Object, prop, ordinal, value);
}

// The name is set before loading is switched on, so a refused name leaves the loading state
// untouched. Entries are then set in the record's order, and a later one for the same property
// wins. If one throws, loading is switched off, those already set stay set, and Loaded is not
// called.
void ApplyRecord(const TResolvedRecord& record) {
    TComponent& target = *record.Target;
    target.SetName(record.Name);
    target.SetLoading(true);
    TValue value;
    try {
        for (const auto& entry : record.Entries) ApplyEntry(entry, record.Bytes, value);
    } catch (...) {
        target.SetLoading(false);
        throw;
    }
    target.Loaded();
}
