#include "record/RecordReader.h"

#include "record/Decoder.h"
#include "toolkit/SysUtils.h"

#include <functional>
#include <optional>
#include <string_view>

namespace {

constexpr const char* kChildRecords = "%s: a control record cannot hold the records of other controls";

// About as many entries as a saved control's record holds.
constexpr size_t kEntriesOfAControl = 16;

// How the bytes of a record failed: the reader's message, naming the entry
// under way when there was one, and where.
struct TByteFailure {
    std::string Message;
    size_t Offset = 0;      // where the part begins that the bytes do not hold whole, or the byte that does not fit
    bool InHeader = false;  // before the first property entry could begin
};

// What one reading of a record does beside decoding it. With a target, every
// entry is found and checked against it as soon as it is read: what it
// refuses (the header, the rename, a path, a kind of value, a part of a
// value, a value) is thrown as it is met, so that a refused value is never
// held whole, however large its bytes. Resolved entries are kept in Resolved,
// within the budget when one is given, and let go once it is spent: a record
// of millions of small entries is then checked in the memory of one.
struct TReading {
    const TComponent* Target = nullptr;
    const TNameTaken* Taken = nullptr;  // with a target
    TComponentRecord* Decoded = nullptr;  // the entries as their bytes say, each keeping its value code
    TResolvedRecord* Resolved = nullptr;
    TKeepingBudget* Budget = nullptr;
    std::function<void(const TComponentRecord&)> Header;  // checks the header before anything else
    size_t Room = 0;  // how many entries to make room for at once (many small records kept get none)
};

// About what a kept entry holds: itself with room for one more beside it in
// its record, and its value's own memory.
size_t HeldBy(const TResolvedEntry& e) {
    return 2 * sizeof(TResolvedEntry) + e.Value.HeldBytes();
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

// The object and property that an entry of target sets, when it takes a value
// of the kind whose code stands first; else the entry's failure. A code the
// format does not have is a fault of the bytes, which the value's reading meets.
std::pair<TPersistent*, const TPropInfo*> PropertyTaking(const TComponent& target, std::string_view path,
                                                         std::optional<uint8_t> code) {
    auto found = ResolvePath(target, path);
    std::optional<TValueKind> kind = code ? KindOfCode(*code) : std::nullopt;
    if (kind && !TakesValueKind(*found.second, *kind)) throw EReadError(msg::InvalidPropertyValue);
    return found;
}

// The one reading of a record: its header, then entry after entry, as far as
// the bytes go. The failure given is the first that reading entry by entry
// meets: what the target refuses is thrown, a fault of the bytes is returned.
// On success, consumed is the record's length; nothing changes.
std::optional<TByteFailure> Read(const uint8_t* data, size_t size, TComponentRecord& header, const TReading& reading,
                                 size_t& consumed) {
    TDecoder d(data, size);
    if (!d.Header(header)) return TByteFailure{d.Fault()->Message, d.Fault()->Offset, true};
    const TComponent* target = reading.Target;
    TResolvedRecord* into = reading.Budget && reading.Budget->Spent ? nullptr : reading.Resolved;
    std::string label;  // the component as the messages name it
    if (target) {
        if (reading.Header) reading.Header(header);
        std::string name = ReadComponentName(header.Name, *reading.Taken);
        target->ValidateRename(name);
        label = MessageName(*target, name);
        if (into) {
            into->Name = std::move(name);
            into->Entries.reserve(d.EntriesRoom(reading.Room));
        }
    } else {
        label = header.Name.empty() ? header.ClassName : header.Name;
    }
    if (reading.Decoded) reading.Decoded->Entries.reserve(d.EntriesRoom(reading.Room));
    std::string_view path;  // in the data
    // A fault inside a value names its entry.
    auto in_entry = [&] {
        return TByteFailure{EntryError(label, std::string(path), d.Fault()->Message).Message(), d.Fault()->Offset};
    };
    while (d.NextEntry(path)) {
        TValue value;
        if (!target) {
            if (d.Value(value) == TValueRead::Faulted) return in_entry();
            reading.Decoded->Entries.push_back({std::string(path), std::move(value)});
            continue;
        }
        try {
            auto [object, prop] = PropertyTaking(*target, path, d.NextByte());
            TPartsOf parts(*prop);
            TValueRead read = d.Value(value, &parts);
            if (read == TValueRead::Faulted) return in_entry();
            if (read == TValueRead::Refused) throw EReadError(msg::InvalidPropertyValue);
            if (reading.Decoded) {
                CheckFound(*prop, value);
                reading.Decoded->Entries.push_back({std::string(path), std::move(value)});
            } else {
                Keep(ResolveFound(object, *prop, std::move(value)), into, reading.Budget);
            }
        } catch (const Exception& e) {
            throw EntryError(label, std::string(path), e.Message());
        }
    }
    // Between entries, and after them, a fault is bare.
    bool child_records = false;
    if (d.Fault() || !d.End(child_records)) return TByteFailure{d.Fault()->Message, d.Fault()->Offset};
    // A control is read on its own: the controls placed on it have records of their own.
    if (child_records) return TByteFailure{Format(kChildRecords, {label}), d.Position()};
    consumed = d.Position();
    return std::nullopt;
}

TReading ResolvingFor(TComponent& target, const TNameTaken& taken, TResolvedRecord& into) {
    TReading reading;
    reading.Target = &target;
    reading.Taken = &taken;
    reading.Resolved = &into;
    into.Target = &target;
    reading.Room = kEntriesOfAControl;
    return reading;
}

}  // namespace

TComponentRecord DecodeRecord(const uint8_t* data, size_t size, const TComponent& target, const TNameTaken& taken,
                              size_t& consumed) {
    TComponentRecord record;
    TReading reading;
    reading.Target = &target;
    reading.Taken = &taken;
    reading.Decoded = &record;
    reading.Room = kEntriesOfAControl;
    if (auto failure = Read(data, size, record, reading, consumed)) throw EReadError(failure->Message);
    return record;
}

TDecodedFile DecodeRecords(const uint8_t* data, size_t size) {
    TDecodedFile file;
    size_t offset = 0;
    while (offset < size) {
        TDecodedRecord decoded{offset, {}};
        size_t consumed = 0;
        TReading reading;
        reading.Decoded = &decoded.Record;
        if (auto failure = Read(data + offset, size - offset, decoded.Record, reading, consumed)) {
            file.Failure = TDecodeFailure{std::move(failure->Message), offset + failure->Offset, failure->InHeader};
            file.Partial = std::move(decoded);
            break;
        }
        file.Records.push_back(std::move(decoded));
        offset += consumed;
    }
    return file;
}

TResolvedRecord ReadRecord(const uint8_t* data, size_t size, TComponent& target, const TNameTaken& taken,
                           size_t& consumed) {
    TComponentRecord header;
    TResolvedRecord resolved;
    if (auto failure = Read(data, size, header, ResolvingFor(target, taken, resolved), consumed))
        throw EReadError(failure->Message);
    return resolved;
}

TResolvedRecord ReadRecord(TMemoryStream& stream, TComponent& target, const TNameTaken& taken) {
    size_t consumed = 0;
    TResolvedRecord resolved = ReadRecord(stream.Current(), stream.Remaining(), target, taken, consumed);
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
TResolvedRecord ReadLayoutRecordWithin(TMemoryStream& stream, TComponent& target, int number, const TNameTaken& taken,
                                       TKeepingBudget* budget) {
    size_t consumed = 0;
    TComponentRecord header;
    TResolvedRecord resolved;
    TReading reading = ResolvingFor(target, taken, resolved);
    reading.Budget = budget;
    reading.Header = [&](const TComponentRecord& r) { CheckRecordIsOf(r, target, number); };
    if (auto failure = Read(stream.Current(), stream.Remaining(), header, reading, consumed))
        throw EReadError(failure->Message);
    stream.Skip(consumed);
    return resolved;
}

}  // namespace

TResolvedRecord ReadLayoutRecord(TMemoryStream& stream, TComponent& target, int number, const TNameTaken& taken) {
    return ReadLayoutRecordWithin(stream, target, number, taken, nullptr);
}

TResolvedRecord ReadLayoutRecord(TMemoryStream& stream, TComponent& target, int number, const TNameTaken& taken,
                                 TKeepingBudget& budget) {
    TResolvedRecord resolved = ReadLayoutRecordWithin(stream, target, number, taken, &budget);
    if (budget.Spent) resolved = TResolvedRecord();
    return resolved;
}
