#pragma once
// The bytes of a control record: its header, then one property entry at a
// time. It knows the byte format only, no property and no control: a fault
// is a value it returns, with its offset: where the part begins that the
// data does not hold whole, or the byte that does not fit. Every length is checked against the bytes really
// there before anything is kept.

#include "record/Value.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct TDecodeFault {
    const char* Message = nullptr;  // bare: "Stream read error", "Invalid stream format", "Invalid property value"
    size_t Offset = 0;              // from the first byte given to the decoder
};

// What the reader keeps of a value, asked part by part while the value is
// read, so that a value is refused at its first part that cannot fit rather
// than after holding all of it.
class TValueParts {
public:
    virtual bool TakesListItem(TValueKind kind) const = 0;
    virtual bool TakesSetMember(std::string_view name) const = 0;
    virtual bool TakesCollectionItems() const = 0;

protected:
    ~TValueParts() = default;
};

// How reading a value ended. A refused value has been read through to its
// end, keeping nothing more, so that a fault further in its bytes still counts.
enum class TValueRead { Whole, Refused, Faulted };

// The kind of value a value code brings; none for a code the format does not have.
std::optional<TValueKind> KindOfCode(uint8_t code);

class TDecoder {
public:
    TDecoder(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    size_t Position() const { return pos_; }
    // The first fault met; once there is one, nothing more is read.
    const std::optional<TDecodeFault>& Fault() const { return fault_; }

    // The signature, the flags byte and the child position it may announce,
    // the class name and the name; false on a fault.
    bool Header(TComponentRecord& header);
    // The path of the next entry, or false: at the end of the entries (their
    // closing 0x00 passed) or on a fault.
    bool NextEntry(std::string_view& path);
    // The byte that stands at the position, when the data holds one: the code
    // of the value about to be read.
    std::optional<uint8_t> NextByte() const {
        if (pos_ >= size_) return std::nullopt;
        return data_[pos_];
    }
    // The value at the position, into a value made afresh, each value keeping
    // its value code. What parts refuses inside it is not kept.
    TValueRead Value(TValue& value, const TValueParts* parts = nullptr);
    // After the entries: whether child records follow (the position then
    // stands at the first), else the record's closing 0x00 is passed. False on a fault.
    bool End(bool& childRecords);
    // Room for as many entries as wanted, and no more than the bytes left
    // could hold (each takes two bytes or more).
    size_t EntriesRoom(size_t wanted) const;

private:
    bool Fail(size_t at, const char* message);
    bool Need(uint64_t n);
    bool Byte(uint8_t& b);
    bool Peek(uint8_t& b);
    bool View(uint64_t n, std::string_view& s);
    bool ShortView(std::string_view& s);
    bool ShortText(std::string& s);
    template <class T>
    bool Little(T& v);

    bool ValueAt(TValue& v, int depth);
    bool Payload(TValue& v, uint8_t code, int depth);
    bool Number(TValue& v, TValueKind kind, size_t bytes);
    bool Bytes(TValue& v, TValueKind kind, uint64_t size);
    bool List(TValue& v, int depth);
    bool Set(TValue& v, int depth);
    bool Collection(TValue& v, int depth);
    bool CollectionItem(TCollectionItem& item, int depth);
    bool Entries(std::vector<TPropertyEntry>& entries, int depth);
    void TextRun(size_t& count, size_t& bytes) const;
    // The parts the value at depth is read for: only a top-level value has any.
    const TValueParts* PartsAt(int depth) const { return depth == 0 ? parts_ : nullptr; }
    void Refuse() {
        refused_ = true;
        keep_ = false;
    }

    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    std::optional<TDecodeFault> fault_;
    const TValueParts* parts_ = nullptr;  // while a value is read for them
    bool keep_ = true;                    // false while the rest of a refused value is read through
    bool refused_ = false;
};
