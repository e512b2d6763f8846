/*
 * Writes Big5 and UTF-16LE texts as quoted UTF-8 with escapes, and turns single characters into
 * Big5 or UTF-8 and back. The Big5 side rests on one table, filled on first use by sending each
 * candidate byte pair through Qt's decoder and encoder. QuotedBig5 asks it for the character of a
 * pair and Big5OfCharacter for the pair of a character, so the two agree on which characters
 * exist.
 */
#include "layouttool/QuotedText.h"

#include <QList>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>

#include <array>
#include <memory>
#include <cstdio>
#include <unordered_map>

namespace {

constexpr bool IsBig5Lead(uint8_t b) { return b >= 0x81 && b <= 0xFE; }
constexpr bool IsBig5Trail(uint8_t b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0xA1 && b <= 0xFE); }

// Every two-byte Big5 character that reads back as the same two bytes, both
// ways. Some characters have two codes; only the one the encoder gives back
// is shown as the character, the other as escapes.
class Big5Table {
public:
    static const Big5Table& Get() {
        // Built once, at the first call, and shared by later calls; building it runs thousands of
        // conversions.
        static const Big5Table table;
        return table;
    }
    std::optional<char32_t> Character(uint8_t lead, uint8_t trail) const {
        // The pair itself is the index, so A4 40 is slot 0xA440. The array starts zeroed, and a
        // slot still zero means that the pair has no character.
        char32_t c = (*pairs_)[static_cast<size_t>(lead) << 8 | trail];
        if (c == 0) return std::nullopt;
        return c;
    }
    std::optional<uint16_t> Pair(char32_t c) const {
        auto it = codes_.find(c);
        if (it == codes_.end()) return std::nullopt;
        return it->second;
    }

private:
    Big5Table() : pairs_(std::make_unique<std::array<char32_t, 65536>>()) {
        for (int lead = 0x81; lead <= 0xFE; ++lead)
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                if (!IsBig5Trail(static_cast<uint8_t>(trail))) continue;
                const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                // A new decoder for each pair, so that no error or half-read character carries
                // over from the pair before.
                QStringDecoder decoder("Big5");
                QString text = decoder.decode(QByteArrayView(bytes, 2));
                if (decoder.hasError() || text.isEmpty()) continue;
                QList<uint> ucs4 = text.toUcs4();
                if (ucs4.size() != 1 || ucs4[0] == 0xFFFD) continue;
                QStringEncoder encoder("Big5");
                QByteArray back = encoder.encode(text);
                // A character encodes to one pair only, so of two pairs that decode alike at most
                // one passes here, and codes_ never meets the same key twice.
                if (encoder.hasError() || back != QByteArray(bytes, 2)) continue;
                (*pairs_)[static_cast<size_t>(lead) << 8 | static_cast<size_t>(trail)] = ucs4[0];
                codes_[ucs4[0]] = static_cast<uint16_t>(lead << 8 | trail);
            }
    }
    std::unique_ptr<std::array<char32_t, 65536>> pairs_;
    std::unordered_map<char32_t, uint16_t> codes_;
};

void AppendHex(std::string& out, const char* format, unsigned value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, format, value);
    out += buffer;
}

// The escapes both kinds of text share; false for a character that has none.
bool AppendCommonEscape(std::string& out, char32_t c) {
    switch (c) {
    case '"': out += "\\\""; return true;
    case '\\': out += "\\\\"; return true;
    case '\n': out += "\\n"; return true;
    case '\r': out += "\\r"; return true;
    case '\t': out += "\\t"; return true;
    default: return false;
    }
}

}  // namespace

std::string QuotedBig5(std::string_view big5) {
    const Big5Table& table = Big5Table::Get();
    std::string out = "\"";
    for (size_t i = 0; i < big5.size(); ++i) {
        auto b = static_cast<uint8_t>(big5[i]);
        // Comes before the printable range, since the quote and the backslash lie in that range
        // and would go out unescaped.
        if (AppendCommonEscape(out, b)) continue;
        if (b >= 0x20 && b < 0x7F) {
            out += static_cast<char>(b);
            continue;
        }
        // A lead byte at the very end has no trail to look up and goes on to the hex escape.
        if (IsBig5Lead(b) && i + 1 < big5.size()) {
            if (auto c = table.Character(b, static_cast<uint8_t>(big5[i + 1]))) {
                AppendUtf8(out, *c);
                ++i;
                continue;
            }
        }
        // Only this one byte is escaped, and the next is looked at afresh: A4 20 comes out as \xA4
        // and then a plain space.
        AppendHex(out, "\\x%02X", b);
    }
    return out + "\"";
}

std::string QuotedWide(std::string_view utf16le) {
    std::string out = "\"";
    // The low byte comes first: 41 30 is 0x3041. The casts to uint8_t keep a byte of 0x80 or more
    // from spreading its sign into the high bits.
    auto unit = [&](size_t i) {
        return static_cast<char16_t>(static_cast<uint8_t>(utf16le[2 * i]) |
                                     static_cast<uint8_t>(utf16le[2 * i + 1]) << 8);
    };
    const size_t units = utf16le.size() / 2;
    for (size_t i = 0; i < units; ++i) {
        char32_t c = unit(i);
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units && unit(i + 1) >= 0xDC00 && unit(i + 1) <= 0xDFFF) {
            // Each half gives ten bits: D83D DE00 is 0x10000 + 0xF400 + 0x200, which is 0x1F600.
            AppendUtf8(out, 0x10000 + ((c - 0xD800) << 10) + (unit(i + 1) - 0xDC00));
            ++i;
        } else if (AppendCommonEscape(out, c)) {
        } else if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || (c >= 0xD800 && c <= 0xDFFF)) {
            // A lone surrogate must not reach AppendUtf8, which would write it as bytes that are
            // not UTF-8. The braces end the number, as its count of digits varies.
            AppendHex(out, "\\u{%X}", static_cast<unsigned>(c));
        } else {
            AppendUtf8(out, c);
        }
    }
    return out + "\"";
}

std::optional<std::string> Big5OfCharacter(char32_t character) {
    auto pair = Big5Table::Get().Pair(character);
    if (!pair) return std::nullopt;
    // The high byte is the lead: 0xA440 gives A4 40.
    return std::string{static_cast<char>(*pair >> 8), static_cast<char>(*pair & 0xFF)};
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // Four bits, then six and six: 0x4E00 becomes E4 B8 80.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The caller must keep at below text.size(). On failure length is left as it was.
std::optional<char32_t> Utf8Character(std::string_view text, size_t at, size_t& length) {
    auto b = static_cast<uint8_t>(text[at]);
    if (b < 0x80) {
        length = 1;
        return b;
    }
    size_t n;
    char32_t c, min;
    // min is the smallest value that needs n bytes, which shows up overlong forms: C0 80 decodes
    // to 0, under 0x80.
    if ((b & 0xE0) == 0xC0) n = 2, c = b & 0x1F, min = 0x80;
    else if ((b & 0xF0) == 0xE0) n = 3, c = b & 0x0F, min = 0x800;
    else if ((b & 0xF8) == 0xF0) n = 4, c = b & 0x07, min = 0x10000;
    else return std::nullopt;
    if (text.size() - at < n) return std::nullopt;
    for (size_t i = 1; i < n; ++i) {
        auto t = static_cast<uint8_t>(text[at + i]);
        if ((t & 0xC0) != 0x80) return std::nullopt;
        // Each further byte adds six bits: E4 B8 80 goes from 4 to 0x138 to 0x4E00.
        c = c << 6 | (t & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    length = n;
    return c;
}
