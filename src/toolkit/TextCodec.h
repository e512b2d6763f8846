#pragma once
// Program text is 8-bit Big5; Qt's text is UTF-16. These convert at the edge.

#include <QString>

#include <string>
#include <string_view>

QString FromBig5(std::string_view big5);
// Characters that Big5 cannot hold become "?".
std::string ToBig5(const QString& text);
std::string Utf8ToBig5(std::string_view utf8);
// A file name as the system spells it (its bytes, in the system's encoding),
// as text to show or store: bytes that do not decode become "?", as do
// characters that Big5 cannot hold.
std::string SystemToBig5(std::string_view bytes);
