#pragma once
// The host's codec functions: AES-256 in ECB mode with PKCS#5 padding.
namespace vrx {
namespace kcodec {
// The size of the cipher text for a plain text of dataLen bytes (0 for a negative length).
int GetAesEncryptResultLen(int dataLen);
// Encrypts dataLen bytes of data under the 32-byte key into out, which holds
// GetAesEncryptResultLen(dataLen) bytes. False on failure (null arguments).
bool Aes256EcbPkcs5paddingEncrypt(const char *key, const char *data, char *out, int dataLen);
} // namespace kcodec
} // namespace vrx
