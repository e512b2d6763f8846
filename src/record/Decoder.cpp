/*
 * Reads the bytes of a component record from front to back and turns them into a header, entry
 * paths and typed values. A caller takes the header, then a path and its value in turn until no
 * path comes, then the end. These reads share one position, which moves only past bytes found to
 * be there, and one stored fault, which tells a failed read from a normal stop. Values nest by
 * recursion; the depth bounds it and also limits the caller's questions about parts to the
 * outermost value. After a refusal the same code runs on with keeping switched off, so the
 * position still ends behind the value.
 */
#include "record/Decoder.h"

#include "record/ValueCode.h"
#include "toolkit/Exceptions.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// A range test, right only while nothing but the integer codes is numbered from Int8 to Int32.
bool IsIntegerCode(uint8_t code) {
    return code >= static_cast<uint8_t>(ValueCode::Int8) && code <= static_cast<uint8_t>(ValueCode::Int32);
}

bool IsTextCode(uint8_t code) {
    return code == static_cast<uint8_t>(ValueCode::String) || code == static_cast<uint8_t>(ValueCode::LString);
}

// Copying the bits avoids reading an integer through a float pointer, which the language does not
// allow. Widening to double loses nothing.
double SingleOf(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

double DoubleOf(uint64_t bits) {
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

// The mantissa carries its leading 1 in bit 63, hence the extra 63 taken from the exponent.
// Mantissa 0x8000000000000000 with top 0x3FFF gives 2^63 scaled by 16383 - 16383 - 63, which is
// 1.0. A double has room for 53 of the 64 mantissa bits, so the result may be rounded.
double ExtendedOf(uint64_t mantissa, uint16_t top) {
    int exponent = top & 0x7FFF;
    double sign = (top & 0x8000) ? -1.0 : 1.0;
    // The product keeps the sign of zero: top 0x8000 gives -0.0.
    if (exponent == 0 && mantissa == 0) return 0.0 * sign;
    // The shift drops the leading bit, so only the fraction decides: 0x8000000000000000 becomes 0
    // and means infinity, while 0xC000000000000000 leaves a bit and means NaN.
    if (exponent == 0x7FFF) return mantissa << 1 ? NAN : sign * INFINITY;
    return sign * std::ldexp(static_cast<double>(mantissa), exponent - 16383 - 63);
}

}  // namespace

// Several codes share one kind, so the kind alone cannot tell how a value was stored; ValueAt
// records the code beside it for writing back.
std::optional<TValueKind> KindOfCode(uint8_t code) {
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

// Only the first fault is stored, so a later one met while unwinding cannot hide where the data
// went wrong. The result is always false, which lets callers return the call itself.
bool TDecoder::Fail(size_t at, const char* message) {
    if (!fault_) fault_ = TDecodeFault{message, at};
    return false;
}

// Comparing with the bytes left, rather than adding n to the position, keeps a huge length from
// wrapping round. It relies on pos_ never passing size_, so every advance must be checked here
// first.
bool TDecoder::Need(uint64_t n) { return n <= size_ - pos_ || Fail(pos_, msg::ReadError); }

bool TDecoder::Peek(uint8_t& b) {
    if (!Need(1)) return false;
    b = data_[pos_];
    return true;
}

bool TDecoder::Byte(uint8_t& b) {
    if (!Peek(b)) return false;
    ++pos_;
    return true;
}

// The view points into the decoder's data and copies nothing, so it is valid only as long as those
// bytes are. The cast cannot cut n, which Need has just found to be no more than the bytes left.
bool TDecoder::View(uint64_t n, std::string_view& s) {
    if (!Need(n)) return false;
    s = std::string_view(reinterpret_cast<const char*>(data_ + pos_), static_cast<size_t>(n));
    pos_ += static_cast<size_t>(n);
    return true;
}

// One length byte, so 0 to 255 bytes follow. If they are not all there, the fault's offset is that
// of the first byte after the length.
bool TDecoder::ShortView(std::string_view& s) {
    uint8_t n;
    return Byte(n) && View(n, s);
}

bool TDecoder::ShortText(std::string& s) {
    std::string_view v;
    if (!ShortView(v)) return false;
    s = v;
    return true;
}

template <class T>
bool TDecoder::Little(T& out) {
    if (!Need(sizeof(T))) return false;
    uint64_t v = 0;
    // The low byte comes first whatever the machine's own order: 0x34 0x12 gives 0x1234. Each byte
    // is widened before the shift, as a shift of up to 56 would overflow an int.
    for (size_t i = 0; i < sizeof(T); ++i) v |= static_cast<uint64_t>(data_[pos_ + i]) << (8 * i);
    pos_ += sizeof(T);
    out = static_cast<T>(v);
    return true;
}

bool TDecoder::Header(TComponentRecord& r) {
    if (!Need(4)) return false;
    if (std::memcmp(data_ + pos_, kRecordSignature, 4) != 0) return Fail(pos_, msg::InvalidStreamFormat);
    pos_ += 4;
    uint8_t b;
    if (!Peek(b)) return false;
    // This byte is either the flags or the length of the class name. Peek leaves it unread, so
    // that in the second case ShortText can still take it as the length.
    if (b >= kFlagsMarker) {
        ++pos_;
        r.HasFlags = true;
        r.Flags = static_cast<uint8_t>(b & 0x0F);
        if (r.Flags & kFlagChildPosition) {
            uint8_t code;
            if (!Peek(code)) return false;
            // Checked before the value is read, so the position can only be an integer and the
            // fault points at the code itself.
            if (!IsIntegerCode(code)) return Fail(pos_, msg::InvalidStreamFormat);
            TValue position;
            if (!ValueAt(position, 0)) return false;
            r.ChildPosition = std::move(position);
        }
    }
    return ShortText(r.ClassName) && ShortText(r.Name);
}

// A path of length 0 closes the entries. False covers both that and a fault, so the caller has to
// look at Fault() to tell them apart.
bool TDecoder::NextEntry(std::string_view& path) {
    uint8_t b;
    if (!Peek(b)) return false;
    if (b == 0) {
        ++pos_;
        return false;
    }
    return ShortView(path);
}

bool TDecoder::End(bool& childRecords) {
    uint8_t b;
    if (!Peek(b)) return false;
    childRecords = b != 0;
    // A byte other than 0 is the start of a child record and stays unread, so that Header can
    // begin with it.
    if (!childRecords) ++pos_;
    return true;
}

// Bounds a reservation by the data instead of by the caller's guess: with 11 bytes left and 100
// wanted, the answer is 5.
size_t TDecoder::EntriesRoom(size_t wanted) const { return std::min<size_t>((size_ - pos_) / 2, wanted); }

// A fault outranks a refusal: a value refused early and broken further on is reported as Faulted.
TValueRead TDecoder::Value(TValue& value, const TValueParts* parts) {
    parts_ = parts;
    keep_ = true;
    refused_ = false;
    bool whole = ValueAt(value, 0);
    // Header calls ValueAt directly, without setting these up, so they are put back here. A keep_
    // left false by a refusal would empty the next value read that way.
    parts_ = nullptr;
    keep_ = true;
    if (!whole) return TValueRead::Faulted;
    return refused_ ? TValueRead::Refused : TValueRead::Whole;
}

bool TDecoder::ValueAt(TValue& v, int depth) {
    // Each level is a nested call, so without this limit deeply nested data could exhaust the
    // stack.
    if (depth > kMaxValueNesting) return Fail(pos_, msg::InvalidPropertyValue);
    uint8_t code;
    if (!Byte(code)) return false;
    if (code > kLastValueCode) return Fail(pos_ - 1, msg::InvalidPropertyValue);
    if (!Payload(v, code, depth)) return false;
    // Set last, so only a value read whole carries its code.
    v.Code = code;
    return true;
}

// The payload of a value whose code is known to be one of the format's, into
// a value made afresh.
bool TDecoder::Payload(TValue& v, uint8_t code, int depth) {
    switch (static_cast<ValueCode>(code)) {
    case ValueCode::Null: v.Kind = TValueKind::Null; return true;
    case ValueCode::List: return List(v, depth);
    case ValueCode::Int8: {
        uint8_t n;
        if (!Little(n)) return false;
        v.Kind = TValueKind::Integer;
        // The signed cast restores the sign: byte 0xFF is read as 255 and becomes -1. The wider
        // cases do the same.
        v.Integer = static_cast<int8_t>(n);
        return true;
    }
    case ValueCode::Int16: {
        uint16_t n;
        if (!Little(n)) return false;
        v.Kind = TValueKind::Integer;
        v.Integer = static_cast<int16_t>(n);
        return true;
    }
    case ValueCode::Int32: {
        uint32_t n;
        if (!Little(n)) return false;
        v.Kind = TValueKind::Integer;
        v.Integer = static_cast<int32_t>(n);
        return true;
    }
    // Both are eight bytes kept as a plain integer. A currency amount is not scaled here, so it
    // goes back exactly as it came.
    case ValueCode::Int64:
    case ValueCode::Currency: {
        uint64_t n;
        if (!Little(n)) return false;
        v.Kind = code == static_cast<uint8_t>(ValueCode::Int64) ? TValueKind::Int64 : TValueKind::Currency;
        v.Integer = static_cast<int64_t>(n);
        return true;
    }
    case ValueCode::Extended: return Number(v, TValueKind::Float, 10);
    case ValueCode::Single: return Number(v, TValueKind::Float, 4);
    case ValueCode::Date: return Number(v, TValueKind::Date, 8);
    case ValueCode::String:
    case ValueCode::Ident: {
        std::string_view s;
        if (!ShortView(s)) return false;
        v.Kind = code == static_cast<uint8_t>(ValueCode::String) ? TValueKind::String : TValueKind::Ident;
        if (keep_) v.ViewBytes(s);
        return true;
    }
    case ValueCode::LString: {
        uint32_t n;
        return Little(n) && Bytes(v, TValueKind::String, n);
    }
    case ValueCode::WString: {
        uint32_t n;
        // The length counts units of two bytes. It is widened before doubling, since 0x80000000
        // times 2 would be 0 in 32 bits and pass the length check.
        return Little(n) && Bytes(v, TValueKind::WideString, uint64_t{n} * 2);
    }
    case ValueCode::Binary: {
        uint32_t n;
        return Little(n) && Bytes(v, TValueKind::Binary, n);
    }
    case ValueCode::False: v.Kind = TValueKind::False; return true;
    case ValueCode::True: v.Kind = TValueKind::True; return true;
    case ValueCode::Nil: v.Kind = TValueKind::Nil; return true;
    case ValueCode::Set: return Set(v, depth);
    case ValueCode::Collection: return Collection(v, depth);
    }
    // Reached by a code within the range that no case handles. The code byte has been passed,
    // hence the step back.
    return Fail(pos_ - 1, msg::InvalidPropertyValue);
}

// A number keeps the bytes it was read from, which a double cannot always
// hold, so that it is written back unchanged.
bool TDecoder::Number(TValue& v, TValueKind kind, size_t bytes) {
    // Remembered before the reads move the position, so that the raw bytes can be taken from here
    // afterwards.
    size_t from = pos_;
    double number = 0;
    if (bytes == 10) {
        uint64_t mantissa;
        uint16_t top;
        if (!Little(mantissa) || !Little(top)) return false;
        number = ExtendedOf(mantissa, top);
    } else if (bytes == 4) {
        uint32_t bits;
        if (!Little(bits)) return false;
        number = SingleOf(bits);
    } else {
        uint64_t bits;
        if (!Little(bits)) return false;
        number = DoubleOf(bits);
    }
    v.Kind = kind;
    v.SetFloat(number);
    v.ViewBytes(std::string_view(reinterpret_cast<const char*>(data_ + from), bytes));
    return true;
}

// Bytes that the value keeps as they are; their length is checked before anything is kept.
bool TDecoder::Bytes(TValue& v, TValueKind kind, uint64_t size) {
    std::string_view s;
    if (!View(size, s)) return false;
    v.Kind = kind;
    if (keep_) v.ViewBytes(s);
    return true;
}

// Values up to their closing 0x00. Texts are kept in one run of bytes, with
// room made at once for those that stand whole in the data.
bool TDecoder::List(TValue& v, int depth) {
    v.Kind = TValueKind::List;
    const TValueParts* parts = PartsAt(depth);
    // The room is measured from the data by TextRun, so a false length cannot cause a large
    // allocation.
    if (keep_) {
        size_t count, bytes;
        TextRun(count, bytes);
        v.MutableTextItems().Reserve(count, bytes);
    }
    uint8_t code;
    while (Peek(code) && code != 0) {
        // Only texts ahead of the first other item join the run; a later one is read as an
        // ordinary item. The encoder writes the run first and the items after it, so "a", 5, "b"
        // keeps its order.
        if (IsTextCode(code) && v.Items().empty()) {
            ++pos_;
            std::string_view text;
            bool whole = code == static_cast<uint8_t>(ValueCode::String) ? ShortView(text) : [&] {
                uint32_t n;
                return Little(n) && View(n, text);
            }();
            if (!whole) return false;
            if (keep_) v.MutableTextItems().Add(text, code);
            continue;
        }
        // The code alone decides, before the item is read. The item is then read even when
        // refused, so an unknown code still ends as a fault in ValueAt.
        if (parts && !refused_) {
            std::optional<TValueKind> kind = KindOfCode(code);
            if (!kind || !parts->TakesListItem(*kind)) Refuse();
        }
        TValue item;
        if (!ValueAt(item, depth + 1)) return false;
        if (keep_) AddListItem(v, std::move(item));
    }
    // The loop stops at the closing 0x00 or at a failed Peek; only the fault tells which, and only
    // the first has a byte to pass.
    if (fault_) return false;
    ++pos_;
    return true;
}

// Member names up to one of length 0; a member named twice is kept once
// when the set is read for a reader, which takes each member once.
bool TDecoder::Set(TValue& v, int depth) {
    v.Kind = TValueKind::Set;
    const TValueParts* parts = PartsAt(depth);
    std::string_view m;
    while (ShortView(m) && !m.empty()) {
        if (parts && !refused_ && !parts->TakesSetMember(m)) Refuse();
        // Without parts, repeats stay, so that encoding the set gives back the same members. A
        // refused set still runs on to its closing name, because the next entry starts behind it.
        if (!keep_ || (parts && std::find(v.Members().begin(), v.Members().end(), m) != v.Members().end())) continue;
        v.MutableMembers().emplace_back(m);
    }
    return !fault_;
}

// Items up to their closing 0x00, each 0x01 and its property entries.
bool TDecoder::Collection(TValue& v, int depth) {
    v.Kind = TValueKind::Collection;
    const TValueParts* parts = PartsAt(depth);
    uint8_t b;
    // Asked once, and only if an item follows, so an empty collection is never refused.
    if (parts && Peek(b) && b != 0 && !parts->TakesCollectionItems()) Refuse();
    while (Peek(b) && b != 0) {
        TCollectionItem item;
        if (!CollectionItem(item, depth)) return false;
        if (keep_) v.MutableCollectionItems().push_back(std::move(item));
    }
    if (fault_) return false;
    ++pos_;
    return true;
}

bool TDecoder::CollectionItem(TCollectionItem& item, int depth) {
    uint8_t b;
    // An item may carry its order as an integer before its entries.
    if (!Peek(b)) return false;
    // Without an integer here Order stays as it was made, which the encoder relies on to leave it
    // out again.
    if (IsIntegerCode(b) && !ValueAt(item.Order, depth + 1)) return false;
    if (!Byte(b)) return false;
    if (b != static_cast<uint8_t>(ValueCode::List)) return Fail(pos_ - 1, msg::InvalidPropertyValue);
    return Entries(item.Entries, depth + 1);
}

// Property entries up to their closing 0x00.
bool TDecoder::Entries(std::vector<TPropertyEntry>& entries, int depth) {
    uint8_t b;
    while (Peek(b) && b != 0) {
        std::string_view path;
        TValue value;
        // The path stays valid while the value is read because it points into the data, not into a
        // buffer that is used again.
        if (!ShortView(path) || !ValueAt(value, depth)) return false;
        if (keep_) entries.push_back({std::string(path), std::move(value)});
    }
    if (fault_) return false;
    ++pos_;
    return true;
}

// How many texts stand one after another from here, and their bytes, as far
// as the data holds them whole.
void TDecoder::TextRun(size_t& count, size_t& bytes) const {
    size_t at = pos_;
    count = 0;
    bytes = 0;
    while (at < size_ && IsTextCode(data_[at])) {
        bool is_short = data_[at] == static_cast<uint8_t>(ValueCode::String);
        // The code and one length byte, or the code and four. A short text of 3 bytes thus moves
        // at by 5 and adds 3 to bytes.
        size_t head = is_short ? 2 : 5;
        // Must come before the length is read, or the bytes read could lie past the end.
        if (head > size_ - at) break;
        uint64_t n = data_[at + 1];
        if (!is_short)
            for (size_t i = 1; i < 4; ++i) n |= static_cast<uint64_t>(data_[at + 1 + i]) << (8 * i);
        if (n > size_ - at - head) break;
        at += head + static_cast<size_t>(n);
        ++count;
        bytes += static_cast<size_t>(n);
    }
}
