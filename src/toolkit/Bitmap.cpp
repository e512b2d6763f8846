#include "toolkit/Bitmap.h"

#include "toolkit/BmpBytes.h"
#include "toolkit/Exceptions.h"
#include "toolkit/TypInfo.h"

#include <cstdint>

namespace {

// A bitmap's own entry in a stream: the length of its BMP file, then the file.
std::vector<TPropInfo> DataEntry() {
    TPropInfo p;
    p.Name = "Data";
    p.ValueKind = TValueKind::Binary;
    p.SizedBytes = [](const TPersistent& o) -> const std::string* {
        const auto& bmp = static_cast<const TBitmap&>(o);
        return bmp.Empty() ? nullptr : &bmp.BmpBytes();
    };
    p.CheckValue = [](const TValue& v) {
        if (v.Kind != TValueKind::Binary || v.Bytes().size() < 4) throw EReadError(msg::InvalidPropertyValue);
        size_t n = BmpU32(v.Bytes(), 0);
        if (n != v.Bytes().size() - 4) throw EReadError(msg::InvalidPropertyValue);
        if (n > 0 && !TBitmap::IsValidBmp(v.Bytes().substr(4))) throw EReadError(msg::InvalidPropertyValue);
    };
    p.ReadValue = [](TPersistent& o, const TValue& v) { static_cast<TBitmap&>(o).LoadFromBmp(v.Bytes().substr(4)); };
    p.Clear = [](TPersistent& o) { static_cast<TBitmap&>(o).LoadFromBmp(""); };
    return {p};
}

}  // namespace

TOOLKIT_CLASS_INFO(TBitmap, TPersistent, nullptr, DataEntry)

std::string TBitmap::DataOf(const std::string& bmp) {
    auto n = static_cast<uint32_t>(bmp.size());
    std::string data;
    data.reserve(4 + bmp.size());
    for (int shift = 0; shift < 32; shift += 8) data.push_back(static_cast<char>((n >> shift) & 0xFF));
    return data + bmp;
}

// The picture is accepted only when a reader can decode it from these bytes:
// uncompressed rows (or 16- and 32-bit rows with their bit masks), one plane,
// and the colour table that 1-, 4- and 8-bit pixels index into. Pictures
// compressed as JPEG, PNG or runs of bytes are refused, though their headers
// may be whole: the button would show no glyph.
bool TBitmap::IsValidBmp(std::string_view b, int* width, int* height) {
    constexpr size_t kFileHeader = 14;
    constexpr uint32_t kUncompressed = 0, kBitFields = 3;
    if (b.size() < kFileHeader + 12 || b[0] != 'B' || b[1] != 'M') return false;
    uint32_t pixels_at = BmpU32(b, 10);
    uint32_t info_size = BmpU32(b, 14);
    if (info_size < 12 || kFileHeader + info_size > b.size()) return false;
    int64_t w, h;
    uint16_t planes, bpp;
    uint32_t compression = kUncompressed, colours_used = 0;
    if (info_size == 12) {
        w = BmpU16(b, 18);
        h = static_cast<int16_t>(BmpU16(b, 20));
        planes = BmpU16(b, 22);
        bpp = BmpU16(b, 24);
    } else {
        if (info_size < 40) return false;
        w = static_cast<int32_t>(BmpU32(b, 18));
        h = static_cast<int32_t>(BmpU32(b, 22));
        planes = BmpU16(b, 26);
        bpp = BmpU16(b, 28);
        compression = BmpU32(b, 30);
        colours_used = BmpU32(b, 46);
    }
    if (h < 0) h = -h;
    if (w <= 0 || h <= 0 || w > 4096 || h > 4096 || planes != 1) return false;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
    if (compression != kUncompressed && !(compression == kBitFields && (bpp == 16 || bpp == 32))) return false;

    uint64_t table_at = kFileHeader + info_size;
    // The three masks follow a header that has no room of its own for them.
    if (compression == kBitFields && info_size < 52) table_at += 12;
    if (bpp <= 8) {
        uint64_t most = uint64_t{1} << bpp;
        uint64_t colours = colours_used == 0 ? most : colours_used;
        if (colours > most) return false;
        table_at += colours * (info_size == 12 ? 3 : 4);
    }
    if (pixels_at < table_at || pixels_at > b.size()) return false;
    uint64_t row = ((static_cast<uint64_t>(w) * bpp + 31) / 32) * 4;
    if (row * static_cast<uint64_t>(h) > b.size() - pixels_at) return false;
    if (width) *width = static_cast<int>(w);
    if (height) *height = static_cast<int>(h);
    return true;
}

void TBitmap::LoadFromBmp(std::string_view bytes) {
    // The same picture again changes nothing: its view keeps what it decoded.
    if (bytes == bmp_) return;
    int w = 0, h = 0;
    if (!bytes.empty() && !IsValidBmp(bytes, &w, &h)) throw EReadError(msg::InvalidPropertyValue);
    bmp_ = bytes;
    width_ = w;
    height_ = h;
    if (OnChange) OnChange();
}
