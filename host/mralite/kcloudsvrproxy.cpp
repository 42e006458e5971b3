#include "mralite/kcloudsvrproxy.h"
#include "mralite/kcloudsvrproxycontrol.h"

#include "vrx/kstandinreset.h"

#include "mralite/kthriftrecordreader.h"

#include <thrift/TBase.h>
#include <thrift/protocol/TProtocol.h>

#include <QPointer>

namespace tp = apache::thrift::protocol;

struct KCloudSvrProxyState
{
    bool proxyAvailable = true;
    bool eventObjectAvailable = true;
    bool newCloudDocSwitch = false;
    QPointer<KCloudSvrProxy> proxy;
    QPointer<KDromiEventObject> events;
    QList<kcloudsvr::control::IpcCall> calls;

    KCloudSvrProxy *ensureProxy()
    {
        if (!proxy)
            proxy = new KCloudSvrProxy;
        return proxy;
    }
    KDromiEventObject *ensureEvents()
    {
        if (!events)
            events = new KDromiEventObject(ensureProxy());
        return events;
    }
};

namespace {
KCloudSvrProxyState &state()
{
    static KCloudSvrProxyState s;
    static const bool hooked = [] {
        vrx::standin::addResetHook([] { kcloudsvr::control::reset(); });
        return true;
    }();
    Q_UNUSED(hooked);
    return s;
}

QVariantMap decodeDromiIpcArg(const apache::thrift::TBase &record)
{
    return kthriftrecord::read(record, [](tp::TProtocol &protocol, int16_t id, int type, QVariantMap &out) {
        if ((id == 1 || id == 2) && type == tp::T_STRING)
            out.insert(id == 1 ? QStringLiteral("nameSpace") : QStringLiteral("method"),
                       kthriftrecord::readString(protocol));
        else if (id == 3 && type == tp::T_MAP)
            out.insert(QStringLiteral("argMap"), kthriftrecord::readStringMap(protocol));
        else
            return false;
        return true;
    });
}
} // namespace

KCloudSvrProxy::KCloudSvrProxy(QObject *parent) : QObject(parent) {}

KCloudSvrProxy *KCloudSvrProxy::instance()
{
    return state().proxyAvailable ? state().ensureProxy() : nullptr;
}

QObject *KCloudSvrProxy::dromiEventObject() const
{
    return state().eventObjectAvailable ? state().ensureEvents() : nullptr;
}

bool KCloudSvrProxy::ipcCall(const QString &method, const QList<KIpcTypedArg> &arguments)
{
    kcloudsvr::control::IpcCall call;
    call.method = method;
    for (const KIpcTypedArg &a : arguments) {
        const QString type = QString::fromLatin1(a.typeName ? a.typeName : "");
        call.typeNames << type;
        if (type == QLatin1String("DromiIpcArg") && a.data)
            call.arguments << decodeDromiIpcArg(*static_cast<const apache::thrift::TBase *>(a.data));
        else
            call.arguments << QVariantMap();
    }
    state().calls << call;
    return true;
}

bool KCloudSvrProxy::getNewCloudDocSwitch() const
{
    return state().newCloudDocSwitch;
}

namespace kcloudsvr {
namespace control {
void setProxyAvailable(bool available)
{
    state().proxyAvailable = available;
}
void setNewCloudDocSwitch(bool on)
{
    state().newCloudDocSwitch = on;
}
void setEventObjectAvailable(bool available)
{
    state().eventObjectAvailable = available;
}
void broadcast(const QString &message)
{
    if (state().eventObjectAvailable)
        emit state().ensureEvents()->signal_broadcast(message);
}
void pushActionsMap(const QMap<QString, QString> &actions)
{
    if (state().eventObjectAvailable)
        emit state().ensureEvents()->signal_notifyActionsMapDefault(actions);
}
QList<IpcCall> ipcCalls()
{
    return state().calls;
}
void reset()
{
    KCloudSvrProxyState &s = state();
    s.proxyAvailable = true;
    s.eventObjectAvailable = true;
    s.newCloudDocSwitch = false;
    s.calls.clear();
}
} // namespace control
} // namespace kcloudsvr
