/*
 * Small helpers for numbers, text and file names that keep no state between calls. Letters are
 * folded and classified by ASCII ranges alone, so results do not depend on the locale, and bytes
 * above 0x7F are never treated as letters. Printable and SystemToTerminal both turn bytes into
 * \xNN escapes, but the first escapes everything outside printable ASCII while the second lets
 * well-formed UTF-8 through.
 */
#include "toolkit/SysUtils.h"

#include <cerrno>
#include <sys/stat.h>

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Takes leading spaces but no trailing ones, and writes out only on success.
bool ParseInt(std::string_view s, int& out) {
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    if (i == s.size()) return false;

    bool hex = false;
    // $1F, x1F and 0x1F all give 31. A sign cannot stand before a hexadecimal number, since the
    // decimal branch refuses the prefix.
    if (s[i] == '$' || s[i] == 'x' || s[i] == 'X') {
        hex = true;
        ++i;
    } else if (s[i] == '0' && i + 1 < s.size() && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    if (hex) {
        if (i == s.size()) return false;
        uint64_t value = 0;
        int significant = 0;
        for (; i < s.size(); ++i) {
            int d = HexDigit(s[i]);
            if (d < 0) return false;
            // Leading zeros do not count towards the eight digits that fit 32 bits: $0000000001 is
            // 1, but $100000000 is refused.
            if (value != 0 || d != 0) ++significant;
            if (significant > 8) return false;
            value = value * 16 + static_cast<uint64_t>(d);
        }
        // The 32 bits are taken as a signed number, so $FFFFFFFF gives -1.
        out = static_cast<int32_t>(static_cast<uint32_t>(value));
        return true;
    }

    bool negative = false;
    if (s[i] == '+' || s[i] == '-') {
        negative = s[i] == '-';
        ++i;
    }
    if (i == s.size()) return false;
    int64_t value = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        value = value * 10 + (s[i] - '0');
        // Allows one more than INT32_MAX because the sign is applied later: -2147483648 must pass.
        // Stopping here also keeps a long row of digits from overflowing value.
        if (value > int64_t{INT32_MAX} + 1) return false;
    }
    if (negative) value = -value;
    // Refuses 2147483648 without a minus, which the loop let through.
    if (value > INT32_MAX || value < INT32_MIN) return false;
    out = static_cast<int>(value);
    return true;
}

}  // namespace

int StrToInt(std::string_view text) {
    int value = 0;
    if (!ParseInt(text, value)) throw EConvertError(Format(msg::InvalidInteger, {text}));
    return value;
}

std::string IntToStr(int64_t value) { return std::to_string(value); }

std::string Format(std::string_view format, std::initializer_list<std::string_view> args) {
    std::string out;
    out.reserve(format.size() + 32);
    auto arg = args.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        // %s and %d are alike: each takes the next argument as text. There is no escape for a
        // percent sign, so %% comes out as two, and any other % is copied as it is.
        if (format[i] == '%' && i + 1 < format.size() && (format[i + 1] == 's' || format[i + 1] == 'd')) {
            // A placeholder with no argument left puts out nothing; arguments left over are
            // ignored.
            if (arg != args.end()) out += *arg++;
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

std::string UpperCase(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

bool IsValidIdent(std::string_view name) {
    auto alpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (name.empty() || !alpha(name[0])) return false;
    for (char c : name)
        if (!alpha(c) && !(c >= '0' && c <= '9')) return false;
    return true;
}

// Works byte by byte, so a two-byte UTF-8 letter such as C3 A9 becomes \xC3\xA9. A backslash in
// the name is copied unchanged.
std::string Printable(std::string_view name) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(name.size());
    for (char c : name) {
        auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F) {
            out += c;
        } else {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

// Keeps the slash, so that this and ExtractFileName together give the path back: /a/b splits into
// /a/ and b, and a bare b into an empty path and b.
std::string ExtractFilePath(std::string_view path) {
    size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string ExtractFileName(std::string_view path) {
    size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

bool FileExists(const std::string& path) {
    struct stat st {};
    // Only a regular file counts: reading a pipe or a device of that name could block the program.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string SystemToTerminal(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size());
    auto escape = [&out](unsigned char b) {
        out += "\\x";
        out += kHex[b >> 4];
        out += kHex[b & 0x0F];
    };
    for (size_t i = 0; i < bytes.size();) {
        auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            if (b < 0x20 || b == 0x7F) escape(b);
            else out += static_cast<char>(b);
            ++i;
            continue;
        }
        // The length of a well-formed sequence, and the range of its second byte.
        size_t length = 0;
        // The narrower ranges shut out what UTF-8 forbids: after E0 and F0, forms longer than
        // needed; after ED, surrogates; after F4, code points above U+10FFFF. C0 and C1 could only
        // start overlong forms, so they get no length.
        unsigned char low = 0x80, high = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) length = 2;
        else if (b >= 0xE0 && b <= 0xEF) length = 3, low = b == 0xE0 ? 0xA0 : 0x80, high = b == 0xED ? 0x9F : 0xBF;
        else if (b >= 0xF0 && b <= 0xF4) length = 4, low = b == 0xF0 ? 0x90 : 0x80, high = b == 0xF4 ? 0x8F : 0xBF;
        // The length is tested first, so that a sequence cut off by the end of the input is never
        // read past it.
        bool whole = length > 0 && i + length <= bytes.size();
        for (size_t k = 1; whole && k < length; ++k) {
            auto c = static_cast<unsigned char>(bytes[i + k]);
            whole = k == 1 ? c >= low && c <= high : c >= 0x80 && c <= 0xBF;
        }
        if (!whole) {
            // Only the first byte is escaped and the scan resumes at the next, so a broken
            // sequence swallows no good text: E2 82 41 gives \xE2\x82A.
            escape(b);
            ++i;
            continue;
        }
        out.append(bytes.substr(i, length));
        i += length;
    }
    return out;
}
