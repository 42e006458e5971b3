#pragma once
// The host's inter-process channels to its cloud-document service and, in
// the intranet build, to its download service. Both are taken from the host
// application (KxApplication::cloudDocChannel, intranetDownloadService) on
// every use and are null when the host offers none. A call gives its request
// id at once (empty when it could not be sent); the answer arrives later as a
// queued call of the receiver's slot named in the call, with
// (bool ok, QString request id, <answer type>).
// The test and demo control API is in mralite/kclouddocchannelcontrol.h.
#include <QMap>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

// A typed argument of the cloud-document channel. For a Thrift record, data
// points to its apache::thrift::TBase and typeName is the record's name; for a
// list of texts, data points to a QStringList and typeName is "QStringList".
struct KIpcTypedArg
{
    const void *data = nullptr;
    const char *typeName = nullptr;
};

// Answer of "downloadCloudFiles": the ids of the download tasks started.
struct DownloadCloudFilesResult
{
    std::vector<std::string> taskIds;
};

// Answer of the state and intranet calls: texts by key.
struct KRpcResponse
{
    QMap<QString, QString> values;
};

Q_DECLARE_METATYPE(DownloadCloudFilesResult)
Q_DECLARE_METATYPE(KRpcResponse)

class KCloudDocChannel : public QObject
{
    Q_OBJECT
public:
    explicit KCloudDocChannel(QObject *parent = nullptr);
    ~KCloudDocChannel() override;

    // False (and an empty request id) when the call could not be sent.
    bool call(QString &requestId, const QString &method, const KIpcTypedArg &argument, QObject *receiver,
              const QString &slot);
};

class KIntranetDownloadService : public QObject
{
    Q_OBJECT
public:
    explicit KIntranetDownloadService(QObject *parent = nullptr);
    ~KIntranetDownloadService() override;

    bool call(QString &requestId, const QString &method, const QStringList &arguments, QObject *receiver,
              const QString &slot);
};
