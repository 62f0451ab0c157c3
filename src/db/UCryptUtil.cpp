/*
 * Enciphers and deciphers saved passwords: the key text is hashed with MD5 into an 8-byte DES key,
 * the password bytes are padded with NULs to whole 8-byte blocks, each block is enciphered on its
 * own, and the result travels as hexadecimal text. Decryption reverses these steps and strips the
 * padding, which is why a password ending in NUL is refused when it is enciphered.
 */
#include "db/UCryptUtil.h"

#include "core/UExceptions.h"
#include "platform/UConfigSettings.h"

// DES is one of OpenSSL's deprecated low-level ciphers; the saved-password format needs exactly it.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/des.h>
#include <openssl/evp.h>

#include <cstring>

namespace {
const QByteArray kUtf8Mark("\xEF\xBB\xBF");

DES_key_schedule Schedule(const QString& keyText) {
    const QByteArray key = UCryptUtil::CipherKey(keyText);
    DES_cblock block;
    // CipherKey gives 8 hexadecimal characters, so exactly 8 bytes are copied; the unchecked
    // setter takes the key without parity or weak-key tests.
    std::memcpy(block, key.constData(), 8);
    DES_key_schedule schedule;
    DES_set_key_unchecked(&block, &schedule);
    return schedule;
}

int HexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}
} // namespace

namespace UCryptUtil {

QString BuiltInKeyText() { return QStringLiteral("bRw5k"); }

QString KeyText() {
    const QString configured = TConfigSettings::Current().PasswordKey;
    return configured.isEmpty() ? BuiltInKeyText() : configured;
}

QByteArray CipherKey(const QString& keyText) {
    const QByteArray data = keyText.toUtf8();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(data.constData(), size_t(data.size()), digest, &length, EVP_md5(), nullptr);
    // The 16-byte digest becomes 32 hex characters and only the first 8 are kept, so the key bytes
    // are ASCII hex digits rather than raw digest bytes.
    return QByteArray(reinterpret_cast<const char*>(digest), int(length)).toHex().left(8);
}

QString EncryptPassword(const QString& password, const QString& keyText) {
    if (!password.isEmpty() && password.back() == QChar(0))
        throw EConvertError(QStringLiteral("Error: the last char is NULL char."));
    bool latin1 = true;
    for (const QChar c : password)
        latin1 = latin1 && c.unicode() <= 0xFF;
    // "café" fits Latin-1 and gives 4 bytes, while a password with a character above U+00FF gets
    // the mark in front, so that decryption knows to read UTF-8.
    QByteArray plain = latin1 ? password.toLatin1() : kUtf8Mark + password.toUtf8();
    // Pads to a multiple of 8: a 5-byte password gets 3 NULs, and an empty one stays empty and
    // enciphers to an empty string.
    while (plain.size() % 8 != 0)
        plain.append('\0');
    DES_key_schedule schedule = Schedule(keyText);
    QByteArray cipher(plain.size(), '\0');
    for (qsizetype at = 0; at < plain.size(); at += 8) {
        DES_cblock in;
        DES_cblock out;
        std::memcpy(in, plain.constData() + at, 8);
        DES_ecb_encrypt(&in, &out, &schedule, DES_ENCRYPT);
        std::memcpy(cipher.data() + at, out, 8);
    }
    return QString::fromLatin1(cipher.toHex().toUpper());
}

QString DecryptPassword(const QString& hex, const QString& keyText) {
    // Each block is 8 bytes, or 16 hex digits; because the length is even, i + 1 is always in
    // range for each pair.
    if (hex.size() % 16 != 0)
        throw EConvertError(QStringLiteral("Error: not a Hex String"));
    QByteArray cipher;
    cipher.reserve(hex.size() / 2);
    for (qsizetype i = 0; i < hex.size(); i += 2) {
        const int high = HexDigit(hex.at(i));
        const int low = HexDigit(hex.at(i + 1));
        if (high < 0 || low < 0)
            throw EConvertError(QStringLiteral("Error: not a Hex String"));
        cipher.append(char(high * 16 + low));
    }
    DES_key_schedule schedule = Schedule(keyText);
    QByteArray plain(cipher.size(), '\0');
    for (qsizetype at = 0; at < cipher.size(); at += 8) {
        DES_cblock in;
        DES_cblock out;
        std::memcpy(in, cipher.constData() + at, 8);
        DES_ecb_encrypt(&in, &out, &schedule, DES_DECRYPT);
        std::memcpy(plain.data() + at, out, 8);
    }
    // Removes the padding, together with any NUL bytes at the end of the plain text itself.
    while (!plain.isEmpty() && plain.back() == '\0')
        plain.chop(1);
    if (plain.startsWith(kUtf8Mark))
        return QString::fromUtf8(plain.mid(kUtf8Mark.size()));
    return QString::fromLatin1(plain);
}

} // namespace UCryptUtil
