/*
 * Decodes one component record from bytes and turns it into a resolved record for a given target.
 * ReadRecord drives it: DecodeRecord walks the bytes with a Decoder, the decoded entries are
 * resolved against the target, and only then does the stream move on. When the bytes fail,
 * ThrowFirstFailure goes back over what was decoded, so that the error reported is the one that
 * comes first in the record's order. EntryTruncated stays inside: DecodeRecord turns it into an
 * EReadError.
 */
#include "streaming/RecordReader.h"

#include "streaming/ValueCode.h"
#include "toolkit/SysUtils.h"

#include <cmath>
#include <cstring>
#include <optional>

namespace {

// Lists inside lists, or collections inside collections, deeper than any
// component ever writes.
constexpr int kMaxNesting = 16;

// The data ended where the record should continue.
struct EntryTruncated {};

constexpr const char* kChildRecords = "%s: a control record cannot hold the records of other controls";

// The kind of value that a value code brings; none for a code the format does not have.
std::optional<TValueKind> KindOfCode(uint8_t code) {
    // This mapping has to agree with the kinds that Decoder::Value sets, because ThrowFirstFailure
    // uses it to judge a value that could not be decoded. The three narrow integer codes share one
    // kind; Int64 has its own.
    if (code > kLastValueCode) return std::nullopt;
    switch (static_cast<ValueCode>(code)) {
    case ValueCode::Null: return TValueKind::Null;
    case ValueCode::List: return TValueKind::List;
    case ValueCode::Int8:
    case ValueCode::Int16:
    case ValueCode::Int32: return TValueKind::Integer;
    case ValueCode::Extended:
    case ValueCode::Single: return TValueKind::Float;
    case ValueCode::String:
    case ValueCode::LString: return TValueKind::String;
    case ValueCode::Ident: return TValueKind::Ident;
    case ValueCode::False: return TValueKind::False;
    case ValueCode::True: return TValueKind::True;
    case ValueCode::Binary: return TValueKind::Binary;
    case ValueCode::Set: return TValueKind::Set;
    case ValueCode::Nil: return TValueKind::Nil;
    case ValueCode::Collection: return TValueKind::Collection;
    case ValueCode::Currency: return TValueKind::Currency;
    case ValueCode::Date: return TValueKind::Date;
    case ValueCode::WString: return TValueKind::WideString;
    case ValueCode::Int64: return TValueKind::Int64;
    }
    return std::nullopt;
}

// A cursor over bytes it does not own, which must outlive it. Every read checks the remaining
// length first, so pos_ never passes size_. Bytes that run out raise EntryTruncated; bytes that
// break the format raise EReadError.
class Decoder {
public:
    Decoder(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    size_t Position() const { return pos_; }

    void Signature() {
        Need(4);
        if (std::memcmp(data_ + pos_, kRecordSignature, 4) != 0) throw EReadError(msg::InvalidStreamFormat);
        pos_ += 4;
    }

    // Flags are told from a class name by the first byte alone, so a length byte of 0xF0 or more
    // is taken as flags. For example, F2 02 05 gives flags 2, then an Int8 value 5, which is
    // decoded to move past it; the class name's length byte comes next.
    void Flags(TComponentRecord& r) {
        if (Peek() < kFlagsMarker) return;
        r.Flags = static_cast<uint8_t>(Byte() & 0x0F);
        if (r.Flags & kFlagChildPosition) {
            uint8_t code = Peek();
            if (code < static_cast<uint8_t>(ValueCode::Int8) || code > static_cast<uint8_t>(ValueCode::Int32))
                throw EReadError(msg::InvalidStreamFormat);
            Value(0);
        }
    }

    uint8_t Peek() {
        Need(1);
        return data_[pos_];
    }

    // The byte at a place already passed or still ahead, when the data holds one.
    std::optional<uint8_t> At(size_t pos) const {
        if (pos >= size_) return std::nullopt;
        return data_[pos];
    }

    uint8_t Byte() {
        Need(1);
        return data_[pos_++];
    }

    std::string ShortText() {
        size_t n = Byte();
        return Take(n);
    }

    // One value; EReadError with the bare message when unfit, EntryTruncated when the bytes end.
    TValue Value(int depth) {
        // Lists and collections count towards the same depth, which bounds the recursion however
        // the bytes are made. An entry's own value starts at 0, so values at depth 16 still pass
        // and one at 17 is refused.
        if (depth > kMaxNesting) throw EReadError(msg::InvalidPropertyValue);
        uint8_t code = Byte();
        if (code > kLastValueCode) throw EReadError(msg::InvalidPropertyValue);
        TValue v;
        switch (static_cast<ValueCode>(code)) {
        case ValueCode::Null: v.Kind = TValueKind::Null; break;
        case ValueCode::List:
            v.Kind = TValueKind::List;
            while (Peek() != 0) v.Items.push_back(Value(depth + 1));
            // Steps over the closing 0x00. As that byte ends the list, a Null can never be an item
            // of one.
            ++pos_;
            break;
        // The cast to the signed type of the same width carries the sign: the byte 0xFF becomes
        // -1, not 255.
        case ValueCode::Int8: v = TValue::Int(static_cast<int8_t>(Little<uint8_t>())); break;
        case ValueCode::Int16: v = TValue::Int(static_cast<int16_t>(Little<uint16_t>())); break;
        case ValueCode::Int32: v = TValue::Int(static_cast<int32_t>(Little<uint32_t>())); break;
        case ValueCode::Int64:
            v.Kind = TValueKind::Int64;
            v.Integer = static_cast<int64_t>(Little<uint64_t>());
            break;
        case ValueCode::Extended: v.Kind = TValueKind::Float; v.Float = Extended(); break;
        case ValueCode::Single: {
            uint32_t bits = Little<uint32_t>();
            float f;
            std::memcpy(&f, &bits, 4);
            v.Kind = TValueKind::Float;
            v.Float = f;
            break;
        }
        case ValueCode::Date: {
            uint64_t bits = Little<uint64_t>();
            v.Kind = TValueKind::Date;
            std::memcpy(&v.Float, &bits, 8);
            break;
        }
        case ValueCode::Currency:
            v.Kind = TValueKind::Currency;
            v.Integer = static_cast<int64_t>(Little<uint64_t>());
            break;
        case ValueCode::String: v = TValue::Str(ShortText()); break;
        case ValueCode::LString: v = TValue::Str(Take(Little<uint32_t>())); break;
        case ValueCode::WString: {
            // Held in 64 bits so that doubling it cannot overflow: 0x80000000 units ask for
            // 4294967296 bytes, which Take then checks against what is left.
            uint64_t units = Little<uint32_t>();
            v.Kind = TValueKind::WideString;
            v.Text = Take(units * 2);
            break;
        }
        case ValueCode::Ident: v = TValue::Ident(ShortText()); break;
        case ValueCode::False: v.Kind = TValueKind::False; break;
        case ValueCode::True: v.Kind = TValueKind::True; break;
        case ValueCode::Nil: v.Kind = TValueKind::Nil; break;
        case ValueCode::Binary:
            v.Kind = TValueKind::Binary;
            v.Text = Take(Little<uint32_t>());
            break;
        case ValueCode::Set:
            v.Kind = TValueKind::Set;
            // The empty text that ends the set is consumed here too, so no step over a closing
            // byte follows.
            for (std::string m = ShortText(); !m.empty(); m = ShortText()) v.Members.push_back(std::move(m));
            break;
        case ValueCode::Collection:
            v.Kind = TValueKind::Collection;
            while (Peek() != 0) {
                // An item may carry its order as an integer before its entries.
                uint8_t c = Peek();
                if (c == static_cast<uint8_t>(ValueCode::Int8) || c == static_cast<uint8_t>(ValueCode::Int16) ||
                    c == static_cast<uint8_t>(ValueCode::Int32))
                    Value(depth + 1);
                // With or without an order, each item must open with 0x01; Entries then reads up
                // to and past the item's own 0x00.
                if (Byte() != static_cast<uint8_t>(ValueCode::List)) throw EReadError(msg::InvalidPropertyValue);
                v.CollectionItems.push_back(Entries(depth + 1));
            }
            ++pos_;
            break;
        }
        return v;
    }

    // Property entries up to their closing 0x00.
    std::vector<TPropertyEntry> Entries(int depth) {
        std::vector<TPropertyEntry> entries;
        // A path's length byte doubles as the end mark, so an entry with an empty path cannot
        // occur.
        while (Peek() != 0) {
            std::string path = ShortText();
            entries.push_back({std::move(path), Value(depth)});
        }
        ++pos_;
        return entries;
    }

private:
    void Need(uint64_t n) const {
        // Comparing with the bytes left, rather than adding n to pos_, keeps a huge length from
        // wrapping round.
        if (n > size_ - pos_) throw EntryTruncated{};
    }

    std::string Take(uint64_t n) {
        Need(n);  // checked before anything is allocated
        std::string s(reinterpret_cast<const char*>(data_ + pos_), static_cast<size_t>(n));
        pos_ += static_cast<size_t>(n);
        return s;
    }

    template <class T>
    T Little() {
        Need(sizeof(T));
        uint64_t v = 0;
        // Built byte by byte, so the result does not depend on the machine's byte order or on
        // alignment: 34 12 gives 0x1234.
        for (size_t i = 0; i < sizeof(T); ++i) v |= static_cast<uint64_t>(data_[pos_ + i]) << (8 * i);
        pos_ += sizeof(T);
        return static_cast<T>(v);
    }

    // Reads the 10-byte number: 64 bits of mantissa, then a sign bit and 15 bits of exponent. The
    // mantissa is rounded to what a double holds, and a number out of a double's range becomes
    // infinity or zero.
    double Extended() {
        uint64_t mantissa = Little<uint64_t>();
        uint16_t top = Little<uint16_t>();
        int exponent = top & 0x7FFF;
        double sign = (top & 0x8000) ? -1.0 : 1.0;
        // Multiplying by the sign keeps a negative zero negative.
        if (exponent == 0 && mantissa == 0) return 0.0 * sign;
        // The shift drops the mantissa's top bit, which is set for infinity as well; any bit left
        // below it means NaN.
        if (exponent == 0x7FFF) return mantissa << 1 ? NAN : sign * INFINITY;
        // The mantissa's top bit is its whole part, hence the 63. For 1.0 the mantissa is 2^63 and
        // the exponent 16383, so the scale is -63 and the result 1.
        return sign * std::ldexp(static_cast<double>(mantissa), exponent - 16383 - 63);
    }

    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

// A reader that takes a record entry by entry meets a rename that fails, or
// an entry that the target refuses, before it meets a later fault of the
// bytes; so does this one, though it decodes the whole record first.
// path and code are those of the entry whose bytes failed, when one was under way.
[[noreturn]] void ThrowFirstFailure(const TComponent& target, const std::string& name,
                                    const std::vector<TPropertyEntry>& decoded, const std::string* path,
                                    std::optional<uint8_t> code, const EReadError& failure) {
    // A refused name leaves as the exception raised here, without an entry's path around it.
    target.ValidateRename(name);
    const std::string label = MessageName(target, name);
    for (const auto& entry : decoded) {
        try {
            // Only the check matters and its result is dropped; the first entry refused ends the
            // search.
            ResolveEntry(target, entry);
        } catch (const Exception& e) {
            throw EntryError(label, entry.Path, e.Message());
        }
    }
    if (path) {
        try {
            const TPropInfo* prop = ResolvePath(target, *path).second;
            std::optional<TValueKind> kind = code ? KindOfCode(*code) : std::nullopt;
            // A value of the wrong kind is reported as such even when its bytes are cut short: a
            // text for a property that takes no texts gives the invalid value message, not the
            // read error. Without a known code only the path can be judged.
            if (kind && !TakesValueKind(*prop, *kind)) throw EReadError(msg::InvalidPropertyValue);
        } catch (const Exception& e) {
            throw EntryError(label, *path, e.Message());
        }
    }
    // Nothing before the fault was refused, so the fault of the bytes itself is reported.
    throw failure;
}

}  // namespace

// Decodes the record at data and sets consumed to its length, only on success; bytes after the
// record are not looked at. The target serves for names and error messages and is not changed.
TComponentRecord DecodeRecord(const uint8_t* data, size_t size, const TComponent& target, size_t& consumed) {
    Decoder d(data, size);
    TComponentRecord r;
    try {
        d.Signature();
        d.Flags(r);
        r.ClassName = d.ShortText();
        r.Name = d.ShortText();
    } catch (const EntryTruncated&) {
        // The component's name may not be known yet, so the message stays bare.
        throw EReadError(msg::ReadError);
    }
    const std::string name = ReadComponentName(target, r.Name);
    const std::string label = MessageName(target, name);

    // An entry is under way once its path is read whole.
    std::string path;
    bool in_entry = false;
    // Where the current value's code stands. Value has moved past it by the time it fails, so the
    // handlers fetch it again with At.
    size_t value_at = 0;
    try {
        while (d.Peek() != 0) {
            path = d.ShortText();
            in_entry = true;
            value_at = d.Position();
            TValue value = d.Value(0);
            r.Entries.push_back({path, std::move(value)});
            in_entry = false;
        }
        // Consumes the 0x00 that ends the entries. The next byte must be the 0x00 of an empty
        // child list.
        d.Byte();
        // A control is read on its own: the controls placed on it have records of their own.
        if (d.Peek() != 0) throw EReadError(Format(kChildRecords, {label}));
        d.Byte();
    } catch (const EntryTruncated&) {
        // Between entries there is no path to blame, so the failure is passed on without one.
        if (!in_entry) ThrowFirstFailure(target, name, r.Entries, nullptr, std::nullopt, EReadError(msg::ReadError));
        // If the data ends right after the path, At finds no code and only the path is checked.
        ThrowFirstFailure(target, name, r.Entries, &path, d.At(value_at), EntryError(label, path, msg::ReadError));
    } catch (const EReadError& e) {
        if (!in_entry) ThrowFirstFailure(target, name, r.Entries, nullptr, std::nullopt, e);
        ThrowFirstFailure(target, name, r.Entries, &path, d.At(value_at), EntryError(label, path, e.Message()));
    }
    consumed = d.Position();
    return r;
}

// The stream is moved last, so a record that fails to decode or resolve leaves the position where
// it was and can be read again.
TResolvedRecord ReadRecord(TMemoryStream& stream, TComponent& target) {
    size_t consumed = 0;
    TComponentRecord record = DecodeRecord(stream.Current(), stream.Remaining(), target, consumed);
    TResolvedRecord resolved = ResolveRecord(target, record);
    stream.Skip(consumed);
    return resolved;
}

// ReadRecord finishes before ApplyRecord starts, so a bad record throws before any setter runs.
void TMemoryStream::ReadComponent(TComponent& component) { ApplyRecord(ReadRecord(*this, component)); }
