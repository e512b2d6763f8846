#pragma once
// Conversions, text helpers and file name routines.

#include "toolkit/Exceptions.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

// The whole number a text denotes, or EConvertError.
int StrToInt(std::string_view text);
std::string IntToStr(int64_t value);

// Fills %s and %d in order with the given texts.
std::string Format(std::string_view format, std::initializer_list<std::string_view> args);

// ASCII case rules: names in this program are plain identifiers, and Big5
// trail bytes must never be folded.
std::string UpperCase(std::string_view text);
bool SameText(std::string_view a, std::string_view b);
bool IsValidIdent(std::string_view name);
// A name read from a file, fit for a message: every byte that is not a
// printable ASCII character is shown as \xHH.
std::string Printable(std::string_view name);
// A file name as the system spells it, for a terminal: what decodes as the
// system's encoding (UTF-8) stays as it is, and each other byte, as each
// control character, is shown as \xHH.
std::string SystemToTerminal(std::string_view bytes);

// Everything up to and including the last "/"; the part after it.
std::string ExtractFilePath(std::string_view path);
std::string ExtractFileName(std::string_view path);
// True for an existing regular file; a directory does not count.
bool FileExists(const std::string& path);
