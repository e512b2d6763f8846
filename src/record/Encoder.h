#pragma once

#include "toolkit/Component.h"
#include "record/Value.h"

#include <cstdint>
#include <vector>

// The record of one component, written as the root of its own stream with no
// ancestor: its published properties that differ from their defaults, then the
// entries its parts define for themselves. Events are never written.
std::vector<uint8_t> EncodeRecord(const TComponent& component);
// The same record added at the end of out.
void AppendRecord(std::vector<uint8_t>& out, const TComponent& component);

// A record as a tree says it: each value in the form its value code names,
// or, where it names none, as a component's record would hold it. The records
// that DecodeRecords gives come back byte for byte.
std::vector<uint8_t> EncodeRecordTree(const TComponentRecord& record);

// The integer code a value of an integer is written with: the code given,
// when it is one of the integer codes and holds the value, else the smallest
// that holds it.
uint8_t CodeOfInteger(int64_t value, int code = -1);

// One value's bytes in a record: its value code, then its payload.
std::vector<uint8_t> EncodeValue(const TValue& value);
