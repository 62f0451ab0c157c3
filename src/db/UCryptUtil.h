#pragma once

#include <QByteArray>
#include <QString>

// The cipher of saved passwords (registry entries, session files): DES in electronic code book mode
// under an 8-byte key made from a key text by MD5, written as upper-case hexadecimal text.
//
// Passwords whose characters all lie in U+0000..U+00FF are enciphered one byte per character (the
// character's low byte); other passwords as a UTF-8 byte order mark followed by their UTF-8 bytes, which
// decipher to the same text.
namespace UCryptUtil {

// The key text built into the program; config.ini [Security] PasswordKey replaces it.
QString BuiltInKeyText();
// The key text in force: the configured one, else the built-in one.
QString KeyText();
// The DES key of a key text: the first 8 characters of the MD5 digest of its UTF-8 bytes, written as
// 32 lower-case hexadecimal digits.
QByteArray CipherKey(const QString& keyText);

// Raises `EConvertError` "Error: the last char is NULL char." for a password that ends with NUL.
QString EncryptPassword(const QString& password, const QString& keyText = KeyText());
// Raises `EConvertError` "Error: not a Hex String" for text that is not whole blocks of hexadecimal
// digits (upper or lower case). Trailing NUL characters are removed.
QString DecryptPassword(const QString& hex, const QString& keyText = KeyText());

} // namespace UCryptUtil
