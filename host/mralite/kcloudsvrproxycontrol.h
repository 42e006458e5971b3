#pragma once
// Control API of the cloud-service proxy stand-in (tests and the demo host
// only). Before each test the proxy and its event object are there and no
// call is recorded.
//
// A "DromiIpcArg" argument is decoded the way the service reads it: the
// record is written with the binary protocol and read back field by field
// (1 "nameSpace", 2 "method", 3 "argMap").
#include <QList>
#include <QMap>
#include <QString>
#include <QVariantMap>

namespace kcloudsvr {
namespace control {
struct IpcCall
{
    QString method;
    QStringList typeNames;
    // Per argument: the decoded record (QVariantMap) or empty when unknown.
    QList<QVariantMap> arguments;
};

void setProxyAvailable(bool available);
void setEventObjectAvailable(bool available);
// The new-cloud-document switch (off after reset).
void setNewCloudDocSwitch(bool on);
// Emits the event object's signals (nothing without one).
void broadcast(const QString &message);
void pushActionsMap(const QMap<QString, QString> &actions);
QList<IpcCall> ipcCalls();
void reset();
} // namespace control
} // namespace kcloudsvr
