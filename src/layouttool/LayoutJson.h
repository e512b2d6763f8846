#pragma once
// The layout file as JSON, for other programs: the records with their number,
// offset, class, name and entries, each value with its kind and value code.
// Texts are given as UTF-8 (what cannot be converted becomes U+FFFD) and as
// their exact bytes in hex.

#include "record/RecordReader.h"

#include <string>

std::string LayoutJson(const TDecodedFile& file);
