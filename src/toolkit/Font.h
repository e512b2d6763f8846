#pragma once
// Fonts, colours and character sets.

#include "toolkit/Persistent.h"
#include "toolkit/TypInfo.h"

#include <cstdint>
#include <string>

using TColor = int;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clRed = 0x0000FF;

// The desktop's colours, by the platform's index; a colour with the top bit
// set and one of these in its low bits stands for the desktop's colour, not
// for a fixed one.
enum class TSystemColor {
    ScrollBar = 0,
    Background = 1,
    ActiveCaption = 2,
    InactiveCaption = 3,
    Menu = 4,
    Window = 5,
    WindowFrame = 6,
    MenuText = 7,
    WindowText = 8,
    CaptionText = 9,
    ActiveBorder = 10,
    InactiveBorder = 11,
    AppWorkSpace = 12,
    Highlight = 13,
    HighlightText = 14,
    BtnFace = 15,
    BtnShadow = 16,
    GrayText = 17,
    BtnText = 18,
    InactiveCaptionText = 19,
    BtnHighlight = 20,
    DkShadow3D = 21,
    Light3D = 22,
    InfoText = 23,
    InfoBk = 24,
    HotLight = 26,
    GradientActiveCaption = 27,
    GradientInactiveCaption = 28,
    MenuHighlight = 29,
    MenuBar = 30,
};
inline constexpr int SystemColorCount = 30;
inline constexpr uint32_t SystemColorFlag = 0x80000000u;
constexpr TColor SystemColor(TSystemColor c) { return static_cast<int32_t>(SystemColorFlag | static_cast<uint32_t>(c)); }

inline constexpr TColor clWindowText = SystemColor(TSystemColor::WindowText);
inline constexpr TColor clBtnFace = SystemColor(TSystemColor::BtnFace);
inline constexpr TColor clWindow = SystemColor(TSystemColor::Window);
inline constexpr TColor clBtnText = SystemColor(TSystemColor::BtnText);

using TFontCharset = int;
inline constexpr TFontCharset ANSI_CHARSET = 0;
inline constexpr TFontCharset DEFAULT_CHARSET = 1;
inline constexpr TFontCharset CHINESEBIG5_CHARSET = 136;

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = uint8_t;  // member n as bit n
constexpr TFontStyles StyleBit(TFontStyle s) { return static_cast<TFontStyles>(1u << s); }

enum class TFontPitch { fpDefault, fpVariable, fpFixed };

extern const TTypeInfo ColorType;
extern const TTypeInfo CharsetType;
extern const TTypeInfo FontStyleType;
extern const TTypeInfo FontPitchType;

// Logical pixels per inch of the screen and of every font.
inline constexpr int ScreenPixelsPerInch = 96;

class TControl;

class TFont : public TPersistent {
    TOOLKIT_CLASS(TFont)

public:
    TFontCharset Charset() const { return charset_; }
    void SetCharset(TFontCharset value);
    TColor Color() const { return color_; }
    void SetColor(TColor value);
    // Negative: the character height in pixels.
    int Height() const { return height_; }
    void SetHeight(int value);
    std::string Name() const { return name_; }
    void SetName(const std::string& value);
    TFontPitch Pitch() const { return pitch_; }
    void SetPitch(TFontPitch value);
    TFontStyles Style() const { return style_; }
    void SetStyle(TFontStyles value);
    // Points; kept as the height at the font's pixels per inch.
    int Size() const;
    void SetSize(int value);
    int PixelsPerInch() const { return ScreenPixelsPerInch; }

    // A control's own font tells the control of each change; a font of no control tells no one.
    explicit TFont(TControl* owner = nullptr) : owner_(owner) {}
    TFont(const TFont&) = delete;
    TFont& operator=(const TFont&) = delete;

    // Takes every attribute of another font; a change only when one differs.
    void Assign(const TFont& source);
    bool SameAs(const TFont& other) const;

private:
    void Changed();

    TControl* owner_;

    TFontCharset charset_ = DEFAULT_CHARSET;
    TColor color_ = clWindowText;
    int height_ = -11;
    std::string name_ = "MS Sans Serif";
    TFontPitch pitch_ = TFontPitch::fpDefault;
    TFontStyles style_ = 0;
};
