#pragma once
// Control records spelled out byte for byte in the tests: raw bytes as
// numbers, and a quoted text as a short text (its length byte, then its bytes).

#include "record/Decoder.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

using RecordBytes = std::vector<uint8_t>;

struct Piece {
    RecordBytes Bytes;
    Piece(std::initializer_list<int> raw) {
        for (int b : raw) Bytes.push_back(static_cast<uint8_t>(b));
    }
    // A short text: class names, component names, paths, identifiers, and a
    // text value after its 0x06.
    Piece(const char* shortText) : Piece(std::string_view(shortText)) {}
    Piece(std::string_view shortText) {
        Bytes.resize(1 + shortText.size());
        Bytes[0] = static_cast<uint8_t>(shortText.size());
        std::copy(shortText.begin(), shortText.end(), Bytes.begin() + 1);
    }
    Piece(const RecordBytes& raw) : Bytes(raw) {}
};

inline RecordBytes Rec(std::initializer_list<Piece> pieces) {
    RecordBytes out;
    for (const auto& p : pieces) out.insert(out.end(), p.Bytes.begin(), p.Bytes.end());
    return out;
}

inline const Piece kSignature{0x54, 0x50, 0x46, 0x30};

// The bytes [from, to) of a record.
inline RecordBytes Slice(const RecordBytes& r, size_t from, size_t to) {
    return RecordBytes(r.begin() + static_cast<std::ptrdiff_t>(from), r.begin() + static_cast<std::ptrdiff_t>(to));
}

// The record with the bytes [from, to) replaced.
inline RecordBytes Replaced(const RecordBytes& r, size_t from, size_t to, const RecordBytes& bytes) {
    return Rec({Slice(r, 0, from), bytes, Slice(r, to, r.size())});
}

// A short text alone.
inline RecordBytes ShortText(std::string_view text) { return Piece(text).Bytes; }

// Where a short text stands in a record, as the first byte of its length; npos when absent.
inline size_t FindShortText(const RecordBytes& r, std::string_view text) {
    RecordBytes needle = ShortText(text);
    for (size_t i = 0; i + needle.size() <= r.size(); ++i)
        if (std::equal(needle.begin(), needle.end(), r.begin() + static_cast<std::ptrdiff_t>(i))) return i;
    return std::string::npos;
}

// Where an entry's value stands in a record, found by the entry's path: its
// value code at From, its last byte before To.
struct ValueBytes {
    size_t From, To;
};
inline ValueBytes ValueOf(const RecordBytes& r, std::string_view path) {
    size_t from = FindShortText(r, path) + 1 + path.size();
    TDecoder decoder(r.data() + from, r.size() - from);
    TValue value;
    decoder.Value(value);
    return {from, from + decoder.Position()};
}

// The record with the value of the entry for path replaced.
inline RecordBytes ValueReplaced(const RecordBytes& r, std::string_view path, const RecordBytes& bytes) {
    ValueBytes v = ValueOf(r, path);
    return Replaced(r, v.From, v.To, bytes);
}

// The sample window's Button1 as the program starts: the worked record.
inline RecordBytes WorkedRecord() {
    return Rec({kSignature, "TButton", "Button1",
                "Left", {0x03, 0xF0, 0x00},
                "Top", {0x03, 0xE0, 0x00},
                "Width", {0x03, 0x81, 0x00},
                "Height", {0x02, 0x69},
                "Caption", {0x06}, "Button1",
                "TabOrder", {0x02, 0x01},
                {0x00}, {0x00}});
}
