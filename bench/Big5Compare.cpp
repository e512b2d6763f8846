// Compares glibc's iconv with the converter Morvane uses for Big5 (Qt's,
// on ICU) over every character of the Basic Multilingual Plane, encoding,
// and over every Big5 byte sequence, decoding; prints the ranges where they
// differ. The program keeps Qt's converter while there are any.

#include <QStringDecoder>
#include <QStringEncoder>

#include <iconv.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Gathers values into runs. They must come in rising order to merge: 5, 6, 7, 9 gives 0005-0007
// and 0009-0009 with a Count of 4.
struct Ranges {
    const char* What;
    std::vector<std::pair<unsigned, unsigned>> List;
    size_t Count = 0;
    void Add(unsigned v) {
        ++Count;
        if (!List.empty() && List.back().second + 1 == v) List.back().second = v;
        else List.push_back({v, v});
    }
    void Print() const {
        std::printf("%s: %zu\n", What, Count);
        for (auto [a, b] : List) std::printf("  %04X-%04X\n", a, b);
    }
};

std::string Iconv(iconv_t cd, const char* in, size_t size) {
    char out[16];
    char* ip = const_cast<char*>(in);
    char* op = out;
    size_t il = size, ol = sizeof out;
    // Puts the converter back to its initial state, so that nothing left from the previous input
    // affects this one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1)) return "\x01";  // no mapping
    return std::string(out, static_cast<size_t>(op - out));
}

}  // namespace

int main() {
    iconv_t enc = iconv_open("BIG5", "UTF-16LE");
    iconv_t dec = iconv_open("UTF-16LE", "BIG5");
    Ranges encodeDiffer{"characters that encode differently", {}, 0};
    Ranges decodeDiffer{"byte sequences that decode differently", {}, 0};
    QStringEncoder qtEncode("Big5");
    for (unsigned cp = 0; cp < 0x10000; ++cp) {
        // Surrogates are halves of a pair and no characters by themselves.
        if (cp >= 0xD800 && cp < 0xE000) continue;
        char16_t unit = static_cast<char16_t>(cp);
        QByteArray qt = qtEncode.encode(QStringView(&unit, 1));
        // The unit's bytes are passed as they lie in memory, which is UTF-16LE on a little-endian
        // machine.
        std::string gnu = Iconv(enc, reinterpret_cast<const char*>(&unit), 2);
        // Qt may answer "?" for a character it lacks. The question mark itself also lands here,
        // but iconv gives "?" for it and not the failure mark, so it is still compared.
        bool qtNone = qt.isEmpty() || qt == "?";
        if (gnu == "\x01" && qtNone) continue;  // neither has it
        if (gnu != qt.toStdString()) encodeDiffer.Add(cp);
    }
    auto decode = [&](const char* bytes, size_t n, unsigned code) {
        // A new decoder for each sequence, since one keeps an unfinished sequence for its next
        // call.
        QStringDecoder qtDecode("Big5");
        QString qt = qtDecode.decode(QByteArrayView(bytes, static_cast<qsizetype>(n)));
        std::string gnu = Iconv(dec, bytes, n);
        // A failure in iconv counts as U+FFFD, the character Qt puts for invalid input, so two
        // refusals compare equal.
        QString g = gnu == "\x01" ? QString(QChar(0xFFFD))
                                  : QString(reinterpret_cast<const QChar*>(gnu.data()), static_cast<qsizetype>(gnu.size() / 2));
        if (qt != g) decodeDiffer.Add(code);
    };
    for (unsigned b = 0; b < 0x100; ++b) {
        // Bytes 0x81 to 0xFE open a pair and are tried below with their second byte.
        if (b >= 0x81 && b <= 0xFE) continue;
        char c = static_cast<char>(b);
        decode(&c, 1, b);
    }
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead)
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
            // Second bytes are 0x40-0x7E and 0xA1-0xFE, 157 in all, which makes 19782 pairs with
            // the 126 lead bytes.
            if (trail > 0x7E && trail < 0xA1) continue;
            char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            decode(pair, 2, lead << 8 | trail);
        }
    encodeDiffer.Print();
    decodeDiffer.Print();
    // The exit status is 0 only when both counts are 0, so a script can test it.
    return encodeDiffer.Count + decodeDiffer.Count == 0 ? 0 : 1;
}
