#include "record/Resolver.h"

#include "toolkit/Application.h"
#include "toolkit/SysUtils.h"

#include <optional>
#include <type_traits>

namespace {

[[noreturn]] void Invalid() { throw EReadError(msg::InvalidPropertyValue); }

bool FormExists(const std::string& name) {
    if (!Application) return false;
    TComponent* c = Application->FindComponent(name);
    return c && c->InheritsFrom(TForm::StaticClass());
}

int64_t NamedOrdinal(const TPropInfo& prop, const std::string& name) {
    if (!prop.Type) Invalid();
    const auto* v = prop.Type->FindName(name);
    if (!v) Invalid();
    return v->Value;
}

TValue CheckInteger(const TPropInfo& prop, const TValue& value) {
    int64_t n;
    if (value.Kind == TValueKind::Integer) n = value.Integer;
    else if (value.Kind == TValueKind::Ident) n = NamedOrdinal(prop, value.Text);
    else Invalid();
    int64_t min = prop.Type ? prop.Type->Min : INT32_MIN;
    int64_t max = prop.Type ? prop.Type->Max : INT32_MAX;
    if (n < min || n > max) Invalid();
    return TValue::Int(n);
}

TValue CheckEnumeration(const TPropInfo& prop, const TValue& value) {
    switch (value.Kind) {
    case TValueKind::Ident: return TValue::Int(NamedOrdinal(prop, value.Text));
    case TValueKind::False: return TValue::Int(NamedOrdinal(prop, "False"));
    case TValueKind::True: return TValue::Int(NamedOrdinal(prop, "True"));
    case TValueKind::Null: return TValue::Int(NamedOrdinal(prop, "Null"));
    case TValueKind::Nil: return TValue::Int(NamedOrdinal(prop, "nil"));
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

bool TakesListItemKind(const TPropInfo& prop, TValueKind kind) {
    return prop.Kind == TPropKind::Defined && prop.ValueKind == TValueKind::List && kind == TValueKind::String;
}

bool TakesCollectionItems(const TPropInfo&) { return false; }

bool TakesSetMember(const TPropInfo& prop, std::string_view name) {
    return prop.Kind == TPropKind::Set && prop.Type && prop.Type->FindName(name);
}

namespace {

TValue CheckSet(const TPropInfo& prop, const TValue& value) {
    if (value.Kind != TValueKind::Set || !prop.Type) Invalid();
    int64_t mask = 0;
    for (const auto& member : value.Members) mask |= int64_t{1} << NamedOrdinal(prop, member);
    return TValue::Int(mask);
}

// The ordinal that an ordinal property's value stands for; nothing for texts,
// collections and defined values, which are kept as read.
std::optional<TValue> CheckValue(const TPropInfo& prop, const TValue& value) {
    if (!TakesValueKind(prop, value.Kind)) Invalid();
    switch (prop.Kind) {
    case TPropKind::Integer: return CheckInteger(prop, value);
    case TPropKind::Char:
        if (value.Text.size() != 1) Invalid();
        return TValue::Int(static_cast<unsigned char>(value.Text[0]));
    case TPropKind::Enumeration:
    case TPropKind::Boolean: return CheckEnumeration(prop, value);
    case TPropKind::Set: return CheckSet(prop, value);
    case TPropKind::String: return std::nullopt;
    case TPropKind::Collection:
        if (!value.CollectionItems.empty() && !TakesCollectionItems(prop)) Invalid();
        return std::nullopt;
    case TPropKind::Defined:
        prop.CheckValue(value);
        return std::nullopt;
    case TPropKind::Object:
    case TPropKind::Method: break;
    }
    Invalid();
}

}  // namespace

std::string ReadComponentName(const TComponent&, const std::string& recordName) {
    std::string name = recordName;
    for (int i = 1; FormExists(name); ++i) name = Format("%s_%d", {recordName, IntToStr(i)});
    return name;
}

std::string MessageName(const TComponent& target, const std::string& name) {
    return name.empty() ? target.ClassName() : name;
}

EReadError EntryError(const std::string& componentName, const std::string& path, const std::string& message) {
    return EReadError(Format(msg::ErrorReading, {Printable(componentName), ".", Printable(path), message}));
}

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

TResolvedEntry ResolveEntry(const TPersistent& root, const TPropertyEntry& entry) {
    auto [object, prop] = ResolvePath(root, entry.Path);
    std::optional<TValue> ordinal = CheckValue(*prop, entry.Value);
    return {object, prop, ordinal ? std::move(*ordinal) : entry.Value};
}

void CheckEntry(const TPersistent& root, std::string_view path, const TValue& value) {
    CheckValue(*ResolvePath(root, path).second, value);
}

TResolvedEntry ResolveFound(TPersistent* object, const TPropInfo& prop, TValue&& value) {
    std::optional<TValue> ordinal = CheckValue(prop, value);
    return {object, &prop, ordinal ? std::move(*ordinal) : std::move(value)};
}

namespace {

TResolvedEntry ResolveEntry(const TPersistent& root, TPropertyEntry&& entry) {
    auto [object, prop] = ResolvePath(root, entry.Path);
    return ResolveFound(object, *prop, std::move(entry.Value));
}

// Entries are resolved in order, the first refused wrapped with the component's name.
template <class Record>
TResolvedRecord Resolve(TComponent& target, Record&& record) {
    TResolvedRecord out;
    out.Target = &target;
    out.Name = ReadComponentName(target, record.Name);
    target.ValidateRename(out.Name);
    out.Entries.reserve(record.Entries.size());
    for (auto& entry : record.Entries) {
        try {
            if constexpr (std::is_const_v<std::remove_reference_t<Record>>) out.Entries.push_back(ResolveEntry(target, entry));
            else out.Entries.push_back(ResolveEntry(target, std::move(entry)));
        } catch (const Exception& e) {
            throw EntryError(MessageName(target, out.Name), entry.Path, e.Message());
        }
    }
    return out;
}

}  // namespace

void ApplyEntry(const TResolvedEntry& e) {
    switch (e.Prop->Kind) {
    case TPropKind::String: e.Prop->SetStr(*e.Object, e.Value.Text); break;
    case TPropKind::Defined: e.Prop->ReadValue(*e.Object, e.Value); break;
    case TPropKind::Collection: break;  // always empty: nothing to take
    case TPropKind::Object:
    case TPropKind::Method: break;      // refused when resolved
    case TPropKind::Integer:
    case TPropKind::Char:
    case TPropKind::Enumeration:
    case TPropKind::Boolean:
    case TPropKind::Set: e.Prop->SetOrd(*e.Object, e.Value.Integer); break;
    }
}

TResolvedRecord ResolveRecord(TComponent& target, const TComponentRecord& record) { return Resolve(target, record); }

TResolvedRecord ResolveRecord(TComponent& target, TComponentRecord&& record) {
    return Resolve(target, std::move(record));
}

void ApplyRecord(const TResolvedRecord& record) {
    TComponent& target = *record.Target;
    target.SetName(record.Name);
    target.SetLoading(true);
    try {
        for (const auto& entry : record.Entries) ApplyEntry(entry);
    } catch (...) {
        target.SetLoading(false);
        throw;
    }
    target.Loaded();
}
