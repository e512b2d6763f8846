#include "toolkit/TextCodec.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {

bool IsAscii(std::string_view bytes) {
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// One converter each way for the whole run, since opening one costs more than
// converting a caption. Each text starts from a fresh state, so that a text
// cut inside a character reaches into no other.
QStringDecoder& Big5Decoder() {
    static QStringDecoder decoder("Big5");
    decoder.resetState();
    return decoder;
}

QStringEncoder& Big5Encoder() {
    static QStringEncoder encoder("Big5");
    encoder.resetState();
    return encoder;
}

}  // namespace

// Plain ASCII is the same in Big5: most of the program's texts need no converter.
QString FromBig5(std::string_view big5) {
    if (IsAscii(big5)) return QString::fromLatin1(big5.data(), static_cast<qsizetype>(big5.size()));
    return Big5Decoder().decode(QByteArrayView(big5.data(), static_cast<qsizetype>(big5.size())));
}

std::string ToBig5(const QString& text) {
    bool ascii = true;
    for (QChar c : text)
        if (c.unicode() >= 0x80) ascii = false;
    if (ascii) {
        std::string out(static_cast<size_t>(text.size()), '\0');
        for (qsizetype i = 0; i < text.size(); ++i) out[static_cast<size_t>(i)] = static_cast<char>(text[i].unicode());
        return out;
    }
    QByteArray bytes = Big5Encoder().encode(text);
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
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
