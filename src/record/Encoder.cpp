/*
 * Writes components, decoded records and single values in the byte format that the decoder reads.
 * A component is walked through its class's property list, and what stands at its default is left
 * out; a decoded record is written entry by entry, with the codes and raw bytes its values kept,
 * so that they go back as they came. Both ways meet in the same small writers for codes, lengths
 * and texts, which append to one byte vector. While nested objects are walked, a shared prefix
 * holds their dotted path and is cut back on the way out.
 */
#include "record/Encoder.h"

#include "record/ValueCode.h"
#include "toolkit/TypInfo.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

namespace {

// Only appends to the vector, which it holds by reference and which must outlive it. What stands
// there already is left alone.
class Writer {
public:
    explicit Writer(std::vector<uint8_t>& out) : out_(out) {}

    // No flags byte is written, so the class name's length follows the signature directly.
    void Record(const TComponent& c) {
        Bytes(kRecordSignature, 4);
        ShortText(c.ClassName());
        ShortText(c.Name());
        Properties(c);
        Byte(0);  // end of properties
        Byte(0);  // end of child records: a control's own window owns its children
    }

    // Entries writes the 0x00 that closes the properties, so only one more is needed here, where
    // the overload for components writes both itself.
    void Record(const TComponentRecord& r) {
        Bytes(kRecordSignature, 4);
        if (r.HasFlags) {
            Byte(static_cast<uint8_t>(kFlagsMarker | (r.Flags & 0x0F)));
            // The value decides here, not the flag, while the decoder looks for a position only
            // under kFlagChildPosition; whoever fills the record has to set the two together.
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
        // The low byte goes first on any machine. A negative number is widened with its sign, and
        // its low bytes come out unchanged: an int8_t of -1 is written as 0xFF.
        for (size_t i = 0; i < sizeof(T); ++i) Byte(static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i)));
    }

    // Names and paths longer than 255 bytes are cut; no name of this program comes near.
    void ShortText(std::string_view s) {
        // The length has to fit its one byte: 256 would be written as 0, which a reader takes for
        // the end of the entries or members.
        size_t n = s.size() > 255 ? 255 : s.size();
        Byte(static_cast<uint8_t>(n));
        Bytes(s.data(), n);
    }

    // With the code a record gave the value, when it holds the value.
    void Integer(int64_t v, int code = -1) {
        // The code has to be settled first, because it tells the reader how many bytes follow; the
        // number is then narrowed to exactly that width.
        auto chosen = static_cast<ValueCode>(CodeOfInteger(v, code));
        Code(chosen);
        if (chosen == ValueCode::Int8) Little(static_cast<int8_t>(v));
        else if (chosen == ValueCode::Int16) Little(static_cast<int16_t>(v));
        else if (chosen == ValueCode::Int32) Little(static_cast<int32_t>(v));
        else Little(v);
    }

    void Text(std::string_view s, int code = -1) {
        // A short text that came as LString stays one. The String code is not binding in the same
        // way: 255 bytes still fit it, while 256 go out as LString whatever code was given.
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
        ShortText(name);
    }

public:
    void Value(const TValue& v) {
        switch (v.Kind) {
        case TValueKind::Integer: Integer(v.Integer, v.Code); break;
        // Always eight bytes, even for a small number, unlike the Integer kind, which takes the
        // narrowest code when it has none that fits.
        case TValueKind::Int64:
            Code(ValueCode::Int64);
            Little(v.Integer);
            break;
        case TValueKind::String: Text(v.Bytes(), v.Code); break;
        case TValueKind::Ident: Ident(v.Bytes()); break;
        case TValueKind::False: Code(ValueCode::False); break;
        case TValueKind::True: Code(ValueCode::True); break;
        case TValueKind::Nil: Code(ValueCode::Nil); break;
        case TValueKind::Null: Code(ValueCode::Null); break;
        case TValueKind::Binary:
            Code(ValueCode::Binary);
            Little(static_cast<uint32_t>(v.Bytes().size()));
            Bytes(v.Bytes().data(), v.Bytes().size());
            break;
        case TValueKind::List:
            Code(ValueCode::List);
            // The text run goes before the other items because the decoder puts only leading texts
            // into it; the other way round, the list would change its order.
            for (size_t i = 0; i < v.TextItems().Count(); ++i) Text(v.TextItems()[i], v.TextItems().Code(i));
            for (const auto& item : v.Items()) Value(item);
            Byte(0);
            break;
        case TValueKind::Set:
            Code(ValueCode::Set);
            // A name of length 0 closes the set, so an empty member would end it early for the
            // reader.
            for (const auto& m : v.Members()) ShortText(m);
            Byte(0);
            break;
        case TValueKind::Collection:
            Code(ValueCode::Collection);
            for (const auto& item : v.CollectionItems()) {
                // The order is optional and stands before the item's List code, where the decoder
                // looks for an integer.
                if (item.Order.Kind != TValueKind::Null) Value(item.Order);
                Code(ValueCode::List);
                // Writes the 0x00 that closes this item; the one after the loop closes the whole
                // collection.
                Entries(item.Entries);
            }
            Byte(0);
            break;
        case TValueKind::Float: Float(v); break;
        case TValueKind::Date:
            Code(ValueCode::Date);
            // Eight kept bytes go back bit for bit; a date without them is written from its
            // double.
            if (v.Bytes().size() == 8) {
                Bytes(v.Bytes().data(), 8);
            } else {
                double date = v.Float();
                Bytes(&date, 8);
            }
            break;
        case TValueKind::Currency:
            Code(ValueCode::Currency);
            Little(v.Integer);
            break;
        case TValueKind::WideString:
            Code(ValueCode::WString);
            // Counted in units of two bytes. Rounding down in both places keeps the count and the
            // bytes in step: 5 bytes give a count of 2 and 4 bytes written.
            Little(static_cast<uint32_t>(v.Bytes().size() / 2));
            Bytes(v.Bytes().data(), v.Bytes().size() / 2 * 2);
            break;
        }
    }

private:
    // A number read from a record goes back as its bytes; any other as an
    // 80-bit extended number.
    void Float(const TValue& v) {
        // The code and the length must both agree, so a Single that has lost its four bytes is
        // written from its double as an Extended.
        if (v.Code == static_cast<int>(ValueCode::Single) && v.Bytes().size() == 4) {
            Code(ValueCode::Single);
            Bytes(v.Bytes().data(), 4);
        } else if (v.Bytes().size() == 10) {
            Code(ValueCode::Extended);
            Bytes(v.Bytes().data(), 10);
        } else {
            Code(ValueCode::Extended);
            Extended(v.Float());
        }
    }

