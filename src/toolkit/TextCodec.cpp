#include "toolkit/TextCodec.h"

#include "toolkit/Big5Tables.h"

#include <QStringDecoder>

namespace {

bool IsAscii(std::string_view bytes) {
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

bool IsLead(unsigned char byte) { return byte >= big5::kFirstLead && byte <= big5::kLastLead; }

bool IsSilentAstral(char32_t c) {
    for (size_t i = 0; i < big5::kSilentAstralCount; ++i)
        if (c >= big5::kSilentAstral[i].First && c <= big5::kSilentAstral[i].Last) return true;
    return false;
}

void Put(std::string& out, uint16_t bytes) {
    if (bytes == big5::kWritesNothing) return;
    if (bytes >= 0x100) out += static_cast<char>(bytes >> 8);
    out += static_cast<char>(bytes & 0xFF);
}

}  // namespace

// Plain ASCII is the same in Big5: most of the program's texts need no table.
// Each text is read from a fresh start, so that a text cut inside a character
// reaches into no other: a lead byte at its very end is dropped.
QString FromBig5(std::string_view big5) {
    if (IsAscii(big5)) return QString::fromLatin1(big5.data(), static_cast<qsizetype>(big5.size()));
    QString text;
    text.reserve(static_cast<qsizetype>(big5.size()));
    for (size_t i = 0; i < big5.size();) {
        auto byte = static_cast<unsigned char>(big5[i]);
        if (!IsLead(byte)) {
            text += QChar(big5::kSingleBytes[byte]);
            ++i;
            continue;
        }
        if (i + 1 == big5.size()) break;
        char16_t c = big5::kPairs[(byte - big5::kFirstLead) * 256 + static_cast<unsigned char>(big5[i + 1])];
        if (c == big5::kLeadAlone) {
            text += QChar::ReplacementCharacter;
            ++i;
        } else {
            text += QChar(c);
            i += 2;
        }
    }
    return text;
}

// A high surrogate at the very end of a text is dropped; one that no low
// surrogate follows, and a low one alone, are "?".
std::string ToBig5(const QString& text) {
    bool ascii = true;
    for (QChar c : text)
        if (c.unicode() >= 0x80) ascii = false;
    if (ascii) {
        std::string out(static_cast<size_t>(text.size()), '\0');
        for (qsizetype i = 0; i < text.size(); ++i) out[static_cast<size_t>(i)] = static_cast<char>(text[i].unicode());
        return out;
    }
    std::string out;
    out.reserve(static_cast<size_t>(text.size()) * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t u = text[i].unicode();
        if (!QChar::isHighSurrogate(u)) {
            Put(out, big5::kUnits[u]);
            continue;
        }
        if (i + 1 == text.size()) break;
        char16_t next = text[i + 1].unicode();
        if (!QChar::isLowSurrogate(next)) {
            out += '?';
            continue;
        }
        if (!IsSilentAstral(QChar::surrogateToUcs4(u, next))) out += '?';
        ++i;
    }
    return out;
}

std::string Utf8ToBig5(std::string_view utf8) {
    return ToBig5(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

std::string SystemToBig5(std::string_view bytes) {
    // The system's file names are UTF-8 here, as Qt takes them on this platform.
    QStringDecoder decoder(QStringConverter::Utf8);
    QString text = decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    text.replace(QChar::ReplacementCharacter, QLatin1Char('?'));
    return ToBig5(text);
}
