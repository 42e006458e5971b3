#pragma once
// Control API of the template bridge stand-in (tests and the demo host only).
//
// The bridge records every call. While it is scripted (the default after a
// reset) "applyFenroRes" only records. Unscripted (the demo), it downloads
// the resource's picture from the resource service, GET
//   <resource url>/fenro/resource/download?type=&resourceKey=&id=&third_id=&origin=&download_key=
// (a PNG), adds it to the current slide of the active presentation inside an
// edit transaction named "Insert <resourceKey>", and reports back by
// invoking the caller's slot "onTriggerBubbleCallback" with the request's
// "cbParams" plus "cbState" (3 placed, 1 failed), "state" ("success" or
// "fail") and, on failure, "error_reason".
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantMap>

class KMainWindow;
class KFenroNavimoBridge;

namespace fenronavimobridge {
namespace control {
struct Call
{
    QString method; // "applyFenroRes", "getEncryptData", "openPictureLibrary"
    QVariantMap argument;
    QPointer<QObject> caller;
};
// Adds a new bridge to the window's command list under "FenroNavimoBridge"
// (owned by the window).
KFenroNavimoBridge *install(KMainWindow *window);
QList<Call> calls();
QList<Call> callsNamed(const QString &method);
void clearCalls();
// The answer of "getEncryptData" ({"kv", "sk", "en"}); empty by default.
void setEncryptData(const QVariantMap &answer);
void setScripted(bool scripted);
void setResourceServiceUrl(const QString &url);
// Invokes the intention's slot "onTriggerBubbleCallback" with the map, as
// the host reports about a request; false when the call failed.
bool reportToCaller(QObject *caller, const QVariantMap &callback);
// Number of downloads that ended (placed or failed) since the last reset.
int finishedDownloads();
} // namespace control
} // namespace fenronavimobridge
