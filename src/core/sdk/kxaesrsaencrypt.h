#pragma once
// Hybrid protection of a request payload for the AI and template services: the
// payload is enciphered with a fresh AES-256 key (CBC), and that key with the
// service's RSA public key. The initialisation vector is the plug-in setting
// "hybridPayloadIv" of the group "kyexaigc" (16 characters; no built-in value).
#include <QByteArray>
#include <QString>

namespace kxhybridkeys {
inline const char *hybridPayloadIv() { return "hybridPayloadIv"; }
} // namespace kxhybridkeys

// Fills cipherText (the AES cipher text of the payload) and encryptedKey (the
// RSA cipher text of the AES key). Gives false, with both outputs empty and a
// log line, when a step fails (no vector, no key, a cipher that fails), so that
// no empty or stale payload goes out as if it were enciphered.
bool aesRsaEncrypt(const QString &text, const QString &publicKey, QString &cipherText, QByteArray &encryptedKey);
