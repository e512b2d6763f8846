#include "toolkit/TextCodec.h"

#include <QStringDecoder>
#include <QStringEncoder>

QString FromBig5(std::string_view big5) {
    bool ascii = true;
    for (char c : big5)
        if (static_cast<unsigned char>(c) >= 0x80) ascii = false;
    if (ascii) return QString::fromLatin1(big5.data(), static_cast<qsizetype>(big5.size()));
    QStringDecoder decoder("Big5");
    return decoder.decode(QByteArrayView(big5.data(), static_cast<qsizetype>(big5.size())));
}

std::string ToBig5(const QString& text) {
    QStringEncoder encoder("Big5");
    QByteArray bytes = encoder.encode(text);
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
