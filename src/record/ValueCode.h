#pragma once
// The byte format of a control record: a signature, the class name, the
// component name, property entries (a path, then one value), 0x00, child
// records, 0x00. Every multi-byte integer is little-endian.

#include <cstdint>

inline constexpr char kRecordSignature[4] = {'T', 'P', 'F', '0'};

// A flags byte may stand before the class name: 0xF0 or more, flags in the low four bits.
inline constexpr uint8_t kFlagsMarker = 0xF0;
inline constexpr uint8_t kFlagChildPosition = 2;  // an integer value follows the flags byte

enum class ValueCode : uint8_t {
    Null = 0x00,        // the identifier "Null"; elsewhere the end of a list
    List = 0x01,        // values, then 0x00
    Int8 = 0x02,
    Int16 = 0x03,
    Int32 = 0x04,
    Extended = 0x05,    // 80-bit floating point
    String = 0x06,      // length byte, then the bytes
    Ident = 0x07,       // a short text
    False = 0x08,
    True = 0x09,
    Binary = 0x0A,      // 4-byte length, then the bytes
    Set = 0x0B,         // short texts, then one of length 0
    LString = 0x0C,     // 4-byte length, then the bytes
    Nil = 0x0D,
    Collection = 0x0E,  // items (0x01, entries, 0x00), then 0x00
    Single = 0x0F,
    Currency = 0x10,
    Date = 0x11,
    WString = 0x12,     // 4-byte count of UTF-16 code units, then the units
    Int64 = 0x13,
};

inline constexpr uint8_t kLastValueCode = static_cast<uint8_t>(ValueCode::Int64);

// Lists inside lists, or collections inside collections, deeper than any
// component ever writes, are refused.
inline constexpr int kMaxValueNesting = 16;
