/*
 * Decodes a layout file whole or throws, and turns that failure into a message and an exit status.
 */
#include "layouttool/UndecodableFile.h"

#include "toolkit/TextCodec.h"

#include <cstdio>

TDecodedFile DecodedWhole(const std::string& file, const std::vector<uint8_t>& bytes) {
    TDecodedFile decoded = DecodeRecords(bytes.data(), bytes.size());
    // Records are counted from 1: when three decode and the next fails, the message names record
    // 4.
    if (decoded.Failure)
        throw EUndecodable{file + " does not decode: record " + std::to_string(decoded.Records.size() + 1) +
                           " at offset " + std::to_string(decoded.Failure->Offset) + ": " +
                           FromBig5(decoded.Failure->Message).toStdString()};
    return decoded;
}

int ToldUndecodable(const EUndecodable& e) {
    std::fprintf(stderr, "morvane-layout: %s\n", e.Message.c_str());
    return 1;
}
