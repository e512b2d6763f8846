#pragma once
// Reading a control record: decode the bytes, resolve them against the
// control, apply them. Decoding and resolving change nothing.

#include "toolkit/Filer.h"
#include "toolkit/MemoryStream.h"
#include "toolkit/PropertyValue.h"

#include <cstddef>
#include <cstdint>

// Decodes the record that starts at data, checking every length against the
// size really there. Failures inside a property entry name the entry as the
// target will be named. On success, consumed is the record's length.
TComponentRecord DecodeRecord(const uint8_t* data, size_t size, const TComponent& target, size_t& consumed);

// Decodes and resolves the record at the stream's position for a control;
// on success the position stands after the record. Nothing changes on failure.
TResolvedRecord ReadRecord(TMemoryStream& stream, TComponent& target);
