#pragma once
// The object storage of single-slide files: signatures of the token request
// and of the intranet upload proxy's headers, the object key of a new file
// and the object key in the proxy's reply.
//
// The two signing secrets are the plug-in settings "ox5TokenSigningSecret"
// and "ox5HeaderSigningSecret" of the group "kyexaigc" (no built-in values).
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace aislidebeautify {
inline const char *tokenSigningSecretSetting() { return "ox5TokenSigningSecret"; }
inline const char *headerSigningSecretSetting() { return "ox5HeaderSigningSecret"; }

// The signing text of a value (maps by ascending key, lists by index, null
// values left out); with a secret, the lower-case hex MD5 of text + secret.
QString signingText(const QVariant &value, const QString &secret);
// The same, also for 64-bit integers, with the digest 1 (MD5) or 8 (SHA-256).
QString signingTextDigest(const QVariant &value, const QString &secret, int digest);

// The signed "qelt-ox5-*" headers of an upload through the intranet proxy and
// the unsigned client headers; false (headers unchanged) without the secret.
bool signUploadHeaders(const QString &path, const QByteArray &bytes, const QString &objectKey,
                       QVariantMap &headers);

// "/glossen-service/temp/<yyyyMMdd>/pptx/<32 hex digits>.pptx".
QString newObjectKey();
// "data"."objectKey" of the reply; empty when there is none.
QString replyObjectKey(const QByteArray &body);
} // namespace aislidebeautify
