/*
 * Turns a live component, a record already read or a single value into the bytes of the streaming
 * format. For a component, StoredValue makes each published property into a TValue or leaves it
 * out; a TComponentRecord skips that step, since its entries hold values already. Both ways meet
 * in Entry and Value, which append to one vector and never go back, so the parts must be written
 * in their final order.
 */
#include "streaming/RecordWriter.h"

#include "streaming/ValueCode.h"
#include "toolkit/TypInfo.h"

#include <cmath>
#include <optional>
#include <string>

namespace {

// An ordinal property at its declared default is left out; a property
// declared without one is always written.
template <class MakeValue>
std::optional<TValue> UnlessDefault(const TPersistent& o, const TPropInfo& p, MakeValue make) {
    int64_t v = p.GetOrd(o);
    if (p.Default && v == *p.Default) return std::nullopt;
    return make(p, v);
}

// An integer goes as the name its type gives the value, where it gives one.
std::optional<TValue> IntegerValue(const TPropInfo& p, int64_t v) {
    const auto* named = p.Type ? p.Type->FindValue(v) : nullptr;
    return named ? TValue::Ident(std::string(named->Name)) : TValue::Int(v);
}

std::optional<TValue> CharValue(const TPropInfo&, int64_t v) { return TValue::Str(std::string(1, static_cast<char>(v))); }

std::optional<TValue> BooleanValue(const TPropInfo&, int64_t v) { return TValue::Bool(v != 0); }

// A value that its enumeration has no name for cannot be written.
std::optional<TValue> EnumerationValue(const TPropInfo& p, int64_t v) {
    const auto* named = p.Type->FindValue(v);
    if (!named) return std::nullopt;
    return TValue::Ident(std::string(named->Name));
}

// Each member's Value is its bit number: v = 5 has bits 0 and 2 set, so the members numbered 0 and
// 2 are named. A bit that no member claims is not written. An empty set is still a value.
std::optional<TValue> SetValue(const TPropInfo& p, int64_t v) {
    TValue set = TValue::Of(TValueKind::Set);
    for (const auto& member : p.Type->Values)  // in ascending order of member
        if (v & (int64_t{1} << member.Value)) set.Members.emplace_back(member.Name);
    return set;
}

// What a published property's entry holds, or nothing when it is left out.
// Object properties are not values: their own entries follow instead.
std::optional<TValue> StoredValue(const TPersistent& o, const TPropInfo& p) {
    switch (p.Kind) {
    case TPropKind::Integer: return UnlessDefault(o, p, IntegerValue);
    case TPropKind::Char: return UnlessDefault(o, p, CharValue);
    case TPropKind::Boolean: return UnlessDefault(o, p, BooleanValue);
    case TPropKind::Enumeration: return UnlessDefault(o, p, EnumerationValue);
    case TPropKind::Set: return UnlessDefault(o, p, SetValue);
    case TPropKind::String: {
        std::string v = p.GetStr(o);
        if (v.empty()) return std::nullopt;
        return TValue::Str(std::move(v));
    }
    case TPropKind::Collection: return TValue::Of(TValueKind::Collection);  // the toolkit's collections hold no items
    case TPropKind::Object:
    case TPropKind::Method:
    case TPropKind::Defined: return std::nullopt;
    }
    return std::nullopt;
}

class Writer {
public:
    explicit Writer(std::vector<uint8_t>& out) : out_(out) {}

    // Properties leaves its list open because it calls itself for nested objects, so the zero that
    // ends the entries is written here, once.
    void Record(const TComponent& c) {
        Bytes(kRecordSignature, 4);
        ShortText(c.ClassName());
        ShortText(c.Name());
        Properties(c, "");
        Byte(0);  // end of properties
        Byte(0);  // end of child records: a control's own window owns its children
    }

