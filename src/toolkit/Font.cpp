/*
 * Holds a font's published properties and the setters behind them. A setter that finds a new value
 * stores it and calls Changed, which passes the news to the owning control's FontChanged. Height
 * is the stored measure; Size is worked out from it and from the pixels per inch, and setting Size
 * ends in SetHeight.
 */
#include "toolkit/Font.h"

#include "toolkit/Control.h"
#include "toolkit/Exceptions.h"

#include <cmath>

const TTypeInfo ColorType{"TColor",
                          {{"clBlack", clBlack},
                           {"clWhite", clWhite},
                           {"clRed", clRed},
                           {"clWindowText", clWindowText},
                           {"clBtnFace", clBtnFace},
                           {"clWindow", clWindow}}};

const TTypeInfo CharsetType{"TFontCharset",
                            {{"ANSI_CHARSET", ANSI_CHARSET},
                             {"DEFAULT_CHARSET", DEFAULT_CHARSET},
                             {"CHINESEBIG5_CHARSET", CHINESEBIG5_CHARSET}},
                            0,
                            255};

const TTypeInfo FontStyleType{"TFontStyle",
                              {{"fsBold", fsBold}, {"fsItalic", fsItalic}, {"fsUnderline", fsUnderline},
                               {"fsStrikeOut", fsStrikeOut}},
                              0,
                              15};

const TTypeInfo FontPitchType{"TFontPitch", {{"fpDefault", 0}, {"fpVariable", 1}, {"fpFixed", 2}}, 0, 2};

// The sizes whose height in pixels still fits in 32 bits.
const TTypeInfo FontSizeType{"Integer", {}, -1610612735, 1610612735};

// Size is never stored because Height already holds the same measure, and more finely.
TOOLKIT_CLASS_INFO(TFont, TPersistent, [] {
    using namespace props;
    TPropInfo style = Ord<TFont, TFontStyles>("Style", TPropKind::Set, &TFont::Style, &TFont::SetStyle,
                                              std::nullopt, &FontStyleType);
    return std::vector<TPropInfo>{
        Int("Charset", &TFont::Charset, &TFont::SetCharset, std::nullopt, &CharsetType),
        Int("Color", &TFont::Color, &TFont::SetColor, std::nullopt, &ColorType),
        Int("Height", &TFont::Height, &TFont::SetHeight),
        Str("Name", &TFont::Name, &TFont::SetName),
        Enum("Pitch", &TFont::Pitch, &TFont::SetPitch, FontPitchType, std::optional(TFontPitch::fpDefault)),
        NeverStored(Int("Size", &TFont::Size, &TFont::SetSize, std::nullopt, &FontSizeType)),
        style,
    };
})

void TFont::Changed() {
    // A font without an owner changes silently.
    if (owner_) owner_->FontChanged();
}

void TFont::SetCharset(TFontCharset value) {
    if (value == charset_) return;
    charset_ = value;
    Changed();
}

void TFont::SetColor(TColor value) {
    if (value == color_) return;
    color_ = value;
    Changed();
}

void TFont::SetHeight(int value) {
    if (value == height_) return;
    height_ = value;
    Changed();
}

void TFont::SetName(const std::string& value) {
    if (value == name_) return;
    name_ = value;
    Changed();
}

void TFont::SetPitch(TFontPitch value) {
    if (value == pitch_) return;
    pitch_ = value;
    Changed();
}

void TFont::SetStyle(TFontStyles value) {
    // Keeps the four style bits and drops the rest before comparing, so 0x13 is taken as 0x03 and
    // stray bits alone cause no change.
    value &= 0x0F;
    if (value == style_) return;
    style_ = value;
    Changed();
}

namespace {

// value * numerator / denominator, rounded to nearest, halves away from zero.
int64_t MulDivRound(int64_t value, int64_t numerator, int64_t denominator) {
    // The product is formed in 64 bits, since a 32-bit height times 72 can exceed 32 bits.
    return std::llround(static_cast<double>(value * numerator) / static_cast<double>(denominator));
}

}  // namespace

// The sign is turned round: at 96 pixels per inch a height of -11 gives -11 * 72 / 96 = -8.25,
// rounded to -8, so the size is 8. A positive height reads as a negative size.
int TFont::Size() const { return static_cast<int>(-MulDivRound(height_, 72, PixelsPerInch())); }

void TFont::SetSize(int value) {
    // The reverse of Size: at 96 pixels per inch, 8 * 96 / 72 = 10.67 rounds to 11, stored as -11.
    int64_t height = -MulDivRound(value, PixelsPerInch(), 72);
    // Checked before narrowing to int, with the font still untouched: at 96 pixels per inch a size
    // of -1610612736 would need the height 2147483648, one too many.
    if (height < INT32_MIN || height > INT32_MAX) throw EIntOverflow(msg::IntOverflow);
    SetHeight(static_cast<int>(height));
}

bool TFont::SameAs(const TFont& o) const {
    return charset_ == o.charset_ && color_ == o.color_ && height_ == o.height_ && name_ == o.name_ &&
           pitch_ == o.pitch_ && style_ == o.style_;
}

void TFont::Assign(const TFont& source) {
    // Equal fonts, and a font assigned to itself, cause no notification.
    if (SameAs(source)) return;
    // The fields are copied directly instead of through the setters, so the owner hears of one
    // change, after all of them are in place. The owner itself is not copied.
    charset_ = source.charset_;
    color_ = source.color_;
    height_ = source.height_;
    name_ = source.name_;
    pitch_ = source.pitch_;
    style_ = source.style_;
    Changed();
}
