#pragma once
// The words and tags of the layout text, which its writer and its parser share.

#include "record/ValueForm.h"

#include <cstdint>
#include <string_view>

inline constexpr const char* kWordRecord = "record";
inline constexpr const char* kWordAt = "at";
inline constexpr const char* kWordFlags = "flags";
inline constexpr const char* kWordPosition = "position";
inline constexpr const char* kWordEnd = "end";
inline constexpr const char* kWordTrue = "true";
inline constexpr const char* kWordFalse = "false";
inline constexpr const char* kWordNil = "nil";
inline constexpr const char* kWordNull = "null";

// A tag and a colon stand before a value whose form alone does not say its kind.
inline constexpr const char* kTagInt8 = "i8";
inline constexpr const char* kTagInt16 = "i16";
inline constexpr const char* kTagInt32 = "i32";
inline constexpr const char* kTagInt64 = "i64";
inline constexpr const char* kTagLong = "long";        // a text of at most 255 bytes written as a long one
inline constexpr const char* kTagIdent = "ident";      // an identifier that is no plain word
inline constexpr const char* kTagWide = "wide";        // UTF-16 text
inline constexpr const char* kTagExtended = "ext";     // 80-bit floating point, its 10 bytes
inline constexpr const char* kTagSingle = "single";    // 32-bit floating point, its 4 bytes
inline constexpr const char* kTagDate = "date";        // date and time, the 8 bytes of a double
inline constexpr const char* kTagCurrency = "currency";  // the amount times 10000

inline constexpr bool IsWordStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
inline constexpr bool IsWordPart(char c) { return IsWordStart(c) || (c >= '0' && c <= '9') || c == '.'; }

inline bool IsBareWord(std::string_view s) {
    if (s.empty() || !IsWordStart(s[0])) return false;
    for (char c : s)
        if (!IsWordPart(c)) return false;
    return true;
}

// Words that a name or an identifier is quoted to stand apart from.
inline bool IsReservedWord(std::string_view s) {
    for (const char* w : {kWordRecord, kWordAt, kWordFlags, kWordPosition, kWordEnd, kWordTrue, kWordFalse,
                          kWordNil, kWordNull})
        if (s == w) return true;
    return false;
}

// The tag of a value's form; a number without one of its own is written in 10 bytes.
inline const char* FormTag(TValueForm form) {
    switch (form) {
    case TValueForm::Int8: return kTagInt8;
    case TValueForm::Int16: return kTagInt16;
    case TValueForm::Int32: return kTagInt32;
    case TValueForm::Int64: return kTagInt64;
    case TValueForm::LongText: return kTagLong;
    case TValueForm::Single: return kTagSingle;
    case TValueForm::Date: return kTagDate;
    case TValueForm::Chosen:
    case TValueForm::Extended: break;
    }
    return kTagExtended;
}
