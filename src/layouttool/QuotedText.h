#pragma once
// Texts of a layout file as a person reads them: Big5 shown as UTF-8 between
// quotes, and every byte that would not come back the same written as an
// escape, so that reading the quoted form gives the very bytes again.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Big5 bytes as a quoted text: "Caption \"1\" \xFF".
std::string QuotedBig5(std::string_view big5);
// UTF-16LE code units as a quoted text; a lone surrogate as \u{D800}.
std::string QuotedWide(std::string_view utf16le);

// The Big5 bytes of one character, when Big5 holds it and they read back as it.
std::optional<std::string> Big5OfCharacter(char32_t character);

// Appends a character as UTF-8.
void AppendUtf8(std::string& out, char32_t character);
// The character that starts at text[at], its length put in length; none when
// the bytes are not UTF-8 (an overlong form or a surrogate included).
std::optional<char32_t> Utf8Character(std::string_view text, size_t at, size_t& length);
