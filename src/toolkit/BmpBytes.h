#pragma once
// The little-endian numbers of a BMP file's headers, read where they stand.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// at + 4 (or + 2) must lie within b; the callers check the headers' sizes first.
inline uint32_t BmpU32(std::string_view b, size_t at) {
    uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;  // little-endian host, as the BMP format
}

inline uint16_t BmpU16(std::string_view b, size_t at) {
    uint16_t v = 0;
    std::memcpy(&v, b.data() + at, 2);
    return v;
}
