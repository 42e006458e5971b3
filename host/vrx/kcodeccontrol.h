#pragma once
// Control API of the stand-in codec (tests and the demo host only).
// Failures by call name: "GetAesEncryptResultLen" (answers 0) and
// "Aes256EcbPkcs5paddingEncrypt" (answers false).
#include "vrx/kstandinrecorder.h"

#include <QByteArray>

namespace vrx {
namespace kcodec {
namespace control {
vrx::standin::Recorder &recorder();
// The inverse of Aes256EcbPkcs5paddingEncrypt (as a service would apply it);
// empty when the cipher text does not decrypt.
QByteArray aes256EcbDecrypt(const QByteArray &key, const QByteArray &cipher);
} // namespace control
} // namespace kcodec
} // namespace vrx
