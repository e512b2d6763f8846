// Writes Big5Tables.cpp: the tables of Big5Tables.h, read off Qt's "Big5"
// converter at build time. It checks, as it goes, that the converter reads
// and writes text in the way the tables can say; where it does not, no
// tables are written and the build stops.
//
//   make_big5_tables OUTPUT

#include <QStringDecoder>
#include <QStringEncoder>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr unsigned kFirstLead = 0x81, kLastLead = 0xFE;
constexpr char16_t kLeadAlone = 0xFFFF;
constexpr uint16_t kWritesNothing = 0xFFFF;

QStringDecoder g_decoder;
QStringEncoder g_encoder;

QString Decode(const QByteArray& bytes) {
    g_decoder.resetState();
    return g_decoder.decode(bytes);
}

QByteArray Encode(const QString& text) {
    g_encoder.resetState();
    return g_encoder.encode(text);
}

[[noreturn]] void Refuse(const char* what, unsigned code) {
    std::fprintf(stderr, "make_big5_tables: the converter %s (at %04X); no tables written\n", what, code);
    std::exit(1);
}

bool IsLead(unsigned byte) { return byte >= kFirstLead && byte <= kLastLead; }

void Write(FILE* out, const char* type, const char* name, const std::vector<unsigned>& values) {
    std::fprintf(out, "const %s %s[%zu] = {", type, name, values.size());
    for (size_t i = 0; i < values.size(); ++i) std::fprintf(out, "%s0x%X,", i % 16 ? "" : "\n", values[i]);
    std::fprintf(out, "\n};\n\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_big5_tables OUTPUT\n");
        return 2;
    }
    g_decoder = QStringDecoder("Big5");
    g_encoder = QStringEncoder("Big5");
    if (!g_decoder.isValid() || !g_encoder.isValid()) Refuse("\"Big5\" is missing", 0);

    std::vector<unsigned> singles(256, 0), pairs, units(65536, 0);
    for (unsigned b = 0; b < 256; ++b) {
        QString one = Decode(QByteArray(1, static_cast<char>(b)));
        // A lead at the end of a text is dropped; every other byte is one character.
        if (IsLead(b) ? !one.isEmpty() : one.size() != 1) Refuse("reads a byte otherwise than as a lead or one character", b);
        if (!IsLead(b)) singles[b] = one[0].unicode();
    }
    for (unsigned lead = kFirstLead; lead <= kLastLead; ++lead)
        for (unsigned second = 0; second < 256; ++second) {
            QByteArray pair;
            pair.append(static_cast<char>(lead)).append(static_cast<char>(second));
            QString read = Decode(pair);
            QString secondAlone = Decode(QByteArray(1, static_cast<char>(second)));
            unsigned value;
            if (read.size() == 1 && read[0].unicode() != kLeadAlone)
                value = read[0].unicode();
            else if (read.size() == 2 && read[0] == QChar::ReplacementCharacter && read.mid(1) == secondAlone)
                value = kLeadAlone;
            else
                Refuse("reads a pair as more than one character", lead << 8 | second);
            // Whether the second byte was read with the lead or again on its own
            // shows in what follows: a blank is read alike either way only when
            // the pair was taken whole, or the second byte was read alone.
            QString followed = Decode(pair + ' ');
            if (followed != read + ' ') Refuse("reads a pair differently before a blank", lead << 8 | second);
            pairs.push_back(value);
        }
    for (unsigned u = 0; u < 65536; ++u) {
        if (u >= 0xD800 && u <= 0xDBFF) {
            units[u] = kWritesNothing;
            continue;
        }
        QByteArray bytes = Encode(QString(QChar(static_cast<char16_t>(u))));
        if (bytes.isEmpty()) units[u] = kWritesNothing;
        else if (bytes.size() == 1) units[u] = static_cast<unsigned char>(bytes[0]);
        else if (bytes.size() == 2 && IsLead(static_cast<unsigned char>(bytes[0])))
            units[u] = static_cast<unsigned char>(bytes[0]) << 8 | static_cast<unsigned char>(bytes[1]);
        else Refuse("writes a character as more than a pair", u);
    }
    std::vector<std::pair<char32_t, char32_t>> silent;
    for (char32_t c = 0x10000; c < 0x110000; ++c) {
        QByteArray bytes = Encode(QString::fromUcs4(&c, 1));
        if (bytes == "?") continue;
        if (!bytes.isEmpty()) Refuse("writes a character beyond the plane as more than \"?\"", static_cast<unsigned>(c));
        if (!silent.empty() && silent.back().second + 1 == c) silent.back().second = c;
        else silent.push_back({c, c});
    }

    FILE* out = std::fopen(argv[1], "w");
    if (!out) {
        std::fprintf(stderr, "make_big5_tables: cannot write %s\n", argv[1]);
        return 1;
    }
    std::fprintf(out, "// Made by make_big5_tables from Qt's \"Big5\" converter; not to be edited.\n\n"
                      "#include \"toolkit/Big5Tables.h\"\n\nnamespace big5 {\n\n");
    Write(out, "char16_t", "kSingleBytes", singles);
    Write(out, "char16_t", "kPairs", pairs);
    Write(out, "uint16_t", "kUnits", units);
    std::fprintf(out, "const TCodeRange kSilentAstral[] = {\n");
    for (auto [first, last] : silent) std::fprintf(out, "    {0x%X, 0x%X},\n", static_cast<unsigned>(first), static_cast<unsigned>(last));
    if (silent.empty()) std::fprintf(out, "    {1, 0},\n");
    std::fprintf(out, "};\nconst size_t kSilentAstralCount = %zu;\n\n}  // namespace big5\n", silent.size());
    return std::fclose(out) == 0 ? 0 : 1;
}
