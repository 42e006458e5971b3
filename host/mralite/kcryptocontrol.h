#pragma once
// Control API of the stand-in AES and RSA helpers (tests and the demo host only).
// Failures by call name: "generateAesKey", "aesEncryptCBCMode",
// "aesDecryptCBCMode", "rsaEncrypt".
#include "vrx/kstandinrecorder.h"

#include <QByteArray>
#include <QString>

namespace kcrypto {
namespace control {
vrx::standin::Recorder &recorder();
// A fresh RSA key pair as PEM texts (for tests; the emulator keeps the private one).
bool generateRsaKeyPair(QString &publicKeyPem, QString &privateKeyPem, int bits = 2048);
// The inverse of KRsaEncrypt::rsaEncrypt; empty when it does not decrypt.
QByteArray rsaDecrypt(const QString &privateKeyPem, const QString &cipherBase64);
} // namespace control
} // namespace kcrypto
