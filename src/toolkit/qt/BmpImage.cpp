/*
 * Turns BMP bytes into a QImage, copying uncompressed 24-bit rows itself and leaving other valid
 * kinds to Qt; bytes that fail the check give a null image.
 */
#include "toolkit/qt/BmpImage.h"

#include "toolkit/Bitmap.h"
#include "toolkit/BmpBytes.h"

#include <cstdint>

QImage ImageOfBmp(std::string_view bmp) {
    int width = 0, height = 0;
    if (!TBitmap::IsValidBmp(bmp, &width, &height)) return {};
    constexpr size_t kInfoAt = 14;
    uint32_t info_size = BmpU32(bmp, kInfoAt);
    bool own = info_size >= 40 && BmpU16(bmp, 28) == 24 && BmpU32(bmp, 30) == 0;
    if (!own)
        return QImage::fromData(reinterpret_cast<const uchar*>(bmp.data()), static_cast<int>(bmp.size()), "BMP");
    // IsValidBmp has checked that every row is there.
    bool top_down = static_cast<int32_t>(BmpU32(bmp, 22)) < 0;
    // Rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes and fill 16.
    size_t row = ((static_cast<size_t>(width) * 24 + 31) / 32) * 4;
    const auto* pixels = reinterpret_cast<const uchar*>(bmp.data()) + BmpU32(bmp, 10);
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        // Bottom-up files store the lowest row first: at height 3, y 0 reads row 2.
        const uchar* in = pixels + row * static_cast<size_t>(top_down ? y : height - 1 - y);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x, in += 3) out[x] = qRgb(in[2], in[1], in[0]);
    }
    return image;
}
