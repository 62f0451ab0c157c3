/*
 * Checks UCryptUtil's password cipher: round trips with the expected hex length, uppercase output
 * with lowercase input also decoding, the effect of the key text, and the EConvertError messages
 * for bad input.
 */
#include "core/UExceptions.h"
#include "db/UCryptUtil.h"

#include <gtest/gtest.h>

TEST(CryptUtilTest, RoundTripsAndLengths) {
    const struct {
        QString Password;
        // Lengths grow in 16-digit steps: 1 to 8 bytes give 16 digits, 9 give 32, and an empty
        // password gives an empty text.
        int HexLength;
    } cases[] = {
        {QString(), 0},
        {QStringLiteral("a"), 16},
        {QStringLiteral("12345678"), 16},
        {QStringLiteral("123456789"), 32},
        {QStringLiteral("pa;ss}w\"ord=ä"), 32},
        {QStringLiteral("日本😀"), 32}, // beyond U+00FF: a UTF-8 mark and 10 UTF-8 bytes
    };
    for (const auto& c : cases) {
        const QString hex = UCryptUtil::EncryptPassword(c.Password);
        EXPECT_EQ(hex.size(), c.HexLength) << c.Password.toStdString();
        EXPECT_EQ(hex, hex.toUpper());
        EXPECT_EQ(UCryptUtil::DecryptPassword(hex), c.Password);
        // Lowercase hex has to decode the same as the uppercase output.
        EXPECT_EQ(UCryptUtil::DecryptPassword(hex.toLower()), c.Password);
    }
    // The key text changes the cipher; the built-in text is the default.
    EXPECT_NE(UCryptUtil::EncryptPassword(QStringLiteral("secret"), QStringLiteral("other")),
              UCryptUtil::EncryptPassword(QStringLiteral("secret")));
    EXPECT_EQ(UCryptUtil::KeyText(), UCryptUtil::BuiltInKeyText());
    EXPECT_EQ(UCryptUtil::CipherKey(QStringLiteral("abc")), QByteArray("90015098")); // md5("abc") = 900150983cd2...
}

TEST(CryptUtilTest, Errors) {
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("encrypt"), QStringLiteral("Error: the last char is NULL char.")},
        {QStringLiteral("0123456789ABCDEG"), QStringLiteral("Error: not a Hex String")},
        {QStringLiteral("0123"), QStringLiteral("Error: not a Hex String")},
    };
    for (const auto& [input, message] : cases) {
        try {
            // The only encrypt case: a password that ends in a NUL character has to throw.
            if (input == QStringLiteral("encrypt"))
                UCryptUtil::EncryptPassword(QStringLiteral("abc") + QChar(0));
            else
                UCryptUtil::DecryptPassword(input);
            // Reached only when nothing was thrown; an exception of another type escapes the catch
            // and fails the test.
            FAIL() << input.toStdString();
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), message);
        }
    }
}
