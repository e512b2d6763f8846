// libFuzzer target: any bytes as the text that morvane-layout's build reads.
// A text that is refused must be refused with a line and a column inside it.
// A text that is taken must build records that decode whole, one for each of
// its records, and the dump of those must build the very same bytes again.
// The seeds in text-corpus/ are dumps of the layout files in corpus/ and a
// record that holds every value code.

#include "layouttool/LayoutTextParser.h"
#include "layouttool/LayoutTextWriter.h"
#include "record/RecordReader.h"
#include "record/Encoder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

[[noreturn]] void Fail(const std::string& problem) {
    std::fprintf(stderr, "layout_text_fuzz: %s\n", problem.c_str());
    std::abort();
}

std::vector<uint8_t> Encoded(const std::vector<TComponentRecord>& records) {
    std::vector<uint8_t> bytes;
    for (const auto& r : records) {
        std::vector<uint8_t> one = EncodeRecordTree(r);
        bytes.insert(bytes.end(), one.begin(), one.end());
    }
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<TComponentRecord> records;
    try {
        records = ParseLayoutText(text);
    } catch (const ELayoutTextError& e) {
        const long lines = std::count(text.begin(), text.end(), '\n') + 1;
        if (e.Line < 1 || e.Line > lines || e.Column < 1 || static_cast<size_t>(e.Column) > size + 1)
            Fail("a fault told at line " + std::to_string(e.Line) + ", column " + std::to_string(e.Column) +
                 " of a text of " + std::to_string(lines) + " lines");
        return 0;
    }
    std::vector<uint8_t> bytes = Encoded(records);
    TDecodedFile decoded = DecodeRecords(bytes.data(), bytes.size());
    if (decoded.Failure) Fail("built records do not decode: " + decoded.Failure->Message);
    if (decoded.Records.size() != records.size()) Fail("built records decode as another number of records");
    std::string again = LayoutText(decoded);
    try {
        if (Encoded(ParseLayoutText(again)) != bytes) Fail("the dump of built records builds other bytes");
    } catch (const ELayoutTextError& e) {
        Fail(std::string("the dump of built records is refused: ") + e.what());
    }
    return 0;
}
