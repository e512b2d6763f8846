#include "record/RecordReader.h"

#include "record/ValueCode.h"
#include "toolkit/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <string_view>

namespace {

// The bytes failed: they ended where the record should continue (the
// message is then "Stream read error"), or a byte does not fit.
struct BytesFailed {
    std::string Message;
};

// A value's bytes are whole, yet the property it is for cannot take it.
struct ValueRefused {};

constexpr const char* kChildRecords = "%s: a control record cannot hold the records of other controls";

// The kind of value that a value code brings; none for a code the format does not have.
bool IsIntegerCode(uint8_t code) {
    return code >= static_cast<uint8_t>(ValueCode::Int8) && code <= static_cast<uint8_t>(ValueCode::Int32);
}

bool IsTextCode(uint8_t code) {
    return code == static_cast<uint8_t>(ValueCode::String) || code == static_cast<uint8_t>(ValueCode::LString);
}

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

class Decoder {
public:
    Decoder(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    size_t Position() const { return pos_; }
    // Where the bytes last failed: the first byte missing, or the byte that does not fit.
    size_t FaultOffset() const { return fault_; }

    void Signature() {
        Need(4);
        if (std::memcmp(data_ + pos_, kRecordSignature, 4) != 0) Fault(pos_, msg::InvalidStreamFormat);
        pos_ += 4;
    }

    [[noreturn]] void Fault(size_t at, const std::string& message) {
        fault_ = at;
        throw BytesFailed{message};
    }

    void Flags(TComponentRecord& r) {
        if (Peek() < kFlagsMarker) return;
        r.HasFlags = true;
        r.Flags = static_cast<uint8_t>(Byte() & 0x0F);
        if (r.Flags & kFlagChildPosition) {
            uint8_t code = Peek();
            if (!IsIntegerCode(code)) Fault(pos_, msg::InvalidStreamFormat);
            r.ChildPosition = Value(0);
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

    // A short text's bytes where they stand in the data.
    std::string_view ShortView() { return View(Byte()); }
    // A long text's, after its 32-bit length.
    std::string_view LongView() { return View(Little<uint32_t>()); }

    // Room for as many entries as wanted, and no more than the bytes left
    // could hold (each takes two bytes or more).
    size_t EntriesRoom(size_t wanted) const { return std::min<size_t>((size_ - pos_) / 2, wanted); }

    // An entry's value for the property it sets. What that property cannot
    // take inside the value (a list's item of another kind, a collection's
    // item, a set's unknown member) is not kept: the rest of the value is read
    // through, so that a fault in its bytes still counts, then ValueRefused.
    TValue ValueFor(const TPropInfo& prop) {
        fit_ = &prop;
        TValue v = Value(0);
        fit_ = nullptr;
        return v;
    }

    // One value; BytesFailed with the bare message when unfit or when the bytes end.
    TValue Value(int depth) {
        if (depth > kMaxValueNesting) Fault(pos_, msg::InvalidPropertyValue);
        uint8_t code = Byte();
        if (code > kLastValueCode) Fault(pos_ - 1, msg::InvalidPropertyValue);
        TValue v = ValueOfCode(code, depth);
        v.Code = code;
        return v;
    }

    // Property entries up to their closing 0x00.
    std::vector<TPropertyEntry> Entries(int depth) {
        std::vector<TPropertyEntry> entries;
        while (Peek() != 0) {
            std::string path = ShortText();
            TValue value = Value(depth);
            if (keep_) entries.push_back({std::move(path), std::move(value)});
        }
        ++pos_;
        return entries;
    }

private:
    // Floating-point values keep their bytes, so that they are written back unchanged.
    std::string RawBefore(size_t count) const { return std::string(reinterpret_cast<const char*>(data_ + pos_ - count), count); }

    // The payload of a value whose code is known to be one of the format's.
    TValue ValueOfCode(uint8_t code, int depth) {
        switch (static_cast<ValueCode>(code)) {
        case ValueCode::Null: return TValue::Of(TValueKind::Null);
        case ValueCode::List: return List(depth);
        case ValueCode::Int8: return TValue::Int(static_cast<int8_t>(Little<uint8_t>()));
        case ValueCode::Int16: return TValue::Int(static_cast<int16_t>(Little<uint16_t>()));
        case ValueCode::Int32: return TValue::Int(static_cast<int32_t>(Little<uint32_t>()));
        case ValueCode::Int64: return Integer64(TValueKind::Int64);
        case ValueCode::Currency: return Integer64(TValueKind::Currency);
        case ValueCode::Extended: return Float(TValueKind::Float, Extended(), 10);
        case ValueCode::Single: return Float(TValueKind::Float, Single(), 4);
        case ValueCode::Date: return Float(TValueKind::Date, Double(), 8);
        case ValueCode::String: return TValue::Str(ShortText());
        case ValueCode::LString: return TValue::Str(Take(Little<uint32_t>()));
        case ValueCode::WString: return Data(TValueKind::WideString, uint64_t{Little<uint32_t>()} * 2);
        case ValueCode::Binary: return Data(TValueKind::Binary, Little<uint32_t>());
        case ValueCode::Ident: return TValue::Ident(ShortText());
        case ValueCode::False: return TValue::Of(TValueKind::False);
        case ValueCode::True: return TValue::Of(TValueKind::True);
        case ValueCode::Nil: return TValue::Of(TValueKind::Nil);
        case ValueCode::Set: return Set(depth);
        case ValueCode::Collection: return Collection(depth);
        }
        Fault(pos_ - 1, msg::InvalidPropertyValue);
    }

    TValue Integer64(TValueKind kind) {
        TValue v = TValue::Of(kind);
        v.Integer = static_cast<int64_t>(Little<uint64_t>());
        return v;
    }

    // Bytes that the value keeps as they are.
    TValue Data(TValueKind kind, uint64_t size) {
        TValue v = TValue::Of(kind);
        v.Text = Take(size);
        return v;
    }

    // The property that the value at depth 0 is for, when the reader was given one.
    const TPropInfo* Fit(int depth) const { return depth == 0 ? fit_ : nullptr; }

    // Reads the rest of a value the property refuses, keeping none of it.
    template <class ReadRest>
    [[noreturn]] void Refuse(ReadRest readRest) {
        keep_ = false;
        readRest();
        throw ValueRefused{};
    }

    // Values up to their closing 0x00. Texts are kept in one run of bytes,
    // with room made at once for those that stand whole in the data.
    TValue List(int depth) {
        TValue v = TValue::Of(TValueKind::List);
        const TPropInfo* fit = Fit(depth);
        if (keep_) {
            auto [count, bytes] = TextRun();
            v.TextItems.Reserve(count, bytes);
        }
        while (Peek() != 0) {
            uint8_t code = Peek();
            if (IsTextCode(code) && v.Items.empty()) {
                ++pos_;
                std::string_view text = code == static_cast<uint8_t>(ValueCode::String) ? ShortView() : LongView();
                if (keep_) v.TextItems.Add(text, code);
                continue;
            }
            std::optional<TValueKind> kind = KindOfCode(code);
            if (fit && !(kind && TakesListItemKind(*fit, *kind)))
                Refuse([&] {
                    while (Peek() != 0) Value(depth + 1);
                    ++pos_;
                });
            TValue item = Value(depth + 1);
            if (keep_) AddListItem(v, std::move(item));
        }
        ++pos_;
        return v;
    }

    // Member names up to one of length 0; a member named twice is kept once
    // when the set is read for a property, which takes each member once.
    TValue Set(int depth) {
        TValue v = TValue::Of(TValueKind::Set);
        const TPropInfo* fit = Fit(depth);
        for (std::string_view m = ShortView(); !m.empty(); m = ShortView()) {
            if (fit && !TakesSetMember(*fit, m))
                Refuse([&] {
                    while (!ShortView().empty()) {
                    }
                });
            if (!keep_ || (fit && std::find(v.Members.begin(), v.Members.end(), m) != v.Members.end())) continue;
            v.Members.emplace_back(m);
        }
        return v;
    }

    // Items up to their closing 0x00, each 0x01 and its property entries.
    TValue Collection(int depth) {
        TValue v = TValue::Of(TValueKind::Collection);
        const TPropInfo* fit = Fit(depth);
        if (fit && Peek() != 0 && !TakesCollectionItems(*fit))
            Refuse([&] {
                while (Peek() != 0) CollectionItem(depth);
                ++pos_;
            });
        while (Peek() != 0) {
            TCollectionItem item = CollectionItem(depth);
            if (keep_) v.CollectionItems.push_back(std::move(item));
        }
        ++pos_;
        return v;
    }

    TCollectionItem CollectionItem(int depth) {
        TCollectionItem item;
        // An item may carry its order as an integer before its entries.
        if (IsIntegerCode(Peek())) item.Order = Value(depth + 1);
        if (Byte() != static_cast<uint8_t>(ValueCode::List)) Fault(pos_ - 1, msg::InvalidPropertyValue);
        item.Entries = Entries(depth + 1);
        return item;
    }

    // How many texts stand one after another from here, and their bytes, as
    // far as the data holds them whole.
    std::pair<size_t, size_t> TextRun() const {
        size_t at = pos_, count = 0, bytes = 0;
        while (at < size_ && IsTextCode(data_[at])) {
            bool is_short = data_[at] == static_cast<uint8_t>(ValueCode::String);
            size_t head = is_short ? 2 : 5;
            if (head > size_ - at) break;
            uint64_t n = data_[at + 1];
            if (!is_short)
                for (size_t i = 1; i < 4; ++i) n |= static_cast<uint64_t>(data_[at + 1 + i]) << (8 * i);
            if (n > size_ - at - head) break;
            at += head + static_cast<size_t>(n);
            ++count;
            bytes += static_cast<size_t>(n);
        }
        return {count, bytes};
    }

    // A number of the given kind, with the bytes it was read from.
    TValue Float(TValueKind kind, double number, size_t bytes) {
        TValue v = TValue::Of(kind);
        v.Float = number;
        v.Text = RawBefore(bytes);
        return v;
    }

    void Need(uint64_t n) {
        if (n > size_ - pos_) Fault(pos_, msg::ReadError);
    }

    std::string_view View(uint64_t n) {
        Need(n);
        std::string_view s(reinterpret_cast<const char*>(data_ + pos_), static_cast<size_t>(n));
        pos_ += static_cast<size_t>(n);
        return s;
    }

    // Checked before anything is allocated; nothing is, for a value not kept.
    std::string Take(uint64_t n) {
        std::string_view s = View(n);
        return keep_ ? std::string(s) : std::string();
    }

    template <class T>
    T Little() {
        Need(sizeof(T));
        uint64_t v = 0;
        for (size_t i = 0; i < sizeof(T); ++i) v |= static_cast<uint64_t>(data_[pos_ + i]) << (8 * i);
        pos_ += sizeof(T);
        return static_cast<T>(v);
    }

    double Single() {
        uint32_t bits = Little<uint32_t>();
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }

    double Double() {
        uint64_t bits = Little<uint64_t>();
        double d;
        std::memcpy(&d, &bits, 8);
        return d;
    }

    double Extended() {
        uint64_t mantissa = Little<uint64_t>();
        uint16_t top = Little<uint16_t>();
        int exponent = top & 0x7FFF;
        double sign = (top & 0x8000) ? -1.0 : 1.0;
        if (exponent == 0 && mantissa == 0) return 0.0 * sign;
        if (exponent == 0x7FFF) return mantissa << 1 ? NAN : sign * INFINITY;
        return sign * std::ldexp(static_cast<double>(mantissa), exponent - 16383 - 63);
    }

    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    size_t fault_ = 0;
    const TPropInfo* fit_ = nullptr;  // the property of the entry whose value is read
    bool keep_ = true;                // false while the rest of a refused value is read through
};

// A reader that takes a record entry by entry meets a rename that fails, or
// an entry that the target refuses, before it meets a later fault of the
// bytes; so does this one, though it decodes the whole record first.
// path and code are those of the entry whose bytes failed, when one was under way.
[[noreturn]] void ThrowFirstFailure(const TComponent& target, const std::string& name,
                                    const std::vector<TPropertyEntry>& decoded, const std::string* path,
                                    std::optional<uint8_t> code, const EReadError& failure) {
    target.ValidateRename(name);
    const std::string label = MessageName(target, name);
    for (const auto& entry : decoded) {
        try {
            CheckEntry(target, entry.Path, entry.Value);
        } catch (const Exception& e) {
            throw EntryError(label, entry.Path, e.Message());
        }
    }
    if (path) {
        try {
            const TPropInfo* prop = ResolvePath(target, *path).second;
            std::optional<TValueKind> kind = code ? KindOfCode(*code) : std::nullopt;
            if (kind && !TakesValueKind(*prop, *kind)) throw EReadError(msg::InvalidPropertyValue);
        } catch (const Exception& e) {
            throw EntryError(label, *path, e.Message());
        }
    }
    throw failure;
}

}  // namespace

namespace {

// About as many entries as a saved control's record holds.
constexpr size_t kEntriesOfAControl = 16;

// How the bytes of one record failed, and where.
struct TByteFault {
    enum { None, Failed, ChildRecords } Kind = None;
    std::string Message;       // for Failed: the bare message
    bool InHeader = false;     // before the first property entry could begin
    bool InEntry = false;      // an entry was under way: its path was read whole
    std::string Path;          // that entry's path
    std::optional<uint8_t> Code;  // and its value code, when the bytes hold one
    size_t Offset = 0;         // the first byte missing, or the byte that does not fit
};

// The object and property that an entry of target sets, when it takes a
// value of the kind whose code stands first in the entry's value; none when
// target refuses the path or the kind. A code the format does not have is a
// fault of the bytes, which the value's reading meets.
std::optional<std::pair<TPersistent*, const TPropInfo*>> PropertyTaking(const TComponent& target, std::string_view path,
                                                                        std::optional<uint8_t> code) {
    std::pair<TPersistent*, const TPropInfo*> found;
    try {
        found = ResolvePath(target, path);
    } catch (const Exception&) {
        return std::nullopt;
    }
    std::optional<TValueKind> kind = code ? KindOfCode(*code) : std::nullopt;
    if (kind && !TakesValueKind(*found.second, *kind)) return std::nullopt;
    return found;
}

// The control a record is decoded for, if any. With Into, each entry is
// resolved against the control as soon as it is read and put there, or let
// go once the budget is spent: the record itself holds no entries, and a
// record of millions of small entries is checked in the memory of one. The
// failures are those that reading entry by entry meets, thrown as they are
// met: the header's (through Header, before anything else), the rename's,
// each entry's.
struct TReadFor {
    const TComponent* Target = nullptr;
    TResolvedRecord* Into = nullptr;
    TKeepingBudget* Budget = nullptr;  // what the entries kept in Into may hold, when bounded
    std::function<void(const TComponentRecord&)> Header;
};

// About what a kept entry holds: itself with room for one more beside it in
// its record, and its value's own memory.
size_t HeldBy(const TResolvedEntry& e) {
    const TValue& v = e.Value;
    return 2 * sizeof(TResolvedEntry) + v.Text.capacity() + v.TextItems.HeldBytes() +
           v.Members.capacity() * sizeof(std::string) + v.Items.capacity() * sizeof(TValue) +
           v.CollectionItems.capacity() * sizeof(TCollectionItem);
}

// Keeps an entry in into while the budget allows; once it does not, lets go
// of every entry kept there and keeps none after (into is then null).
void Keep(TResolvedEntry&& entry, TResolvedRecord*& into, TKeepingBudget* budget) {
    if (!into) return;
    if (budget) {
        size_t held = HeldBy(entry);
        if (held > budget->Left) {
            budget->Spent = true;
            std::vector<TResolvedEntry>().swap(into->Entries);
            into = nullptr;
            return;
        }
        budget->Left -= held;
    }
    into->Entries.push_back(std::move(entry));
}

TReadFor ReadingFor(const TComponent& target) {
    TReadFor reading;
    reading.Target = &target;
    return reading;
}

TReadFor ResolvingFor(TComponent& target, TResolvedRecord& into) {
    TReadFor reading = ReadingFor(target);
    reading.Into = &into;
    into.Target = &target;
    return reading;
}

// Decodes the bytes of one record as far as they go; consumed is the record's
// length when they decode whole. room: how many entries to make room for at
// once, for a record read for a control and let go after (a file's records
// all kept get none, so that many small records cannot claim much memory).
// With a target, decoding stops at the first entry that the target refuses
// by its path, its kind of value or a part of its value: what reading entry by
// entry would meet there comes before anything further on in the bytes, so
// that a refused value is never held whole, however large its bytes.
TByteFault DecodeBytes(const uint8_t* data, size_t size, TComponentRecord& r, size_t& consumed, size_t room,
                       const TReadFor& readFor) {
    const TComponent* target = readFor.Target;
    TResolvedRecord* into = readFor.Budget && readFor.Budget->Spent ? nullptr : readFor.Into;
    std::string label;  // the control as the messages of a check name it
    Decoder d(data, size);
    TByteFault fault;
    size_t value_at = 0;
    std::string_view path;  // of the entry under way, in the data
    fault.InHeader = true;
    try {
        d.Signature();
        d.Flags(r);
        r.ClassName = d.ShortText();
        r.Name = d.ShortText();
        fault.InHeader = false;
        if (readFor.Into) {
            if (readFor.Header) readFor.Header(r);
            std::string name = ReadComponentName(*target, r.Name);
            target->ValidateRename(name);
            label = MessageName(*target, name);
            if (into) {
                into->Name = std::move(name);
                into->Entries.reserve(d.EntriesRoom(room));
            }
        } else {
            r.Entries.reserve(d.EntriesRoom(room));
        }
        while (d.Peek() != 0) {
            path = d.ShortView();
            fault.InEntry = true;
            value_at = d.Position();
            if (!target) {
                r.Entries.push_back({std::string(path), d.Value(0)});
                fault.InEntry = false;
                continue;
            }
            auto found = PropertyTaking(*target, path, d.At(value_at));
            if (!found) throw ValueRefused{};
            TValue value = d.ValueFor(*found->second);
            fault.InEntry = false;
            if (!readFor.Into) {
                r.Entries.push_back({std::string(path), std::move(value)});
                continue;
            }
            std::optional<TResolvedEntry> entry;
            try {
                entry = ResolveFound(found->first, *found->second, std::move(value));
            } catch (const Exception& e) {
                throw EntryError(label, std::string(path), e.Message());
            }
            Keep(std::move(*entry), into, readFor.Budget);
        }
        d.Byte();
        // A control is read on its own: the controls placed on it have records of their own.
        if (d.Peek() != 0) {
            fault.Kind = TByteFault::ChildRecords;
            fault.Offset = d.Position();
            return fault;
        }
        d.Byte();
        consumed = d.Position();
        return fault;
    } catch (BytesFailed& failed) {
        fault.Kind = TByteFault::Failed;
        fault.Message = std::move(failed.Message);
        fault.Offset = d.FaultOffset();
    } catch (const ValueRefused&) {
        fault.Kind = TByteFault::Failed;
        fault.Message = msg::InvalidPropertyValue;
        fault.Offset = value_at;
    }
    if (fault.InEntry) {
        fault.Path = std::string(path);
        fault.Code = d.At(value_at);
    }
    return fault;
}

// The reader's message for a fault of the bytes, with the component named by label.
EReadError FaultError(const TByteFault& fault, const std::string& label) {
    if (fault.Kind == TByteFault::ChildRecords) return EReadError(Format(kChildRecords, {label}));
    if (fault.InEntry) return EntryError(label, fault.Path, fault.Message);
    return EReadError(fault.Message);
}

// The failure that reading the record entry by entry into target would meet.
[[noreturn]] void ThrowDecodeFailure(const TByteFault& fault, const TComponentRecord& r, const TComponent& target) {
    if (fault.InHeader) throw FaultError(fault, "");
    const std::string name = ReadComponentName(target, r.Name);
    const std::string label = MessageName(target, name);
    ThrowFirstFailure(target, name, r.Entries, fault.InEntry ? &fault.Path : nullptr, fault.Code,
                      FaultError(fault, label));
}

}  // namespace

TComponentRecord DecodeRecord(const uint8_t* data, size_t size, const TComponent& target, size_t& consumed) {
    TComponentRecord r;
    TByteFault fault = DecodeBytes(data, size, r, consumed, kEntriesOfAControl, ReadingFor(target));
    if (fault.Kind != TByteFault::None) ThrowDecodeFailure(fault, r, target);
    return r;
}

TDecodedFile DecodeRecords(const uint8_t* data, size_t size) {
    TDecodedFile file;
    size_t offset = 0;
    while (offset < size) {
        TDecodedRecord decoded{offset, {}};
        size_t consumed = 0;
        TByteFault fault = DecodeBytes(data + offset, size - offset, decoded.Record, consumed, 0, TReadFor());
        if (fault.Kind != TByteFault::None) {
            const TComponentRecord& r = decoded.Record;
            file.Failure = TDecodeFailure{FaultError(fault, r.Name.empty() ? r.ClassName : r.Name).Message(),
                                          offset + fault.Offset, fault.InHeader};
            file.Partial = std::move(decoded);
            break;
        }
        file.Records.push_back(std::move(decoded));
        offset += consumed;
    }
    return file;
}

TResolvedRecord ReadRecord(const uint8_t* data, size_t size, TComponent& target, size_t& consumed) {
    TComponentRecord record;
    TResolvedRecord resolved;
    TByteFault fault = DecodeBytes(data, size, record, consumed, kEntriesOfAControl, ResolvingFor(target, resolved));
    // Every entry read before a fault of the bytes has passed its checks.
    if (fault.Kind != TByteFault::None) ThrowDecodeFailure(fault, record, target);
    return resolved;
}

TResolvedRecord ReadRecord(TMemoryStream& stream, TComponent& target) {
    size_t consumed = 0;
    TResolvedRecord resolved = ReadRecord(stream.Current(), stream.Remaining(), target, consumed);
    stream.Skip(consumed);
    return resolved;
}

namespace {

constexpr const char* kRecordOfAnotherControl = "Record %d of the layout file is %s, but the control in its place is %s";

std::string Described(const std::string& className, const std::string& name) {
    return Printable(className) + " " + (name.empty() ? std::string("(unnamed)") : Printable(name));
}

// A record that names another control is that control's, whatever follows
// its name: what a rename to that name or its damaged entries would say
// does not concern this control.
void CheckRecordIsOf(const TComponentRecord& record, const TComponent& target, int number) {
    if (record.ClassName != target.ClassName() || record.Name != target.Name())
        throw EReadError(Format(kRecordOfAnotherControl, {IntToStr(number), Described(record.ClassName, record.Name),
                                                          Described(target.ClassName(), target.Name())}));
}

// A layout file's record read for the control in its place; its entries
// are kept within budget when one is given.
TResolvedRecord ReadLayoutRecordWithin(TMemoryStream& stream, TComponent& target, int number, TKeepingBudget* budget) {
    size_t consumed = 0;
    TComponentRecord record;
    TResolvedRecord resolved;
    TReadFor reading = ResolvingFor(target, resolved);
    reading.Budget = budget;
    reading.Header = [&](const TComponentRecord& r) { CheckRecordIsOf(r, target, number); };
    TByteFault fault = DecodeBytes(stream.Current(), stream.Remaining(), record, consumed, kEntriesOfAControl, reading);
    // Every entry read before a fault of the bytes has passed its checks.
    if (fault.Kind != TByteFault::None) ThrowDecodeFailure(fault, record, target);
    stream.Skip(consumed);
    return resolved;
}

}  // namespace

TResolvedRecord ReadLayoutRecord(TMemoryStream& stream, TComponent& target, int number) {
    return ReadLayoutRecordWithin(stream, target, number, nullptr);
}

TResolvedRecord ReadLayoutRecord(TMemoryStream& stream, TComponent& target, int number, TKeepingBudget& budget) {
    TResolvedRecord resolved = ReadLayoutRecordWithin(stream, target, number, &budget);
    if (budget.Spent) resolved = TResolvedRecord();
    return resolved;
}
