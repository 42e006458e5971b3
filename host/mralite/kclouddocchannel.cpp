#include "mralite/kclouddocchannel.h"
#include "mralite/kclouddocchannelcontrol.h"
#include "mralite/kxapplication.h"
#include "mralite/kthriftrecordreader.h"
#include "vrx/kstandinreset.h"

#include <thrift/TBase.h>
#include <thrift/protocol/TProtocol.h>

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QSaveFile>
#include <QSet>

#include <atomic>

namespace {
namespace tp = apache::thrift::protocol;

struct Channels
{
    QMutex mutex;
    std::atomic<bool> cloudAvailable{true};
    std::atomic<bool> intranetAvailable{true};
    QPointer<KCloudDocChannel> cloud;
    QPointer<KIntranetDownloadService> intranet;
    QSet<QString> refused;
    QHash<QString, QList<kclouddoc::control::Reply>> scripted;
    QList<kclouddoc::control::Call> calls;
    int nextId = 1;
};

Channels &channels()
{
    static Channels c;
    return c;
}

const bool g_registered = [] {
    qRegisterMetaType<DownloadCloudFilesResult>("DownloadCloudFilesResult");
    qRegisterMetaType<KRpcResponse>("KRpcResponse");
    vrx::standin::addResetHook([] { kclouddoc::control::reset(); });
    return true;
}();

QVariantMap decodeDownloadCloudFilesArg(const apache::thrift::TBase &record)
{
    return kthriftrecord::read(record, [](tp::TProtocol &protocol, int16_t id, int type, QVariantMap &out) {
        if (id == 1 && type == tp::T_STRING) {
            out.insert("downloadPath", kthriftrecord::readString(protocol));
        } else if (id == 2 && type == tp::T_LIST) {
            out.insert("fileIdList", kthriftrecord::readStringList(protocol));
        } else if (id == 3 && type == tp::T_STRING) {
            out.insert("historyId", kthriftrecord::readString(protocol));
        } else if (id == 4 && type == tp::T_BOOL) {
            bool b = false;
            protocol.readBool(b);
            out.insert("isDirPath", b);
        } else if (id == 5 && type == tp::T_MAP) {
            out.insert("extraParam", kthriftrecord::readStringMap(protocol));
        } else {
            return false;
        }
        return true;
    });
}

void writeFiles(const kclouddoc::control::Call &call, const kclouddoc::control::Reply &reply)
{
    const QString folder = call.argument.toMap().value(QStringLiteral("downloadPath")).toString();
    for (auto it = reply.files.constBegin(); it != reply.files.constEnd(); ++it) {
        const QString path = QFileInfo(it.key()).isAbsolute() ? it.key() : QDir(folder).filePath(it.key());
        if (path.isEmpty() || (!QFileInfo(it.key()).isAbsolute() && folder.isEmpty()))
            continue;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QSaveFile file(path);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(it.value());
            file.commit();
        }
    }
}

void post(const kclouddoc::control::Call &call, const kclouddoc::control::Reply &reply)
{
    QObject *receiver = call.receiver.data();
    if (!receiver)
        return;
    const QString id = reply.requestId.isEmpty() ? call.requestId : reply.requestId;
    const QByteArray slot = call.slot.toLatin1();
    if (call.method == QLatin1String("downloadCloudFiles")) {
        DownloadCloudFilesResult result;
        result.taskIds = reply.taskIds;
        QMetaObject::invokeMethod(receiver, slot.constData(), Qt::QueuedConnection, Q_ARG(bool, reply.ok),
                                  Q_ARG(QString, id), Q_ARG(DownloadCloudFilesResult, result));
    } else {
        KRpcResponse response;
        response.values = reply.values;
        QMetaObject::invokeMethod(receiver, slot.constData(), Qt::QueuedConnection, Q_ARG(bool, reply.ok),
                                  Q_ARG(QString, id), Q_ARG(KRpcResponse, response));
    }
}

