#pragma once
// Control API of the cloud-document channel and intranet download service
// stand-ins (tests and the demo host only). Before each test both are there,
// nothing is recorded and nothing is scripted.
//
// The channel decodes a Thrift record argument the way the service does: it
// encodes the record with the binary protocol and reads the bytes back field
// by field ("DownloadCloudFilesArg": "downloadPath", "fileIdList",
// "historyId", "isDirPath", "extraParam").
#include "mralite/kclouddocchannel.h"

#include <QList>
#include <QPointer>
#include <QVariant>

namespace kclouddoc {
namespace control {

struct Call
{
    QString service;    // "cloud" or "intranet"
    QString requestId;  // empty when the call was refused
    QString method;
    QString typeName;   // of the cloud channel's typed argument
    QVariant argument;  // decoded record (QVariantMap), or the QStringList
    QPointer<QObject> receiver;
    QString slot;
};

struct Reply
{
    bool ok = true;
    std::vector<std::string> taskIds;    // DownloadCloudFilesResult ("downloadCloudFiles")
    QMap<QString, QString> values;       // KRpcResponse (every other method)
    QString requestId;                   // answer under this id instead of the call's
    // Files the service writes before it answers (when the call comes, or
    // when reply() answers it): a
    // name into the call's "downloadPath" (a typed download), an absolute
    // path where it names. Each is written whole under a new identity, as a
    // download replaces a file.
    QMap<QString, QByteArray> files;
};

void setChannelAvailable(bool available);
void setIntranetAvailable(bool available);
// Later calls of the method are refused (empty request id) until reset.
void refuse(const QString &method);
// Queues an answer for the next call of the method; it is posted when the call comes.
void scriptReply(const QString &method, const Reply &reply);
// Answers a recorded call now (queued slot call); false when no such call.
bool reply(const QString &requestId, const Reply &reply);
QList<Call> calls();
QList<Call> callsOf(const QString &method);
void reset();

} // namespace control
} // namespace kclouddoc
