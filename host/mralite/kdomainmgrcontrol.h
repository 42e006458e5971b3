#pragma once
// Control API of the stand-in domain manager (tests and the demo host only).
//
// Its "V7" cipher is a reversible stand-in that services (the emulator) can undo:
//   algorithm          "KYEXHOST-V7"
//   encryption params  "v=1"
//   API parameters     Base64 of the compact JSON {"path", "query", "verb"}
//   new body           Base64 of the body
//   reply cipher text  "KYEXV7:" followed by Base64 of the plain reply
#include "vrx/kstandinrecorder.h"

#include <QByteArray>
#include <QString>

class KDomainMgr;

namespace kdomainmgr {
namespace control {
// False: KCoreApplication::getDomainMgr answers null.
void setAvailable(bool available);
KDomainMgr *instance();
void setDomainUrl(const QString &key, const QString &url);
// The address of every key without its own address (empty: none).
void setFallbackUrl(const QString &url);
void setEncryptMode(int mode);
void clear();
// Calls: "getDomainUrl" (key), "getConfigEncryptMode", "encryptHttpData"
// (baseUrl, apiPath, query, verb, body), "decryptData" (bytes),
// "parseKeyFromCookie" (cookie, key). A failing "encryptHttpData" or
// "decryptData" answers false.
vrx::standin::Recorder &recorder();

// What a service would do with the stand-in cipher.
struct DecodedRequest
{
    bool ok = false;
    QString path;
    QString query;
    QString verb;
    QByteArray body;
};
DecodedRequest decodeRequest(const QString &apiParams, const QByteArray &newBody);
QByteArray encryptReply(const QByteArray &plain);
} // namespace control
} // namespace kdomainmgr