bool recordCall(kclouddoc::control::Call call, QString &requestId)
{
    Channels &c = channels();
    bool hasReply = false;
    kclouddoc::control::Reply reply;
    {
        QMutexLocker lock(&c.mutex);
        if (c.refused.contains(call.method) || !call.receiver) {
            call.requestId.clear();
            c.calls.append(call);
            requestId.clear();
            return false;
        }
        call.requestId = QStringLiteral("%1-%2").arg(call.service).arg(c.nextId++);
        c.calls.append(call);
        auto it = c.scripted.find(call.method);
        if (it != c.scripted.end() && !it->isEmpty()) {
            reply = it->takeFirst();
            hasReply = true;
        }
    }
    requestId = call.requestId;
    if (hasReply) {
        writeFiles(call, reply);
        post(call, reply);
    }
    return true;
}
} // namespace

KCloudDocChannel::KCloudDocChannel(QObject *parent) : QObject(parent) {}
KCloudDocChannel::~KCloudDocChannel() = default;

bool KCloudDocChannel::call(QString &requestId, const QString &method, const KIpcTypedArg &argument,
                            QObject *receiver, const QString &slot)
{
    kclouddoc::control::Call call;
    call.service = QStringLiteral("cloud");
    call.method = method;
    call.typeName = QString::fromLatin1(argument.typeName ? argument.typeName : "");
    call.receiver = receiver;
    call.slot = slot;
    if (argument.data && call.typeName == QLatin1String("DownloadCloudFilesArg"))
        call.argument = decodeDownloadCloudFilesArg(*static_cast<const apache::thrift::TBase *>(argument.data));
    else if (argument.data && call.typeName == QLatin1String("QStringList"))
        call.argument = *static_cast<const QStringList *>(argument.data);
    return recordCall(call, requestId);
}

KIntranetDownloadService::KIntranetDownloadService(QObject *parent) : QObject(parent) {}
KIntranetDownloadService::~KIntranetDownloadService() = default;

bool KIntranetDownloadService::call(QString &requestId, const QString &method, const QStringList &arguments,
                                    QObject *receiver, const QString &slot)
{
    kclouddoc::control::Call call;
    call.service = QStringLiteral("intranet");
    call.method = method;
    call.argument = arguments;
    call.receiver = receiver;
    call.slot = slot;
    return recordCall(call, requestId);
}

KCloudDocChannel *KxApplication::cloudDocChannel() const
{
    Channels &c = channels();
    if (!c.cloudAvailable)
        return nullptr;
    QMutexLocker lock(&c.mutex);
    if (!c.cloud)
        c.cloud = new KCloudDocChannel(const_cast<KxApplication *>(this));
    return c.cloud.data();
}

KIntranetDownloadService *KxApplication::intranetDownloadService() const
{
    Channels &c = channels();
    if (!c.intranetAvailable)
        return nullptr;
    QMutexLocker lock(&c.mutex);
    if (!c.intranet)
        c.intranet = new KIntranetDownloadService(const_cast<KxApplication *>(this));
    return c.intranet.data();
}

namespace kclouddoc {
namespace control {

void setChannelAvailable(bool available)
{
    channels().cloudAvailable = available;
}

void setIntranetAvailable(bool available)
{
    channels().intranetAvailable = available;
}

void refuse(const QString &method)
{
    QMutexLocker lock(&channels().mutex);
    channels().refused.insert(method);
}

void scriptReply(const QString &method, const Reply &reply)
{
    QMutexLocker lock(&channels().mutex);
    channels().scripted[method].append(reply);
}

bool reply(const QString &requestId, const Reply &answer)
{
    Call call;
    bool found = false;
    {
        QMutexLocker lock(&channels().mutex);
        for (const Call &c : qAsConst(channels().calls)) {
            if (!requestId.isEmpty() && c.requestId == requestId) {
                call = c;
                found = true;
                break;
            }
        }
    }
    if (found) {
        writeFiles(call, answer);
        post(call, answer);
    }
    return found;
}

QList<Call> calls()
{
    QMutexLocker lock(&channels().mutex);
    return channels().calls;
}

QList<Call> callsOf(const QString &method)
{
    QList<Call> out;
    for (const Call &c : calls())
        if (c.method == method)
            out.append(c);
    return out;
}

void reset()
{
    Channels &c = channels();
    c.cloudAvailable = true;
    c.intranetAvailable = true;
    QMutexLocker lock(&c.mutex);
    c.refused.clear();
    c.scripted.clear();
    c.calls.clear();
}

} // namespace control
} // namespace kclouddoc
