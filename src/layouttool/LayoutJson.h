#pragma once
// The layout file as JSON, for other programs: the records with their number,
// offset, class, name and entries, each value with its kind and value code.
// Texts are given as UTF-8 (what cannot be converted becomes U+FFFD) and as
// their exact bytes in hex.

#include "record/RecordReader.h"

#include <functional>
#include <string>

std::string LayoutJson(const TDecodedFile& file);
// The same, handed over a record at a time.
void WriteLayoutJson(const TDecodedFile& file, const std::function<void(const std::string&)>& write);
// One value: {"kind":"integer","code":3,"value":240}, as in the file's JSON.
std::string ValueJson(const TValue& value);
// A UTF-8 text as a JSON string.
std::string JsonText(const std::string& utf8);
