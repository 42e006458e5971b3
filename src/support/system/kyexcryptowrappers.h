#pragma once
// Encryption wrappers over the host's ciphers. Their key material is read from
// the plug-in settings group "kyexaigc" at every call; there is no built-in
// value. When a value is missing or malformed the wrapper logs an error (never
// the values) and gives an empty result.
#include <QByteArray>

namespace kyexcryptokeys {
// 44 Base64 characters holding the 32-byte AES key of aesCbcCryptText.
inline const char *aesCbcCryptTextKey() { return "aesCbcCryptTextKey"; }
// The 16-character initialisation vector of aesCbcCryptText.
inline const char *aesCbcCryptTextIv() { return "aesCbcCryptTextIv"; }
// The 32-character AES-256 key of aes256EcbEncryptBase64.
inline const char *aes256EcbEncryptKey() { return "aes256EcbEncryptKey"; }
} // namespace kyexcryptokeys

// AES in CBC mode: encrypt gives the host's cipher text (Base64) as UTF-8
// bytes; decrypt takes such bytes and gives the plain bytes (empty on failure).
QByteArray aesCbcCryptText(const QByteArray &data, bool encrypt);

// AES-256 in ECB mode with PKCS#5 padding, as Base64 text; empty on failure.
QByteArray aes256EcbEncryptBase64(const QByteArray &data);
