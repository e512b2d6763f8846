#pragma once
// Reading a control record: decode the bytes, resolve them against the
// control, apply them. Decoding and resolving change nothing.

#include "record/Resolver.h"
#include "record/MemoryStream.h"
#include "record/Value.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Decodes the record that starts at data, checking every length against the
// size really there; nothing is allocated on a length's word alone. Failures
// inside a property entry name the entry as the target will be named. When
// the bytes fail, the failure raised is the one that reading entry by entry
// would meet first: a rename that fails, or an earlier entry, a path or a kind
// of value that the target refuses, comes before a fault further on in the
// bytes. A record that holds child records is refused. On success, consumed
// is the record's length. The target is only looked at.
TComponentRecord DecodeRecord(const uint8_t* data, size_t size, const TComponent& target, size_t& consumed);

// Decodes and resolves the record at data for a control, each entry resolved
// as it is read; consumed is the record's length. Nothing changes: the
// failure is the one DecodeRecord then ResolveRecord would raise.
TResolvedRecord ReadRecord(const uint8_t* data, size_t size, TComponent& target, size_t& consumed);
// The same at the stream's position; on success the position stands after
// the record. Nothing changes on failure.
TResolvedRecord ReadRecord(TMemoryStream& stream, TComponent& target);

// The same for a layout file, whose records stand in the order of the
// program's controls: the record for the number-th control (from 1) must
// also bear that control's class name and name, else EReadError naming both.
TResolvedRecord ReadLayoutRecord(TMemoryStream& stream, TComponent& target, int number);
// What the records kept while a layout file is checked may hold in all.
// Once it is spent they are let go, and the checks go on keeping nothing.
struct TKeepingBudget {
    size_t Left = 0;
    bool Spent = false;
};
// The same within a budget, keeping nothing once it is spent: then the
// record returned is empty. Checking a record takes what its largest value
// takes, however many entries it holds. Throws what ReadLayoutRecord would;
// on success the position stands after the record.
TResolvedRecord ReadLayoutRecord(TMemoryStream& stream, TComponent& target, int number, TKeepingBudget& budget);

// The records of a layout file as its bytes say, with no control to check
// them against: what a person or another program is shown of the file.
struct TDecodedRecord {
    size_t Offset = 0;  // of its first byte in the file
    TComponentRecord Record;
};
struct TDecodeFailure {
    std::string Message;  // the reader's, naming the component by the record's name (or class)
    size_t Offset = 0;    // in the file: the first byte missing, or the byte that does not fit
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
