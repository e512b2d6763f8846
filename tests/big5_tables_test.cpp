// The program's Big5 conversion, from tables, against Qt's "Big5" converter
// that the tables were made from: the same characters and the same bytes for
// every pair of bytes and every character of the Basic Multilingual Plane,
// before, after and between others, and for the bytes and surrogates that
// are no character.

#include "toolkit/TextCodec.h"

#include <gtest/gtest.h>

#include <QStringDecoder>
#include <QStringEncoder>

#include <random>
#include <string>
#include <vector>

namespace {

class Big5TablesTest : public testing::Test {
protected:
    QString Converter(const std::string& bytes) {
        decoder_.resetState();
        return decoder_.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    }
    std::string Converter(const QString& text) {
        encoder_.resetState();
        QByteArray bytes = encoder_.encode(text);
        return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
    }

private:
    QStringDecoder decoder_{"Big5"};
    QStringEncoder encoder_{"Big5"};
};

std::string Hex(const std::string& bytes) {
    std::string out;
    for (unsigned char b : bytes) out += "0123456789ABCDEF"[b >> 4], out += "0123456789ABCDEF"[b & 15], out += ' ';
    return out;
}

std::string Units(const QString& text) {
    std::string out;
    for (QChar c : text) out += QString::number(c.unicode(), 16).toStdString() + ' ';
    return out;
}

TEST_F(Big5TablesTest, EveryPairOfBytesReadsAsTheConverterReadsIt) {
    // Alone, at the end of a text, before a blank, a character, a second byte and a lead, and after one.
    const std::vector<std::pair<std::string, std::string>> around = {
        {"", ""}, {"", " "}, {"", "A"}, {"", "\xA4\x40"}, {"", "\x40"}, {"", "\x81"}, {"\xA4\x40", ""}, {"a", "\xFE"}};
    int differ = 0;
    for (unsigned first = 0; first < 256; ++first)
        for (unsigned second = 0; second < 256; ++second)
            for (const auto& [before, after] : around) {
                std::string bytes = before + static_cast<char>(first) + static_cast<char>(second) + after;
                QString ours = FromBig5(bytes), theirs = Converter(bytes);
                if (ours != theirs && ++differ <= 10)
                    ADD_FAILURE() << Hex(bytes) << ": " << Units(ours) << "where the converter reads " << Units(theirs);
            }
    EXPECT_EQ(differ, 0);
}

TEST_F(Big5TablesTest, EveryByteAloneReadsAsTheConverterReadsIt) {
    for (unsigned b = 0; b < 256; ++b) {
        std::string bytes(1, static_cast<char>(b));
        EXPECT_EQ(Units(FromBig5(bytes)), Units(Converter(bytes))) << Hex(bytes);
        EXPECT_EQ(Units(FromBig5(bytes + bytes + bytes)), Units(Converter(bytes + bytes + bytes))) << Hex(bytes);
    }
}

TEST_F(Big5TablesTest, EveryCharacterOfThePlaneIsWrittenAsTheConverterWritesIt) {
    const QChar high(char16_t{0xD83D}), low(char16_t{0xDE00});
    // Alone, between letters, after a Big5 character, before a high surrogate, a lone one and a pair.
    const std::vector<std::pair<QString, QString>> around = {
        {"", ""}, {"A", "A"}, {QString::fromUtf8("中"), ""}, {"", QString(high)}, {"", QString(low)},
        {QString(high), ""}, {"", QString(high) + low}};
    int differ = 0;
    for (unsigned u = 0; u < 0x10000; ++u)
        for (const auto& [before, after] : around) {
            QString text = before + QChar(static_cast<char16_t>(u)) + after;
            std::string ours = ToBig5(text), theirs = Converter(text);
            if (ours != theirs && ++differ <= 10)
                ADD_FAILURE() << Units(text) << ": " << Hex(ours) << "where the converter writes " << Hex(theirs);
        }
    EXPECT_EQ(differ, 0);
}

TEST_F(Big5TablesTest, EveryCharacterBeyondThePlaneIsWrittenAsTheConverterWritesIt) {
    int differ = 0;
    for (char32_t c = 0x10000; c < 0x110000; ++c) {
        QString text = QString::fromUcs4(&c, 1) + 'A';
        std::string ours = ToBig5(text), theirs = Converter(text);
        if (ours != theirs && ++differ <= 10)
            ADD_FAILURE() << Units(text) << ": " << Hex(ours) << "where the converter writes " << Hex(theirs);
    }
    EXPECT_EQ(differ, 0);
}

// Texts of many kinds of piece, mixed: characters, bytes that are none, surrogates alone and paired.
TEST_F(Big5TablesTest, MixedTextsConvertAsTheConverterConverts) {
    std::mt19937 random(23);
    const std::vector<std::string> bytePieces = {"A", " ", "\x80", "\xFF", "\xA4\x40", "\xA4", "\x40", "\x81", "\xC8\x7F",
                                                 "\xF9\xFE", "\xA3\xE1", "\x00"};
    const std::vector<QString> textPieces = {"A", QString::fromUtf8("中文"), QString(QChar(char16_t{0xD83D})),
                                             QString(QChar(char16_t{0xDE00})), QString::fromUtf8("😀"),
                                             QString(QChar(char16_t{0xFEFF})), QString::fromUtf8("€"),
                                             QString(QChar(char16_t{0xF8F8})), QString::fromUcs4(U"\U000E0001", 1)};
    for (int n = 0; n < 20000; ++n) {
        std::string bytes;
        QString text;
        for (int k = static_cast<int>(random() % 8); k > 0; --k) {
            bytes += bytePieces[random() % bytePieces.size()];
            text += textPieces[random() % textPieces.size()];
        }
        ASSERT_EQ(Units(FromBig5(bytes)), Units(Converter(bytes))) << Hex(bytes);
        ASSERT_EQ(Hex(ToBig5(text)), Hex(Converter(text))) << Units(text);
    }
}

}  // namespace
