#pragma once
// Reading a control record: decode the bytes, resolve them against the
// control, apply them. Decoding and resolving change nothing.

#include "toolkit/Filer.h"
#include "toolkit/MemoryStream.h"
#include "toolkit/PropertyValue.h"

#include <cstddef>
#include <cstdint>

// Decodes the record that starts at data, checking every length against the
// size really there; nothing is allocated on a length's word alone. Failures
// inside a property entry name the entry as the target will be named. When
// the bytes fail, the failure raised is the one that reading entry by entry
// would meet first: a rename that fails, or an earlier entry, a path or a kind
// of value that the target refuses, comes before a fault further on in the
// bytes. A record that holds child records is refused. On success, consumed
// is the record's length. The target is only looked at.
TComponentRecord DecodeRecord(const uint8_t* data, size_t size, const TComponent& target, size_t& consumed);

// Decodes and resolves the record at the stream's position for a control;
// on success the position stands after the record. Nothing changes on failure.
TResolvedRecord ReadRecord(TMemoryStream& stream, TComponent& target);
