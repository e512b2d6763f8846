#pragma once
// Big5 as tables: the mappings of Qt's "Big5" converter, written out at
// build time by big5/MakeBig5Tables.cpp from that converter itself, so that
// the program converts without opening it (and without its library's data
// in memory). The tables give the converter's output byte for byte, for
// characters and for bytes that are none alike; TextCodec.cpp reads them as
// the converter reads text.

#include <cstddef>
#include <cstdint>

namespace big5 {

inline constexpr unsigned kFirstLead = 0x81;
inline constexpr unsigned kLastLead = 0xFE;
inline constexpr unsigned kLeads = kLastLead - kFirstLead + 1;

// A pair that is no character, whose second byte is read again on its own.
inline constexpr char16_t kLeadAlone = 0xFFFF;
// A character that the converter writes as nothing.
inline constexpr uint16_t kWritesNothing = 0xFFFF;

// The character of each byte that starts no pair; unused for the leads.
extern const char16_t kSingleBytes[256];
// The character of a lead and a second byte, at (lead - kFirstLead) * 256 + second; kLeadAlone.
extern const char16_t kPairs[kLeads * 256];
// The bytes of each UTF-16 unit: kWritesNothing, one byte (below 0x100), or
// two (lead, then second byte). A lone low surrogate's entry holds what it is
// written as; high surrogates are read with what follows.
extern const uint16_t kUnits[65536];

// The characters beyond the Basic Multilingual Plane that the converter
// writes as nothing; every other one it writes as "?".
struct TCodeRange {
    char32_t First;
    char32_t Last;
};
extern const TCodeRange kSilentAstral[];
extern const size_t kSilentAstralCount;

}  // namespace big5
