#include "record/RecordReader.h"

#include "record/Decoder.h"
#include "toolkit/SysUtils.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string_view>

namespace {

constexpr const char* kChildRecords = "%s: a control record cannot hold the records of other controls";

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
};

// About as many entries as a saved control's record holds: the room made
// for a record's entries at first while it is read.
constexpr size_t kEntriesOfAControl = 16;

// Lets go of every entry kept for a record, and keeps none after (into is then null).
void LetGo(std::vector<TResolvedEntry>& entries, TResolvedRecord*& into, TKeepingBudget& budget) {
    budget.Spent = true;
    std::vector<TResolvedEntry>().swap(entries);
    into = nullptr;
}

// Keeps an entry in entries while the budget allows: the room the entries
// take, counted as it grows, and the value just read beside them must fit in
// what the budget leaves, as must the larger room beside the one it replaces.
// Once they do not, every entry kept is let go and none is kept after, so
// that a large value read once the records held much is read in the room
// they held.
void Keep(const TResolvedEntry& entry, const TValue& value, std::vector<TResolvedEntry>& entries,
          TResolvedRecord*& into, TKeepingBudget* budget) {
    if (!into) return;
    if (budget) {
        size_t room = entries.capacity();
        size_t more = entries.size() < room ? 0 : std::max(room, kEntriesOfAControl);
        size_t needed = (more ? room + more : 0) * sizeof(TResolvedEntry) + value.HeldBytes();
        if (needed > budget->Left) return LetGo(entries, into, *budget);
        if (more) {
            entries.reserve(room + more);
            budget->Left -= more * sizeof(TResolvedEntry);
        }
    }
    entries.push_back(entry);
}

// Puts the entries kept into the record, in the room of their count, once
// the budget allows that room beside theirs.
void KeepEntries(std::vector<TResolvedEntry>& entries, TResolvedRecord*& into, TKeepingBudget* budget) {
    if (!into) return;
    const size_t room = entries.capacity() * sizeof(TResolvedEntry), held = entries.size() * sizeof(TResolvedEntry);
    if (budget && held > budget->Left) return LetGo(entries, into, *budget);
    into->Entries.assign(entries.begin(), entries.end());
    std::vector<TResolvedEntry>().swap(entries);
    if (budget) budget->Left += room - held;
}

}  // namespace

size_t KeptBytes(const TResolvedRecord& record) {
    const char* name = record.Name.data();
    const char* inside = reinterpret_cast<const char*>(&record.Name);
    bool name_apart = name < inside || name >= inside + sizeof record.Name;
    return sizeof(TResolvedRecord) + (name_apart ? record.Name.capacity() + 1 : 0) +
           record.Entries.capacity() * sizeof(TResolvedEntry);
}

namespace {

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
    std::vector<TResolvedEntry> entries;  // kept, then copied into the record at their count
    std::string label;  // the component as the messages name it
    if (target) {
        if (reading.Header) reading.Header(header);
        std::string name = ReadComponentName(header.Name, *reading.Taken);
        target->ValidateRename(name);
        label = MessageName(*target, name);
        if (into) {
            into->Name = std::move(name);
            // The record itself, with its name when that does not fit within it.
            if (reading.Budget) {
                size_t held = KeptBytes(*into);
                if (held > reading.Budget->Left) LetGo(entries, into, *reading.Budget);
                else reading.Budget->Left -= held;
            }
        }
    } else {
        label = header.Name.empty() ? header.ClassName : header.Name;
    }
    if (reading.Decoded) reading.Decoded->Entries.reserve(d.EntriesRoom(kEntriesOfAControl));
    std::string_view path;  // in the data
    // A fault inside a value names its entry.
    auto in_entry = [&] {
        return TByteFailure{EntryError(label, std::string(path), d.Fault()->Message).Message(), d.Fault()->Offset};
    };
    TValue value;  // each entry's in turn
    while (d.NextEntry(path)) {
        value = TValue();
        if (!target) {
            if (d.Value(value) == TValueRead::Faulted) return in_entry();
            value.Keep();
            reading.Decoded->Entries.push_back({std::string(path), std::move(value)});
            continue;
        }
        try {
            auto [object, prop] = PropertyTaking(*target, path, d.NextByte());
            const size_t value_at = d.Position();
            TPartsOf parts(*prop);
            TValueRead read = d.Value(value, &parts);
            if (read == TValueRead::Faulted) return in_entry();
            if (read == TValueRead::Refused) throw EReadError(msg::InvalidPropertyValue);
            CheckFound(*prop, value);
            if (reading.Decoded) {
                value.Keep();
                reading.Decoded->Entries.push_back({std::string(path), std::move(value)});
            } else {
                Keep({object, prop->Place, value_at}, value, entries, into, reading.Budget);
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
    KeepEntries(entries, into, reading.Budget);
    if (into) into->Bytes = std::span<const uint8_t>(data, consumed);
    return std::nullopt;
}

TReading ResolvingFor(TComponent& target, const TNameTaken& taken, TResolvedRecord& into) {
    TReading reading;
    reading.Target = &target;
    reading.Taken = &taken;
    reading.Resolved = &into;
    into.Target = &target;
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
