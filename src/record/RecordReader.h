#pragma once
// Reading a control record: decode the bytes, resolve them against the
// control, apply them. Decoding and resolving change nothing.

#include "record/MemoryStream.h"
#include "record/Resolver.h"
#include "record/Value.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Every reading below checks every length against the size really there;
// nothing is allocated on a length's word alone. Each entry is checked
// against the control as soon as it is read, and the failure raised is the
// first that reading entry by entry meets: the header's, the rename's (to
// the record's name, with "_1", "_2" ... added while taken says it is
// taken), then each entry's, its path, its kind of value, a part of its
// value, a fault of its bytes, its value. Failures inside a property entry
// name the entry as the target will be named. A record that holds child
// records is refused. The target is only looked at.

// Decodes the record that starts at data as its bytes say, each entry
// checked against target; on success, consumed is the record's length.
TComponentRecord DecodeRecord(const uint8_t* data, size_t size, const TComponent& target, const TNameTaken& taken,
                              size_t& consumed);

// Decodes and resolves the record at data for a control; consumed is the
// record's length. Nothing changes. The record returned views the bytes,
// which must stay where they are while it is kept.
TResolvedRecord ReadRecord(const uint8_t* data, size_t size, TComponent& target, const TNameTaken& taken,
                           size_t& consumed);
// The same at the stream's position; on success the position stands after
// the record. Nothing changes on failure.
TResolvedRecord ReadRecord(TMemoryStream& stream, TComponent& target, const TNameTaken& taken);

// The same for a layout file, whose records stand in the order of the
// program's controls: the record for the number-th control (from 1) must
// also bear that control's class name and name, else EReadError naming both.
TResolvedRecord ReadLayoutRecord(TMemoryStream& stream, TComponent& target, int number, const TNameTaken& taken);
// What the records kept while a layout file is checked may hold in all,
// each value read beside them while it is checked. Once it is spent they are
// let go, and the checks go on keeping nothing.
struct TKeepingBudget {
    size_t Left = 0;
    bool Spent = false;
};
// The same within a budget, keeping nothing once it is spent: then the
// record returned is empty. Checking a record takes what its largest value
// takes, however many entries it holds. Throws what ReadLayoutRecord would;
// on success the position stands after the record, and the record kept
// views the stream's bytes.
TResolvedRecord ReadLayoutRecord(TMemoryStream& stream, TComponent& target, int number, const TNameTaken& taken,
                                 TKeepingBudget& budget);

// The memory a record kept holds: itself, its name where that does not fit
// within it, and the room of its entries; not the bytes it views.
size_t KeptBytes(const TResolvedRecord& record);

// The records of a layout file as its bytes say, with no control to check
// them against: what a person or another program is shown of the file.
struct TDecodedRecord {
    size_t Offset = 0;  // of its first byte in the file
    TComponentRecord Record;
};
struct TDecodeFailure {
    std::string Message;  // the reader's, naming the component by the record's name (or class)
    size_t Offset = 0;    // in the file: where the part begins that the file does not hold whole, or the byte that does not fit
    bool InHeader = false;  // the record failed before its class and name were read whole
};
struct TDecodedFile {
    std::vector<TDecodedRecord> Records;  // those that decoded whole, in order
    std::optional<TDecodeFailure> Failure;
    TDecodedRecord Partial;  // on failure: the record under way, with what it held before the failure
};

// Decodes record after record up to the end of the data or the first failure.
// Every value keeps its value code, so that writing the records again with
// EncodeRecordTree gives the same bytes.
TDecodedFile DecodeRecords(const uint8_t* data, size_t size);