    void Record(const TComponentRecord& r) {
        Bytes(kRecordSignature, 4);
        if (r.HasFlags) {
            // Only the low four bits of Flags are kept, so 0x13 contributes 0x03 beside the
            // marker. A child position is written only when the record has flags.
            Byte(static_cast<uint8_t>(kFlagsMarker | (r.Flags & 0x0F)));
            if (r.ChildPosition.Kind != TValueKind::Null) Value(r.ChildPosition);
        }
        ShortText(r.ClassName);
        ShortText(r.Name);
        Entries(r.Entries);
        Byte(0);  // end of child records
    }

private:
    void Byte(uint8_t b) { out_.push_back(b); }
    void Code(ValueCode c) { Byte(static_cast<uint8_t>(c)); }
    void Bytes(const void* p, size_t n) {
        auto* b = static_cast<const uint8_t*>(p);
        out_.insert(out_.end(), b, b + n);
    }
    template <class T>
    void Little(T v) {
        // Shifting, not copying memory, puts the lowest byte first on every machine. Widening
        // keeps the sign bits, so an int16_t of -2 gives FE FF.
        for (size_t i = 0; i < sizeof(T); ++i) Byte(static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i)));
    }

    // Names and paths longer than 255 bytes are cut; no name of this program comes near.
    void ShortText(const std::string& s) {
        // An empty string is a lone zero byte, the same byte that ends a list of names or entries,
        // so a member name or an entry's path must not be empty.
        size_t n = s.size() > 255 ? 255 : s.size();
        Byte(static_cast<uint8_t>(n));
        Bytes(s.data(), n);
    }

    // With the code a record gave the value, when it holds the value.
    void Integer(int64_t v, int code = -1) {
        // CodeOfInteger returns only a code whose range holds v, so the narrowing casts below lose
        // nothing: 200 with no code given becomes Int16 and the bytes C8 00.
        auto chosen = static_cast<ValueCode>(CodeOfInteger(v, code));
        Code(chosen);
        if (chosen == ValueCode::Int8) Little(static_cast<int8_t>(v));
        else if (chosen == ValueCode::Int16) Little(static_cast<int16_t>(v));
        else if (chosen == ValueCode::Int32) Little(static_cast<int32_t>(v));
        else Little(v);
    }

    void Text(const std::string& s, int code = -1) {
        // A short text that carries the LString code keeps it; over 255 bytes the one-byte length
        // cannot serve, whatever the code says.
        if (s.size() <= 255 && code != static_cast<int>(ValueCode::LString)) {
            Code(ValueCode::String);
            Byte(static_cast<uint8_t>(s.size()));
        } else {
            Code(ValueCode::LString);
            Little(static_cast<uint32_t>(s.size()));
        }
        Bytes(s.data(), s.size());
    }

    void Ident(std::string_view name) {
        Code(ValueCode::Ident);
        ShortText(std::string(name));
    }

public:
    void Value(const TValue& v) {
        switch (v.Kind) {
        case TValueKind::Integer: Integer(v.Integer, v.Code); break;
        case TValueKind::Int64:
            Code(ValueCode::Int64);
            Little(v.Integer);
            break;
        case TValueKind::String: Text(v.Text, v.Code); break;
        case TValueKind::Ident: Ident(v.Text); break;
        case TValueKind::False: Code(ValueCode::False); break;
        case TValueKind::True: Code(ValueCode::True); break;
        case TValueKind::Nil: Code(ValueCode::Nil); break;
        case TValueKind::Null: Code(ValueCode::Null); break;
        case TValueKind::Binary:
            Code(ValueCode::Binary);
            Little(static_cast<uint32_t>(v.Text.size()));
            Bytes(v.Text.data(), v.Text.size());
            break;
        case TValueKind::List:
            Code(ValueCode::List);
            for (const auto& item : v.Items) Value(item);
            Byte(0);
            break;
        case TValueKind::Set:
            Code(ValueCode::Set);
            for (const auto& m : v.Members) ShortText(m);
            Byte(0);
            break;
        case TValueKind::Collection:
            Code(ValueCode::Collection);
            for (const auto& item : v.CollectionItems) {
                // An item's order is optional and goes before its List code. Entries closes the
                // item with its own zero, and the one after the loop closes the collection.
                if (item.Order.Kind != TValueKind::Null) Value(item.Order);
                Code(ValueCode::List);
                Entries(item.Entries);
            }
            Byte(0);
            break;
        case TValueKind::Float: Float(v); break;
        case TValueKind::Date:
            Code(ValueCode::Date);
            if (v.Text.size() == 8) Bytes(v.Text.data(), 8);
            else Bytes(&v.Float, 8);
            break;
        case TValueKind::Currency:
            Code(ValueCode::Currency);
            Little(v.Integer);
            break;
        case TValueKind::WideString:
            Code(ValueCode::WString);
            // The length counts two-byte units, not bytes: 6 bytes of Text give 3. An odd last
            // byte is left out of both the count and the data.
            Little(static_cast<uint32_t>(v.Text.size() / 2));
            Bytes(v.Text.data(), v.Text.size() / 2 * 2);
            break;
        }
    }