    // The reverse of ExtendedOf in the decoder: a 64-bit mantissa with its leading 1 stored, then
    // sign and exponent in 16 bits. Every finite double fits without rounding.
    void Extended(double d) {
        // Taken from the sign bit, not by comparing with 0, so that -0.0 keeps its sign: top is
        // 0x8000 and the mantissa 0.
        uint16_t top = std::signbit(d) ? 0x8000 : 0;
        uint64_t mantissa = 0;
        if (std::isnan(d)) {
            top |= 0x7FFF;
            // The leading bit and the highest fraction bit. The latter sets a NaN apart from an
            // infinity, which has the leading bit alone.
            mantissa = 0xC000000000000000u;
        } else if (std::isinf(d)) {
            top |= 0x7FFF;
            mantissa = 0x8000000000000000u;
        } else if (d != 0) {
            int exponent = 0;
            double fraction = std::frexp(std::fabs(d), &exponent);  // in [0.5, 1)
            // The fraction is below 1, so the product stays below 2^64 and fits.
            mantissa = static_cast<uint64_t>(std::ldexp(fraction, 64));
            // One is taken off because frexp gives a fraction from 0.5 up, while the format counts
            // from 1 up. For 1.0 it gives 0.5 and exponent 1: the mantissa is 2^63 and top 0x3FFF.
            // For -2.5 it gives 0.625 and 2: the mantissa is 0xA000000000000000 and top 0xC000.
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

    // The path of the object under way (its property names, each with a
    // dot) and then name, cut as ShortText cuts, without building the string.
    void EntryPath(const std::string& name) {
        size_t n = std::min<size_t>(path_.size() + name.size(), 255);
        Byte(static_cast<uint8_t>(n));
        // With the prefix "Font." and the name "Name", n is 9 and head 5. If the prefix alone
        // fills the 255 bytes, head equals n and nothing of the name is written.
        size_t head = std::min(n, path_.size());
        Bytes(path_.data(), head);
        Bytes(name.data(), n - head);
    }

    // The published properties in their class's order, then the entries the
    // object defines for itself. An object property's own entries follow
    // under its name.
    void Properties(const TPersistent& o) {
        for (const TPropInfo* p : o.ClassType()->Properties()) {
            // Stored is asked for each object, so a property can be written for one and left out
            // for another of the same class.
            if (!p->Writable() || (p->Stored && !p->Stored(o))) continue;
            if (p->Kind != TPropKind::Object) {
                Published(o, *p);
            } else if (TPersistent* sub = p->GetObj(o)) {
                // The old length is enough to undo the prefix at any depth. Without the cut
                // afterwards, the next property would be written under this object's name.
                const size_t outer = path_.size();
                path_.append(p->Name).push_back('.');
                Properties(*sub);
                path_.resize(outer);
            }
        }
        // Runs for nested objects too, while the prefix still stands, so their defined entries
        // carry the full path.
        for (const TPropInfo* p : o.ClassType()->DefinedProperties()) Defined(o, *p);
    }

    // A published property's entry, unless it is left out: an ordinal at its
    // declared default (one declared without a default is always written), an
    // empty string, an enumeration's value that has no name. Object properties
    // are not values: their own entries follow instead.
    void Published(const TPersistent& o, const TPropInfo& p) {
        switch (p.Kind) {
        case TPropKind::Integer:
        case TPropKind::Char:
        case TPropKind::Boolean:
        case TPropKind::Enumeration:
        case TPropKind::Set: {
            int64_t v = p.GetOrd(o);
            if (!p.Default || v != *p.Default) Ordinal(p, v);
            return;
        }
        case TPropKind::String: {
            std::string v = p.GetStr(o);
            // Tested before the path is written: once a path is out, a value has to follow, or the
            // reader would take the next path's length for a value code.
            if (v.empty()) return;
            EntryPath(p.Name);
            Text(v);
            return;
        }
        case TPropKind::Collection:  // the toolkit's collections hold no items
            EntryPath(p.Name);
            Code(ValueCode::Collection);
            Byte(0);
            return;
        case TPropKind::Object:
        case TPropKind::Method:
        case TPropKind::Defined: return;
        }
    }

    void Ordinal(const TPropInfo& p, int64_t v) {
        switch (p.Kind) {
        case TPropKind::Integer: {  // as the name its type gives the value, where it gives one
            // An integer may have no type, hence the test for null. Enumerations and sets use
            // theirs directly and must have one.
            const auto* named = p.Type ? p.Type->FindValue(v) : nullptr;
            EntryPath(p.Name);
            if (named) Ident(named->Name);
            else Integer(v);
            return;
        }
        case TPropKind::Char: {
            const char c = static_cast<char>(v);
            EntryPath(p.Name);
            Text(std::string_view(&c, 1));
            return;
        }
        case TPropKind::Boolean:
            EntryPath(p.Name);
            Code(v != 0 ? ValueCode::True : ValueCode::False);
            return;
        case TPropKind::Enumeration:
            // The path is written only once a name is found, so a value without one leaves no half
            // entry behind.
            if (const auto* named = p.Type->FindValue(v)) {
                EntryPath(p.Name);
                Ident(named->Name);
            }
            return;
        case TPropKind::Set:
            EntryPath(p.Name);
            Code(ValueCode::Set);
            // A member's Value is its bit number in v, so it has to be below 64. With v = 5, the
            // members of value 0 and 2 are written.
            for (const auto& member : p.Type->Values)  // in ascending order of member
                if (v & (int64_t{1} << member.Value)) ShortText(member.Name);
            Byte(0);
            return;
        default: return;
        }
    }

    void Defined(const TPersistent& o, const TPropInfo& p) {
        // A property with SizedBytes is handled here alone; WriteValue is not asked, even when
        // there are no bytes to write.
        if (p.SizedBytes) {
            if (const std::string* bytes = p.SizedBytes(o)) {
                const auto n = static_cast<uint32_t>(bytes->size());
                EntryPath(p.Name);
                Code(ValueCode::Binary);
                // The data begins with its own length, which the outer length has to include: 10
                // bytes are written as 14, then 10, then the bytes.
                Little(static_cast<uint32_t>(n + 4));
                Little(n);
                Bytes(bytes->data(), bytes->size());
            }
            return;
        }
        // No value means no entry, so the path waits until there is one.
        if (std::optional<TValue> v = p.WriteValue(o)) {
            EntryPath(p.Name);
            Value(*v);
        }
    }

    std::string path_;
    std::vector<uint8_t>& out_;
};

}  // namespace

void AppendRecord(std::vector<uint8_t>& out, const TComponent& component) { Writer(out).Record(component); }

std::vector<uint8_t> EncodeRecord(const TComponent& component) {
    std::vector<uint8_t> out;
    // Room to begin with, not a limit.
    out.reserve(128);
    AppendRecord(out, component);
    return out;
}

// Writes the entries as they are held, including any that stand at a default, since no class is
// consulted.
std::vector<uint8_t> EncodeRecordTree(const TComponentRecord& record) {
    std::vector<uint8_t> out;
    out.reserve(128);
    Writer(out).Record(record);
    return out;
}

// Keeps the given code while the value fits it, else takes the narrowest that does: 5 with Int32
// stays Int32, but 200 with Int8 becomes Int16. A code that is not an integer's, such as -1,
// counts as none.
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

// The code and its payload alone, with no signature, path or closing byte of a record around them.
std::vector<uint8_t> EncodeValue(const TValue& value) {
    std::vector<uint8_t> out;
    Writer(out).Value(value);
    return out;
}
