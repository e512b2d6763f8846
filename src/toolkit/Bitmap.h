#pragma once
// A picture kept as the bytes of its Windows BMP file.

#include "toolkit/Persistent.h"

#include <functional>
#include <string>
#include <string_view>

class TBitmap : public TPersistent {
    TOOLKIT_CLASS(TBitmap)

public:
    bool Empty() const { return bmp_.empty(); }
    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::string& BmpBytes() const { return bmp_; }
    // Takes a whole BMP file; EReadError with "Invalid property value" when
    // the bytes are not one. An empty text empties the picture.
    void LoadFromBmp(std::string_view bytes);

    // Whether the bytes are a BMP file that decodes: its headers, colour table
    // and rows checked against the bytes really there.
    static bool IsValidBmp(std::string_view bytes, int* width = nullptr, int* height = nullptr);
    // A BMP file as the bitmap's Data entry carries it: its length in 4 bytes, then the file.
    static std::string DataOf(const std::string& bmp);

    std::function<void()> OnChange;

private:
    std::string bmp_;
    int width_ = 0;
    int height_ = 0;
};
