#pragma once
// The layout file as text: one block per record, its number, offset, class
// and name, then one line per entry, "Path = value", the value's form saying
// its kind. LayoutTextParser reads the same text back into records.

#include "record/RecordReader.h"
#include "record/Value.h"

#include <functional>
#include <string>

// A class name, component name, path or set member: bare when it is a plain
// word, else quoted.
std::string NameText(const std::string& name);
// One value as the text shows it.
std::string ValueText(const TValue& value);
// The record's first line: "record 3 at 120: TButton Button1".
std::string RecordHeaderText(int number, const TDecodedRecord& record);
// The whole file: every record, and after the last one that decoded, the one
// under way and the reader's message with the offset where it failed.
std::string LayoutText(const TDecodedFile& file);
// The same, handed over a record at a time.
void WriteLayoutText(const TDecodedFile& file, const std::function<void(const std::string&)>& write);