private:
    // A number read from a record goes back as its bytes; any other as an
    // 80-bit extended number.
    void Float(const TValue& v) {
        // The stored bytes are preferred because an extended number has a 64-bit mantissa and a
        // double only 53 bits, so going through Float could change it. The size tests keep the
        // data as long as its code promises.
        if (v.Code == static_cast<int>(ValueCode::Single) && v.Text.size() == 4) {
            Code(ValueCode::Single);
            Bytes(v.Text.data(), 4);
        } else if (v.Text.size() == 10) {
            Code(ValueCode::Extended);
            Bytes(v.Text.data(), 10);
        } else {
            Code(ValueCode::Extended);
            Extended(v.Float);
        }
    }

    // Builds the sign and the 15-bit exponent in top, and a mantissa whose highest bit is written
    // out, not implied. Zero leaves mantissa and exponent at 0 but keeps the sign of a negative
    // zero.
    void Extended(double d) {
        uint16_t top = std::signbit(d) ? 0x8000 : 0;
        uint64_t mantissa = 0;
        if (std::isnan(d)) {
            top |= 0x7FFF;
            mantissa = 0xC000000000000000u;
        } else if (std::isinf(d)) {
            top |= 0x7FFF;
            mantissa = 0x8000000000000000u;
        } else if (d != 0) {
            int exponent = 0;
            double fraction = std::frexp(std::fabs(d), &exponent);  // in [0.5, 1)
            // A fraction of at least 0.5 sets the top bit here and still fits 64 bits. The
            // exponent drops by one because the mantissa is read as 1.x: for -2.5, frexp gives
            // 0.625 and 2, so the mantissa is 0xA000000000000000 and top is 0x8000 | 16384 =
            // 0xC000.
            mantissa = static_cast<uint64_t>(std::ldexp(fraction, 64));
            top |= static_cast<uint16_t>(exponent - 1 + 16383);
        }
        Little(mantissa);
        Little(top);
    }

    void Entries(const std::vector<TPropertyEntry>& entries) {
        for (const auto& e : entries) Entry(e.Path, e.Value);
        Byte(0);
    }

    void Entry(const std::string& path, const TValue& value) {
        ShortText(path);
        Value(value);
    }

    // The published properties in their class's order, then the entries the
    // object defines for itself. An object property's own entries follow
    // under its name.
    void Properties(const TPersistent& o, const std::string& prefix) {
        for (const TPropInfo* p : o.ClassType()->Properties()) {
            // Stored is an optional test on the object. This check comes before the object case,
            // so a skipped object property takes its nested entries with it.
            if (!p->Writable() || (p->Stored && !p->Stored(o))) continue;
            if (p->Kind == TPropKind::Object) {
                // The prefix grows with each level: property B of the object in A is written as
                // A.B. A null object writes nothing.
                if (TPersistent* sub = p->GetObj(o)) Properties(*sub, prefix + p->Name + ".");
            } else if (std::optional<TValue> v = StoredValue(o, *p)) {
                Entry(prefix + p->Name, *v);
            }
        }
        for (const TPropInfo* p : o.ClassType()->DefinedProperties())
            if (std::optional<TValue> v = p->WriteValue(o)) Entry(prefix + p->Name, *v);
    }

    std::vector<uint8_t>& out_;
};

}  // namespace

std::vector<uint8_t> EncodeRecord(const TComponent& component) {
    std::vector<uint8_t> out;
    out.reserve(128);
    Writer(out).Record(component);
    return out;
}

std::vector<uint8_t> EncodeRecordTree(const TComponentRecord& record) {
    std::vector<uint8_t> out;
    out.reserve(128);
    Writer(out).Record(record);
    return out;
}

// Keeps the given code when its range holds the value, and otherwise takes the narrowest that
// does: 5 with Int32 stays Int32, while 200 with Int8 becomes Int16. A code outside these four,
// such as -1, leaves the choice to the size alone.
uint8_t CodeOfInteger(int64_t value, int code) {
    auto fits = [value](int64_t min, int64_t max) { return value >= min && value <= max; };
    switch (code) {
    case static_cast<int>(ValueCode::Int8): if (fits(INT8_MIN, INT8_MAX)) return static_cast<uint8_t>(code); break;
    case static_cast<int>(ValueCode::Int16): if (fits(INT16_MIN, INT16_MAX)) return static_cast<uint8_t>(code); break;
    case static_cast<int>(ValueCode::Int32): if (fits(INT32_MIN, INT32_MAX)) return static_cast<uint8_t>(code); break;
    case static_cast<int>(ValueCode::Int64): return static_cast<uint8_t>(code);
    default: break;
    }
    if (fits(INT8_MIN, INT8_MAX)) return static_cast<uint8_t>(ValueCode::Int8);
    if (fits(INT16_MIN, INT16_MAX)) return static_cast<uint8_t>(ValueCode::Int16);
    if (fits(INT32_MIN, INT32_MAX)) return static_cast<uint8_t>(ValueCode::Int32);
    return static_cast<uint8_t>(ValueCode::Int64);
}

// The value alone, opening with its code: no signature, path or closing zero of a record.
std::vector<uint8_t> EncodeValue(const TValue& value) {
    std::vector<uint8_t> out;
    Writer(out).Value(value);
    return out;
}
